#pragma once
// The slide-show loader: fetches the pictures of a slide list into the local
// cache and records, in slide order, which ones are ready.

#include <memory>
#include <string>
#include <vector>

#include "game/app/DelegateDef.h"

namespace screens {

struct PictureSlideInfo {
  std::string file;
  int sort = 0;
};

struct PictureSlideData {
  std::vector<PictureSlideInfo> data;
  // Reads {"data":[{"file":...,"sort":...}]}; false (and nothing changed) when malformed.
  bool FromJson(const std::string& json);
};

class SplashSlider {
 public:
  // The session's slider (slide data and files), kept in the engine's context and made on first use.
  static SplashSlider& inst();
  void UpdateSlideData(const PictureSlideData& data);
  // Called with the download address and its bytes.
  void OnDownLoaded(const std::string& path, const app::Bytes& bytes);
  void OnFileLoad(const std::string& name);
  const std::vector<std::string>& rmtFiles() const { return _lstRmtFiles; }
  int curCnt() const { return _curCnt; }

 private:
  void AsyncLoadSlideFiles();

  PictureSlideData _rmtSlideData;
  std::vector<std::string> _lstRmtFiles;
  int _curCnt = 0;
};

}  // namespace screens
