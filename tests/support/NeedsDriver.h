#pragma once
// Tests that draw or read SDL video need a driver. A developer's machine
// without one skips them; in CI (the environment variable CI is "true") a
// missing driver fails them instead, so a run cannot pass with drawing
// unchecked.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace testing_support {

inline bool RunningInCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string_view(ci) == "true";
}

}  // namespace testing_support

// Use in SetUp() or a test body; `message` may be a chain of `<<` operands.
// Ends it as failed in CI, as skipped elsewhere.
#define SKIP_OR_FAIL_WITHOUT_DRIVER(message)        \
  do {                                              \
    if (::testing_support::RunningInCi())           \
      GTEST_FAIL() << message << " (failed in CI)"; \
    else                                            \
      GTEST_SKIP() << message;                      \
  } while (false)
