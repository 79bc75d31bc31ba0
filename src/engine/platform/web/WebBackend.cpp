#include "engine/platform/web/WebBackend.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <fmt/format.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>

#include "engine/Application.h"
#include "engine/Draw2D.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/FileUtil.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MemoryInfo.h"
#include "engine/Prefs.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/audio/AudioDevice.h"
#include "engine/platform/SurfaceInsets.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/UploadLedger.h"

namespace engine {

struct WebBackend::Frame {
  DrawList list;
};

namespace {

constexpr const char* kCanvas = "#canvas";

// The page's side: the store's flush to IndexedDB (one at a time, the newest
// wins), through the page's guarded sync when it has one. A failed flush is
// the page's to tell the player (once); the next write tries again.
// clang-format off
EM_JS(void, vavu_web_flush_store, (), {
  if (!Module.vavuStoreMounted) return;
  if (Module.vavuFlushing) {
    Module.vavuFlushAgain = true;
    return;
  }
  Module.vavuFlushing = true;
  var sync = Module.vavuSyncStore || function(populate, done) { FS.syncfs(populate, done); };
  sync(false, function(err) {
    Module.vavuFlushing = false;
    if (err) {
      Module.vavuFlushFailures = (Module.vavuFlushFailures || 0) + 1;
      if (Module.vavuStorageRefused) Module.vavuStorageRefused(err);
      else console.warn("The saved game could not be written to the browser's storage: " + err);
    } else {
      Module.vavuFlushes = (Module.vavuFlushes || 0) + 1;
    }
    if (Module.vavuFlushAgain) {
      Module.vavuFlushAgain = false;
      _vavu_web_flush_store_again();
    }
  });
});
// clang-format on

// clang-format off
EM_JS(void, vavu_web_install_page_handlers, (), {
  var canvas = Module.canvas || document.getElementById("canvas");
  // No scrolling, zooming, selecting or context menu over the game.
  ["touchstart", "touchmove", "touchend", "gesturestart", "dblclick", "contextmenu", "selectstart"].forEach(
      function(type) { canvas.addEventListener(type, function(e) { e.preventDefault(); }, {passive: false}); });
  document.addEventListener("visibilitychange", function() { _vavu_web_page_hidden(document.hidden ? 1 : 0); });
  window.addEventListener("pagehide", function() {
    _vavu_web_page_hidden(1);
    _vavu_web_flush_store_again();
  });
  window.addEventListener("pageshow", function() { _vavu_web_page_hidden(document.hidden ? 1 : 0); });
});
// clang-format on

// clang-format off
EM_JS(double, vavu_web_pixel_ratio, (), { return window.devicePixelRatio || 1; });
// clang-format on

// The viewport's covered edges (CSS env(safe-area-inset-*), which a page asks
// for with viewport-fit=cover) and the canvas's place in the viewport, in CSS
// pixels, written to `out` as: top, right, bottom, left, viewport width and
// height, canvas left, top, width, height. A hidden element padded by the
// insets measures them; the browser gives no other way to read env() values.
// clang-format off
EM_JS(void, vavu_web_page_insets, (double* out), {
  var probe = Module.vavuInsetProbe;
  if (!probe) {
    probe = document.createElement("div");
    probe.style.cssText = "position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;" +
        "padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) " +
        "env(safe-area-inset-left)";
    document.body.appendChild(probe);
    Module.vavuInsetProbe = probe;
  }
  var style = getComputedStyle(probe);
  var canvas = Module.canvas || document.getElementById("canvas");
  var rect = canvas.getBoundingClientRect();
  var v = [parseFloat(style.paddingTop), parseFloat(style.paddingRight), parseFloat(style.paddingBottom),
           parseFloat(style.paddingLeft), document.documentElement.clientWidth, document.documentElement.clientHeight,
           rect.left, rect.top, rect.width, rect.height];
  for (var i = 0; i < v.length; ++i) HEAPF64[(out >> 3) + i] = isFinite(v[i]) ? v[i] : 0;
});
// clang-format on

// clang-format off
EM_JS(void, vavu_web_note_safe_area, (int x, int y, int w, int h), {
  Module.vavuSafeArea = {x: x, y: y, width: w, height: h};
});
// clang-format on

// What the page's event callbacks reach: the backend while it lives, and the
// finger that steers (the first one; the ones after it are left alone until
// it lifts). The browser calls them on the main thread, between frames.
struct PageEvents {
  WebBackend* backend = nullptr;
  long finger = -1;
};
PageEvents& Page() {
  static PageEvents page;
  return page;
}

Vector2 PointFor(const EmscriptenTouchPoint& t) {
  return Vector2(static_cast<float>(t.targetX), static_cast<float>(t.targetY));
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  if (!Page().backend) return EM_FALSE;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      if (Page().finger >= 0) continue;
      Page().finger = t.identifier;
      const Vector2 p = PointFor(t);
      Page().backend->OnPointer(0, p.x, p.y);
      continue;
    }
    if (t.identifier != Page().finger) continue;
    const Vector2 p = PointFor(t);
    if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
      Page().backend->OnPointer(1, p.x, p.y);
    } else {
      Page().backend->OnPointer(2, p.x, p.y);
      Page().finger = -1;
    }
  }
  // Handled: the page does not scroll or zoom.
  return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (!Page().backend) return EM_FALSE;
  const float x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
  const int button = e->button == 0 ? 0 : e->button == 2 ? 1 : e->button == 1 ? 2 : -1;
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (button >= 0) Page().backend->OnMouseButton(button, true, x, y);
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (button >= 0) Page().backend->OnMouseButton(button, false, x, y);
      break;
    default:
      Page().backend->OnPointer(1, x, y);
      break;
  }
  return EM_TRUE;
}

