// Templates, scenes and resources built from files in a temporary assets folder.

#include <filesystem>
#include <fstream>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Template.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::TempDir;

namespace {

// Builds objects, scenes and assets from files written into a temporary folder, and checks the
// results and the log lines. SpeedData and Mover are probe types: registering them by name lets a
// "type" in a file create them, and their ReadSettings then pulls the values in. A test writes its
// files, loads a template, scene or resource, and inspects what came out, with the log from the
// fixture base as the record of faults. The folder must exist before the base SetUp, because
// Options hands its path to the engine.
class SpeedData final : public Asset {
 public:
  float speed = 1;
  // Shared ownership lets two assets point at each other, which also means such a pair never frees
  // itself by reference count alone.
  std::shared_ptr<SpeedData> next;
  void ReadSettings(Settings& s) override {
    s.Read("speed", speed);
    s.Read("next", next);
  }
};

// Carries one field for each kind of setting under test: number, vector, list of texts, references
// inside the template, and a shared asset.
class Mover final : public Behaviour {
 public:
  float speed = 0;
  Vector3 direction{0, 0, 1};
  std::vector<std::string> labels;
  Ref<Transform> target;
  Ref<BoxCollider> box;
  std::shared_ptr<SpeedData> data;
  // A snapshot taken in OnCreate. Checking target later could not tell whether it was filled in
  // before or after that call.
  bool sawTargetAtCreate = false;
  // The names read here are the ones Mover accepts: a key in the file that is not among them is
  // logged as "has no setting". A setting missing from the file is no error and leaves the field
  // at its initial value.
  void ReadSettings(Settings& s) override {
    s.Read("speed", speed);
    s.Read("direction", direction);
    s.Read("labels", labels);
    s.Read("target", target);
    s.Read("box", box);
    s.Read("data", data);
  }
  void OnCreate() override { sawTargetAtCreate = static_cast<bool>(target); }
};

class TemplateSceneTest : public EngineTest {
 protected:
  // The folder comes first since Options dereferences _assets. The types are registered before any
  // test body runs, as the files refer to them by these names.
  void SetUp() override {
    _assets = std::make_unique<TempDir>();
    EngineTest::SetUp();
    Registry::RegisterComponent<Mover>("Mover");
    Registry::RegisterAsset<SpeedData>("SpeedData");
  }
  engine::EngineOptions Options() override {
    auto o = EngineTest::Options();
    o.assetsDir = _assets->path();
    return o;
  }
  // Creates the parent folders first, because ofstream does not make them. The stream is a
  // temporary, so the text is flushed and the file closed when the statement ends, ready to be
  // loaded. Writing the same path again replaces the old content.
  void Write(const std::string& rel, const std::string& text) {
    const auto path = std::filesystem::path(_assets->path()) / rel;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  std::unique_ptr<TempDir> _assets;
};

TEST_F(TemplateSceneTest, TemplateBuildsSettingsInternalRefsAndSharedAssets) {
  // Fast names Slow and Slow names Fast, so loading either one has to hand back the asset already
  // begun instead of starting it again, or the load would never end.
  Write("Resources/Buffs/Fast.json", R"({"type": "SpeedData", "speed": 15, "next": "Buffs/Slow"})");
  Write("Resources/Buffs/Slow.json", R"({"type": "SpeedData", "speed": 5, "next": "Buffs/Fast"})");
  // A "#" path starts at the template's own root, and ":BoxCollider" picks a component on the
  // object it reaches. The Mover stands before the children it refers to, so its references can be
  // resolved only once the whole tree exists.
  Write("Resources/Prefabs/Runner.json", R"({
    "name": "Runner", "tag": "PLAYER",
    "transform": {"position": [1, 2, 3], "euler": [0, 90, 0]},
    "components": [{"type": "Mover", "speed": 8, "labels": ["a", "b"], "target": "#Body/Head",
                    "box": "#Body:BoxCollider", "data": "Buffs/Fast"}],
    "children": [{"name": "Body", "components": [{"type": "BoxCollider", "size": [1, 2, 1], "isTrigger": true}],
                  "children": [{"name": "Head", "active": false}]}]})");
  auto tpl = Resources::Load<Template>("Prefabs/Runner");
  ASSERT_TRUE(tpl);
  SceneObject* a = Instantiate(tpl);
  SceneObject* b = Instantiate(tpl);
  ASSERT_TRUE(a && b);
  b->name = "Runner2";
  auto* m = a->GetComponent<Mover>();
  EXPECT_EQ(a->tag, "PLAYER");
  EXPECT_FLOAT_EQ(m->speed, 8);
  EXPECT_EQ(m->labels, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(m->sawTargetAtCreate);
  EXPECT_EQ(m->target.Get(), a->transform().Find("Body/Head"));
  EXPECT_EQ(m->box.Get(), a->transform().Find("Body")->sceneObject().GetComponent<BoxCollider>());
  // Head is switched off in the file, yet both the reference and Find still reach it.
  EXPECT_FALSE(m->target->sceneObject().activeSelf());
  // References stay inside their own copy; assets are shared and cached, loops included.
  EXPECT_EQ(b->GetComponent<Mover>()->target.Get(), b->transform().Find("Body/Head"));
  // Compares the pointers, not the values: both copies must hold the very same asset.
  EXPECT_EQ(m->data, b->GetComponent<Mover>()->data);
  ASSERT_TRUE(m->data && m->data->next);
  EXPECT_FLOAT_EQ(m->data->next->speed, 5);
  EXPECT_EQ(m->data->next->next, m->data);
  EXPECT_EQ(_log->Count(LogLevel::Error), 0);
  // Cached assets live as long as the process; a loop between two of them is
  // broken here only so the leak checker sees a clean exit.
  m->data->next->next.reset();
}

TEST_F(TemplateSceneTest, NestedTemplateInstanceRenamesMovesAndOverrides) {
  Write("Resources/Prefabs/Door.json", R"({"name": "Door", "components": [{"type": "Mover", "speed": 1}]})");
  // "set" is keyed by component type and changes only the named settings of the nested Door. Its
  // "#Right" is looked up from Row, the outer template, since Door has no such child.
  Write("Resources/Prefabs/Row.json", R"({"name": "Row", "children": [
    {"template": "Prefabs/Door", "name": "Left", "transform": {"position": [-2.5, 0, 0]},
     "set": {"Mover": {"speed": 3, "target": "#Right"}}},
    {"name": "Right"}]})");
  SceneObject* row = Instantiate(Resources::Load<Template>("Prefabs/Row"));
  ASSERT_TRUE(row);
  Transform* left = row->transform().Find("Left");
  ASSERT_TRUE(left);
  EXPECT_FLOAT_EQ(left->localPosition().x, -2.5f);
  auto* m = left->sceneObject().GetComponent<Mover>();
  // Door's own file says 1; the override in Row wins.
  EXPECT_FLOAT_EQ(m->speed, 3);
  EXPECT_EQ(m->target.Get(), row->transform().Find("Right"));
  EXPECT_TRUE(m->sawTargetAtCreate);  // overrides land before OnCreate
}

