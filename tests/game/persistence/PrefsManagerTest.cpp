// The typed save file: layout, arrays, scrambling, damaged files, side files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/SceneObject.h"
#include "game/app/DateTime.h"
#include "game/persistence/PrefsDef.h"
#include "game/persistence/PrefsManager.h"
#include "game/persistence/TextScrambler.h"
#include "support/EngineFixture.h"

namespace {

using persistence::PrefsManager;
namespace fs = std::filesystem;

// The text written for a model with no entries: five arrays, present even when empty, in this
// order and without spaces. Tests compare it byte for byte, so a change in member order or spacing
// in the writer fails them.
constexpr const char* kEmptyModel = R"({"StringData":[],"IntData":[],"UintData":[],"FloatData":[],"BoolData":[]})";

class PrefsManagerTest : public testing_support::EngineTest {
 protected:
  static std::string DataPath(const std::string& name) {
    return engine::Application::persistentDataPath() + "/" + name;
  }
  static std::string ReadFile(const std::string& name) {
    std::string text;
    engine::ReadWholeFile(DataPath(name), text);
    return text;
  }
  static void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(DataPath(name), std::ios::binary) << bytes;
  }
  // A new process (a new engine on the same data): the cache is gone and the file is read again.
  PrefsManager& Reopen(bool autoSave = true, std::optional<std::string> codeword = std::nullopt) {
    RestartEngine();
    PrefsManager::inst().Initialize(autoSave, "save.json", std::move(codeword));
    return PrefsManager::inst();
  }
};

TEST_F(PrefsManagerTest, FreshInstallCreatesAnEmptyModel) {
  auto& prefs = Reopen();
  EXPECT_TRUE(prefs.hasInit());
  // Initialize writes the file by itself; no setter has been called yet.
  EXPECT_EQ(ReadFile("save.json"), kEmptyModel);
  EXPECT_EQ(prefs.GetInt("missing", 7), 7);
  EXPECT_EQ(prefs.GetString("missing", "d"), "d");
  EXPECT_FALSE(prefs.HasKey("missing"));
}

TEST_F(PrefsManagerTest, SaveFileLayoutByteForByte) {
  auto& prefs = Reopen();
  prefs.SetInt("z", 1);
  // The bytes C3 AB are the UTF-8 form of ë. The expected text below holds the letter itself,
  // while the quote, the line break and the backslash come out as JSON escapes.
  prefs.SetString("name", "Zo\xC3\xAB \"q\"\n\\");
  prefs.SetInt("y", 2);
  prefs.SetInt("z", 3);  // keeps its first place
  // 4000000000 is above the int32 maximum of 2147483647, so it would not fit in IntData.
  prefs.SetUint("u", 4000000000u);
  // As a double, 0.1f is about 0.1000000015. The file must say 0.1, so the float is written with
  // just the digits needed to read the same float back.
  prefs.SetFloat("f", 0.1f);
  prefs.SetFloat("g", -2.5f);
  prefs.SetBool("b", true);
  // Arrays stand in a fixed order whatever the order of the calls: "z" was set before "name", yet
  // StringData comes first. Inside an array the order is that of first insertion, so "z" with its
  // new value 3 stays ahead of "y".
  EXPECT_EQ(ReadFile("save.json"), R"({"StringData":[{"Key":"name","Value":"Zoë \"q\"\n\\"}],)"
                                   R"("IntData":[{"Key":"z","Value":3},{"Key":"y","Value":2}],)"
                                   R"("UintData":[{"Key":"u","Value":4000000000}],)"
                                   R"("FloatData":[{"Key":"f","Value":0.1},{"Key":"g","Value":-2.5}],)"
                                   R"("BoolData":[{"Key":"b","Value":true}]})");
  // Reading through a reopened manager shows that the values come from the file and not from
  // memory.
  auto& again = Reopen();
  EXPECT_EQ(again.GetString("name"), "Zo\xC3\xAB \"q\"\n\\");
  EXPECT_EQ(again.GetUint("u"), 4000000000u);
  EXPECT_EQ(again.GetFloat("f"), 0.1f);
  EXPECT_TRUE(again.GetBool("b"));
}