EM_BOOL OnKeyEvent(int type, const EmscriptenKeyboardEvent* e, void*) {
  if (!Page().backend || e->repeat) return EM_FALSE;
  Page().backend->OnKey(e->code, type == EMSCRIPTEN_EVENT_KEYDOWN);
  // The browser keeps its own keys (reload, developer tools…); the game's are its own.
  return std::strncmp(e->code, "Arrow", 5) == 0 || std::strcmp(e->code, "Space") == 0 ||
         std::strcmp(e->code, "Backspace") == 0 || std::strcmp(e->code, "Tab") == 0;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
  if (Page().backend) Page().backend->UpdateSurfaceSize();
  return EM_FALSE;
}

KeyCode KeyFor(const char* code) {
  static const struct {
    const char* code;
    KeyCode key;
  } keys[] = {
      {"Escape", KeyCode::Escape},
      {"Enter", KeyCode::Return},
      {"NumpadEnter", KeyCode::Return},
      {"Space", KeyCode::Space},
      {"Backspace", KeyCode::Backspace},
      {"Tab", KeyCode::Tab},
      {"Backquote", KeyCode::BackQuote},
      {"ArrowLeft", KeyCode::LeftArrow},
      {"ArrowRight", KeyCode::RightArrow},
      {"ArrowUp", KeyCode::UpArrow},
      {"ArrowDown", KeyCode::DownArrow},
      {"KeyA", KeyCode::A},
      {"KeyD", KeyCode::D},
      {"KeyS", KeyCode::S},
      {"KeyW", KeyCode::W},
      {"F1", KeyCode::F1},
      {"F2", KeyCode::F2},
      {"F3", KeyCode::F3},
      {"F4", KeyCode::F4},
      {"F11", KeyCode::F11},
      {"KeyP", KeyCode::P},
  };
  for (auto& k : keys)
    if (std::strcmp(k.code, code) == 0) return k.key;
  return KeyCode::None;
}

}  // namespace

extern "C" {
// The page's events that reach the game (see vavu_web_install_page_handlers).
EMSCRIPTEN_KEEPALIVE void vavu_web_page_hidden(int hidden) {
  if (Page().backend) Page().backend->OnHidden(hidden != 0);
}
EMSCRIPTEN_KEEPALIVE void vavu_web_flush_store_again() { vavu_web_flush_store(); }
}

