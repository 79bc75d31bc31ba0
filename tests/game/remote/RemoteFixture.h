#pragma once
// A headless engine with the loader cluster hosted by a live behaviour, a
// local server, and a temporary folder as the packed-files root.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "TestServer.h"
#include "engine/Component.h"
#include "engine/FileUtil.h"
#include "engine/SceneObject.h"
#include "game/remote/LoaderCluster.h"
#include "game/remote/RodidoAssetUtil.h"
#include "support/EngineFixture.h"

namespace remote_test {

class LoaderHost final : public engine::Behaviour {};

class RemoteTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _host = engine::SceneObject::Create("LoaderHost")->AddComponent<LoaderHost>();
    remote::LoaderCluster::Init(*_host, nullptr, nullptr);
    _packed = std::make_unique<testing_support::TempDir>();
    remote::RodidoAssetUtil::streamingRootOverride() = _packed->path();
  }

  // Steps frames until `done` holds, for at most ten seconds of real time.
  template <class Pred>
  bool Await(Pred done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Lets transfers in flight run for a while (for checks that nothing happens).
  void Settle(int ms = 150) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::string PackedPath(const std::string& relative) const { return _packed->path() + "/" + relative; }
  static std::string LocalPath(const std::string& relative) {
    return remote::RodidoAssetUtil::PersistentRoot() + "/" + relative;
  }
  static void Write(const std::string& path, const std::string& bytes) {
    std::string error;
    engine::EnsureDirectory(path.substr(0, path.find_last_of('/')));
    ASSERT_TRUE(engine::WriteFileAtomic(path, bytes, &error)) << error;
  }
  static std::string Read(const std::string& path) {
    std::string bytes;
    engine::ReadWholeFile(path, bytes);
    return bytes;
  }

  TestServer _server;
  LoaderHost* _host = nullptr;
  std::unique_ptr<testing_support::TempDir> _packed;
};

// Picture files made on the spot: a PNG and a baseline JPEG of one colour.
std::string PngBytes(int width, int height);
std::string JpegBytes(int width, int height);

}  // namespace remote_test