TEST_F(PrefsManagerTest, OneKeyInSeveralArrays) {
  auto& prefs = Reopen();
  prefs.SetInt("a", 1);
  // The same key in another type is a separate entry, so this call must leave the integer 1 alone.
  prefs.SetString("a", "x");
  EXPECT_EQ(prefs.GetInt("a", 0), 1);
  EXPECT_TRUE(prefs.HasKeyForString("a"));
  EXPECT_FALSE(prefs.HasKeyForBool("a"));
  // DeleteInt touches IntData alone. The string under "a" remains, and HasKey stays true because
  // it looks across the arrays.
  prefs.DeleteInt("a");
  EXPECT_FALSE(prefs.HasKeyForInt("a"));
  EXPECT_TRUE(prefs.HasKey("a"));
  // A stored false still counts as an entry. With the string from above, DeleteKey now has two
  // arrays to clear, and the file returns to the empty model.
  prefs.SetBool("a", false);
  prefs.DeleteKey("a");
  EXPECT_FALSE(prefs.HasKey("a"));
  EXPECT_EQ(ReadFile("save.json"), kEmptyModel);
}

TEST_F(PrefsManagerTest, ArraysAreCommaJoinedStrings) {
  auto& prefs = Reopen();
  prefs.SetIntArray("ints", {1, 2, 3});
  EXPECT_EQ(prefs.GetString("ints"), "1,2,3");
  EXPECT_EQ(prefs.GetIntArray("ints"), (std::vector<int32_t>{1, 2, 3}));
  prefs.SetBoolArray("flags", {true, false});
  EXPECT_EQ(prefs.GetString("flags"), "True,False");
  // Reading is looser than writing: letter case and the spaces around an element are ignored,
  // although SetBoolArray writes exactly "True" and "False".
  prefs.SetString("shout", "TRUE,false, True ");
  EXPECT_EQ(prefs.GetBoolArray("shout"), (std::vector<bool>{true, false, true}));
  prefs.SetFloatArray("floats", {0.5f, -1.25f, 0.1f});
  EXPECT_EQ(prefs.GetString("floats"), "0.5,-1.25,0.1");
  EXPECT_EQ(prefs.GetFloatArray("floats"), (std::vector<float>{0.5f, -1.25f, 0.1f}));
  prefs.SetUintArray("uints", {4000000000u});
  EXPECT_EQ(prefs.GetUintArray("uints"), (std::vector<uint32_t>{4000000000u}));
  // Elements are joined without escaping. {"a,b", "c"} is stored as "a,b,c" and splits into three,
  // so an element with a comma does not survive the round trip.
  prefs.SetStringArray("names", {"a,b", "c"});
  EXPECT_EQ(prefs.GetStringArray("names"), (std::vector<std::string>{"a", "b", "c"}));
  // An empty array must come back with no elements, not with one empty string.
  prefs.SetStringArray("none", {});
  EXPECT_TRUE(prefs.GetStringArray("none").empty());
  EXPECT_TRUE(prefs.GetIntArray("absent").empty());
  prefs.SetInt("intOnly", 5);  // arrays live in the string array only
  EXPECT_TRUE(prefs.GetIntArray("intOnly").empty());

  // One element that does not parse fails the whole call; the valid 1 before it is not returned.
  prefs.SetString("bad", "1,two");
  EXPECT_THROW(prefs.GetIntArray("bad"), app::FormatError);
  // "1,2,3" holds no boolean words, and numbers are not taken as booleans.
  EXPECT_THROW(prefs.GetBoolArray("ints"), app::FormatError);
  // 4294967296 is one more than the uint32 maximum, so it has to throw instead of wrapping round
  // to 0.
  prefs.SetString("big", "4294967296");
  EXPECT_THROW(prefs.GetUintArray("big"), app::FormatError);
}

