// PNG and JPEG for textures through stb_image and stb_image_write (the browser
// build, which has no libpng or turbojpeg). The image's size is read from its
// header and checked before any pixel memory is taken, as on the desktop.

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Texture.h"

namespace engine {

namespace {

bool Decode(const std::string& bytes, std::vector<Color32>& pixels, int& width, int& height) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return false;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &w, &h, &channels) || w <= 0 || h <= 0) return false;
  if (!Texture::SizeAllowed(w, h)) return false;
  stbi_uc* rgba = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!rgba) return false;
  pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  std::memcpy(pixels.data(), rgba, pixels.size() * sizeof(Color32));
  stbi_image_free(rgba);
  width = w;
  height = h;
  return true;
}

bool IsPng(const std::string& bytes) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

}  // namespace

bool Texture::LoadPng(const std::string& bytes) { return IsPng(bytes) && LoadImage(bytes); }

bool Texture::EncodePng(std::string& out) const {
  if (_pixels.empty()) return false;
  out.clear();
  const int ok = stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<char*>(data), size);
      },
      &out, _width, _height, 4, _pixels.data(), _width * static_cast<int>(sizeof(Color32)));
  return ok != 0 && !out.empty();
}

bool Texture::LoadImage(const std::string& bytes) {
  const bool jpeg = bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                    static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
  if (!jpeg && !IsPng(bytes)) return false;
  std::vector<Color32> pixels;
  int w = 0, h = 0;
  if (!Decode(bytes, pixels, w, h)) return false;
  _width = w;
  _height = h;
  _pixels = std::move(pixels);
  ++_version;
  return true;
}

}  // namespace engine
