// Draws every body part assembled on three bodies into a PNG, offscreen, so
// the looks of generated parts can be checked at a glance.
//   vavu_part_gallery <out.png> [frames] [dissolve|grow|poses]
// With "dissolve" or "grow" every part is shown through that fader as the
// gallery starts, so a picture after a few frames catches the transition.
// "poses" draws the section poses side-on instead: a swimmer in a slab of
// the track's water (its body at the pool's height), a flyer and a boxer.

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

// Six bodies in a row, every part on at least one of them, each turned to
// show what must read: a plain human from the front; rabbit legs, frog
// arms and the rhino head three-quarter on; folded wings from behind on a
// runner, spread wings from behind on a flyer (its arms tucked under them);
// the camera looks down on them a little, as the game's camera does;
// the tail and the fin from the side; the shell from behind.
const char* kScene = R"({"name":"Gallery","children":[
  {"name":"Camera","transform":{"position":[0,4.2,7.8],"euler":[19,180,0]},
   "components":[{"type":"Camera","fieldOfView":40,"near":0.1,"far":100,"background":[0.55,0.8,0.98,1]}]},
  {"name":"Light","transform":{"euler":[40,150,0]},
   "components":[{"type":"Light","color":[1,0.96,0.88,1],"intensity":1.1,"ambient":[0.45,0.5,0.6,1]}]},
  {"name":"Ground","transform":{"scale":[2,1,2]},"components":[{"type":"MeshRenderer","mesh":"Meshes/Plane","material":"Materials/TrackSand"}]},
  {"name":"Front","transform":{"position":[-4.5,0,0],"euler":[0,15,0]},
   "components":[{"type":"MixMonsterCombiner","body":"#Front/Human_Body","legs":"#Front/Human_Legs","arms":"#Front/Human_Arms",
                  "head":"#Front/Human_Head","arrAttached":[],"typeAnm":"IDLE"}],
   "children":[{"template":"Prefabs/Parts/Human_Body"},{"template":"Prefabs/Parts/Human_Legs"},{"template":"Prefabs/Parts/Human_Arms"},{"template":"Prefabs/Parts/Human_Head"}]},
  {"name":"Heads","transform":{"position":[-2.7,0,0],"euler":[0,-25,0]},
   "components":[{"type":"MixMonsterCombiner","body":"#Heads/Human_Body","legs":"#Heads/Rabbit_Legs","arms":"#Heads/Frog_Arms",
                  "head":"#Heads/Rhino_Head","arrAttached":[],"typeAnm":"RUN"}],
   "children":[{"template":"Prefabs/Parts/Human_Body"},{"template":"Prefabs/Parts/Rabbit_Legs"},{"template":"Prefabs/Parts/Frog_Arms"},{"template":"Prefabs/Parts/Rhino_Head"}]},
  {"name":"Folded","transform":{"position":[-0.9,0,0],"euler":[0,160,0]},
   "components":[{"type":"MixMonsterCombiner","body":"#Folded/Human_Body","legs":"#Folded/Cheetah_Legs","arms":"#Folded/Monkey_Arms",
                  "head":"#Folded/Elephant_Head","arrAttached":["#Folded/Eagle_Wings"],"typeAnm":"RUN"}],
   "children":[{"template":"Prefabs/Parts/Human_Body"},{"template":"Prefabs/Parts/Cheetah_Legs"},{"template":"Prefabs/Parts/Monkey_Arms"},{"template":"Prefabs/Parts/Elephant_Head"},{"template":"Prefabs/Parts/Eagle_Wings"}]},
  {"name":"Spread","transform":{"position":[0.9,0,0],"euler":[0,180,0]},
   "components":[{"type":"MixMonsterCombiner","body":"#Spread/Human_Body","legs":"#Spread/Cheetah_Legs","arms":"#Spread/Human_Arms",
                  "head":"#Spread/Human_Head","arrAttached":["#Spread/Eagle_Wings"],"typeAnm":"FLY"}],
   "children":[{"template":"Prefabs/Parts/Human_Body"},{"template":"Prefabs/Parts/Cheetah_Legs"},{"template":"Prefabs/Parts/Human_Arms"},{"template":"Prefabs/Parts/Human_Head"},{"template":"Prefabs/Parts/Eagle_Wings"}]},
  {"name":"Tail","transform":{"position":[2.7,0,0],"euler":[0,-115,0]},
   "components":[{"type":"MixMonsterCombiner","body":"#Tail/Human_Body","legs":"#Tail/Human_Legs","arms":"#Tail/Frog_Arms",
                  "head":"#Tail/Human_Head","arrAttached":["#Tail/Crocodile_Tail","#Tail/Shark_Fin"],"typeAnm":"RUN"}],
   "children":[{"template":"Prefabs/Parts/Human_Body"},{"template":"Prefabs/Parts/Human_Legs"},{"template":"Prefabs/Parts/Frog_Arms"},{"template":"Prefabs/Parts/Human_Head"},{"template":"Prefabs/Parts/Crocodile_Tail"},{"template":"Prefabs/Parts/Shark_Fin"}]},
  {"name":"Shell","transform":{"position":[4.5,0,0],"euler":[0,-150,0]},
   "components":[{"type":"MixMonsterCombiner","body":"#Shell/Human_Body","legs":"#Shell/Human_Legs","arms":"#Shell/Monkey_Arms",
                  "head":"#Shell/Giraffe_Head","arrAttached":["#Shell/Turtle_Shell"],"typeAnm":"IDLE"}],
   "children":[{"template":"Prefabs/Parts/Human_Body"},{"template":"Prefabs/Parts/Human_Legs"},{"template":"Prefabs/Parts/Monkey_Arms"},{"template":"Prefabs/Parts/Giraffe_Head"},{"template":"Prefabs/Parts/Turtle_Shell"}]}]})";