// Scrambling is an XOR of UTF-16 units with the codeword, which is its own inverse: the same call
// scrambles and restores. The first loop checks the function alone, the second sends the same
// texts through a save file.
TEST_F(PrefsManagerTest, ScrambledTextRoundTrips) {
  struct Case {
    const char* what;
    std::string codeword;
    std::string text;
  };
  // U+9F00 XOR U+4700 is U+D800: that unit becomes a lone surrogate, which a
  // plain UTF-8 writer could not keep.
  const Case cases[] = {
      {"latin", "velora", "hello, world"},
      {"lone surrogate", "\xE9\xBC\x80", "\xE4\x9C\x80 and more \xE4\x9C\x80"},
      {"cjk and thai", "k3y", "\xE4\xB8\xAD\xE6\x96\x87 \xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA"},
      {"emoji pairs", "\xF0\x9F\x94\x91", "run \xF0\x9F\x8F\x83 fast \xF0\x9F\x90\x86"},
      {"equal units make zero", "aaaa", "aaaa"},
  };
  for (const Case& c : cases) {
    const std::string once = persistence::ScrambleText(c.text, c.codeword);
    // With "aaaa" over "aaaa" each unit becomes zero, so the result is a string of NUL characters
    // that must be carried by length and not cut at the first one.
    EXPECT_NE(once, c.text) << c.what;
    EXPECT_EQ(persistence::ScrambleText(once, c.codeword), c.text) << c.what;
  }
  // ED A0 80 is U+D800 in three-byte form. Strict UTF-8 forbids it, but the scrambler has to
  // produce it and read it back, or the unit would be lost.
  EXPECT_EQ(persistence::ScrambleText("\xE4\x9C\x80", "\xE9\xBC\x80"), "\xED\xA0\x80");

  for (const Case& c : cases) {
    // Each case has its own codeword. A file left from the case before would be read with the
    // wrong one, taken for damaged, and would log the line that the last check of this test
    // forbids.
    fs::remove(DataPath("save.json"));
    auto& prefs = Reopen(true, c.codeword);
    prefs.SetString("text", c.text);
    prefs.SetInt("n", 42);
    const std::string raw = ReadFile("save.json");
    // Despite its name, this returns the stored text still scrambled, the same bytes as on disk.
    EXPECT_EQ(prefs.GetSaveFileAsJson(), raw) << c.what;
    EXPECT_FALSE(nlohmann::json::accept(raw)) << c.what << ": the file should not read as JSON";
    auto& again = Reopen(true, c.codeword);
    EXPECT_EQ(again.GetString("text"), c.text) << c.what;
    EXPECT_EQ(again.GetInt("n"), 42) << c.what;
  }
  // The log is not cleared between the cases, so this one check covers all of them.
  EXPECT_FALSE(_log->Contains("SAVE FILE IN WRONG FORMAT"));
}

TEST_F(PrefsManagerTest, FreshScrambledFileIsTheScrambledEmptyModel) {
  Reopen(true, std::string("code"));
  // The first file is scrambled too; a codeword leaves no plain version behind on a fresh install.
  EXPECT_EQ(ReadFile("save.json"), persistence::ScrambleText(kEmptyModel, "code"));
}

