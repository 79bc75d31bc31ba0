#pragma once
// What every benchmark shares: a temporary folder of its own for each run,
// removed when the run ends, so runs in one process (any order, any number of
// repetitions) never see each other's files, and neither do concurrent
// processes.

#include <string>
#include <string_view>

namespace bench_support {

class TempDir {
 public:
  // A new folder "<system temp>/vavu-bench-<name>-XXXXXX".
  explicit TempDir(std::string_view name);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return _path; }
  std::string File(std::string_view name) const { return _path + "/" + std::string(name); }

 private:
  std::string _path;
};

}  // namespace bench_support
