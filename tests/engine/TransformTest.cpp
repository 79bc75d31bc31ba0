// Hierarchy, placement and component look-up.

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Builds small hierarchies and checks world and local placement, reparenting, look-up by path or
// component, and the conversion between spaces. Marker is an empty component that exists only to
// be found. Results that pass through rotations are compared by ExpectNear within a tolerance,
// while the pose copy test demands exact equality. The worked numbers rest on a point being
// scaled, then rotated, then moved by its parent.
class Marker : public Behaviour {};

// The tolerance is absolute and applies to each component. Angles get no wrap-around, so 0 and 360
// degrees would count as different.
void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

using TransformTest = EngineTest;

TEST_F(TransformTest, WorldPlacementFollowsParentRotationAndScale) {
  auto* p = SceneObject::Create("P");
  auto* c = SceneObject::Create("C", &p->transform());
  p->transform().SetLocalPosition({10, 0, 0});
  p->transform().SetLocalEulerAngles({0, 90, 0});
  p->transform().SetLocalScale({2, 2, 2});
  // The parent doubles (0, 0, 1) to (0, 0, 2), turns it to (2, 0, 0) and adds its own (10, 0, 0),
  // which gives (12, 0, 0).
  c->transform().SetLocalPosition({0, 0, 1});
  // Yaw of +90 degrees turns forward (+z) to the right (+x).
  ExpectNear(c->transform().position(), {12, 0, 0});
  ExpectNear(c->transform().forward(), {1, 0, 0});
  ExpectNear(c->transform().eulerAngles(), {0, 90, 0});
  // The way back: less the parent's position this is (0, 0, 4), undoing the yaw makes it (-4, 0,
  // 0), and halving gives (-2, 0, 0).
  c->transform().SetPosition({10, 0, 4});
  ExpectNear(c->transform().localPosition(), {-2, 0, 0});
}

TEST_F(TransformTest, ReparentKeepsWorldPlacementOrLocalValues) {
  auto* a = SceneObject::Create("A");
  auto* b = SceneObject::Create("B");
  auto* c = SceneObject::Create("C");
  a->transform().SetPosition({5, 0, 0});
  b->transform().SetPosition({0, 3, 0});
  c->transform().SetPosition({1, 1, 1});
  // Without a Placement argument the world position is kept, so the local one is recomputed: (1,
  // 1, 1) - (5, 0, 0) = (-4, 1, 1).
  c->transform().SetParent(&a->transform());
  ExpectNear(c->transform().position(), {1, 1, 1});
  ExpectNear(c->transform().localPosition(), {-4, 1, 1});
  // KeepLocal carries (-4, 1, 1) over unchanged, so the object jumps in the world to (-4, 1, 1) +
  // (0, 3, 0) = (-4, 4, 1).
  c->transform().SetParent(&b->transform(), Placement::KeepLocal);
  ExpectNear(c->transform().position(), {-4, 4, 1});
  c->transform().SetParent(nullptr);
  ExpectNear(c->transform().position(), {-4, 4, 1});
  EXPECT_EQ(c->transform().parent(), nullptr);
}

TEST_F(TransformTest, SiblingOrderFindAndDeepSearchIncludingInactive) {
  auto* root = SceneObject::Create("Root");
  auto* a = SceneObject::Create("A", &root->transform());
  auto* b = SceneObject::Create("B", &root->transform());
  auto* deep = SceneObject::Create("Deep", &a->transform());
  // Switched off before the searches, so they also prove that Find and FindDeep reach into
  // inactive branches.
  a->SetActive(false);
  EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
  b->transform().SetAsFirstSibling();
  EXPECT_EQ(root->transform().GetChild(0), &b->transform());
  EXPECT_EQ(root->transform().Find("A/Deep"), &deep->transform());
  // Find takes one name per level from the direct children on; only FindDeep searches further down
  // for a bare name.
  EXPECT_EQ(root->transform().Find("Deep"), nullptr);
  EXPECT_EQ(root->transform().FindDeep("Deep"), &deep->transform());
  // Deep was never switched off itself; it is inactive through its parent A.
  EXPECT_FALSE(deep->activeInHierarchy());
}

TEST_F(TransformTest, ComponentLookupInChildrenAndParents) {
  auto* root = SceneObject::Create("Root");
  auto* a = SceneObject::Create("A", &root->transform());
  auto* b = SceneObject::Create("B", &root->transform());
  auto* ma = a->AddComponent<Marker>();
  auto* mb = b->AddComponent<Marker>();
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), ma);
  a->SetActive(false);
  // The inactive A is passed over, so the answer moves on to the next sibling's component.
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), mb);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 1u);
  // The argument true lets inactive objects in, and the result follows sibling order.
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true), (std::vector<Marker*>{ma, mb}));
  auto* leaf = SceneObject::Create("Leaf", &b->transform());
  EXPECT_EQ(leaf->GetComponentInParent<Marker>(), mb);
}

