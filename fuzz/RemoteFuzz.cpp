// What the download layer reads from bytes that came over the network: the
// encrypted-file transform, pictures (decrypted first when marked), the slide
// list, pack files, and the names and addresses taken from downloaded lists.
// Bad bytes are refused (the transform throws JojoError, the others report or
// return nothing) but never crash.

#include <cstdint>
#include <string>

#include "FuzzEngine.h"
#include "engine/Bundle.h"
#include "game/remote/AliyunUtil.h"
#include "game/remote/JojoSishimi.h"
#include "game/remote/RodidoAssetUtil.h"
#include "game/screens/SplashSlider.h"

namespace {
// The key, IV and marker the encrypted seeds in fuzz/corpus/RemoteFuzz were made with.
const char kKey[] = "0123456789abcdef0123456789abcdef";
const char kIv[] = "fedcba9876543210";
const char kMarker[] = "JOJO";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::SharedEngine();
  static const bool keyed = (remote::JojoSishimi::InitSushi(kKey, kIv, kMarker), true);
  (void)keyed;
  if (size == 0) return 0;
  // The first byte picks the reader, so one corpus feeds them all.
  const uint8_t which = data[0] % 5;
  const app::Bytes bytes(data + 1, data + size);
  const std::string text(bytes.begin(), bytes.end());
  switch (which) {
    case 0:
      try {
        remote::JojoSishimi::Cuisine(bytes);
      } catch (const remote::JojoError&) {
      }
      break;
    case 1:
      remote::RodidoAssetUtil::GenTex(bytes, true);
      break;
    case 2: {
      screens::PictureSlideData list;
      if (list.FromJson(text))
        for (const auto& slide : list.data) remote::RodidoAssetUtil::ResolveUnder("/cache/slides", slide.file);
      break;
    }
    case 3:
      if (auto bundle = engine::Bundle::LoadFromMemory(text, "fuzz.vpk")) {
        std::string content;
        for (const std::string& name : bundle->GetAllAssetNames()) bundle->ReadBytes(name, content);
      }
      break;
    default:
      remote::AliyunUtil::FetchParamsInUrl(text);
      remote::AliyunUtil::FetchApiUrlPath(text);
      remote::RodidoAssetUtil::ResolveUnder("/data", text);
      break;
  }
  return 0;
}
