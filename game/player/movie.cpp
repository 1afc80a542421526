#include "movie.h"

#include <QResource>

namespace suspectra {

bool loadMovie(const QStringList &args, QString *error)
{
    if (args.size() > 1 && QResource::registerResource(args.at(1)))
        return true;
    if (error)
        *error = QStringLiteral("No movie");
    return false;
}

} // namespace suspectra
