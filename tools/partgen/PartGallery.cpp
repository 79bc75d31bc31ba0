// Draws every body part assembled on three bodies into a PNG, offscreen, so
// the looks of generated parts can be checked at a glance.
//   vavu_part_gallery <out.png> [frames] [dissolve|grow]
// With "dissolve" or "grow" every part is shown through that fader as the
// gallery starts, so a picture after a few frames catches the transition.

#include <cstdio>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/platform/Backend.h"
#include "game/body/MergePartBase.h"
#include "game/body/MergePartCombiner.h"
#include "game/boot/GameTypes.h"

namespace {

const char* kScene = R"({"name":"Gallery","children":[
  {"name":"Camera","transform":{"position":[0,1.6,4.6],"euler":[8,180,0]},
   "components":[{"type":"Camera","fieldOfView":50,"near":0.1,"far":100,"background":[0.55,0.8,0.98,1]}]},
  {"name":"Light","transform":{"euler":[40,150,0]},
   "components":[{"type":"Light","color":[1,0.96,0.88,1],"intensity":1.1,"ambient":[0.45,0.5,0.6,1]}]},
  {"name":"Ground","transform":{"scale":[1,1,1]},"components":[{"type":"MeshRenderer","mesh":"Meshes/Plane","material":"Materials/TrackSand"}]},
  {"name":"A","transform":{"position":[1.5,0,0],"euler":[0,30,0]},
   "components":[{"type":"MixMonsterCombiner","body":"#A/Human_Body","legs":"#A/Cheetah_Legs","arms":"#A/Frog_Arms",
                  "head":"#A/Rhino_Head","arrAttached":["#A/Eagle_Wings"],"typeAnm":"RUN"}],
   "children":[{"template":"Prefabs/Parts/Human_Body"},{"template":"Prefabs/Parts/Cheetah_Legs"},
               {"template":"Prefabs/Parts/Frog_Arms"},{"template":"Prefabs/Parts/Rhino_Head"},
               {"template":"Prefabs/Parts/Eagle_Wings"}]},
  {"name":"B","transform":{"position":[0,0,0],"euler":[0,-20,0]},
   "components":[{"type":"MixMonsterCombiner","body":"#B/Human_Body","legs":"#B/Rabbit_Legs","arms":"#B/Monkey_Arms",
                  "head":"#B/Elephant_Head","arrAttached":["#B/Crocodile_Tail","#B/Shark_Fin"],"typeAnm":"BOXING"}],
   "children":[{"template":"Prefabs/Parts/Human_Body"},{"template":"Prefabs/Parts/Rabbit_Legs"},
               {"template":"Prefabs/Parts/Monkey_Arms"},{"template":"Prefabs/Parts/Elephant_Head"},
               {"template":"Prefabs/Parts/Crocodile_Tail"},{"template":"Prefabs/Parts/Shark_Fin"}]},
  {"name":"C","transform":{"position":[-1.5,0,0],"euler":[0,-35,0]},
   "components":[{"type":"MixMonsterCombiner","body":"#C/Human_Body","legs":"#C/Human_Legs","arms":"#C/Human_Arms",
                  "head":"#C/Giraffe_Head","arrAttached":["#C/Turtle_Shell"],"typeAnm":"IDLE"}],
   "children":[{"template":"Prefabs/Parts/Human_Body"},{"template":"Prefabs/Parts/Human_Legs"},
               {"template":"Prefabs/Parts/Human_Arms"},{"template":"Prefabs/Parts/Giraffe_Head"},
               {"template":"Prefabs/Parts/Turtle_Shell"}]}]})";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vavu_part_gallery <out.png> [frames]\n");
    return 2;
  }
  const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
  engine::Engine eng;
  boot::RegisterGameTypes();
  engine::BackendOptions bo;
  bo.kind = engine::BackendKind::Offscreen;
  bo.width = 720;
  bo.height = 720;
  bo.audio = false;
  auto backend = engine::CreateBackend(bo);
  if (!backend->drawing()) {
    std::fprintf(stderr, "no offscreen drawing on this machine\n");
    return 1;
  }
  eng.SetPlatform(backend.get());
  backend->RequestScreenshot(argv[1], frames);
  const std::string fade = argc > 3 ? argv[3] : "";
  if (fade == "dissolve" || fade == "grow")
    engine::Instantiate(engine::Resources::Load<engine::Template>(
        fade == "dissolve" ? "Prefabs/Effects/PartDissolverActor" : "Prefabs/Effects/PartFaderActor"));
  engine::SceneObject* gallery = engine::Instantiate(engine::Template::FromText(kScene, "gallery"));
  if (!gallery) return 1;
  if (!fade.empty())
    for (auto* part : gallery->GetComponentsInChildren<body::MergePartBase>()) part->OnShow();
  for (int i = 0; i < frames; ++i) {
    backend->PollEvents();
    eng.Step(1.0f / 60.0f);
    backend->Present();
  }
  return backend->screenshotState() == engine::Backend::ShotState::Written ? 0 : 1;
}
