// Lookups by type: which components the engine lists, and when they join and leave.

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class Tracked {
 public:
  virtual ~Tracked() = default;
};
class Base : public Behaviour {};
class Derived final : public Base, public Tracked {};
class Other final : public Behaviour {};
class Plain final : public Component {};

using FindByTypeTest = EngineTest;

template <class T>
size_t Count(bool includeInactive = false) {
  return Scenes::FindObjectsOfType<T>(includeInactive).size();
}

TEST_F(FindByTypeTest, ListsFollowEnableActiveAndDestroy) {
  auto* a = SceneObject::Create("A");
  auto* base = a->AddComponent<Base>();
  auto* derived = a->AddComponent<Derived>();
  auto* plain = a->AddComponent<Plain>();
  a->AddComponent<Other>();
  // A lookup by a base type, or by an interface that is no component, finds the derived ones.
  EXPECT_EQ(Scenes::FindObjectsOfType<Base>(), (std::vector<Base*>{base, derived}));
  EXPECT_EQ(Scenes::FindObjectsOfType<Tracked>(), (std::vector<Tracked*>{derived}));
  EXPECT_EQ(Scenes::FindObjectOfType<Derived>(), derived);
  EXPECT_EQ(Scenes::FindObjectOfType<Plain>(), plain);

  derived->SetEnabled(false);
  EXPECT_EQ(Count<Base>(), 1u);
  EXPECT_EQ(Count<Base>(true), 2u);  // disabled, still there
  derived->SetEnabled(true);
  a->SetActive(false);
  EXPECT_EQ(Count<Base>(), 0u);
  EXPECT_EQ(Count<Plain>(), 0u);
  EXPECT_EQ(Count<Base>(true), 2u);
  a->SetActive(true);
  EXPECT_EQ(Count<Plain>(), 1u);

  // Children inherit their parent's activity; destruction takes them off both lists.
  auto* child = SceneObject::Create("C", &a->transform());
  auto* inChild = child->AddComponent<Other>();
  EXPECT_EQ(Count<Other>(), 2u);
  DestroyImmediate(a->GetComponent<Other>());
  EXPECT_EQ(Scenes::FindObjectsOfType<Other>(), (std::vector<Other*>{inChild}));
  Destroy(a);
  Step();
  EXPECT_EQ(Count<Behaviour>(true), 0u);
  EXPECT_EQ(Count<Component>(true), 0u);
  EXPECT_EQ(Scenes::FindObjectOfType<Derived>(true), nullptr);
}

TEST_F(FindByTypeTest, TemplatesListTheirComponentsOnceBuilt) {
  auto tpl = Template::FromText(R"({"name": "Rig", "components": [{"type": "Camera"}],
                                   "children": [{"name": "Off", "active": false, "components": [{"type": "Camera"}]}]})",
                                "test");
  ASSERT_TRUE(tpl);
  SceneObject* rig = Instantiate(*tpl);
  ASSERT_TRUE(rig);
  EXPECT_EQ(Count<Camera>(), 1u);
  EXPECT_EQ(Count<Camera>(true), 2u);
  rig->transform().Find("Off")->sceneObject().SetActive(true);
  EXPECT_EQ(Count<Camera>(), 2u);
  DestroyImmediate(rig);
  EXPECT_EQ(Count<Camera>(true), 0u);
}

TEST_F(FindByTypeTest, AVisitMayDestroyAndAddComponents) {
  std::vector<SceneObject*> objs;
  for (int i = 0; i < 4; ++i) objs.push_back(SceneObject::Create("O"));
  for (auto* o : objs) o->AddComponent<Other>();
  int visited = 0;
  Scenes::ForEachObjectOfType<Other>([&](Other& o) {
    ++visited;
    // The next one goes, and a new one joins (not visited in this pass).
    if (&o == objs[0]->GetComponent<Other>()) DestroyImmediate(objs[1]);
    o.sceneObject().AddComponent<Other>();
  });
  EXPECT_EQ(visited, 3);
  EXPECT_EQ(Count<Other>(), 6u);
  Step();  // the lists close their holes at the end of the frame
  EXPECT_EQ(Count<Other>(), 6u);
  for (Other* o : Scenes::FindObjectsOfType<Other>()) EXPECT_FALSE(o->IsDead());
}

}  // namespace