// The cases share one data folder and run in order. In each, the damaged file is copied aside, the
// entries that can still be read are saved as the new file, and the log names the loss.
TEST_F(PrefsManagerTest, DamagedFileIsKeptAndReplacedByWhatStillReads) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::string> codeword;
    // The defaults let a case that loses everything give just its name, bytes and codeword.
    std::string model = kEmptyModel;  // the new file, unscrambled
    const char* lost = "";            // words of the log line that name what was lost
  };
  // Two faults at once: "1 2" is no valid value for "a", and the closing brace of the whole file
  // is missing. Recovery has to pick up again after the bad entry to reach "b" and "c".
  const std::string midFault =
      R"({"StringData":[{"Key":"s","Value":"x"}],"IntData":[{"Key":"a","Value":1 2},{"Key":"b","Value":7}],)"
      R"("BoolData":[{"Key":"c","Value":true}])";
  // Only "a" is gone. UintData and FloatData were absent from the damaged text but appear here,
  // since the new file is written in full layout.
  const std::string midFaultKept =
      R"({"StringData":[{"Key":"s","Value":"x"}],"IntData":[{"Key":"b","Value":7}],"UintData":[],"FloatData":[],)"
      R"("BoolData":[{"Key":"c","Value":true}]})";
  const std::string onlyB =
      R"({"StringData":[],"IntData":[{"Key":"b","Value":7}],"UintData":[],"FloatData":[],"BoolData":[]})";
  // Bad values are dropped, not repaired: 3000000000 exceeds the int32 maximum and is not wrapped,
  // and the text "7" is not turned into a number. In the last case the lost quote makes the key
  // run on to the next one, so it reads as "a,".
  const Case cases[] = {
      {"garbage", "not json at all", std::nullopt},
      {"wrong member type", R"({"IntData":{"Key":"a"}})", std::nullopt, kEmptyModel, "every entry of IntData"},
      {"value out of range", R"({"IntData":[{"Key":"a","Value":3000000000}]})", std::nullopt, kEmptyModel,
       "lost: IntData 'a'"},
      {"wrong codeword", persistence::ScrambleText(R"({"IntData":[{"Key":"a","Value":1}]})", "right"),
       std::string("wrong")},
      {"a wrong type beside a good entry", R"({"IntData":[{"Key":"a","Value":"7"},{"Key":"b","Value":7}]})",
       std::nullopt, onlyB, "lost: IntData 'a'"},
      {"a syntax fault mid-file and a cut-off end", midFault, std::nullopt, midFaultKept, "IntData 'a' (damaged)"},
      {"the same, scrambled", persistence::ScrambleText(midFault, "pw"), std::string("pw"), midFaultKept,
       "IntData 'a' (damaged)"},
      {"a quote lost from a key", R"({"IntData":[{"Key":"a,"Value":1},{"Key":"b","Value":7}]})", std::nullopt, onlyB,
       "IntData 'a,' (damaged)"},
  };
  // Each damage gets its own numbered backup; none overwrites an earlier one.
  int n = 0;
  for (const Case& c : cases) {
    // The first backup has no number, the second ends in ".1" and the eighth in ".7". The names
    // rest on the backups of earlier cases still being there, so adding or moving a case shifts
    // them.
    const std::string backup = n == 0 ? "save.json.corrupt" : "save.json.corrupt." + std::to_string(n);
    ++n;
    // Without this, a line logged for an earlier case could satisfy the checks of this one.
    _log->Clear();
    WriteFile("save.json", c.bytes);
    auto& prefs = Reopen(true, c.codeword);
    EXPECT_TRUE(_log->Contains("SAVE FILE IN WRONG FORMAT, CREATING NEW SAVE FILE : ", engine::LogLevel::Error))
        << c.what;
    EXPECT_TRUE(_log->Contains(c.lost)) << c.what;
    // The backup holds the bytes exactly as found, still scrambled where they were.
    EXPECT_EQ(ReadFile(backup), c.bytes) << c.what;
    EXPECT_EQ(prefs.GetInt("a", -1), -1) << c.what;
    // The replacement uses the codeword given to Initialize, even when the old file could not be
    // read with it.
    const std::string expected = c.codeword ? persistence::ScrambleText(c.model, *c.codeword) : c.model;
    EXPECT_EQ(ReadFile("save.json"), expected) << c.what;
  }
}