std::unique_ptr<Backend> CreateDrawingBackend(const BackendOptions& options, bool, std::string* why) {
  return WebBackend::Create(options, why);
}

std::unique_ptr<WebBackend> WebBackend::Create(const BackendOptions& options, std::string* why) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_FALSE;
  // The canvas's own multisampling: a renderer's multisampled frame cannot be
  // resolved into a canvas without alpha (WebGL wants the same formats).
  attrs.antialias = options.samples != 1 ? EM_TRUE : EM_FALSE;
  attrs.premultipliedAlpha = EM_FALSE;
  attrs.preserveDrawingBuffer = EM_FALSE;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
  if (context <= 0) {
    if (why) *why = "the browser offers no WebGL 2";
    return nullptr;
  }
  emscripten_webgl_make_context_current(context);
  std::unique_ptr<WebBackend> b(new WebBackend());
  b->_context = static_cast<int>(context);
  b->_renderer = std::make_unique<GlRenderer>();
  b->_ledger = std::make_unique<UploadLedger>();
  b->_frame = std::make_unique<Frame>();
  b->_stats = std::make_unique<RenderStats>();
  b->UpdateSurfaceSize();
  if (!b->_renderer->Initialise(1, why)) return nullptr;
  SystemInfo::SetGraphicsDevice(reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                                reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                                reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
  Page().backend = b.get();
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKeyEvent);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKeyEvent);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnResize);
  vavu_web_install_page_handlers();
  if (options.audio) {
    std::string audioWhy;
    if (AudioDevice::Open(&audioWhy))
      b->_audioOpened = true;
    else
      Log::Warning(fmt::format("No audio device ({}): the game runs silent", audioWhy));
  }
  b->NoteStoreWrites();
  Log::Info(
      fmt::format("Drawing in the page at {}x{} with {}", b->_width, b->_height, SystemInfo::graphicsDeviceName()));
  return b;
}

WebBackend::~WebBackend() {
  if (Page().backend == this) Page().backend = nullptr;
  NoteStoreWrites();
  if (_audioOpened) AudioDevice::Close();
  _renderer.reset();
  if (_context > 0) emscripten_webgl_destroy_context(_context);
}

const RenderStats* WebBackend::renderStats() const { return _stats.get(); }

void WebBackend::UpdateSurfaceSize() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  const double ratio = vavu_web_pixel_ratio();
  if (cssW <= 0 || cssH <= 0) {
    // A canvas not laid out yet: the design size, portrait.
    cssW = 360;
    cssH = 640;
  }
  _cssW = cssW;
  _cssH = cssH;
  const int w = std::max(64, static_cast<int>(std::lround(cssW * ratio)));
  const int h = std::max(64, static_cast<int>(std::lround(cssH * ratio)));
  if (w != _width || h != _height) emscripten_set_canvas_element_size(kCanvas, w, h);
  _width = w;
  _height = h;
  Screen::SetSize(_width, _height, static_cast<float>(96.0 * ratio));
  Draw2D::SetSurfaceSize(_width, _height);
  UpdateSafeArea();
}

// The canvas's part clear of the phone's notch and rounded corners. Rotating
// the phone resizes the page; the insets alone may also change (a browser bar
// shown or hidden), so they are read again now and then.
void WebBackend::UpdateSafeArea() {
  double v[10] = {};
  vavu_web_page_insets(v);
  const Screen::SafeArea area = SafeAreaOfSurface(v[4], v[5], EdgeInsets{v[0], v[1], v[2], v[3]},
                                                  SurfacePlace{v[6], v[7], v[8], v[9]}, _width, _height);
  Screen::SetSafeArea(area);
  const Screen::SafeArea kept = Screen::safeArea();
  if (kept == _safeArea) return;
  _safeArea = kept;
  vavu_web_note_safe_area(kept.x, kept.y, kept.width, kept.height);
  Log::Info(
      fmt::format("Safe area ({}, {}) {} x {} of {} x {}", kept.x, kept.y, kept.width, kept.height, _width, _height));
}

