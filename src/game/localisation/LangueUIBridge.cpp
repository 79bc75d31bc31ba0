/*
 * Keeps the latest UI text table and default font name in one shared state and passes each on to
 * its receiver. A publish stores the value first and then calls the receiver, if one is installed;
 * Install replays stored values, the font before the text table. Uninstall drops the receivers but
 * keeps the values, while Reset clears both.
 */
#include "game/localisation/LangueUIBridge.h"

namespace localisation {

namespace {
struct BridgeState {
  LangueUIBridge::StringSourceReceiver onStringSource;
  LangueUIBridge::DefaultFontReceiver onDefaultFont;
  std::string stringSource;
  std::string defaultFont;
  // A separate flag, because an empty string can itself be a published value.
  bool hasStringSource = false;
  bool hasDefaultFont = false;
};
BridgeState& state() {
  static BridgeState s;
  return s;
}
}  // namespace

void LangueUIBridge::Install(StringSourceReceiver onStringSource, DefaultFontReceiver onDefaultFont) {
  auto& s = state();
  s.onStringSource = std::move(onStringSource);
  s.onDefaultFont = std::move(onDefaultFont);
  // Copies, so a receiver that publishes again cannot pull the value from under itself.
  if (s.hasDefaultFont && s.onDefaultFont) {
    auto font = s.defaultFont;
    auto receiver = s.onDefaultFont;
    receiver(font);
  }
  if (s.hasStringSource && s.onStringSource) {
    auto xml = s.stringSource;
    auto receiver = s.onStringSource;
    receiver(xml);
  }
}

void LangueUIBridge::Uninstall() {
  state().onStringSource = nullptr;
  state().onDefaultFont = nullptr;
}

void LangueUIBridge::PublishStringSource(const std::string& xml) {
  auto& s = state();
  s.stringSource = xml;
  s.hasStringSource = true;
  if (s.onStringSource) {
    // Called through a copy, so the callable stays alive if the receiver itself calls Install,
    // Uninstall or Reset.
    auto receiver = s.onStringSource;
    receiver(xml);
  }
}

void LangueUIBridge::PublishDefaultFont(const std::string& fontName) {
  auto& s = state();
  s.defaultFont = fontName;
  s.hasDefaultFont = true;
  if (s.onDefaultFont) {
    auto receiver = s.onDefaultFont;
    receiver(fontName);
  }
}

const std::string& LangueUIBridge::stringSource() { return state().stringSource; }
const std::string& LangueUIBridge::defaultFont() { return state().defaultFont; }

void LangueUIBridge::Reset() { state() = BridgeState{}; }

}  // namespace localisation