TEST_F(PrefsManagerTest, MissingMembersAreEmptyArrays) {
  // Four of the five arrays are absent and "Other" is unknown. Neither counts as damage, so the
  // file loads without a backup or an error.
  WriteFile("save.json", R"({"BoolData":[{"Key":"b","Value":true}],"Other":1})");
  auto& prefs = Reopen();
  EXPECT_TRUE(prefs.GetBool("b"));
  EXPECT_FALSE(_log->Contains("SAVE FILE IN WRONG FORMAT"));
}

TEST_F(PrefsManagerTest, WithoutAutomaticSavingOnlyAManualSaveWrites) {
  // Even with automatic saving off, Initialize creates the file, which is why the empty model is
  // found there below.
  auto& prefs = Reopen(false);
  prefs.SetInt("a", 1);
  prefs.DeleteKey("missing");
  EXPECT_EQ(ReadFile("save.json"), kEmptyModel);
  // The value is served from memory while the file still lacks it.
  EXPECT_EQ(prefs.GetInt("a"), 1);
  prefs.ManualySave();
  EXPECT_EQ(ReadFile("save.json"),
            R"({"StringData":[],"IntData":[{"Key":"a","Value":1}],"UintData":[],"FloatData":[],"BoolData":[]})");
  // DeleteAll reaches the file at once, with automatic saving off and no ManualySave after it.
  prefs.DeleteAll();
  EXPECT_EQ(ReadFile("save.json"), kEmptyModel);
  EXPECT_FALSE(prefs.HasKey("a"));
}

TEST_F(PrefsManagerTest, OverwriteReplacesTheFileAndDropsTheCache) {
  auto& prefs = Reopen(true, std::string("pw"));
  prefs.SetInt("a", 1);
  // The caller passes plain JSON and the manager scrambles it. The text is stored as given,
  // without filling in the four missing arrays.
  prefs.OverwriteLocalSaveFile(R"({"IntData":[{"Key":"a","Value":9}]})");
  EXPECT_EQ(ReadFile("save.json"), persistence::ScrambleText(R"({"IntData":[{"Key":"a","Value":9}]})", "pw"));
  // The same reference now answers 9, so the cached 1 was dropped and the file read again.
  EXPECT_EQ(prefs.GetInt("a"), 9);
}

TEST_F(PrefsManagerTest, SideFilesStayInsideTheDataFolder) {
  auto& prefs = PrefsManager::inst();  // side files need no save file
  // The name is given without an extension; writing and reading both add ".json".
  prefs.WriteStringAsJson("cfg", R"({"a":1})");
  prefs.WriteStringAsJson("cfg", R"({"a":2})");
  EXPECT_EQ(ReadFile("cfg.json"), R"({"a":2})");
  EXPECT_EQ(prefs.ReadFileAsString("cfg"), R"({"a":2})");
  EXPECT_EQ(prefs.ReadFileAsString("absent"), "");
  // Joined to the data folder, this name would lead to its parent. The call logs and writes
  // nothing, and the check below looks in that parent to make sure.
  prefs.WriteStringAsJson("../escape", "x");
  EXPECT_TRUE(_log->Contains("@PrefsManager refused the side file name \"../escape\"", engine::LogLevel::Error));
  EXPECT_FALSE(fs::exists(fs::path(engine::Application::persistentDataPath()).parent_path() / "escape.json"));
  // An absolute path gives the same empty string as an absent file.
  EXPECT_EQ(prefs.ReadFileAsString("/etc/passwd"), "");
}

// Stores a counter from its frame hook, as gameplay code would.
class Counter : public engine::Behaviour {
 public:
  int n = 0;

 protected:
  void OnUpdate() override { PrefsManager::inst().SetInt("n", ++n); }
};

