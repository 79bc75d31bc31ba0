#include "engine/platform/SdlBackend.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fmt/format.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "engine/Application.h"
#include "engine/Draw2D.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/FileUtil.h"
#include "engine/GraphicsDevice.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MemoryInfo.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/audio/AudioDevice.h"
#include "engine/platform/GraphicsProbe.h"
#include "engine/platform/WindowPlacement.h"
#include "engine/platform/WindowSize.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Gui.h"
#include "engine/render/RenderThread.h"
#include "engine/render/UploadLedger.h"

namespace engine {

// One frame on its way: the list, what to do with the pixels, what it drew.
struct SdlBackend::Frame {
  DrawList list;
  int width = 0, height = 0;
  bool shot = false;  // read the pixels back into `image`
  bool shotRead = false;
  std::optional<Texture> image;  // made on the scene's thread, as every object is
  RenderStats stats;
};

struct SdlBackend::Sdl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unordered_map<SDL_FingerID, int> fingers;  // SDL finger → small engine finger id
  std::unordered_map<SDL_JoystickID, SDL_GameController*> pads;
  bool padsOn = false;
};

namespace {

KeyCode KeyFor(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_BACKQUOTE:
      return KeyCode::BackQuote;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_a:
      return KeyCode::A;
    case SDLK_d:
      return KeyCode::D;
    case SDLK_s:
      return KeyCode::S;
    case SDLK_w:
      return KeyCode::W;
    case SDLK_F1:
      return KeyCode::F1;
    case SDLK_F2:
      return KeyCode::F2;
    case SDLK_F3:
      return KeyCode::F3;
    case SDLK_F4:
      return KeyCode::F4;
    case SDLK_F11:
      return KeyCode::F11;
    case SDLK_p:
      return KeyCode::P;
    default:
      return KeyCode::None;
  }
}

KeyCode PadKeyFor(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return KeyCode::PadA;
    case SDL_CONTROLLER_BUTTON_B:
      return KeyCode::PadB;
    case SDL_CONTROLLER_BUTTON_START:
      return KeyCode::PadStart;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return KeyCode::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return KeyCode::PadRight;
    default:
      return KeyCode::None;
  }
}

int SdlMouseButton(Uint8 b) {
  return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1;
}

}  // namespace

// Keeps every library loaded so far (the GL driver and what it pulled in)
// until the process ends. Drivers are unloaded when the video subsystem
// shuts down, and a library gone from memory leaves its thread-local storage
// and lasting allocations without an owner the leak checker can follow, which
// it then reports as leaks or trips over. Pinned, they stay accounted for.
void PinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

std::unique_ptr<Backend> CreateDrawingBackend(const BackendOptions& options, bool offscreen, std::string* why) {
  return SdlBackend::Create(options, offscreen, why);
}

std::unique_ptr<SdlBackend> SdlBackend::Create(const BackendOptions& options, bool offscreen, std::string* why) {
  if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // Fingers arrive as touches themselves; SDL must not echo them as a mouse too.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (why) *why = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlBackend> b(new SdlBackend());
  b->_offscreen = offscreen;
  b->_sdl = std::make_unique<Sdl>();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Eight bits a channel, the renderer's multisampled frame's own format, so
  // it resolves straight into the window.
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Controllers are welcome but not needed: without the subsystem the pad stays silent.
  b->_sdl->padsOn = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!b->_sdl->padsOn) Log::Info(fmt::format("No game controllers: {}", SDL_GetError()));
  int w = std::max(64, options.width), h = std::max(64, options.height);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  bool startFullScreen = false;
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (!offscreen) {
    flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Rect usable{};
    const bool haveUsable = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    b->_placementFile = options.placementFile.empty() ? WindowPlacement::DefaultPath() : options.placementFile;
    std::optional<WindowPlacement> kept;
    if (!options.sizeGiven) kept = WindowPlacement::Load(b->_placementFile);
    if (kept) {
      if (haveUsable) kept = kept->FittedInto({usable.x, usable.y, usable.w, usable.h});
      x = kept->x;
      y = kept->y;
      w = kept->w;
      h = kept->h;
      startFullScreen = kept->fullScreen;
    } else if (haveUsable && h > usable.h * 0.92) {
      // A portrait window taller than the screen is shrunk to fit, keeping its shape.
      const double k = usable.h * 0.92 / h;
      w = static_cast<int>(w * k);
      h = static_cast<int>(h * k);
    }
  }
  b->_sdl->window = SDL_CreateWindow(options.title.c_str(), x, y, w, h, flags);
  if (!b->_sdl->window) {
    if (why) *why = SDL_GetError();
    b.reset();
    return nullptr;
  }
  b->_sdl->context = SDL_GL_CreateContext(b->_sdl->window);
  if (!b->_sdl->context) {
    if (why) *why = fmt::format("no OpenGL ES 3.0 context: {}", SDL_GetError());
    b.reset();
    return nullptr;
  }
  SDL_GL_SetSwapInterval(offscreen ? 0 : 1);
  PinLoadedLibraries();
  b->_renderer = std::make_unique<GlRenderer>();
  b->_ledger = std::make_unique<UploadLedger>();
  for (auto& f : b->_frames) f = std::make_unique<Frame>();
  b->_stats = std::make_unique<RenderStats>();
  int samples = options.samples;
  if (samples <= 0) {
    const char* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = device ? device : "";
    const bool software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                          name.find("SwiftShader") != std::string::npos;
    samples = software ? 1 : 4;
  }
  if (!b->_renderer->Initialise(samples, why)) {
    b.reset();
    return nullptr;
  }
  SystemInfo::SetGraphicsDevice(reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                                reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                                reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
  GraphicsDevice::SetDetails(ProbeGraphicsDevice());
  if (SDL_IsTablet()) GraphicsDevice::SetDeviceType("Handheld");
  b->UpdateSurfaceSize();
  b->NotePlacement();
  if (startFullScreen) {
    Screen::SetFullScreen(true);
    b->ApplyFullScreen();
  }
  if (!offscreen && options.audio) {
    std::string audioWhy;
    if (AudioDevice::Open(&audioWhy))
      b->_audioOpened = true;
    else
      Log::Warning(fmt::format("No audio device ({}): the game runs silent", audioWhy));
  }
  Log::Info(fmt::format("Drawing {} at {}x{} with {}", offscreen ? "offscreen" : "in a window", b->_width, b->_height,
                        SystemInfo::graphicsDeviceName()));
  if (options.renderThread) b->StartRenderThread();
  return b;
}

