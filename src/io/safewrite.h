// Writing a whole file so that a failure never costs the file that was there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Writes size bytes to path: first into a new temporary file in the same
// folder, which is flushed to the disk and then renamed over path. Until the
// rename the old file, if any, is untouched; on any failure the temporary file
// is removed, path is left as it was, false is returned and *error (when given)
// names the path and the reason. A new file gets the usual permissions
// (0666 less the umask); a replaced file keeps its own. When path is a
// symbolic link, the file it points to is replaced, not the link.
bool writeFileSafely(const std::string& path, const void* data, size_t size, std::string* error = nullptr);

inline bool writeFileSafely(const std::string& path, std::string_view bytes, std::string* error = nullptr)
{
    return writeFileSafely(path, bytes.data(), bytes.size(), error);
}