TEST_F(TransformTest, CannotParentUnderOwnDescendant) {
  auto* a = SceneObject::Create("A");
  auto* b = SceneObject::Create("B", &a->transform());
  // The refused call must leave the hierarchy as it was. Accepting it would close a loop in which
  // a walk up the parents never ends.
  a->transform().SetParent(&b->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_TRUE(_log->Contains("cannot become a child of its own descendant", LogLevel::Error));
}

// World-to-local answers under parents with uniform scales (answered without a
// matrix inverse), non-uniform ones and negative ones, and after the parent
// moves again (the cached answers must follow).
TEST_F(TransformTest, WorldToLocalMatchesTheMatrixUnderEveryKindOfScale) {
  // The last scale has two equal axes, so a test for uniform scale that compared only x and y
  // would be caught out.
  const Vector3 scales[] = {{1, 1, 1}, {2, 2, 2}, {-0.5f, -0.5f, -0.5f}, {1, 3, 0.5f}, {2, 2, 1}};
  for (const Vector3& scale : scales) {
    SCOPED_TRACE(testing::Message() << "parent scale " << scale.x << "," << scale.y << "," << scale.z);
    auto* g = SceneObject::Create("G");
    auto* p = SceneObject::Create("P", &g->transform());
    auto* c = SceneObject::Create("C", &p->transform());
    g->transform().SetLocalEulerAngles({0, 30, 0});
    // The scale sits on the grandparent, above a rotated parent, so a non-uniform one produces
    // shear in the parent's world matrix.
    g->transform().SetLocalScale(scale);
    p->transform().SetLocalPosition({1, 2, 3});
    p->transform().SetLocalEulerAngles({10, 20, 30});
    // The second point runs after the grandparent has moved at the end of the first pass, so a
    // stale cached matrix would give wrong answers there.
    for (const Vector3& at : {Vector3(4, -1, 2), Vector3(-3, 0.5f, 7)}) {
      // The general matrix inverse serves as the reference for the shortcuts. The 1 in the fourth
      // component makes the translation count.
      const Vector3 expected = Vector3(glm::inverse(p->transform().localToWorldMatrix()) * Vector4(at, 1));
      ExpectNear(p->transform().InverseTransformPoint(at), expected);
      ExpectNear(p->transform().TransformPoint(p->transform().InverseTransformPoint(at)), at);
      const Quaternion q = QuaternionFromEuler({5, 60, -15});
      c->transform().SetPositionAndRotation(at, q);
      ExpectNear(c->transform().position(), at);
      if (scale.x == scale.y && scale.y == scale.z) {
        // Only without shear does the world rotation stand for the matrix's.
        ExpectNear(c->transform().forward(), q * Vector3(0, 0, 1));
      }
      const Matrix4x4 m = p->transform().localToWorldMatrix() * p->transform().worldToLocalMatrix();
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(m[i][j], i == j ? 1.0f : 0.0f, 1e-4f);
      // Moving the grandparent changes every answer below it.
      g->transform().SetLocalPosition(g->transform().localPosition() + Vector3(0.5f, -2, 1));
    }
    DestroyImmediate(g);
  }
}

TEST_F(TransformTest, PoseCopyIsTheSameToTheBitAsSettingPlacementAndScale) {
  // Under a parent of every kind of scale, and at the scene's root.
  const Vector3 scales[] = {{1, 1, 1}, {1.5f, 1.5f, 1.5f}, {1, 3, 0.5f}};
  for (const Vector3& scale : scales) {
    SCOPED_TRACE(testing::Message() << "parent scale " << scale.x << "," << scale.y << "," << scale.z);
    auto* target = SceneObject::Create("Target");
    target->transform().SetLocalPosition({0.3f, 1.7f, -2.1f});
    target->transform().SetLocalEulerAngles({12, -47, 81});
    target->transform().SetLocalScale({0.9f, 1.1f, 1.3f});
    auto* parent = SceneObject::Create("Parent");
    parent->transform().SetLocalPosition({-4, 0.25f, 9});
    parent->transform().SetLocalEulerAngles({-33, 18, 4});
    parent->transform().SetLocalScale(scale);
    // The cast gives both list entries the type Transform*; with a bare nullptr the loop's list
    // type could not be deduced.
    for (Transform* under : {&parent->transform(), static_cast<Transform*>(nullptr)}) {
      auto* a = SceneObject::Create("A", under);
      auto* b = SceneObject::Create("B", under);
      // Object a takes the pose through the separate calls and is the yardstick; b takes it
      // through SetPoseFrom in one go.
      a->transform().SetPositionAndRotation(target->transform().position(), target->transform().rotation());
      a->transform().SetLocalScale(target->transform().localScale());
      b->transform().SetPoseFrom(target->transform());
      // Exact comparison on purpose: even a different order of float operations in one of the two
      // ways could show up here.
      EXPECT_EQ(b->transform().localPosition(), a->transform().localPosition());
      EXPECT_EQ(b->transform().localRotation(), a->transform().localRotation());
      EXPECT_EQ(b->transform().localScale(), a->transform().localScale());
      EXPECT_EQ(b->transform().localToWorldMatrix(), a->transform().localToWorldMatrix());
    }
    DestroyImmediate(parent);
    DestroyImmediate(target);
  }
}

}  // namespace