SdlBackend::~SdlBackend() {
  SavePlacement();
  GraphicsDevice::SetDetails({});
  if (_audioOpened) AudioDevice::Close();
  // The context comes back to this thread; GL objects go while it is current.
  if (_thread && _thread->running()) {
    _thread->Stop();
    SDL_GL_MakeCurrent(_sdl->window, _sdl->context);
  }
  _thread.reset();
  DropFence();
  _renderer.reset();
  if (_sdl) {
    for (auto& [id, pad] : _sdl->pads) SDL_GameControllerClose(pad);
    _sdl->pads.clear();
    if (_sdl->padsOn) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (_sdl->context) SDL_GL_DeleteContext(_sdl->context);
    if (_sdl->window) SDL_DestroyWindow(_sdl->window);
  }
  // Ending the video subsystem ends the GL driver's threads too, so nothing
  // of it runs while the process exits.
  PinLoadedLibraries();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

const RenderStats* SdlBackend::renderStats() const { return _stats.get(); }

bool SdlBackend::threaded() const { return _thread && _thread->running(); }

void SdlBackend::StartRenderThread() {
  // The context moves: let it go here, take it on the thread.
  SDL_GL_MakeCurrent(_sdl->window, nullptr);
  _thread = std::make_unique<RenderThread>();
  SDL_Window* window = _sdl->window;
  SDL_GLContext context = _sdl->context;
  std::string why;  // written on the thread before Start returns
  RenderThread::Hooks hooks;
  hooks.enter = [window, context, &why] {
    if (SDL_GL_MakeCurrent(window, context) == 0) return true;
    why = SDL_GetError();
    // SDL keeps a thread's current context and error in storage of its own,
    // freed by itself only at the end of threads it started.
    SDL_TLSCleanup();
    return false;
  };
  hooks.draw = [this](int slot) { Draw(*_frames[slot]); };
  hooks.leave = [this, window] {
    DropFence();
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_TLSCleanup();
  };
  if (_thread->Start(std::move(hooks))) return;
  _thread.reset();
  SDL_GL_MakeCurrent(window, context);
  Log::Warning(fmt::format("Drawing on the main thread: the GL context cannot move to a render thread ({})", why));
}

// On the thread that holds the context.
void SdlBackend::DropFence() {
  if (!_fence) return;
  glDeleteSync(static_cast<GLsync>(_fence));
  _fence = nullptr;
}

void SdlBackend::WaitForDrawing() {
  if (threaded()) _thread->Wait();
}

// On the thread that holds the context: the frame, its pixels when asked,
// then the swap or finish.
void SdlBackend::Draw(Frame& f) {
  _renderer->RenderFrame(f.list, f.width, f.height);
  f.shotRead = f.shot && _renderer->ReadPixels(f.width, f.height, *f.image);
  f.stats = _renderer->stats();
  if (!_offscreen) {
    SDL_GL_SwapWindow(_sdl->window);
    return;
  }
  // An offscreen surface has nothing to swap, so nothing would ever push the
  // queued drawing through: it is flushed here, and the frame before waited
  // for, so the driver rasterises one frame while the next is being set up
  // but never holds more than that (and frame times stay honest).
  glFlush();
  GLsync previous = static_cast<GLsync>(_fence);
  _fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (previous) {
    glClientWaitSync(previous, 0, GL_TIMEOUT_IGNORED);
    glDeleteSync(previous);
  }
  if (!_fence) glFinish();  // no fences: wait for this one instead
}

// Back on the scene's thread, once the frame is drawn.
void SdlBackend::Collect(Frame& f) {
  *_stats = f.stats;
  MemoryInfo::SetGraphicsBytes(f.stats.textureBytes, f.stats.meshBytes);
  if (!f.shot) return;
  std::string png, error;
  if (f.shotRead && f.image->EncodePng(png) && WriteFileAtomic(_shotPath, png, &error)) {
    _shotState = ShotState::Written;
    Log::Info(fmt::format("Screenshot of frame {} written to \"{}\"", Time::frameCount(), _shotPath));
  } else {
    _shotState = ShotState::Failed;
    Log::Error(fmt::format("Screenshot \"{}\" could not be written{}{}", _shotPath, error.empty() ? "" : ": ", error));
  }
  f.image.reset();
  f.shot = false;
}

void SdlBackend::UpdateSurfaceSize() {
  SDL_GL_GetDrawableSize(_sdl->window, &_width, &_height);
  SDL_GetWindowSize(_sdl->window, &_windowW, &_windowH);
  // Going full screen, SDL takes the display's size at once, before the
  // window manager has resized the window (and for good where no window
  // manager does): until the window has the size SDL reports, frames are
  // drawn at the size the window really has, checked again each frame.
  int realW = 0, realH = 0;
  _sizeSettled = true;
  if (!_offscreen && RealWindowSize(_sdl->window, realW, realH) && realW > 0 && realH > 0 &&
      (realW != _windowW || realH != _windowH)) {
    _width = _windowW > 0 ? realW * _width / _windowW : realW;
    _height = _windowH > 0 ? realH * _height / _windowH : realH;
    _windowW = realW;
    _windowH = realH;
    _sizeSettled = false;
  }
  float dpi = 96.0f;
  float ddpi = 0;
  if (!_offscreen && SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) dpi = ddpi;
  Screen::SetSize(_width, _height, dpi);
  Draw2D::SetSurfaceSize(_width, _height);
}

void SdlBackend::ApplyFullScreen() {
  // A full-screen request is applied to a real window only.
  if (_offscreen || Screen::fullScreen() == _fullScreen) return;
  WaitForDrawing();  // the window changes between frames, not during a swap
  _fullScreen = Screen::fullScreen();
  SDL_SetWindowFullscreen(_sdl->window, _fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  UpdateSurfaceSize();
}

void SdlBackend::ToggleFullScreen() {
  Screen::SetFullScreen(!Screen::fullScreen());
  ApplyFullScreen();
}

void SdlBackend::NotePlacement() {
  // The windowed place is what comes back; a full-screen window keeps the one it left.
  if (_offscreen || !_sdl || !_sdl->window) return;
  const Uint32 f = SDL_GetWindowFlags(_sdl->window);
  if (f & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
  SDL_GetWindowPosition(_sdl->window, &_placeX, &_placeY);
  SDL_GetWindowSize(_sdl->window, &_placeW, &_placeH);
}

void SdlBackend::SavePlacement() {
  if (_placementFile.empty() || _placeW <= 0 || _placeH <= 0) return;
  WindowPlacement p;
  p.x = _placeX;
  p.y = _placeY;
  p.w = _placeW;
  p.h = _placeH;
  p.fullScreen = _fullScreen;
  p.Save(_placementFile);
}

bool SdlBackend::PollEvents() {
  ApplyFullScreen();
  if (!_sizeSettled) UpdateSurfaceSize();
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (!HandleEvent(&e)) return false;
  return true;
}

void SdlBackend::WaitWhileMinimised() {
  // The game holds still while it cannot be seen: no frames, no sound.
  WaitForDrawing();
  if (Engine::Exists()) Engine::Current().SetPaused(true);
  // The game fades its sound out on pause; the card plays that fade before it holds.
  if (_audioOpened) SDL_Delay(40);
  AudioDevice::SetPaused(true);
  SDL_Event e;
  bool back = false;
  while (!back && SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT) {
      SDL_PushEvent(&e);  // handled by the next poll, which ends the run
      break;
    }
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
         e.window.event == SDL_WINDOWEVENT_MAXIMIZED))
      back = true;
  }
  AudioDevice::SetPaused(false);
  if (Engine::Exists()) Engine::Current().SetPaused(false);
  UpdateSurfaceSize();
}

