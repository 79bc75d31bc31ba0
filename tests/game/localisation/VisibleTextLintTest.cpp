// Every text a player reads comes from the language tables: a lint over the
// game's screen, UI and race sources fails on a visible text written in code.
// Visible means passed to SetText() or to a label or button maker, as a
// literal holding letters that is not an identifier-like name ("btnQuit").

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BuildConfig.h"

namespace {

bool HasLetter(const std::string& s) {
  for (unsigned char c : s)
    if (std::isalpha(c) || c >= 0x80) return true;
  return false;
}

// A name rather than a text: starts lower-case, no spaces or punctuation.
bool LooksLikeName(const std::string& s) {
  if (s.empty() || !std::islower(static_cast<unsigned char>(s[0]))) return false;
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '_') return false;
  return true;
}

// The string literals in `code`.
std::vector<std::string> Literals(const std::string& code) {
  std::vector<std::string> out;
  for (size_t i = 0; i < code.size(); ++i) {
    if (code[i] != '"') continue;
    std::string text;
    for (++i; i < code.size() && code[i] != '"'; ++i) {
      if (code[i] == '\\' && i + 1 < code.size()) text += code[i++];
      text += code[i];
    }
    out.push_back(text);
  }
  return out;
}

// Where a call that shows its text starts in `line` (after its "("), or npos.
size_t VisibleCall(const std::string& line) {
  static const char* const kCalls[] = {"SetText", "Label", "Button", "SetTitle", "SetCaption"};
  size_t first = std::string::npos;
  for (const char* call : kCalls) {
    const std::string name = call;
    for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
      const bool starts = at == 0 || !(std::isalnum(static_cast<unsigned char>(line[at - 1])) || line[at - 1] == '_');
      size_t after = at + name.size();
      while (after < line.size() && line[after] == ' ') ++after;
      if (starts && after < line.size() && line[after] == '(') {
        first = std::min(first, after + 1);
        break;
      }
    }
  }
  return first;
}

// The visible texts written in `source`, as "<line number>: <text>".
std::vector<std::string> VisibleTextsInCode(const std::string& source) {
  std::vector<std::string> found;
  std::istringstream in(source);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const size_t comment = line.find("//");
    if (comment != std::string::npos) line.erase(comment);
    const size_t call = VisibleCall(line);
    if (call == std::string::npos) continue;
    for (const std::string& text : Literals(line.substr(call)))
      if (HasLetter(text) && !LooksLikeName(text)) found.push_back(std::to_string(number) + ": " + text);
  }
  return found;
}

TEST(VisibleTextLint, CatchesTextsWrittenInCodeAndPassesTableLookups) {
  struct Case {
    const char* line;
    bool flagged;
  };
  const Case cases[] = {
      {R"(_uiPanel->lblTitle->SetText(won ? "You win!" : "Try again!");)", true},
      {R"(if (pattern.find("{0}") == npos) pattern = "Time {0} s"; label->SetText(pattern);)", false},
      {R"(t->SetText(s.musicMute ? "Music: off" : "Music: on");)", true},
      {R"(Label(card, "Paused", 56, 40, kCardW, kInk);)", true},
      {R"(Button(card, "btnResume", "Resume", y, kButton, [this] { Resume(); });)", true},
      {R"(lbl->SetText("第1名");)", true},
      {R"(Button(card, "btnResume", GameText::UI_17(), y, kButton, [this] { Resume(); });)", false},
      {R"(_uiPanel->lblTitle->SetText(won ? GameText::UI_7() : GameText::UI_13());)", false},
      {R"(label->SetText("");  // "Placeholder" in a comment)", false},
      {R"(label->SetText(fmt::format("{}", n));)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(!VisibleTextsInCode(c.line).empty(), c.flagged) << c.line;
}

TEST(VisibleTextLint, TheGameWritesNoVisibleTextInCode) {
  const std::filesystem::path src = std::filesystem::path(VAVU_SOURCE_ASSETS_DIR).parent_path() / "src" / "game";
  // The debug console is for developers and speaks their language; the
  // simulated ads (--sim-ads) stand for a network's own cards, which no game
  // translates.
  const char* folders[] = {"screens", "ui", "runner", "boot", "services"};
  int files = 0;
  for (const char* folder : folders) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src / folder)) {
      if (entry.path().extension() != ".cpp") continue;
      ++files;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      for (const std::string& hit : VisibleTextsInCode(text.str()))
        ADD_FAILURE() << entry.path().lexically_relative(src).string() << ":" << hit
                      << " (a visible text: give it a GameText entry and translations in Langue/*_code.xml)";
    }
  }
  EXPECT_GT(files, 0) << "no sources under " << src;
}

}  // namespace
