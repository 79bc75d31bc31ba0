#include "BenchSupport.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace bench_support {

namespace {
// The window library turns SIGINT and SIGTERM into a quit event that a
// benchmark never polls, so the process would not stop when asked to; with
// its handlers off the signals keep their default effect. Set before any
// benchmark runs (the variable is read when the library starts).
const bool g_defaultSignals = [] {
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
  return true;
}();
}  // namespace

TempDir::TempDir(std::string_view name) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("vavu-bench-" + std::string(name) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("TempDir: cannot make a folder from " + pattern);
  _path = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(_path, ec);
}

}  // namespace bench_support