bool SdlBackend::HandleEvent(const void* ev) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(ev);
  // Window points to drawable pixels with the origin at the bottom left.
  auto toPixels = [this](float x, float y) {
    const float sx = _windowW > 0 ? static_cast<float>(_width) / _windowW : 1.0f;
    const float sy = _windowH > 0 ? static_cast<float>(_height) / _windowH : 1.0f;
    return Vector2(x * sx, _height - y * sy);
  };
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        UpdateSurfaceSize();
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
          e.window.event == SDL_WINDOWEVENT_MOVED)
        NotePlacement();
      // Playing on in a window the player has turned away from loses the race:
      // the game pauses (and shows its pause panel) and waits for the player.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && Engine::Exists()) Engine::Current().SetPaused(true);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && Engine::Exists()) Engine::Current().SetPaused(false);
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) WaitWhileMinimised();
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      if (Engine::Exists()) Engine::Current().SetPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (Engine::Exists()) Engine::Current().SetPaused(false);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const int button = SdlMouseButton(e.button.button);
      if (button < 0) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const Vector2 p = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      Input::PushMousePosition(p);
      Input::PushMouseButton(button, down);
      // The left button drags like a finger.
      if (button == 0 && down != _mouseDown) {
        _mouseDown = down;
        Input::PushTouch(down ? TouchPhase::Began : TouchPhase::Ended, p, 0);
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      const Vector2 p = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      Input::PushMousePosition(p);
      if (_mouseDown) Input::PushTouch(TouchPhase::Moved, p, 0);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      auto& ids = _sdl->fingers;
      auto it = ids.find(e.tfinger.fingerId);
      if (it == ids.end()) {
        if (e.type != SDL_FINGERDOWN) break;
        int id = 0;
        while (std::any_of(ids.begin(), ids.end(), [id](auto& kv) { return kv.second == id; })) ++id;
        it = ids.emplace(e.tfinger.fingerId, id).first;
      }
      const Vector2 p = toPixels(e.tfinger.x * _windowW, e.tfinger.y * _windowH);
      const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
      Input::PushTouch(phase, p, it->second);
      if (e.type == SDL_FINGERUP) ids.erase(it);
      break;
    }
    case SDL_TEXTINPUT:
      Gui::QueueText(e.text.text);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      const bool down = e.type == SDL_KEYDOWN;
      const bool enter = e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER;
      // Alt+Enter is the window's business, never a tap.
      if (enter && (e.key.keysym.mod & KMOD_ALT)) {
        if (down) ToggleFullScreen();
        break;
      }
      if (down && e.key.keysym.sym == SDLK_F11) ToggleFullScreen();
      const KeyCode k = KeyFor(e.key.keysym.sym);
      if (k != KeyCode::None) Input::PushKey(k, down);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      if (!_sdl->padsOn) break;
      SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
      if (!pad) break;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      if (!_sdl->pads.emplace(id, pad).second) {
        SDL_GameControllerClose(pad);  // already open: SDL counts the opens
        break;
      }
      const char* name = SDL_GameControllerName(pad);
      Log::Info(fmt::format("Game controller \"{}\" connected", name ? name : "?"));
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = _sdl->pads.find(e.cdevice.which);
      if (it != _sdl->pads.end()) {
        SDL_GameControllerClose(it->second);
        _sdl->pads.erase(it);
        Log::Info("Game controller disconnected");
      }
      // A pad pulled out while held must not steer or press on by itself.
      Input::ReleasePad();
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) Input::PushPadStick(e.caxis.value / 32767.0f);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const KeyCode k = PadKeyFor(e.cbutton.button);
      if (k != KeyCode::None) Input::PushKey(k, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    }
    default:
      break;
  }
  return true;
}

void SdlBackend::Present() {
  Frame& f = *_frames[_next];
  ExtractDrawList(f.list, _width, _height);
  _ledger->Prepare(f.list);
  f.width = _width;
  f.height = _height;
  f.shot = _shotState == ShotState::Pending && Time::frameCount() >= _shotFrame;
  if (f.shot) f.image.emplace();
  if (!threaded()) {
    Draw(f);
    Collect(f);
    return;
  }
  // Handing this frame over waits for the one before, which is then collected.
  Frame& before = *_frames[_next ^ 1];
  _thread->Submit(_next);
  _next ^= 1;
  if (before.list.prepared) Collect(before);
  // A screenshot is written before Present returns, as without the thread.
  if (f.shot) {
    _thread->Wait();
    Collect(f);
  }
}

}  // namespace engine
