#include "engine/platform/GraphicsProbe.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace engine {

namespace {

// GL_NVX_gpu_memory_info: the dedicated video memory in KiB.
constexpr GLenum kDedicatedVidmemNvx = 0x9047;

bool HasGlExtension(std::string_view name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (ext && name == ext) return true;
  }
  return false;
}

bool HasWord(const char* list, std::string_view word) {
  if (!list) return false;
  const std::string_view all(list);
  for (size_t at = all.find(word); at != std::string_view::npos; at = all.find(word, at + 1)) {
    const bool startOk = at == 0 || all[at - 1] == ' ';
    const bool endOk = at + word.size() == all.size() || all[at + word.size()] == ' ';
    if (startOk && endOk) return true;
  }
  return false;
}

// The first line of a sysfs file as a number ("0x10de", "8573157376"); -1 when absent.
long long ReadNumber(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  if (!std::getline(in, text) || text.empty()) return -1;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 0);
  return end == text.c_str() ? -1 : value;
}

// The sysfs folder of the PCI device behind the current EGL display, or "".
std::string EglDeviceFolder() {
  const EGLDisplay display = eglGetCurrentDisplay();
  if (display == EGL_NO_DISPLAY) return "";
  if (!HasWord(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_EXT_device_query")) return "";
  auto queryDisplay = reinterpret_cast<PFNEGLQUERYDISPLAYATTRIBEXTPROC>(eglGetProcAddress("eglQueryDisplayAttribEXT"));
  auto queryDevice = reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
  if (!queryDisplay || !queryDevice) return "";
  EGLAttrib attrib = 0;
  if (!queryDisplay(display, EGL_DEVICE_EXT, &attrib) || !attrib) return "";
  const auto device = reinterpret_cast<EGLDeviceEXT>(attrib);
  if (!HasWord(queryDevice(device, EGL_EXTENSIONS), "EGL_EXT_device_drm")) return "";
  const char* node = queryDevice(device, EGL_DRM_DEVICE_FILE_EXT);
  struct stat st {};
  if (!node || stat(node, &st) != 0 || !S_ISCHR(st.st_mode)) return "";
  return "/sys/dev/char/" + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev)) + "/device";
}

}  // namespace

GraphicsDeviceDetails ProbeGraphicsDevice() {
  GraphicsDeviceDetails details;
  details.type = "OpenGLES3";
  if (HasGlExtension("GL_NVX_gpu_memory_info")) {
    GLint kib = 0;
    glGetIntegerv(kDedicatedVidmemNvx, &kib);
    if (glGetError() == GL_NO_ERROR && kib > 0) details.memoryMB = kib / 1024;
  }
  const std::string folder = EglDeviceFolder();
  if (!folder.empty()) {
    const long long vendor = ReadNumber(folder + "/vendor"), device = ReadNumber(folder + "/device");
    if (vendor > 0 && device >= 0) {
      details.vendorId = static_cast<int32_t>(vendor);
      details.deviceId = static_cast<int32_t>(device);
    }
    // The kernel driver's count where it keeps one (amdgpu).
    if (details.memoryMB < 0)
      if (const long long bytes = ReadNumber(folder + "/mem_info_vram_total"); bytes > 0)
        details.memoryMB = bytes / (1024 * 1024);
  }
  return details;
}

}  // namespace engine
