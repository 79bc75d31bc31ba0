#include "game/debug/GMCommandTable.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "engine/Log.h"

namespace debug {

namespace {
std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

void GMCommandTable::Register(const std::string& name, const std::string& usage, const std::string& summary,
                              Handler handler) {
  _commands[Lower(name)] = Command{usage, summary, std::move(handler)};
}

bool GMCommandTable::Has(const std::string& name) const { return _commands.count(Lower(name)) > 0; }

std::string GMCommandTable::HelpText() const {
  std::string text = "Commands:";
  text += "\n  help - lists the commands";
  for (const auto& [name, command] : _commands) text += fmt::format("\n  {} - {}", command.usage, command.summary);
  return text;
}

std::vector<std::string> GMCommandTable::Split(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has unspecified content, so it is cleared before the next word starts.
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

bool GMCommandTable::GMInstructionHandle(const std::string& gmInstruction) {
  std::vector<std::string> words = Split(gmInstruction);
  if (words.empty()) return false;
  const std::string name = Lower(words.front());
  words.erase(words.begin());
  if (name == "help") {
    engine::Log::Info(HelpText());
    return true;
  }
  auto it = _commands.find(name);
  VAVU_CHECK_AT(Warning, it != _commands.end(), fmt::format("Unknown command \"{}\" (type help for the list)", name),
                false);
  std::string reply;
  // A command is game code: a throw must not reach the console's drawing.
  bool done = false;
  try {
    done = it->second.handler(words, reply);
  } catch (const std::exception& e) {
    reply = fmt::format("failed: {}", e.what());
  }
  if (done) {
    if (!reply.empty()) engine::Log::Info(reply);
  } else {
    engine::Log::Warning(fmt::format("{}{}(usage: {})", reply, reply.empty() ? "" : " ", it->second.usage));
  }
  return done;
}

}  // namespace debug
