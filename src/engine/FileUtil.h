#pragma once
// Small file helpers shared by the engine's stores and loaders.

#include <string>
#include <string_view>

namespace engine {

// Reads a regular file (or a link to one). Anything else (a FIFO, a device, a
// directory) fails at once instead of blocking or reading without end.
bool ReadWholeFile(const std::string& path, std::string& out);
// Writes a fresh temporary file beside `path` (created exclusively, so a link
// planted under its name is never followed), flushes it to disk and renames
// it over `path`, so readers see either the old or the new content. On
// failure `error` says why and the old file is untouched.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
bool EnsureDirectory(const std::string& path, std::string* error = nullptr);
bool FileExists(const std::string& path);

// What sits at a path, without following a link at the path itself.
enum class FileKind { Missing, Regular, LinkToRegular, Directory, DanglingLink, Other };
FileKind KindOfFile(const std::string& path);
// Words for a log line: "a directory", "a link to nothing", "a FIFO"...
std::string DescribeFileKind(const std::string& path);

// Writes `bytes` as a new backup of `path`: "<path>.corrupt", or the first
// free "<path>.corrupt.N" when earlier backups exist, so one damage never
// overwrites the record of another. The backup is created exclusively, flushed
// and read back before this returns true with its name in `keptAs`.
bool KeepBackup(const std::string& path, std::string_view bytes, std::string& keptAs, std::string* error = nullptr);
// True when `relative` is a plain relative path that cannot leave its root
// (no absolute path, no "..", no backslashes, no empty segments).
bool IsSafeRelativePath(std::string_view relative);

}  // namespace engine
