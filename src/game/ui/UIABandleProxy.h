#pragma once
// Bundle delivery of UI packages (unused in this game: nothing switches bundle
// mode on), the one-load-per-path bundle loader, and the frame's feature
// switches.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/app/DelegateDef.h"

namespace engine {
class Bundle;
}

namespace ui {

class UIABandleProxy {
 public:
  // The session's proxy (bundle names and the packages loaded at once), kept
  // in the engine's context and made on first use.
  static UIABandleProxy& inst();
  void Init() {}
  bool UseBandleMode(const std::string& packageName) const {
    (void)packageName;
    return false;
  }
  void LoadBandle(const std::string& packageName,
                  const std::function<void(std::shared_ptr<engine::Bundle>, const std::string&)>& onBandleLoaded);
  void AppendSpecialKey(const std::string& pkName);
  void AddFoceSyncPack(const std::string& packName);
  std::string AbName2PackName(const std::string& abName) const;
  void InitSpecialKey() {}

 private:
  std::map<std::string, std::string> _dictAbName2PackName;
  std::vector<std::string> _lstFoceSyncPack;
};

// Loads one bundle from the streaming assets; a second request for a path in
// flight joins the first one's callbacks.
class AsyncABLoader {
 public:
  // Reads the raw bytes of a packed file, possibly later, with the byte
  // transform when the flag is set; the callee gets (path, bytes), the bytes
  // empty when the file is missing. Start-up hands over the remote-files
  // reader (kept for the session); unset, the bytes are read from the
  // streaming assets at once.
  using calleeReadPacked = app::Delegate<void(const std::string&, const app::DelegateDef::calleeStrBytes2Void&, bool)>;
  static calleeReadPacked& calleeReadRawBytes();

  static void Load(const std::string& path, const app::DelegateDef::calleeStrAB2Void& onLoaded, bool foceSync);
  static bool IsLoading(const std::string& path);

  int state() const { return _state; }

 private:
  void Start();
  void OnBytes(const app::Bytes& bytes);
  void Deliver(std::shared_ptr<engine::Bundle> bundle);
  void Finish();

  std::string _pathAB;
  std::vector<app::DelegateDef::calleeStrAB2Void> _calleeComplete;
  int _state = 0;  // 0 new, 1 reading bytes, 2 bytes read, 3 bundle created
  bool _foce2Sync = false;
};

struct ABConfig {
  // Whether the ad layer shows the bottom banner (for the session).
  static bool& USE_BANNER();
  static void Init() { USE_BANNER() = true; }
};

}  // namespace ui