// The pool's water top lies 0.52 above the floor a swimmer is held on; the
// slab here sits on the gallery's ground the same way.
const char* kPoses = R"({"name":"Poses","children":[
  {"name":"Camera","transform":{"position":[0,2.2,7.2],"euler":[8,180,0]},
   "components":[{"type":"Camera","fieldOfView":40,"near":0.1,"far":100,"background":[0.55,0.8,0.98,1]}]},
  {"name":"Light","transform":{"euler":[40,150,0]},
   "components":[{"type":"Light","color":[1,0.96,0.88,1],"intensity":1.1,"ambient":[0.45,0.5,0.6,1]}]},
  {"name":"Ground","transform":{"scale":[2,1,2]},"components":[{"type":"MeshRenderer","mesh":"Meshes/Plane","material":"Materials/TrackSand"}]},
  {"name":"Water","transform":{"position":[-2.6,0.47,0],"scale":[3.2,0.1,2]},
   "components":[{"type":"MeshRenderer","mesh":"Meshes/Cube","material":"Materials/TrackWater"}]},
  {"name":"Swimmer","transform":{"position":[-2.6,0,0],"euler":[0,90,0]},
   "components":[{"type":"MixMonsterCombiner","body":"#Swimmer/Human_Body","legs":"#Swimmer/Cheetah_Legs","arms":"#Swimmer/Human_Arms",
                  "head":"#Swimmer/Human_Head","arrAttached":["#Swimmer/Shark_Fin"],"typeAnm":"SWIM"}],
   "children":[{"template":"Prefabs/Parts/Human_Body"},{"template":"Prefabs/Parts/Cheetah_Legs"},{"template":"Prefabs/Parts/Human_Arms"},{"template":"Prefabs/Parts/Human_Head"},{"template":"Prefabs/Parts/Shark_Fin"}]},
  {"name":"Flyer","transform":{"position":[0.4,0,0],"euler":[0,90,0]},
   "components":[{"type":"MixMonsterCombiner","body":"#Flyer/Human_Body","legs":"#Flyer/Human_Legs","arms":"#Flyer/Human_Arms",
                  "head":"#Flyer/Human_Head","arrAttached":["#Flyer/Eagle_Wings"],"typeAnm":"FLY"}],
   "children":[{"template":"Prefabs/Parts/Human_Body"},{"template":"Prefabs/Parts/Human_Legs"},{"template":"Prefabs/Parts/Human_Arms"},{"template":"Prefabs/Parts/Human_Head"},{"template":"Prefabs/Parts/Eagle_Wings"}]},
  {"name":"Boxer","transform":{"position":[2.9,0,0],"euler":[0,120,0]},
   "components":[{"type":"MixMonsterCombiner","body":"#Boxer/Human_Body","legs":"#Boxer/Human_Legs","arms":"#Boxer/Monkey_Arms",
                  "head":"#Boxer/Rhino_Head","arrAttached":["#Boxer/Eagle_Wings"],"typeAnm":"BOXING"}],
   "children":[{"template":"Prefabs/Parts/Human_Body"},{"template":"Prefabs/Parts/Human_Legs"},{"template":"Prefabs/Parts/Monkey_Arms"},{"template":"Prefabs/Parts/Rhino_Head"},{"template":"Prefabs/Parts/Eagle_Wings"}]}]})";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vavu_part_gallery <out.png> [frames] [dissolve|grow|poses]\n");
    return 2;
  }
  const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
  engine::Engine eng;
  boot::RegisterGameTypes();
  engine::BackendOptions bo;
  bo.kind = engine::BackendKind::Offscreen;
  bo.width = 1440;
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
  const bool poses = fade == "poses";
  engine::SceneObject* gallery =
      engine::Instantiate(engine::Template::FromText(poses ? kPoses : kScene, poses ? "poses" : "gallery"));
  if (!gallery) return 1;
  if (fade == "dissolve" || fade == "grow")
    for (auto* part : gallery->GetComponentsInChildren<body::MergePartBase>()) part->OnShow();
  for (int i = 0; i < frames; ++i) {
    backend->PollEvents();
    eng.Step(1.0f / 60.0f);
    backend->Present();
  }
  return backend->screenshotState() == engine::Backend::ShotState::Written ? 0 : 1;
}
