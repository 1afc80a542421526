#pragma once

#include <cstddef>

namespace suspectra::forms {

// Writes all `size` bytes to the open file `fd`, going on after an interrupted
// or partial write. Returns false, with errno saying why, when it cannot. Only
// async-signal-safe calls: it may run between fork and exec.
bool writeAll(int fd, const void *data, std::size_t size);

} // namespace suspectra::forms
