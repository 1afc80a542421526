#pragma once

namespace suspectra::package {

// Makes a new, empty file named `programName` for a program to be run from,
// where no other user can make, replace or write anything: in a folder of this
// launch, inside a folder of ours that only this user may enter, which lies in
// the user's runtime folder ($XDG_RUNTIME_DIR) when that is the user's own and
// private, otherwise in the user's cache folder ($XDG_CACHE_HOME or
// ~/.cache). Every folder on the way down from the root is checked: no other
// user may change it, links included. A folder that runs no program (a noexec
// mount) is passed over.
//
// The file and its folder are removed before this returns, so the descriptor
// is the only way to the file; what a launch killed midway leaves behind is
// removed by the next one. The mode is set to 0700 whatever the umask.
//
// Returns the descriptor to write the file through (close-on-exec), or -1 with
// errno set: EPERM when only folders that others could change were found,
// EACCES when they run no program.
int makeLaunchFile(const char *programName);

} // namespace suspectra::package
