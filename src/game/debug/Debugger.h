#pragma once
// The on-screen debug console: collects every engine log line, shows a
// frame-rate button that expands into a full-screen console with tabs (log,
// memory, system, screen, quality, environment) and a command box whose text
// goes to the game's command hook. Drawn with the immediate-mode GUI; sizes
// are in design pixels, so the console scales with the UI to the window.
//
// Sections of Debugger.cpp: log collection, frame counting, commands and
// keys, drawing (skin, small layout, expanded layout, the tabs).

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Rect.h"
#include "game/debug/LogData.h"

namespace debug {

// What the executable decided for every console of the session: whether this
// process may run one at all, and whether each opens expanded.
struct DebuggerState {
#ifdef NDEBUG
  bool processAllowsDebugging = false;
#else
  bool processAllowsDebugging = true;
#endif
  bool openAtStart = false;
};

class Debugger final : public engine::Behaviour {
 public:
  static constexpr int32_t BTN_H = 100;
  static inline const std::string TF_GM_INDTRUCTION = "tfGMInstruction";
  static inline const std::string kNoCallbackMessage = "No gm instruction callback was registered!";
  // The list keeps the newest messages up to this many; a long session must
  // not grow without bound. The counts still include the dropped ones.
  static constexpr size_t kMaxLogCount = 5000;
  // Whether this process may run the console at all: on in debug builds, and
  // the executable turns it on with --debug. A console whose AllowDebugging
  // is set still stays off without it.
  static bool& processAllowsDebugging();

  // Opens every console expanded at its start step (the executable's --console).
  static bool& openAtStart();

  // Scene setting: false means no collection, no frame counting and no window.
  bool AllowDebugging = true;
  // Receiver of typed commands; its answer is not used.
  std::function<bool(const std::string&)> gmInstructionHandleCallback;

  // --- log ---
  void CollectLog(const std::string& message, const std::string& stackTrace, engine::LogLevel level);
  // Empties the list, zeroes the counts, drops the selection, whitens the button.
  void ClearLogs();
  const std::deque<LogData>& logInformations() const { return _logInformations; }
  int32_t infoLogCount() const { return _infoLogCount; }
  int32_t warningLogCount() const { return _warningLogCount; }
  int32_t errorLogCount() const { return _errorLogCount; }
  int32_t fatalLogCount() const { return _fatalLogCount; }
  int32_t currentLogIndex() const { return _currentLogIndex; }
  void SelectLog(int32_t index);

  // List filters, by type text ("Info", "Warning", "Error", "Fatal").
  void SetShown(const std::string& type, bool shown);
  bool IsShown(const std::string& type) const;
  // Indices of the entries the list shows, in list order.
  std::vector<int32_t> VisibleLogs() const;

  // --- frame rate ---
  // Counts one frame at `now` seconds of real time.
  void MeasureFrame(double now);
  int32_t fps() const { return _fps; }
  engine::Color fpsColor() const { return _fpsColor; }

  // --- layout ---
  void Expand();
  void Shrink();
  bool expansion() const { return _expansion; }
  const engine::Rect& windowRect() const { return _windowRect; }
  void OpenTab(DebugType type) { _debugType = type; }
  DebugType debugType() const { return _debugType; }

  // --- commands ---
  void SetCommandText(std::string text) { _currGmInstruction = std::move(text); }
  const std::string& commandText() const { return _currGmInstruction; }
  // Hands the box's text to the command hook (or logs that there is none) and empties the box.
  void SubmitInstruction();

  // The shared GUI sizes; applied every GUI pass, even with the console off.
  static void ApplySkin();

  void ReadSettings(engine::Settings& settings) override;
  void OnStart() override;
  void OnUpdate() override;
  void OnGui() override;
  void OnDestroy() override;

 private:
  // Backquote opens and closes; the back key closes an open console and is
  // not seen by the game that frame. Runs before any behaviour's update.
  void HandleKeys();
  void Draw();
  void DrawSmall();
  void DrawExpanded();
  void DrawConsoleTab();
  void DrawLines(const char* heading, const std::vector<std::string>& lines);
  // An information tab: its page's heading, lines and buttons (DebugPages.h).
  void DrawInfoTab(DebugType type);

  DebugType _debugType = DebugType::Console;
  std::deque<LogData> _logInformations;
  int32_t _currentLogIndex = -1;
  int32_t _infoLogCount = 0, _warningLogCount = 0, _errorLogCount = 0, _fatalLogCount = 0;
  bool _showInfoLog = true, _showWarningLog = true, _showErrorLog = true, _showFatalLog = true;
  bool _expansion = false;
  engine::Rect _windowRect{0, 0, 200, 100};
  int32_t _fps = 0;
  engine::Color _fpsColor = engine::Color::White();
  int32_t _frameNumber = 0;
  double _lastShowFPSTime = 0.0;
  std::string _currGmInstruction;
  bool _scrollToNewest = false;

  int _logListener = 0;
  int _keyCallback = 0;
  bool _listening = false;
  bool _enabledGui = false;
};

}  // namespace debug