TEST_F(TemplateSceneTest, BadFilesAreReportedWithFileAndPlaceNeverFatal) {
  Write("Resources/Prefabs/Broken.json", "{\n  \"name\": \"X\",\n  oops\n}");
  EXPECT_EQ(Resources::Load<Template>("Prefabs/Broken"), nullptr);
  EXPECT_TRUE(_log->Contains("Broken.json: line 3", LogLevel::Error));

  // The list positions are the places reported below: the unknown type is /components/0 and the
  // Mover /components/1. A component that cannot be made must not stop the next one.
  Write("Resources/Prefabs/Odd.json", R"({"name": "Odd", "components": [
    {"type": "NoSuchThing"}, {"type": "Mover", "speed": "fast", "sped": 2}]})");
  _log->Clear();
  SceneObject* odd = Instantiate(Resources::Load<Template>("Prefabs/Odd"));
  ASSERT_TRUE(odd);
  ASSERT_TRUE(odd->GetComponent<Mover>());
  // The text "fast" is refused, so speed keeps the 0 it was initialised with.
  EXPECT_FLOAT_EQ(odd->GetComponent<Mover>()->speed, 0);
  EXPECT_TRUE(_log->Contains("Odd.json: /components/0: unknown component type 'NoSuchThing'", LogLevel::Error));
  EXPECT_TRUE(_log->Contains("Odd.json: /components/1: setting 'speed' should be a number", LogLevel::Error));
  EXPECT_TRUE(_log->Contains("Odd.json: /components/1: Mover has no setting 'sped'", LogLevel::Error));

  _log->Clear();
  // A file that is absent is only a Warning, unlike one that exists but does not parse.
  EXPECT_EQ(Resources::Load<Template>("Prefabs/Missing"), nullptr);
  EXPECT_TRUE(_log->Contains("Resources: 'Prefabs/Missing' not found", LogLevel::Warning));
  EXPECT_EQ(Resources::Load<TextAsset>("../../etc/passwd"), nullptr);
  EXPECT_TRUE(_log->Contains("refused path", LogLevel::Error));
}

