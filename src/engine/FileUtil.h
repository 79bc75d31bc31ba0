#pragma once
// Small file helpers shared by the engine's stores and loaders.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Reads a regular file (or a link to one). Anything else (a FIFO, a device, a
// directory) fails at once instead of blocking or reading without end. A file
// of more than `maxBytes` is refused by its size before anything is read
// (errno is then EFBIG), so a store or setting cannot fill the memory.
bool ReadWholeFile(const std::string& path, std::string& out, size_t maxBytes = static_cast<size_t>(-1));
// Writes a fresh temporary file beside `path` (created exclusively, so a link
// planted under its name is never followed), flushes it to disk and renames
// it over `path`, so readers see either the old or the new content. On
// failure `why` says why and the old file is untouched. The new file gets
// the usual mode of a new file (0666 less the umask).
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* why = nullptr);
// The name of WriteFileAtomic's temporary files for `path`, up to the six
// random characters: "<name>.tmp-", with the name shortened where the whole
// would pass the file system's limit on the length of a name.
std::string TemporaryNamePrefix(const std::string& path);
// Removes what writes of `path` cut short left behind (regular files named by
// TemporaryNamePrefix and six characters); returns how many went.
int RemoveStaleTemporaries(const std::string& path);
// Makes the folder and its parents; never throws. False, with the reason in
// `why`, when `path` is not a folder afterwards.
bool EnsureDirectory(const std::string& path, std::string* why = nullptr);
// True when a new file can be created in `folder` (made when missing): one is
// created exclusively there and removed again. Otherwise `why` says what is
// wrong with the folder, in words for a person.
bool CanCreateFilesIn(const std::string& folder, std::string* why = nullptr);
bool FileExists(const std::string& path);

// What sits at a path, without following a link at the path itself.
enum class FileKind { Missing, Regular, LinkToRegular, Directory, DanglingLink, Other };
FileKind KindOfFile(const std::string& path);
// Words for a log line: "a directory", "a link to nothing", "a FIFO"...
std::string DescribeFileKind(const std::string& path);

// Writes `bytes` as a new backup of `path`: "<path>.corrupt", then
// "<path>.corrupt.N" one past the highest N there, so one damage never
// overwrites the record of another and the numbers go by age. The backup is
// created exclusively, flushed and read back before this returns true with
// its name in `keptAs`. Only the newest kBackupsKept backups stay: older ones
// are removed, so old damage never stops a store from being saved.
constexpr int kBackupsKept = 10;
bool KeepBackup(const std::string& path, std::string_view bytes, std::string& keptAs, std::string* why = nullptr);
// True when `relative` is a plain relative path that cannot leave its root
// (no absolute path, no "..", no backslashes, no empty segments).
bool IsSafeRelativePath(std::string_view relative);

}  // namespace engine
