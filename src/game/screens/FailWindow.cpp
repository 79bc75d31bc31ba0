#include "game/screens/FailWindow.h"

#include <algorithm>

#include "engine/Context.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "game/localisation/GameText.h"
#include "game/runner/VavuvirarudoManager.h"
#include "toolkit/UITransition.h"

namespace screens {

namespace {
// The session's open fail panel (null while none is).
struct FailWindowState {
  FailWindow* open = nullptr;
};
FailWindow*& Open() { return engine::Context::Current().Get<FailWindowState>().open; }
}  // namespace

FailWindow* FailWindow::inst() { return Open(); }

namespace {

// Source texts of the code-text tables (every language translates them).
constexpr const char* kTitle = "你掉下去了！";
constexpr const char* kNeeded = "你需要：{0}";
constexpr const char* kRetry = "重试本关";
constexpr const char* kGeneralLesson = "这一段需要合适的部位。";

// The parts a section can need to be crossed at all, with their name and lesson.
struct Lesson {
  body::MergePartName part;
  const char* name;
  const char* lesson;
};
constexpr Lesson kLessons[] = {
    {body::MergePartName::Eagle_Wings, "鹰之翼", "翅膀能带你飞过缺口。"},
};

std::string Replace(std::string pattern, const std::string& value) {
  if (const size_t at = pattern.find("{0}"); at != std::string::npos) pattern.replace(at, 3, value);
  return pattern;
}

}  // namespace

FailWindow::FailWindow(const ui::WindowArgs&) {
  useModal = true;
  modalAlpha = 0.35f;
  fitType = ui::FitScreen::FullScreen;
  playAudio = true;
  Open() = this;
}

FailWindow::Texts FailWindow::TextsFor(const std::vector<body::MergePartName>& needed) {
  using localisation::GameText;
  Texts t;
  t.title = GameText::_(kTitle);
  t.retry = GameText::_(kRetry);
  t.lesson = GameText::_(kGeneralLesson);
  if (needed.empty()) return t;
  const body::MergePartName part = needed.front();
  std::string name(body::PartNameText(part));
  t.icon = "Textures/Icons/" + name;
  std::replace(name.begin(), name.end(), '_', ' ');
  for (const Lesson& l : kLessons)
    if (l.part == part) {
      name = GameText::_(l.name);
      t.lesson = GameText::_(l.lesson);
    }
  t.part = Replace(GameText::_(kNeeded), name);
  return t;
}

void FailWindow::OnInit() {
  ui::WindowExtend::OnInit();
  if (!contentPane()) return;
  _uiPanel = dynamic_cast<UI::Preload::UIFailFrame*>(contentPane());
  VAVU_CHECK(_uiPanel, "FailWindow::OnInit(): the content is not a UIFailFrame");
  const runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst();
  static const std::vector<body::MergePartName> kNone;
  const Texts t = TextsFor(m ? m->lastRecord().needed : kNone);
  if (_uiPanel->lblTitle) _uiPanel->lblTitle->SetText(t.title);
  if (_uiPanel->lblPart) _uiPanel->lblPart->SetText(t.part);
  if (_uiPanel->lblLesson) _uiPanel->lblLesson->SetText(t.lesson);
  if (_uiPanel->ldrPart) {
    _uiPanel->ldrPart->SetUrl(t.icon);
    _uiPanel->ldrPart->SetVisible(!t.icon.empty());
  }
  if (_uiPanel->btnRetry) {
    if (auto* label = dynamic_cast<toolkit::UIText*>(_uiPanel->btnRetry->GetChild("lblRetry"))) label->SetText(t.retry);
    _uiPanel->btnRetry->onClick.Add([this](toolkit::EventContext&) { OnRetryClick(); });
  }
  if (toolkit::UITransition* show = _uiPanel->GetTransition("tlShow")) show->Play();
}

void FailWindow::OnUpdate() {
  ui::WindowExtend::OnUpdate();
  if (_uiPanel && isTopWindow() && engine::Input::GetButtonDown("Submit")) OnRetryClick();
}

void FailWindow::OnRetryClick() {
  // One retry per panel: a second press while it closes replays nothing more.
  if (_retried) return;
  _retried = true;
  // The panel stays over the old level until the new one is built, which closes it.
  if (runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst())
    m->RetryLevel();
  else
    Close();
}

void FailWindow::Dispose() {
  if (isDisposed()) return;
  if (Open() == this) Open() = nullptr;
  _uiPanel = nullptr;
  ui::WindowExtend::Dispose();
}

}  // namespace screens
