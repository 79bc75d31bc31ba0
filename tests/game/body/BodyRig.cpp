/*
 * Writes a complete set of clips, one animator controller, joint infos and part templates as JSON
 * into a per-test assets folder, from which the tests then load by path. Options chooses that
 * folder and stores it in _assets, which Write depends on, so it has to run before the first
 * Write. SetUp fills the folder and MakeCombinerRoot adds the runner that parts are later attached
 * to. The files refer to each other by plain strings: bone names in the joint infos must match
 * those in the part templates, and state names in the controller must match the nameAnm entries.
 */
#include "BodyRig.h"

#include <fstream>

#include "engine/Resources.h"
#include "engine/Template.h"

namespace body_testing {

// Extends the base fixture's options, so _dir must already exist here. The folder is created
// before its path is handed to the engine.
engine::EngineOptions BodyRigTest::Options() {
  auto o = EngineTest::Options();
  _assets = std::filesystem::path(_dir->path()) / "assets";
  std::filesystem::create_directories(_assets / "Resources");
  o.assetsDir = _assets.string();
  return o;
}

// The path is relative to Resources and carries the extension, while loads leave it out:
// "Anim/Part.json" is loaded as "Anim/Part". Parent folders are created first because ofstream
// does not make them. The temporary stream closes at the end of its statement, so the text is
// written out before the method returns.
void BodyRigTest::Write(const std::string& rel, const std::string& text) {
  auto path = _assets / "Resources" / rel;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// A part: the base behaviour, a syncer, an animator with the shared controller,
// the animation driver, and the given bone hierarchy.
std::string BodyRigTest::Part(const std::string& name, const std::string& syncer, const std::string& bones,
                              const std::string& base) {
  // The syncer and bones arguments are raw JSON pasted into the template, so they must be valid
  // object text; an empty syncer leaves that component out.
  std::string components = R"({"type":")" + base + R"("})";
  if (!syncer.empty()) components += "," + syncer;
  // Parts built on plain MergePartBase, such as Fin and the tails, get no animator and so have no
  // current clip.
  if (base == "AnmMergePartBase")
    components += R"(,{"type":"Animator","controller":"Anim/Part"},{"type":"BodyPartAnm"})";
  return R"({"name":")" + name + R"(","components":[)" + components + R"(],"children":[)" + bones + "]}";
}

void BodyRigTest::SetUp() {
  // Has to come before any Write, which needs the _assets path set during the base set-up.
  EngineTest::SetUp();
  // Clips named Idle, Run and Swim; Run moves the body's hips so synced bones visibly follow.
  Write("Anim/Idle.json", R"({"type":"AnimationClip","length":1,"curves":[]})");
  // Keys are time, x, y, z: the hips rise from 1 to 1.5 at half a second and return, so the loop
  // has no jump. Only the Body part has a Hips bone, so the clip moves nothing in the others.
  Write("Anim/Run.json", R"({"type":"AnimationClip","length":1,"curves":[
      {"path":"Hips","property":"position","keys":[[0,0,1,0],[0.5,0,1.5,0],[1,0,1,0]]}]})");
  Write("Anim/Swim.json", R"({"type":"AnimationClip","length":2,"curves":[]})");
  // A swimming part has isRunning set as well, so Run must rule out isSwimming or both transitions
  // would match. Climbing, flying and boxing have no state here and end up in Run. No transition
  // leads to Blank, so a test has to play it directly.
  Write("Anim/Part.json", R"({"type":"AnimatorController",
      "parameters":[{"name":"isRunning"},{"name":"isSwimming"},{"name":"isClimbing"},{"name":"isFlying"},{"name":"isBoxing"}],
      "states":[{"name":"Blank"},{"name":"Idle","clip":"Anim/Idle"},{"name":"Run","clip":"Anim/Run"},{"name":"Swim","clip":"Anim/Swim"}],
      "defaultState":"Idle","transitions":[
        {"to":"Swim","conditions":[{"parameter":"isSwimming"}]},
        {"to":"Run","conditions":[{"parameter":"isRunning"},{"parameter":"isSwimming","value":false}]},
        {"to":"Idle","conditions":[{"parameter":"isRunning","value":false}]}]})");
  // The body: its socket bones follow the arms and head parts while running.
  Write("Joints/Body.json", R"({"type":"BodyPartArmatureJointInfo","anchorTgtType":"BODY","lstInfos":[
      {"nameAnm":"Run","arrNameOfBuoys":["SocketArm","SocketHead","SocketBoth"]},
      {"nameAnm":"Idle","arrNameOfBuoys":["SocketArm"]}]})");
  // Arms pull their shoulder onto the body's shoulder; the body's SocketArm follows ArmRoot.
  Write("Joints/Arms.json", R"({"type":"BodyPartArmatureJointInfo","anchorTgtType":"BODY",
      "lstInfos":[{"nameAnm":"Run","arrNameOfBuoys":["Shoulder"]}],
      "_strRemappingArmatureJointPair":"ArmRoot-SocketArm,Grip-SocketBoth"})");
  // Chin here and Grip in the arms both map to SocketBoth, so two parts compete for one body bone.
  Write("Joints/Head.json", R"({"type":"BodyPartArmatureJointInfo","anchorTgtType":"BODY",
      "lstInfos":[{"nameAnm":"Run","arrNameOfBuoys":[]}],"_strRemappingArmatureJointPair":"Neck-SocketHead,Chin-SocketBoth"})");
  Write("Joints/Wings.json", R"({"type":"BodyPartArmatureJointInfo","anchorTgtType":"BODY","lstInfos":[]})");
  // Of the three items only the first is usable: "broken" has no dash and the last names bones
  // that do not exist.
  Write("Joints/Fixed.json", R"({"type":"BodyPartArmatureJointInfo","anchorTgtType":"BODY",
      "_strRemappingArmatureJointPair":"FinRoot-SocketSpine,broken,Nope-NoSuchBone"})");
  Write("Joints/Tail.json", R"({"type":"BodyPartArmatureJointInfo","anchorTgtType":"BODY",
      "lstInfos":[{"nameAnm":"x","arrNameOfBuoys":["TailRoot"]}]})");

  const std::string bodySyncer =
      R"({"type":"BodyJointsSyncer","partType":"BODY","anchors":["Joints/Body"],
          "arrJoint2Arms":["SocketArm","SocketBoth"],"arrJoint2Head":["SocketHead","SocketBoth"]})";
  // The sockets rest away from the limb bones they are paired with, for example SocketArm at (0.5,
  // 1.5, 0) against ArmRoot at (0.3, 1.2, 0), so a sync that did nothing would be noticed.
  Write("Parts/Body.json", Part("Body", bodySyncer,
                                R"({"name":"Hips","transform":{"position":[0,1,0]},"children":[
                 {"name":"SocketArm","transform":{"position":[0.5,0.5,0]}},
                 {"name":"SocketHead","transform":{"position":[0,1,0]}},
                 {"name":"SocketBoth"},
                 {"name":"SocketSpine","transform":{"position":[0,0.6,-0.2]}},
                 {"name":"Shoulder","transform":{"position":[0.4,0.6,0]}}]})"));
  const std::string armBones = R"({"name":"ArmRoot","transform":{"position":[0.3,1.2,0]},"children":[
      {"name":"Shoulder"},{"name":"Grip","transform":{"position":[0,-0.5,0]}}]})";
  Write("Parts/Arms.json",
        Part("Arms", R"({"type":"AnmPartJointsSyncer","partType":"ARMS","anchors":["Joints/Arms"]})", armBones));
  // Shares the joint info of Arms but has its root elsewhere and no Grip, so a stale pair shows up
  // as a wrong position and the Grip pair cannot be made.
  Write("Parts/Arms2.json",
        Part("Arms2", R"({"type":"AnmPartJointsSyncer","partType":"ARMS","anchors":["Joints/Arms"]})",
             R"({"name":"ArmRoot","transform":{"position":[-0.3,2,0]},"children":[{"name":"Shoulder"}]})"));
  Write("Parts/Head.json", Part("Head", R"({"type":"AnmPartJointsSyncer","partType":"HEAD","anchors":["Joints/Head"]})",
                                R"({"name":"Neck","transform":{"position":[0,2.2,0]},"children":[{"name":"Chin"}]})"));
  Write("Parts/Head2.json",
        Part("Head2", R"({"type":"AnmPartJointsSyncer","partType":"HEAD","anchors":["Joints/Head"]})",
             R"({"name":"Neck","transform":{"position":[0,2.6,0]}})"));
  Write("Parts/Wings.json",
        Part("Wings", R"({"type":"WingsJointsSyncer","partType":"WINGS","anchors":["Joints/Wings"]})",
             R"({"name":"Eagle_Wings"})"));
  Write("Parts/Fin.json",
        Part("Fin", R"({"type":"Fixed2BodyJointsSyncer","partType":"ATTACHED","anchors":["Joints/Fixed"]})",
             R"({"name":"FinRoot"})", "MergePartBase"));
  // Two parts of type TAIL give a lookup by type more than one candidate.
  Write("Parts/Tail1.json", Part("Tail1", R"({"type":"PartJointsSyncer","partType":"TAIL","anchors":["Joints/Tail"]})",
                                 R"({"name":"TailRoot"})", "MergePartBase"));
  Write("Parts/Tail2.json", Part("Tail2", R"({"type":"PartJointsSyncer","partType":"TAIL","anchors":["Joints/Tail"]})",
                                 R"({"name":"TailRoot"})", "MergePartBase"));
  Write("Parts/Plain.json", Part("Plain", "", R"({"name":"Bone"})", "MergePartBase"));
}

// The type is pasted in as the component's type name. The root starts without children, and parts
// are added afterwards through its combiner.
engine::SceneObject* BodyRigTest::MakeCombinerRoot(const std::string& type) {
  Write("Runner.json", R"({"name":"Runner","components":[{"type":")" + type + R"("}]})");
  return engine::Instantiate(engine::Resources::Load<engine::Template>("Runner"));
}

}  // namespace body_testing
