#pragma once
// Tests of the services layer: a headless engine on the manual clock, and a
// native bridge that records what reaches the facade and holds remote values.

#include <any>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Time.h"
#include "game/app/CodePipeline.h"
#include "game/services/ThirdSDK.h"
#include "support/UIFixture.h"

namespace services_test {

// Stands where a phone's native bridge would: the chain and analytics talk to
// it through the facade's operations.
class RecordingBridge final : public ThirdSdk::ThirdSDK {
 public:
  struct Sent {
    std::string name;
    std::optional<ThirdSdk::ObjectMap> params;
  };
  std::vector<Sent> sent;
  std::vector<std::string> screens;
  std::vector<std::string> crashReports;
  std::map<std::string, std::string> remote;
  int fetchCount = 0;
  std::optional<ThirdSdk::ObjectMap> remoteDefaults;
  bool throwOnSend = false;
  bool throwOnRemoteRead = false;

  void SendAnalyticsEvent(const std::string& name, const ThirdSdk::ObjectMap* params) override {
    if (throwOnSend) throw std::runtime_error("bridge down");
    sent.push_back({name, params ? std::optional(*params) : std::nullopt});
  }
  void SetAnalyticsCurrentScreen(const std::string& name, const std::string&) override { screens.push_back(name); }
  void RecordException(const std::string&, const std::string& reason, const std::string&) override {
    crashReports.push_back(reason);
  }
  void SetRemoteConfig(const ThirdSdk::ObjectMap& dict) override { remoteDefaults = dict; }
  void FetchRemoteConfig() override { ++fetchCount; }
  bool HasRemoteConfig(const std::string& key) override { return remote.count(key) != 0; }
  std::optional<std::string> GetRemoteConfigText(const std::string& key) override {
    if (throwOnRemoteRead) throw std::runtime_error("bridge down");
    auto it = remote.find(key);
    return it == remote.end() ? std::nullopt : std::optional(it->second);
  }

  std::vector<std::string> SentNames() const {
    std::vector<std::string> names;
    for (auto& s : sent) names.push_back(s.name);
    return names;
  }
};

class ServicesTest : public testing_support::UIGameTest {
 protected:
  RecordingBridge& AttachBridge() {
    auto bridge = std::make_unique<RecordingBridge>();
    RecordingBridge* raw = bridge.get();
    EXPECT_TRUE(ThirdSdk::ThirdSDK::Attach(std::move(bridge)));
    return *raw;
  }
  // From now on each pump runs exactly one pipeline step: on the fake
  // real-time clock the frame's budget is gone once the first step has begun
  // (the pump reads the clock at its start and before each step).
  void OneStepPerPump() {
    engine::Time::SetRealtimeSource([this] { return _now + (_reads++ >= 2 ? 1.0 : 0.0); });
  }
  void Pump() {
    _now += 1.0;
    _reads = 0;
    app::CodePipeline::OnMainThreadUpdate();
  }
  void TearDown() override {
    engine::Time::SetRealtimeSource(nullptr);
    UIGameTest::TearDown();
  }
  double _now = 10.0;
  int _reads = 0;
};

template <class T>
T Param(const RecordingBridge::Sent& s, const std::string& key) {
  return std::any_cast<T>(s.params->at(key));
}

}  // namespace services_test
