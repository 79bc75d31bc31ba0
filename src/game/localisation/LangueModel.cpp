#include "game/localisation/LangueModel.h"

#include "engine/Asset.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "game/app/GamePath.h"
#include "game/localisation/LangueDef.h"
#include "game/ui/AssetManager.h"
#include "toolkit/Package.h"

#include <pugixml.hpp>

#include <functional>

namespace localisation {

namespace {
std::unique_ptr<LangueModel>& slot() {
  static std::unique_ptr<LangueModel> m;
  return m;
}
using TextFn = std::function<void(std::shared_ptr<engine::TextAsset>)>;
}  // namespace

LangueModel& LangueModel::inst() {
  if (!slot()) slot() = std::make_unique<LangueModel>();
  return *slot();
}

void LangueModel::Reset() { slot().reset(); }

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
  std::string code = langueCode;
  ui::AssetManager::LoadResource<engine::TextAsset>(app::GamePath::LANGUE + code + "_code", TextFn([code](std::shared_ptr<engine::TextAsset> t) {
    if (!t) {
      engine::Log::Warning("un find langue code text @" + code);
      return;
    }
    if (slot()) slot()->ParseCodeText(t->text());
  }), true);
}

void LangueModel::ParseCodeText(const std::string& xml) {
  _dicCodeText.clear();
  pugi::xml_document doc;
  auto res = doc.load_buffer(xml.data(), xml.size());
  if (!res) {
    // A malformed file leaves every text in its source form.
    engine::Log::Warning("@LangueModel code text does not parse (" + langueCode + "): " + res.description());
    return;
  }
  pugi::xml_node last;
  for (auto n : doc.children())
    if (n.type() == pugi::node_element) last = n;
  if (!last) return;
  for (auto e : last.children()) {
    if (e.type() != pugi::node_element) continue;
    std::string key = e.attribute("original").value();
    pugi::xml_node first = e.first_child();
    if (!first) {
      engine::Log::Error("@LangueModel code text entry without text: \"" + key + "\"");
      return;
    }
    if (_dicCodeText.count(key)) {
      engine::Log::Error("@LangueModel duplicate code text key: \"" + key + "\"");
      return;
    }
    _dicCodeText.emplace(key, first.value());
  }
}

void LangueModel::LoadUIText() {
  std::string code = langueCode;
  ui::AssetManager::LoadResource<engine::TextAsset>(app::GamePath::LANGUE + code + "_ui", TextFn([code](std::shared_ptr<engine::TextAsset> t) {
    if (!t) {
      engine::Log::Warning("un find langue ui text @" + code);
      return;
    }
    toolkit::UIPackage::SetStringsSource(t->text());
  }), true);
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