TEST_F(PrefsManagerTest, ADiskErrorReachesTheOwnerNotTheHookThatSaved) {
  // A file where the save file's folder must go makes every write fail, even as root.
  WriteFile("sub", "in the way");
  PrefsManager::inst().Initialize(true, "sub/save.json");
  auto& prefs = PrefsManager::inst();
  EXPECT_TRUE(prefs.lastSaveFailed());
  auto* counter = engine::SceneObject::Create("Counter")->AddComponent<Counter>();
  Step(3);
  EXPECT_EQ(_log->Count(engine::LogLevel::Exception), 0) << "nothing is thrown into the hook";
  EXPECT_EQ(_log->Count(engine::LogLevel::Error), 1) << "one line for the run of failures";
  EXPECT_TRUE(
      _log->Contains("@PrefsManager can't make the folder of " + DataPath("sub/save.json"), engine::LogLevel::Error));
  EXPECT_EQ(prefs.GetInt("n"), 3) << "the values wait in the cache";
  EXPECT_TRUE(prefs.lastSaveFailed());
  std::string why;
  EXPECT_FALSE(prefs.ManualySave(&why));
  EXPECT_FALSE(why.empty());

  // Once the disk takes writes again, the next change saves everything.
  fs::remove(DataPath("sub"));
  Step();
  EXPECT_FALSE(prefs.lastSaveFailed());
  EXPECT_EQ(counter->n, 4);
  EXPECT_EQ(ReadFile("sub/save.json"),
            R"({"StringData":[],"IntData":[{"Key":"n","Value":4}],"UintData":[],"FloatData":[],"BoolData":[]})");
  EXPECT_TRUE(prefs.ManualySave());

  // Side files answer the same way.
  fs::create_directories(DataPath("cfg.json/x"));
  EXPECT_FALSE(prefs.WriteStringAsJson("cfg", "{}", &why));
  EXPECT_TRUE(_log->Contains("@PrefsManager can't write " + DataPath("cfg.json"), engine::LogLevel::Error));
  EXPECT_EQ(prefs.ReadFileAsString("cfg"), "");
}

TEST_F(PrefsManagerTest, UseBeforeInitializeIsRefused) {
  // SetUp has reset the manager and Reopen is not called here, so it is still without a save file.
  auto& prefs = PrefsManager::inst();
  prefs.SetInt("a", 1);
  // The default comes back because the refused call stored nothing, not even in memory.
  EXPECT_EQ(prefs.GetInt("a", 5), 5);
  EXPECT_TRUE(_log->Contains("@PrefsManager can't store a value before Initialize", engine::LogLevel::Error));
  EXPECT_FALSE(prefs.DoesSaveFileExist());
}

// This needs no engine fixture, as the model is used without files. One key is put into three
// arrays, and the type held by the default decides which array is searched. Each any_cast also
// checks the type, since it throws on a mismatch.
TEST(PrefsModelTest, DefaultsChooseTheArray) {
  persistence::PrefsModel model;
  model.UpdateOrAddData("k", "text");
  model.UpdateOrAddData("k", int32_t{3});
  model.UpdateOrAddData("k", 2.5f);
  EXPECT_EQ(std::any_cast<std::string>(model.GetValueFromKey("k", std::string("d"))), "text");
  EXPECT_EQ(std::any_cast<int32_t>(model.GetValueFromKey("k", int32_t{0})), 3);
  EXPECT_EQ(std::any_cast<float>(model.GetValueFromKey("k", 0.0f)), 2.5f);
  // There is no unsigned entry under "k", so the default 8 comes back, and the integer 3 is not
  // converted.
  EXPECT_EQ(std::any_cast<uint32_t>(model.GetValueFromKey("k", uint32_t{8})), 8u);
  // No default, or one of another type, comes back as it was.
  EXPECT_FALSE(model.GetValueFromKey("k", std::any()).has_value());
  // 1.0 is a double, not a float, so the 2.5 stored under "k" is not found.
  EXPECT_EQ(std::any_cast<double>(model.GetValueFromKey("k", 1.0)), 1.0);
}

}  // namespace
