#pragma once
// Small file helpers shared by the engine's stores and loaders.

#include <string>
#include <string_view>

namespace engine {

bool ReadWholeFile(const std::string& path, std::string& out);
// Writes a temporary file beside `path`, flushes it to disk and renames it
// over `path`, so readers see either the old or the new content. On failure
// `error` says why and the old file is untouched.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
bool EnsureDirectory(const std::string& path, std::string* error = nullptr);
bool FileExists(const std::string& path);
// True when `relative` is a plain relative path that cannot leave its root
// (no absolute path, no "..", no backslashes, no empty segments).
bool IsSafeRelativePath(std::string_view relative);

}  // namespace engine
