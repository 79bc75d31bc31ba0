// Checks every committed part template against the names it uses: bones,
// clips, blend shapes, materials and textures, joint-info chains and pairs.
// A dangling name would silently skip a sync or a fade in play, so it is
// reported here with the part and the name.

#include <fmt/format.h>

#include <functional>
#include <map>
#include <tuple>

#include "engine/AnimationClip.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Material.h"
#include "engine/Resources.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/Template.h"
#include "engine/Texture.h"
#include "game/body/MergePartBase.h"
#include "game/body/MergePartName.h"
#include "game/body/PartJointsSyncer.h"
#include "game/body/VelTransformExtend.h"
#include "game/body_effects/BlendShapesFader.h"
#include "support/EngineFixture.h"

using namespace body;
using engine::SceneObject;

namespace {

class PartAssetsTest : public testing_support::EngineTest {
 protected:
  SceneObject* Spawn(const std::string& name) {
    auto tpl = engine::Resources::Load<engine::Template>("Prefabs/Parts/" + name);
    return tpl ? engine::Instantiate(tpl) : nullptr;
  }
  void Problem(std::string text) { problems.push_back(std::move(text)); }
  std::vector<std::string> problems;
};

TEST_F(PartAssetsTest, EveryPartNamesOnlyThingsThatExist) {
  SceneObject* humanBody = Spawn("Human_Body");
  ASSERT_TRUE(humanBody);
  std::set<std::string> clipNames;
  for (int i = 0; i < kMergePartNameCount; ++i) {
    const std::string name(PartNameText(static_cast<MergePartName>(i)));
    SceneObject* part = Spawn(name);
    if (!part) {
      Problem(name + ": no template");
      continue;
    }
    if (part->name != name) Problem(fmt::format("{}: the template's object is named '{}'", name, part->name));
    auto* base = part->GetComponent<MergePartBase>();
    auto* syncer = part->GetComponent<PartJointsSyncer>();
    if (!base) Problem(name + ": no MergePartBase");
    if (!syncer) Problem(name + ": no joint syncer");

    // Mesh, bones, material and texture.
    auto* skin = part->GetComponent<engine::SkinnedMeshRenderer>();
    if (!skin || !skin->sharedMesh) {
      Problem(name + ": no skinned mesh");
    } else {
      std::string why;
      if (!skin->sharedMesh->Validate(&why)) Problem(name + ": mesh: " + why);
      if (skin->bones.size() != skin->sharedMesh->bindposes.size())
        Problem(fmt::format("{}: {} bones for {} bind poses", name, skin->bones.size(),
                            skin->sharedMesh->bindposes.size()));
      for (size_t b = 0; b < skin->bones.size(); ++b)
        if (!skin->bones[b]) Problem(fmt::format("{}: bone {} does not resolve", name, b));
      auto mat = skin->sharedMaterial();
      if (!mat)
        Problem(name + ": no material");
      else if (!mat->mainTexture() || mat->mainTexture()->width() == 0)
        Problem(name + ": its material has no main texture");
    }

    // Controller: every state plays a clip whose curves name bones of this part.
    auto* anim = part->GetComponent<engine::Animator>();
    std::set<std::string> partClips;
    if (!anim || !anim->controller()) {
      Problem(name + ": no animator controller");
    } else {
      for (const char* p : {"isRunning", "isSwimming", "isClimbing", "isFlying", "isBoxing"})
        if (anim->controller()->FindParameter(p) < 0) Problem(fmt::format("{}: no parameter {}", name, p));
      for (auto& st : anim->controller()->states) {
        if (!st.clip) {
          Problem(fmt::format("{}: state {} has no clip", name, st.name));
          continue;
        }
        partClips.insert(st.clip->name);
        for (auto& c : st.clip->curves)
          if (!part->transform().Find(c.path))
            Problem(fmt::format("{}: clip {} animates missing '{}'", name, st.clip->name, c.path));
      }
    }

    // Joint infos: buoys on this part, anchors on the body (or this part's remapping on the body).
    if (syncer) {
      if (syncer->anchors.empty()) Problem(name + ": the syncer has no joint info");
      for (auto& info : syncer->anchors) {
        if (!info) {
          Problem(name + ": a joint info does not load");
          continue;
        }
        for (auto& chain : info->lstInfos) {
          if (!partClips.contains(chain.nameAnm))
            Problem(fmt::format("{}: chain for unknown clip '{}'", name, chain.nameAnm));
          for (auto& bone : chain.arrNameOfBuoys) {
            if (!VelTransformExtend::WalkUntilFind(part->transform(), bone))
              Problem(fmt::format("{}: buoy '{}' is not a bone of the part", name, bone));
            const bool bodySide = dynamic_cast<BodyJointsSyncer*>(syncer) != nullptr;
            if (!bodySide && !dynamic_cast<WingsJointsSyncer*>(syncer) &&
                !VelTransformExtend::WalkUntilFind(humanBody->transform(), bone))
              Problem(fmt::format("{}: anchor '{}' is not a bone of the body", name, bone));
          }
        }
        for (auto& [mine, theirs] : info->FixedPairs()) {
          if (!VelTransformExtend::WalkUntilFind(part->transform(), mine))
            Problem(fmt::format("{}: pair names '{}', not a bone of the part", name, mine));
          if (!VelTransformExtend::WalkUntilFind(humanBody->transform(), theirs))
            Problem(fmt::format("{}: pair names '{}', not a bone of the body", name, theirs));
        }
      }
      if (dynamic_cast<WingsJointsSyncer*>(syncer) &&
          (!VelTransformExtend::WalkUntilFind(part->transform(), "Eagle_Wings") ||
           !VelTransformExtend::WalkUntilFind(humanBody->transform(), "SocketSpine")))
        Problem(name + ": wings need the bone Eagle_Wings and the body's SocketSpine");
      if (auto* bodySyncer = dynamic_cast<BodyJointsSyncer*>(syncer))
        for (auto* list : {&bodySyncer->arrJoint2Arms, &bodySyncer->arrJoint2Legs, &bodySyncer->arrJoint2Head})
          for (auto& bone : *list)
            if (!VelTransformExtend::WalkUntilFind(part->transform(), bone))
              Problem(fmt::format("{}: follows '{}', not a bone of the body", name, bone));
    }
    // Every body bone a limb kind follows must exist on each part of that kind, through its remapping.
    if (syncer && syncer->type == MergePartType::LEGS)
      if (!VelTransformExtend::WalkUntilFind(part->transform(), base->ArmatureNameRemapping("Hips")))
        Problem(name + ": legs carry no bone for the body's Hips");
    clipNames.insert(partClips.begin(), partClips.end());
  }

  // Fader settings: every shape index exists on the mesh of every part the settings match.
  auto actorTpl = engine::Resources::Load<engine::Template>("Prefabs/Effects/PartFaderActor");
  ASSERT_TRUE(actorTpl);
  SceneObject* actorObj = engine::Instantiate(actorTpl);
  auto* actor = actorObj->GetComponent<body_effects::MergeAnmBlendShapesActor>();
  ASSERT_TRUE(actor);
  for (int i = 0; i < kMergePartNameCount; ++i) {
    const std::string name(PartNameText(static_cast<MergePartName>(i)));
    auto info = actor->FetchInfoByName(name);
    if (!info) {
      Problem(name + ": no fader settings match it");
      continue;
    }
    auto mesh = engine::Resources::Load<engine::Mesh>("Meshes/Parts/" + name);
    for (auto& f : info->arrFactors)
      if (!mesh || f.idx < 0 || f.idx >= mesh->blendShapeCount())
        Problem(fmt::format("{}: fader shape {} is not on its mesh", name, f.idx));
  }
  EXPECT_TRUE(engine::Resources::Load<engine::Material>("VelDissolver"));
  for (auto& p : problems) ADD_FAILURE() << p;
  EXPECT_EQ(_log->Count(engine::LogLevel::Error), 0);
  for (auto& l : _log->lines())
    if (l.level == engine::LogLevel::Error || l.level == engine::LogLevel::Warning) ADD_FAILURE() << l.text;
}

// The generated meshes shade well only if every piece is wound outward and
// its normals are unit length and lean the way its faces do: a piece turned
// inside out vanishes under back-face culling, a flipped normal lights it dark.
// Pieces share no vertices, so each set of triangles joined by vertices is one piece.
TEST_F(PartAssetsTest, EveryPieceIsWoundOutwardWithUnitNormalsThatFollowItsFaces) {
  for (int i = 0; i < kMergePartNameCount; ++i) {
    const std::string name(PartNameText(static_cast<MergePartName>(i)));
    auto mesh = engine::Resources::Load<engine::Mesh>("Meshes/Parts/" + name);
    ASSERT_TRUE(mesh) << name;
    const auto& v = mesh->vertices;
    const auto& n = mesh->normals;
    ASSERT_EQ(n.size(), v.size()) << name;
    for (size_t k = 0; k < n.size(); ++k) ASSERT_NEAR(glm::length(n[k]), 1.0f, 1e-3f) << name << " vertex " << k;
    std::vector<uint32_t> root(v.size());
    for (uint32_t k = 0; k < root.size(); ++k) root[k] = k;
    std::function<uint32_t(uint32_t)> top = [&](uint32_t k) { return root[k] == k ? k : root[k] = top(root[k]); };
    const auto& tris = mesh->submeshes[0];
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      root[top(tris[t + 1])] = top(tris[t]);
      root[top(tris[t + 2])] = top(tris[t]);
    }
    // A hard edge is two rows of vertices on one spot, with no triangle
    // between them: vertices on one spot belong to one piece.
    std::map<std::tuple<float, float, float>, uint32_t> spot;
    for (uint32_t k = 0; k < v.size(); ++k) {
      const auto [it, fresh] = spot.emplace(std::make_tuple(v[k].x, v[k].y, v[k].z), k);
      if (!fresh) root[top(k)] = top(it->second);
    }
    std::map<uint32_t, engine::Vector3> centre;
    std::map<uint32_t, int> count;
    for (uint32_t k = 0; k < v.size(); ++k) {
      centre[top(k)] += v[k];
      ++count[top(k)];
    }
    std::map<uint32_t, float> volume;
    int against = 0;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      const uint32_t a = tris[t], b = tris[t + 1], c = tris[t + 2];
      const engine::Vector3 o = centre[top(a)] / static_cast<float>(count[top(a)]);
      volume[top(a)] += glm::dot(v[a] - o, glm::cross(v[b] - o, v[c] - o)) / 6.0f;
      const engine::Vector3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
      if (glm::length(face) < 1e-9f) continue;  // the sliver at a pole
      for (uint32_t k : {a, b, c})
        if (glm::dot(face, n[k]) <= 0) ++against;
    }
    EXPECT_EQ(against, 0) << name << ": corners whose normal faces away from their triangle";
    for (auto& [piece, vol] : volume) EXPECT_GT(vol, 0.0f) << name << ": a piece is wound inside out";
  }
}

}  // namespace
