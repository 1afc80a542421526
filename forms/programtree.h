#pragma once

#include <QString>

namespace suspectra::forms {

// Our programs find their companions (the browser program, the registry store)
// by where they sit in their own tree: the installation prefix, or the build
// folder, which is laid out the same way. Nothing is looked for in the working
// folder or on PATH.
//
//   <root>/bin/suspectra                           the title program
//   <root>/libexec/quibb-suspectra/quibb-navitto   the browser program
//   <root>/etc/quibb-suspectra/registry.reg        the default registry store
//
// (The folder names are the build's install folders; these are the defaults.)

// The folders below the root, as the build set them.
QString programFolder(); // the title program's: "bin"
QString helperFolder();  // the browser program's: "libexec/quibb-suspectra"
QString configFolder();  // the registry store's: "etc/quibb-suspectra"

// The root of the tree that holds `programFile` (an absolute, canonical path),
// or an empty text when the file is not one of our programs' folders.
QString programTreeRoot(const QString &programFile);

// `relative` below the root of this program's own tree, or an empty text when
// this program does not sit in such a tree.
QString programTreePath(const QString &relative);

} // namespace suspectra::forms
