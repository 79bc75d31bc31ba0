#pragma once
// The one place where the language layer meets the UI toolkit. The language
// layer publishes two things here: the UI text table of the current language
// (the whole "Langue/<code>_ui" document, checked to be well-formed XML) and
// the name of the toolkit's default font. The UI side installs its two
// receivers once, at any time: installing hands over what was already
// published, so neither side has to start first.
//
// The UI text table is "<resources><string name="<item id>-<element id>">text</string>...</resources>":
// each entry translates the text of one element of a package component.

#include <functional>
#include <string>

namespace localisation {

struct LangueUIBridge {
  // Receives a UI text table; the toolkit translates package texts created afterwards.
  using StringSourceReceiver = std::function<void(const std::string& xml)>;
  // Receives a font name registered with the toolkit ("th", "impact").
  using DefaultFontReceiver = std::function<void(const std::string& fontName)>;

  // Installs the receivers (an empty one leaves that side unwired) and, for
  // each, hands over the value already published, if any.
  static void Install(StringSourceReceiver onStringSource, DefaultFontReceiver onDefaultFont);
  static void Uninstall();

  // Called by the language layer.
  static void PublishStringSource(const std::string& xml);
  static void PublishDefaultFont(const std::string& fontName);

  // What was last published ("" before anything was).
  static const std::string& stringSource();
  static const std::string& defaultFont();

  // Forgets receivers and published values (tests).
  static void Reset();
};

}  // namespace localisation
