#pragma once
// Pack files: many named files in one read-only blob, shipped in the streaming
// assets or downloaded. Layout (little-endian): "VPK1", u32 count, then per
// entry u16 name length, name bytes, u32 offset, u32 size; then the data.
// Offsets count from the start of the blob.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"

namespace engine {

class Bundle final : public Asset {
 public:
  // Null (with an Error line) when the bytes are not a pack file.
  static std::shared_ptr<Bundle> LoadFromMemory(const std::string& bytes, const std::string& bundleName = "");
  // Completes in a later frame, like every asynchronous engine load.
  static void LoadFromMemoryAsync(std::string bytes, std::string bundleName,
                                  std::function<void(std::shared_ptr<Bundle>)> done);
  // Builds the bytes of a pack file from named files (tools and tests).
  static std::string Pack(const std::map<std::string, std::string>& files);

  bool Contains(const std::string& assetName) const { return _entries.contains(assetName); }
  std::vector<std::string> GetAllAssetNames() const;
  // The bytes of one file; false when absent.
  bool ReadBytes(const std::string& assetName, std::string& bytes) const;
  std::shared_ptr<TextAsset> LoadText(const std::string& assetName) const;
  void Unload() {
    _entries.clear();
    _data.clear();
  }

 private:
  std::string _data;
  std::map<std::string, std::pair<uint32_t, uint32_t>> _entries;  // name -> (offset, size)
};

}  // namespace engine
