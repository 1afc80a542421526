#pragma once

#include <QStringList>

namespace suspectra {

// Finds the game's movie (from the file named in args, else from the trailer at
// the end of this program's own file) and registers it as a resource.
bool loadMovie(const QStringList &args, QString *error);

} // namespace suspectra
