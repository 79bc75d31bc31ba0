#pragma once
// The slide-show loader: fetches the pictures of a slide list into the local
// cache and records, in slide order, which ones are ready.

#include <memory>
#include <string>
#include <vector>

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
  static SplashSlider& inst();
  void UpdateSlideData(const PictureSlideData& data);
  void OnDownLoaded(const std::string& path, const std::string& bytes);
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
