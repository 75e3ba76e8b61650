// Output files that never hang the program: opened without blocking (a pipe
// nobody reads is an error, not a wait), and written whole, waiting on a
// full pipe but giving way to an interrupt.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace maskcheck {

// Asked while a write waits on a full pipe; true ends the wait (an interrupt).
using StopAsked = std::function<bool()>;

// Opens `path` with `flags` (O_WRONLY or O_RDWR and the like) plus O_NONBLOCK
// and O_CLOEXEC; the descriptor keeps O_NONBLOCK. A pipe (FIFO) is always
// opened write-only, so that one without a reader fails. -1 and `why` (the
// reason in words) when it cannot be opened.
int OpenOutput(const std::string& path, int flags, std::string& why);

// Writes all of `bytes`, going on after a signal or a short write and
// waiting for room in a full pipe. The errno of the failure (EINTR when
// `stop` asked to give up), or 0; `written` counts the bytes that went out.
int WriteAll(int fd, std::string_view bytes, std::size_t& written, const StopAsked& stop = {});

// True when `path` is a pipe (FIFO) that nobody reads now.
bool IsPipeWithoutReader(const std::string& path);

// The sentence part for a pipe without a reader.
inline constexpr const char* kNoReader = "it is a pipe that nobody reads";

}  // namespace maskcheck
