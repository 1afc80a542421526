#include "artwork.h"

namespace suspectra {

bool checkArtwork(QString *)
{
    return true;
}

} // namespace suspectra