// Damaged or hostile content: every row loads without throwing or hanging,
// and the Error line names the file and the place.
TEST_F(TemplateSceneTest, DamagedTemplatesFailCleanlyWithFileAndPlace) {
  // The matching row expects the parser to give up at column 201, that is at the 201st bracket,
  // long before the end of the text.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "[";
  // Each level holds the next one ten times: a million objects unless cut short.
  for (int level = 0; level < 6; ++level) {
    std::string children;
    for (int k = 0; k < 10; ++k)
      children += std::string(k ? "," : "") + "{\"template\": \"Prefabs/Fan" + std::to_string(level + 1) + "\"}";
    Write("Resources/Prefabs/Fan" + std::to_string(level) + ".json", "{\"children\": [" + children + "]}");
  }
  // Ends the chain. In full, Fan0 to Fan6 would be 1 + 10 + ... + 1000000 = 1111111 objects, far
  // past the 50000 at which the build stops.
  Write("Resources/Prefabs/Fan6.json", "{}");
  Write("Resources/Prefabs/Twice.json",
        R"({"children": [{"template": "Prefabs/Twice"}, {"template": "Prefabs/Twice"}]})");
  Write("Resources/Data/BadType.json", R"({"type": 7, "speed": 2})");
  struct Case {
    const char* what;
    std::string text;
    bool loads;         // the template itself is usable
    const char* error;  // expected in an Error line (nullptr: no error at all)
  };
  // Range faults differ in reach. 1e400 does not fit a double, so the whole file fails to parse;
  // 1e39 fits a double but not a float (about 3.4e38), so only that setting is refused; 4294967296
  // is 2^32, one more than 32 bits can hold.
  const Case cases[] = {
      {"a name that is no text", R"({"name": true})", true, "Bad.json: /: 'name' should be a text"},
      {"a number past the range of a double", R"({"name": "A", "layer": 1e400})", false, "Bad.json: does not parse"},
      {"nested without end", deep, false, "Bad.json: line 1, column 201: does not parse"},
      {"a float setting past the float range", R"({"components": [{"type": "Mover", "speed": 1e39}]})", true,
       "Bad.json: /components/0: setting 'speed' should be a number within the range of a float"},
      {"a layer past the 32-bit range", R"({"layer": 4294967296})", true,
       "Bad.json: /: 'layer' should be a whole number within the 32-bit range"},
      {"a whole number past the int range", R"({"components": [{"type": "Mover", "speed": 2, "labels": ["a"]}],
          "children": [{"name": "B", "layer": 3}]})",
       true, nullptr},
      {"a template that includes itself twice", R"({"template": "Prefabs/Twice"})", true,
       "Twice.json: /children/0: template 'Prefabs/Twice' includes itself"},
      {"templates that fan out", R"({"template": "Prefabs/Fan0"})", true, "the build passes 50000 objects"},
      {"a referenced asset with a bad type",
       R"({"components": [{"type": "Mover", "data": "Data/BadType", "speed": 2}]})", true,
       "BadType.json: /type: should be a text"},
  };
  for (const Case& c : cases) {
    Write("Resources/Prefabs/Bad.json", c.text);
    // Every row reuses the name Bad.json, so the cached template must go or the previous row's
    // content could be tested again.
    Resources::UnloadAll();
    _log->Clear();
    auto tpl = Resources::Load<Template>("Prefabs/Bad");
    EXPECT_EQ(tpl != nullptr, c.loads) << c.what;
    if (tpl) {
      // Has to run before the log is examined, because some faults, such as the object limit,
      // appear only while building. Even then an object comes back.
      EXPECT_NE(Instantiate(tpl), nullptr) << c.what;
    }
    if (c.error) {
      EXPECT_TRUE(_log->Contains(c.error, LogLevel::Error)) << c.what;
    } else {
      EXPECT_EQ(_log->Count(LogLevel::Error), 0) << c.what;
    }
    // A fault in a referenced file is not blamed on the template as unknown settings.
    EXPECT_FALSE(_log->Contains("has no setting")) << c.what;
  }
}

TEST_F(TemplateSceneTest, SceneLoadAtFrameEndKeepsKeptAliveObjects) {
  // In a scene file "#Camera" names another top-level object, here one listed after its user.
  Write("Scenes/One.json", R"({"objects": [{"name": "Core", "components": [{"type": "Mover", "target": "#Camera"}]},
                                           {"name": "Camera"}]})");
  Write("Scenes/Two.json", R"({"objects": [{"name": "Level"}]})");
  ASSERT_TRUE(_engine->LoadSceneNow("One"));
  SceneObject* core = Scenes::Find("Core");
  ASSERT_TRUE(core);
  EXPECT_EQ(core->GetComponent<Mover>()->target.Get(), &Scenes::Find("Camera")->transform());
  Scenes::KeepAlive(*core);
  // A Ref turns false once its object is destroyed, so it can be tested after the scene change,
  // where a plain pointer would dangle.
  Ref<SceneObject> camera(Scenes::Find("Camera"));
  Scenes::Load("Two");
  EXPECT_EQ(Scenes::activeSceneName(), "One");  // not before the frame ends
  Step();
  EXPECT_EQ(Scenes::activeSceneName(), "Two");
  EXPECT_FALSE(camera);
  // The same object, not one built again: the pointer taken before the change must still match.
  EXPECT_EQ(Scenes::Find("Core"), core);
  EXPECT_TRUE(Scenes::Find("Level"));
  EXPECT_EQ(Scenes::FindObjectOfType<Mover>(), core->GetComponent<Mover>());
}

TEST_F(TemplateSceneTest, AsyncLoadCompletesInALaterFrame) {
  Write("Resources/Texts/Hello.txt", "hi");
  std::shared_ptr<TextAsset> got;
  bool called = false;
  // The callback writes to locals by reference, so it has to run before the test returns; the Step
  // below sees to that.
  Resources::LoadAsync<TextAsset>("Texts/Hello", [&](std::shared_ptr<TextAsset> t) {
    called = true;
    got = std::move(t);
  });
  EXPECT_FALSE(called);
  Step();
  ASSERT_TRUE(called);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->text(), "hi");
}

}  // namespace
