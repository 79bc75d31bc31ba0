#include "game/screens/SplashSlider.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Context.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "game/app/GamePath.h"
#include "game/persistence/PrefsDef.h"
#include "game/remote/RodidoAssetUtil.h"

namespace screens {

namespace {
const char* kPrefSlidePictures = persistence::PrefsDef::SLIDE_PICTURE_NAME;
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

SplashSlider& SplashSlider::inst() { return engine::Context::Current().Get<SplashSlider>(); }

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
    const std::string local = app::GamePath::ILLUSTRATION + file;
    if (file.empty() || !engine::IsSafeRelativePath(local)) {
      engine::Log::Warning("@SplashSlider refused slide file " + file);
      continue;
    }
    if (remote::RodidoAssetUtil::HasCachedImage(local)) {
      OnFileLoad(file);
    } else {
      remote::RodidoAssetUtil::DownloadFile(
          remote::RodidoAssetUtil::Combine(app::GamePath::IMG_RES_ROOT_URL(), file),
          app::DelegateDef::calleeStrBytes2Void(
              [](const std::string& path, const app::Bytes& bytes) { inst().OnDownLoaded(path, bytes); }),
          local);
    }
  }
}

void SplashSlider::OnDownLoaded(const std::string& path, const app::Bytes& bytes) {
  // A failed download has nothing to show.
  if (bytes.empty()) return;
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
  // The record lists the pictures on the device in slide order. Downloads end
  // in any order, so it is rebuilt from the slide list rather than patched at
  // the new picture's position, which would overwrite a picture that finished
  // earlier. Names the current list does not know stay at the end.
  std::vector<std::string> ready;
  std::stringstream ss(stored);
  for (std::string part; std::getline(ss, part, ',');)
    if (!part.empty()) ready.push_back(part);
  ready.push_back(name);
  auto isReady = [&](const std::string& f) { return std::find(ready.begin(), ready.end(), f) != ready.end(); };
  std::vector<std::string> ordered;
  for (const std::string& f : _lstRmtFiles)
    if (isReady(f) && std::find(ordered.begin(), ordered.end(), f) == ordered.end()) ordered.push_back(f);
  for (const std::string& f : ready)
    if (std::find(ordered.begin(), ordered.end(), f) == ordered.end()) ordered.push_back(f);
  std::string joined;
  for (size_t k = 0; k < ordered.size(); ++k) joined += (k ? "," : "") + ordered[k];
  engine::Prefs::SetString(kPrefSlidePictures, joined);
}

}  // namespace screens
