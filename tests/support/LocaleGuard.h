#pragma once
// Sets the desktop locale (LANG, with LC_ALL and LC_MESSAGES cleared) for the
// length of a test and puts the old values back afterwards.

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class LocaleGuard {
 public:
  explicit LocaleGuard(const char* lang) {
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* old = std::getenv(v);
      _saved.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
    setenv("LANG", lang, 1);
  }
  ~LocaleGuard() {
    for (auto& [k, v] : _saved)
      if (v)
        setenv(k.c_str(), v->c_str(), 1);
      else
        unsetenv(k.c_str());
  }
  LocaleGuard(const LocaleGuard&) = delete;
  LocaleGuard& operator=(const LocaleGuard&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

}  // namespace testing_support
