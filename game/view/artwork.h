#pragma once

#include <QString>

namespace suspectra {

// Checks that every picture the game draws is present under :/game/ and renders.
// The movie must be registered before this is called.
bool checkArtwork(QString *error);

} // namespace suspectra
