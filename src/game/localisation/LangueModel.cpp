#include "game/localisation/LangueModel.h"

#include <functional>
#include <pugixml.hpp>

#include "engine/Asset.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "game/app/AssetManager.h"
#include "game/app/GamePath.h"
#include "game/localisation/CustomFontConfig.h"
#include "game/localisation/LangueDef.h"
#include "game/localisation/LangueTool.h"
#include "toolkit/Package.h"

namespace localisation {

namespace {

using TextCallback = std::function<void(std::shared_ptr<engine::TextAsset>)>;

// Loads a text resource in a later frame and calls `done` with the model
// that asked for it, unless that model has gone in the meantime.
void LoadText(const std::string& path, LangueModel* model, const std::weak_ptr<bool>& alive,
              std::function<void(LangueModel&, std::shared_ptr<engine::TextAsset>)> done) {
  // Through the asset loader, which reports a missing file by its path.
  app::AssetManager::LoadResource<engine::TextAsset>(
      path, TextCallback([model, alive, done = std::move(done)](std::shared_ptr<engine::TextAsset> text) {
        if (alive.expired()) return;
        done(*model, std::move(text));
      }),
      true);
}

std::string ParseError(const pugi::xml_parse_result& result) {
  return std::string(result.description()) + " at offset " + std::to_string(result.offset);
}

}  // namespace

LangueModel& LangueModel::inst() { return engine::Context::Current().Get<LangueModel>(); }

void LangueModel::Init() {
  langueCode = LangueTool::GetSystemDefaultLangue();
  isoCode = LangueCode::Code2Iso(langueCode);
  CustomFontConfig::ValidateFontByLangCode();
  LoadCodeText();
  LoadUIText();
}

void LangueModel::LoadLangue() {
  LoadCodeText();
  LoadUIText();
}

void LangueModel::LoadCodeText() {
  const std::string code = langueCode;
  const std::string path = app::GamePath::LANGUE + code + "_code";
  LoadText(path, this, _alive, [code, path](LangueModel& model, const std::shared_ptr<engine::TextAsset>& text) {
    if (!text) {
      // The previous table stays.
      engine::Log::Warning("un find langue code text @" + code);
      return;
    }
    if (!model.ReadCodeText(text->text(), path)) engine::Log::Warning("un find langue code text @" + code);
  });
}

// The code-text document. Only its shape is read, not its element names:
//
//   <?xml version="1.0" encoding="utf-8"?>
//   <texts lang="fr">
//     <text original="当前网络不可用，请检查后重试。">Le réseau est indisponible…</text>
//   </texts>
//
// The entries are the child elements of the last top-level element. Each
// gives one translation: the key is its attribute "original" (the empty
// string when absent), the value is the text of its first child node, which
// may be plain text or CDATA. Markup in the translation (the bracket markup
// of rich text) is plain text to XML and passes through unchanged.
//
// A damaged file must not take the good entries with it: an entry without a
// text is skipped with a Warning, and a second entry for a key already read
// is skipped with an Error (the first one stays); reading goes on in both
// cases. A document that does not parse leaves the table empty, so every
// text shows in its source form.
bool LangueModel::ReadCodeText(const std::string& xml, const std::string& sourceName) {
  _dicCodeText.clear();
  pugi::xml_document doc;
  const pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
  if (!result) {
    engine::Log::Error("@LangueModel " + sourceName + " does not parse: " + ParseError(result));
    return false;
  }
  pugi::xml_node root;
  for (pugi::xml_node node : doc.children())
    if (node.type() == pugi::node_element) root = node;

  for (pugi::xml_node entry : root.children()) {
    if (entry.type() != pugi::node_element) continue;
    const std::string key = entry.attribute("original").value();
    const pugi::xml_node first = entry.first_child();
    if (!first || (first.type() != pugi::node_pcdata && first.type() != pugi::node_cdata)) {
      engine::Log::Warning("@LangueModel " + sourceName + ": the entry \"" + key + "\" has no text, skipped");
      continue;
    }
    if (!_dicCodeText.emplace(key, first.value()).second)
      engine::Log::Error("@LangueModel " + sourceName + ": a second entry for \"" + key +
                         "\", skipped (the first one stays)");
  }
  return true;
}

void LangueModel::LoadUIText() {
  const std::string code = langueCode;
  LoadText(app::GamePath::LANGUE + code + "_ui", this, _alive,
           [code](LangueModel&, const std::shared_ptr<engine::TextAsset>& text) {
             // The toolkit reads the table itself and refuses one that does not parse
             // (with an Error line of its own); the UI then keeps the texts it has.
             if (!text || !toolkit::Package::SetStringsSource(text->text()))
               engine::Log::Warning("un find langue ui text @" + code);
           });
}

std::string LangueModel::TransCodeText(const std::string& source) const {
  auto it = _dicCodeText.find(source);
  return it == _dicCodeText.end() ? source : it->second;
}

std::string LangueModel::TransTemplateText(const std::string& source) const {
  auto it = _dicTemplateText.find(source);
  return it == _dicTemplateText.end() ? source : it->second;
}

void LangueModel::ChangeLangue(const std::string& code) {
  if (code == langueCode) return;
  langueCode = code;
  engine::Prefs::SetString(PREFS_KEY_LANGUE, code);
}

}  // namespace localisation
