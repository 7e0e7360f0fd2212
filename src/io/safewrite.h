// SPDX-License-Identifier: MIT
// Writing a whole file so that a failure never costs the file that was there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Writes size bytes to path. On failure returns false and *error (when given)
// reads "cannot write PATH: REASON", the reason ending with the system's own
// words when a system call failed.
//
// - A new or an ordinary file: the bytes go first into a new temporary file in
//   the same folder, which is flushed to the disk and then renamed over path.
//   Until the rename the old file, if any, is untouched; on any failure the
//   temporary file is removed and path is left as it was. A new file gets the
//   usual permissions (0666 less the umask); a replaced file keeps its
//   permissions, and its owner and group, extended attributes and access
//   control list as far as the process may set them.
//   A file with more than one name is replaced under this name only: the other
//   names keep the old contents (writing in place would keep the link but could
//   leave a half-written file behind).
// - A symbolic link is followed: the file it leads to is written as above and
//   the link stays a link. A link that leads nowhere (dangling, or a loop) is
//   refused.
// - A FIFO or a character device (a terminal, /dev/null, /dev/stdout on a pipe)
//   is written through in place, never replaced; a FIFO that no program reads
//   is refused rather than waited for. A folder, a block device or a socket is
//   refused.
// - An ordinary file that its owner made read-only, or that this process may
//   not write, is refused, as opening it for writing would be.
bool writeFileSafely(const std::string& path, const void* data, size_t size, std::string* error = nullptr);

inline bool writeFileSafely(const std::string& path, std::string_view bytes, std::string* error = nullptr)
{
    return writeFileSafely(path, bytes.data(), bytes.size(), error);
}

// The name of the temporary file that a write to the file named base (no
// folder) uses, before mkstemp fills in its last six characters: a leading dot
// keeps it out of listings; the name is shortened so that it is never longer
// than nameMax bytes when base itself is not.
std::string temporaryNameFor(std::string_view base, size_t nameMax);
