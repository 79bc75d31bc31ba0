#include "game/screens/SplashSlider.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/ClassState.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "game/app/GamePath.h"
#include "game/persistence/PrefsDef.h"
#include "game/screens/SlidePictures.h"

namespace screens {

namespace {
const char* kPrefSlidePictures = persistence::PrefsDef::SLIDE_PICTURE_NAME;
std::unique_ptr<SplashSlider>& slot() {
  static engine::ClassField<std::unique_ptr<SplashSlider>> s;
  return s.get();
}
}  // namespace

bool PictureSlideData::FromJson(const std::string& json) {
  auto j = nlohmann::json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("data") || !j["data"].is_array()) return false;
  std::vector<PictureSlideInfo> out;
  for (auto& e : j["data"]) {
    if (!e.is_object()) return false;
    PictureSlideInfo i;
    if (e.contains("file") && e["file"].is_string()) i.file = e["file"].get<std::string>();
    if (e.contains("sort") && e["sort"].is_number_integer()) i.sort = e["sort"].get<int>();
    out.push_back(i);
  }
  data = std::move(out);
  return true;
}

SplashSlider& SplashSlider::inst() {
  if (!slot()) slot() = std::make_unique<SplashSlider>();
  return *slot();
}

void SplashSlider::UpdateSlideData(const PictureSlideData& data) {
  _rmtSlideData = data;
  auto sorted = data.data;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.sort > b.sort; });
  for (auto& e : sorted) _lstRmtFiles.push_back(e.file);
  AsyncLoadSlideFiles();
}

void SplashSlider::AsyncLoadSlideFiles() {
  _curCnt = 0;
  for (const std::string& file : std::vector<std::string>(_lstRmtFiles)) {
    // Names come from a downloaded list: anything that could leave the cache folder is refused.
    if (!SlidePictures::IsSafeName(file)) {
      engine::Log::Warning("@SplashSlider refused slide file " + file);
      continue;
    }
    std::string local = app::GamePath::ILLUSTRATION + file;
    if (SlidePictures::isCached && SlidePictures::isCached(local)) {
      OnFileLoad(file);
    } else if (SlidePictures::download) {
      SlidePictures::download(
          app::GamePath::IMG_RES_ROOT_URL() + file, local,
          [](const std::string& path, const std::string& bytes) { inst().OnDownLoaded(path, bytes); });
    }
  }
}

void SplashSlider::OnDownLoaded(const std::string& path, const std::string&) {
  for (const std::string& name : std::vector<std::string>(_lstRmtFiles))
    if (path.find(name) != std::string::npos) OnFileLoad(name);
}

void SplashSlider::OnFileLoad(const std::string& name) {
  std::string stored = engine::Prefs::GetString(kPrefSlidePictures, "");
  if (stored.empty()) {
    engine::Prefs::SetString(kPrefSlidePictures, name);
    return;
  }
  if (stored.find(name) != std::string::npos) return;
  auto it = std::find(_lstRmtFiles.begin(), _lstRmtFiles.end(), name);
  size_t i = static_cast<size_t>(it - _lstRmtFiles.begin());
  std::vector<std::string> parts;
  std::stringstream ss(stored);
  std::string part;
  while (std::getline(ss, part, ',')) parts.push_back(part);
  if (it != _lstRmtFiles.end() && i < parts.size()) {
    parts[i] = name;
    std::string joined;
    for (size_t k = 0; k < parts.size(); ++k) joined += (k ? "," : "") + parts[k];
    engine::Prefs::SetString(kPrefSlidePictures, joined);
  } else {
    engine::Prefs::SetString(kPrefSlidePictures, stored + "," + name);
  }
}

}  // namespace screens
