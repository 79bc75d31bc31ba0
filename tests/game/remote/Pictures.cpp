/*
 * Makes picture bytes in memory so that tests need no image files: the PNG goes through the
 * engine's own encoder, the JPEG through TurboJPEG.
 */
#include <turbojpeg.h>

#include <vector>

#include "RemoteFixture.h"
#include "engine/Texture.h"

namespace remote_test {

std::string PngBytes(int width, int height) {
  engine::Texture tex(width, height, {200, 40, 10, 255});
  std::string out;
  tex.EncodePng(out);
  return out;
}

std::string JpegBytes(int width, int height) {
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3, 128);
  tjhandle tj = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  tjCompress2(tj, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_444, 90, 0);
  std::string out(reinterpret_cast<char*>(jpeg), size);
  // The compressor allocated this buffer, so tjFree releases it, and only after the copy.
  tjFree(jpeg);
  tjDestroy(tj);
  return out;
}

}  // namespace remote_test
