// Drawing on a render thread: a prepared list is drawn as it was when handed
// over, whatever the scene does meanwhile, and the backend draws the same
// pixels with its render thread as without. Skips when this machine has no GL
// driver for offscreen drawing (fails in CI).

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <future>

#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/Light.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/SceneObject.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderThread.h"
#include "engine/render/UploadLedger.h"
#include "support/EngineFixture.h"
#include "support/NeedsDriver.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

constexpr int kW = 180, kH = 320;

bool Near(Color32 c, int r, int g, int b) {
  return std::abs(c.r - r) < 30 && std::abs(c.g - g) < 30 && std::abs(c.b - b) < 30;
}

class RenderThreadTest : public EngineTest {
 protected:
  void AddScene() {
    auto* cam = SceneObject::Create("Camera");
    cam->transform().SetPosition({0, 0, -4});
    cam->AddComponent<Camera>()->backgroundColor = Color(0, 0, 1, 1);
    SceneObject::Create("Sun")->AddComponent<Light>();
    _mesh = Mesh::Cube();
    _mesh->colors.assign(_mesh->vertices.size(), Color(1, 0, 0, 1));
    _mesh->MarkChanged();
    _texture = std::make_shared<Texture>(1, 1, Color32{255, 255, 255, 255});
    auto* r = SceneObject::Create("Cube")->AddComponent<MeshRenderer>();
    r->mesh = _mesh;
    _material = std::make_shared<Material>("Unlit");
    _material->SetMainTexture(_texture);
    r->SetSharedMaterial(_material);
  }

  // The cube recoloured green and shrunk to a fifth, its material and texture green.
  void ChangeScene() {
    for (Vector3& v : _mesh->vertices) v *= 0.2f;
    for (Color& c : _mesh->colors) c = Color(0, 1, 0, 1);
    _mesh->MarkChanged();
    _material->SetColor(Color(0, 1, 0, 1));
    _texture->SetPixel32(0, 0, {0, 255, 0, 255});
  }

  std::shared_ptr<Mesh> _mesh;
  std::shared_ptr<Texture> _texture;
  std::shared_ptr<Material> _material;
};

// A GL context of its own on an offscreen window, for the renderer alone.
struct OffscreenContext {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string why;
  OffscreenContext() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      why = SDL_GetError();
      return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow("test", 0, 0, kW, kH, SDL_WINDOW_OPENGL);
    if (window) context = SDL_GL_CreateContext(window);
    if (!context) why = SDL_GetError();
    PinLoadedLibraries();
  }
  ~OffscreenContext() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    PinLoadedLibraries();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

TEST_F(RenderThreadTest, AHandedOverListIsDrawnAsItWasWhileTheSceneChanges) {
  OffscreenContext gl;
  if (!gl.context) SKIP_OR_FAIL_WITHOUT_DRIVER("No GL driver for offscreen drawing here (" << gl.why << ")");
  AddScene();
  auto renderer = std::make_unique<GlRenderer>();
  std::string why;
  ASSERT_TRUE(renderer->Initialise(1, &why)) << why;
  SDL_GL_MakeCurrent(gl.window, nullptr);

  UploadLedger ledger;
  DrawList lists[2];
  Texture shots[2];
  std::promise<void> sceneChanged;
  RenderThread thread;
  RenderThread::Hooks hooks;
  hooks.enter = [&] { return SDL_GL_MakeCurrent(gl.window, gl.context) == 0; };
  hooks.draw = [&](int slot) {
    // The first frame is held back until the scene has moved on.
    if (slot == 0) sceneChanged.get_future().wait();
    renderer->RenderFrame(lists[slot], kW, kH);
    renderer->ReadPixels(kW, kH, shots[slot]);
  };
  hooks.leave = [&] {
    SDL_GL_MakeCurrent(gl.window, nullptr);
    SDL_TLSCleanup();
  };
  ASSERT_TRUE(thread.Start(std::move(hooks)));
  Step();
  ExtractDrawList(lists[0], kW, kH);
  ledger.Prepare(lists[0]);
  thread.Submit(0);
  ChangeScene();
  sceneChanged.set_value();
  Step();
  ExtractDrawList(lists[1], kW, kH);
  ledger.Prepare(lists[1]);
  thread.Submit(1);
  thread.Wait();
  thread.Stop();

  // The held frame: the whole cube red; the next one: a small green cube on the sky.
  const Color32 held = shots[0].GetPixel32(kW / 2, kH / 2), heldEdge = shots[0].GetPixel32(kW / 2 + 30, kH / 2);
  EXPECT_TRUE(Near(held, 255, 0, 0)) << int(held.r) << "," << int(held.g) << "," << int(held.b);
  EXPECT_TRUE(Near(heldEdge, 255, 0, 0)) << int(heldEdge.r) << "," << int(heldEdge.g) << "," << int(heldEdge.b);
  const Color32 next = shots[1].GetPixel32(kW / 2, kH / 2), nextEdge = shots[1].GetPixel32(kW / 2 + 30, kH / 2);
  EXPECT_TRUE(Near(next, 0, 255, 0)) << int(next.r) << "," << int(next.g) << "," << int(next.b);
  EXPECT_TRUE(Near(nextEdge, 0, 0, 255)) << int(nextEdge.r) << "," << int(nextEdge.g) << "," << int(nextEdge.b);

  SDL_GL_MakeCurrent(gl.window, gl.context);
  renderer.reset();
}

TEST_F(RenderThreadTest, TheBackendDrawsTheSameFramesWithItsRenderThreadAsWithout) {
  AddScene();
  auto frames = [this](bool renderThread) {
    BackendOptions o;
    o.kind = BackendKind::Offscreen;
    o.width = kW;
    o.height = kH;
    o.renderThread = renderThread;
    std::string why;
    auto backend = SdlBackend::Create(o, true, &why);
    std::vector<std::shared_ptr<Texture>> shots;
    if (!backend) return shots;
    EXPECT_EQ(backend->threaded(), renderThread);
    for (int i = 0; i < 2; ++i) {
      const std::string file = _dir->path() + "/frame.png";
      backend->RequestScreenshot(file, Time::frameCount() + 1);
      Step();
      backend->Present();
      // Changed right after the frame is handed over, drawn by the next one.
      if (i == 0) ChangeScene();
      shots.push_back(Texture::FromPngFile(file));
    }
    return shots;
  };
  const auto threaded = frames(true);
  if (threaded.empty()) SKIP_OR_FAIL_WITHOUT_DRIVER("No GL driver for offscreen drawing here");
  // The same scene again, from the start.
  RestartEngine();
  AddScene();
  const auto plain = frames(false);
  ASSERT_EQ(threaded.size(), 2u);
  ASSERT_EQ(plain.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_NE(threaded[i], nullptr);
    ASSERT_NE(plain[i], nullptr);
    EXPECT_EQ(threaded[i]->pixels(), plain[i]->pixels()) << "frame " << i;
  }
  EXPECT_TRUE(Near(threaded[1]->GetPixel32(kW / 2, kH / 2), 0, 255, 0));
}

}  // namespace
