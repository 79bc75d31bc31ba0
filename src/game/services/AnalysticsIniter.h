#pragma once
// Decides when analytics is ready: after both the game side and the Firebase
// side of the start-up have reported. Then analytics initialises and the
// cache is replayed.

#include <any>
#include <memory>

namespace engine {
class SceneObject;
}

namespace services {

class AnalysticsIniter {
 public:
  static AnalysticsIniter& inst();

  // The game side is ready (the host object is where a game-analytics SDK would live).
  void Init(engine::SceneObject* host);
  void OnGameAnalysticsComplete(const std::any& obj);
  // The Firebase side is ready.
  void OnFireBaseReady();
  // When both sides are ready: AnalysticsUtil::Init, then the cache replay.
  void Try2InitAnalystics();

  bool isFirebaseReady() const { return _isFirebaseReady; }
  bool isGameAnalysticsReady() const { return _isGameAnalysticsReady; }

 private:
  bool _isFirebaseReady = false;
  bool _isGameAnalysticsReady = false;
};

}  // namespace services
