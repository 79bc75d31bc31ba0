// PNG and JPEG for textures through libpng and turbojpeg (the desktop build).

#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Texture.h"

namespace engine {

bool Texture::LoadPng(const std::string& bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  // The header's size is checked before any pixel memory is taken.
  if (!SizeAllowed(static_cast<int64_t>(image.width), static_cast<int64_t>(image.height))) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<Color32> pixels(static_cast<size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  _width = static_cast<int>(image.width);
  _height = static_cast<int>(image.height);
  _pixels = std::move(pixels);
  ++_version;
  return true;
}

bool Texture::EncodePng(std::string& out) const {
  if (_pixels.empty()) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(_width);
  image.height = static_cast<png_uint_32>(_height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, _pixels.data(), 0, nullptr)) return false;
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, _pixels.data(), 0, nullptr)) return false;
  out.resize(size);
  return true;
}

bool Texture::LoadImage(const std::string& bytes) {
  const bool jpeg = bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                    static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
  if (!jpeg) return LoadPng(bytes);
  tjhandle tj = tjInitDecompress();
  if (!tj) return false;
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto size = static_cast<unsigned long>(bytes.size());
  bool ok = tjDecompressHeader3(tj, src, size, &width, &height, &subsampling, &colorspace) == 0 && width > 0 &&
            height > 0 && SizeAllowed(width, height);
  std::vector<Color32> pixels;
  if (ok) {
    pixels.resize(static_cast<size_t>(width) * height);
    ok = tjDecompress2(tj, src, size, reinterpret_cast<unsigned char*>(pixels.data()), width, 0, height, TJPF_RGBA,
                       0) == 0;
  }
  tjDestroy(tj);
  if (!ok) return false;
  _width = width;
  _height = height;
  _pixels = std::move(pixels);
  ++_version;
  return true;
}

}  // namespace engine