void WebBackend::OnPointer(int phase, float cssX, float cssY) {
  // CSS pixels from the top left to drawable pixels from the bottom left.
  const float sx = _cssW > 0 ? static_cast<float>(_width / _cssW) : 1.0f;
  const float sy = _cssH > 0 ? static_cast<float>(_height / _cssH) : 1.0f;
  const Vector2 p(cssX * sx, static_cast<float>(_height) - cssY * sy);
  Input::PushMousePosition(p);
  if (phase == 0) {
    AudioDevice::SetPaused(_hidden);  // a tap is what lets a page's sound start
    if (!_mouseDown) Input::PushTouch(TouchPhase::Began, p, 0);
    _mouseDown = true;
  } else if (phase == 1) {
    if (_mouseDown) Input::PushTouch(TouchPhase::Moved, p, 0);
  } else if (_mouseDown) {
    Input::PushTouch(TouchPhase::Ended, p, 0);
    _mouseDown = false;
  }
}

void WebBackend::OnMouseButton(int button, bool down, float cssX, float cssY) {
  if (button == 0) {
    OnPointer(down ? 0 : 2, cssX, cssY);
  } else {
    OnPointer(1, cssX, cssY);
  }
  Input::PushMouseButton(button, down);
}

void WebBackend::OnKey(const char* code, bool down) {
  if (down) AudioDevice::SetPaused(_hidden);
  const KeyCode k = KeyFor(code);
  if (k == KeyCode::None) return;
  if (down && k == KeyCode::F11) {
    Screen::SetFullScreen(!Screen::fullScreen());
    if (Screen::fullScreen())
      emscripten_request_fullscreen(kCanvas, EM_TRUE);
    else
      emscripten_exit_fullscreen();
  }
  Input::PushKey(k, down);
}

void WebBackend::OnHidden(bool hidden) {
  if (hidden == _hidden) return;
  _hidden = hidden;
  // A page out of sight holds still, as a window that lost the focus: the game
  // pauses (and shows its pause panel), the sound holds.
  if (Engine::Exists()) Engine::Current().SetPaused(hidden);
  AudioDevice::SetPaused(hidden);
  if (hidden) NoteStoreWrites();
}

bool WebBackend::PollEvents() {
  // The page's events arrive between frames through the handlers above. A
  // store written in the frame before goes to IndexedDB now, drawn or not.
  NoteStoreWrites();
  if (++_framesSinceInsets >= kInsetsEvery) {
    _framesSinceInsets = 0;
    UpdateSafeArea();
  }
  return true;
}

// A store written since the last flush goes to IndexedDB: the store's file is
// replaced on every write, so a new file number or size means a new store.
void WebBackend::NoteStoreWrites() {
  struct stat st {};
  const std::string& file = Prefs::filePath();
  if (file.empty() || ::stat(file.c_str(), &st) != 0) return;
  const unsigned long long stamp = (static_cast<unsigned long long>(st.st_ino) << 32) ^
                                   static_cast<unsigned long long>(st.st_size) ^
                                   (static_cast<unsigned long long>(st.st_mtime) << 16);
  if (stamp == _storeStamp) return;
  _storeStamp = stamp;
  vavu_web_flush_store();
}

void WebBackend::Present() {
  Frame& f = *_frame;
  ExtractDrawList(f.list, _width, _height);
  _ledger->Prepare(f.list);
  _renderer->RenderFrame(f.list, _width, _height);
  *_stats = _renderer->stats();
  MemoryInfo::SetGraphicsBytes(_stats->textureBytes, _stats->meshBytes);
  if (_shotState == ShotState::Pending && Time::frameCount() >= _shotFrame) {
    Texture image;
    std::string png, error;
    if (_renderer->ReadPixels(_width, _height, image) && image.EncodePng(png) &&
        WriteFileAtomic(_shotPath, png, &error)) {
      _shotState = ShotState::Written;
      Log::Info(fmt::format("Screenshot of frame {} written to \"{}\"", Time::frameCount(), _shotPath));
    } else {
      _shotState = ShotState::Failed;
      Log::Error(
          fmt::format("Screenshot \"{}\" could not be written{}{}", _shotPath, error.empty() ? "" : ": ", error));
    }
  }
}

}  // namespace engine
