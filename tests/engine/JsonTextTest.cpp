// The engine's reading of authored JSON gives what the JSON library's own
// parser gives: the same tree, the same type of every number (signed,
// unsigned, double) and the same bits of every double.

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/JsonText.h"

namespace {

using nlohmann::json;

// Equal in shape, number types and bits (the library's == calls 1 and 1.0 equal).
::testing::AssertionResult Same(const json& a, const json& b, const std::string& at = "/") {
  if (a.type() != b.type()) return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
  switch (a.type()) {
    case json::value_t::object: {
      if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": record sizes differ";
      for (auto it = a.begin(); it != a.end(); ++it) {
        if (!b.contains(it.key())) return ::testing::AssertionFailure() << at << ": no key " << it.key();
        if (auto r = Same(it.value(), b[it.key()], at + it.key() + "/"); !r) return r;
      }
      return ::testing::AssertionSuccess();
    }
    case json::value_t::array: {
      if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": list sizes differ";
      for (size_t i = 0; i < a.size(); ++i)
        if (auto r = Same(a[i], b[i], at + std::to_string(i) + "/"); !r) return r;
      return ::testing::AssertionSuccess();
    }
    case json::value_t::number_float:
      if (std::bit_cast<uint64_t>(a.get<double>()) != std::bit_cast<uint64_t>(b.get<double>()))
        return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
      return ::testing::AssertionSuccess();
    default:
      if (a != b) return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
      return ::testing::AssertionSuccess();
  }
}

::testing::AssertionResult ReadsAsLibrary(const std::string& text) {
  json ours;
  if (!engine::ParseJsonText(text, "Case.json", ours)) return ::testing::AssertionFailure() << "did not parse";
  return Same(ours, json::parse(text));
}

TEST(JsonText, ReadsEveryKindOfValueAsTheLibrary) {
  const char* cases[] = {
      R"({"a": 1, "b": -1, "c": 0, "d": -0, "e": 18446744073709551615, "f": -9223372036854775808})",
      R"([0.1, -0.0, 0.0, 1.0, 1.5e3, 2E-3, 1e22, 1e23, 1e-22, 1e-23, 3.4e38, 123456789012345678.5])",
      R"([0.30000000000000004, 9007199254740993.0, 0.000001234567, 17976931348623157e292, 5e-324])",
      R"([1.00000000000000000001, 123456789012345678901234567890, -12345678901234567890])",
      R"({"name": "Plain text", "esc": "a\"b\\c\n\u00e9", "utf": "caf\u00e9 ü", "ok": true, "no": false, "n": null})",
      R"({"dup": 1, "dup": [2, 3], "nested": {"dup": {"x": 1}, "dup": 4}})",
      " \t\r\n[ [ ], { }, [[[1]]], {\"k\" : \"v\" } ] \n",
      "\xEF\xBB\xBF{\"bom\": 1}",
      "42",
  };
  for (const char* text : cases) EXPECT_TRUE(ReadsAsLibrary(text)) << text;
}

TEST(JsonText, RefusesWhatTheLibraryRefuses) {
  const char* cases[] = {"",     "[1,]", "{\"a\" 1}", "{,}",          "[01]",    "[1.]",    "[.5]",      "[+1]",
                         "[1e]", "-",    "[1] x",     "{\"a\": tru}", "[\"open", "[1e400]", "{\"a\": 1", "[\"\x01\"]"};
  for (const char* text : cases) {
    json out;
    EXPECT_FALSE(engine::ParseJsonText(text, "Bad.json", out)) << text;
    EXPECT_FALSE(json::accept(text)) << text;
  }
}

// Every authored file the game ships reads as the library reads it.
TEST(JsonText, ReadsTheGamesFilesAsTheLibrary) {
  const char* root = std::getenv("VAVU_TEST_ASSETS");
  if (!root) GTEST_SKIP() << "VAVU_TEST_ASSETS is not set";
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(ReadsAsLibrary(text.str())) << entry.path();
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
