#include "game/ui/ScreenAdaptUtil.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include "engine/Application.h"
#include "engine/Context.h"
#include "toolkit/UIRoot.h"

namespace ui {

namespace {
// The session's platform calls (made on first use unless set), the cut-out
// width and stage aspect mode applied, and whether size changes are followed.
struct ScreenAdaptState {
  std::unique_ptr<ScreenAdaptNative> native;
  int cutoutSize = 0;
  int aspectMode = 0;
  bool listening = false;
};
ScreenAdaptState& S() { return engine::Context::Current().Get<ScreenAdaptState>(); }
std::unique_ptr<ScreenAdaptNative>& nativeSlot() { return S().native; }
// The platform's current activity; there is none on the desktop.
const void* CurrentActivity() { return nullptr; }
template <class F>
auto Ask(F f, decltype(f()) failed) {
  // A failing platform call counts as "no cut-out".
  try {
    return f();
  } catch (const std::exception&) {
    return failed;
  }
}
}  // namespace

ScreenAdaptNative& ScreenAdaptUtil::native() {
  // Setting a null native brings the default answers back at the next query.
  if (!nativeSlot()) nativeSlot() = std::make_unique<ScreenAdaptNative>();
  return *nativeSlot();
}

void ScreenAdaptUtil::SetNative(std::unique_ptr<ScreenAdaptNative> n) { nativeSlot() = std::move(n); }

int ScreenAdaptUtil::cutoutSize() { return S().cutoutSize; }
int ScreenAdaptUtil::stageAspectMode() { return S().aspectMode; }

ScreenAdaptUtil::ManufacturerType ScreenAdaptUtil::ManufacturerOf(const std::string& model) {
  std::string m = model;
  std::transform(m.begin(), m.end(), m.begin(), [](unsigned char c) { return std::toupper(c); });
  if (m == "N/A") return ManufacturerType::NONE;
  static const std::pair<const char*, ManufacturerType> order[] = {{"SAMSUNG", ManufacturerType::SAMSUNG},
                                                                   {"HUAWEI", ManufacturerType::HUAWEI},
                                                                   {"VIVO", ManufacturerType::VIVO},
                                                                   {"OPPO", ManufacturerType::OPPO},
                                                                   {"XIAOMI", ManufacturerType::XIAOMI}};
  // The name may stand anywhere in the model, and the first match in table order wins.
  for (auto& [name, type] : order)
    if (m.find(name) != std::string::npos) return type;
  return ManufacturerType::NONE;
}

ScreenAdaptUtil::ManufacturerType ScreenAdaptUtil::manufacturer() {
  return ManufacturerOf(engine::SystemInfo::deviceModel());
}

bool ScreenAdaptUtil::HasCutoutInScreen() {
  auto& n = native();
  const void* act = CurrentActivity();
  switch (manufacturer()) {
    case ManufacturerType::HUAWEI:
      return Ask([&] { return n.hasNotchInScreenAtHuawei(act); }, false);
    case ManufacturerType::XIAOMI:
      return Ask([&] { return n.hasNotchInScreenAtXiaomi(act); }, false);
    case ManufacturerType::OPPO:
      return Ask([&] { return n.hasNotchInScreenAtOppo(act); }, false);
    case ManufacturerType::VIVO:
      return Ask([&] { return n.hasNotchInScreenAtVivo(act); }, false);
    // The remaining makers have no query and count as having no cut-out.
    default:
      return false;
  }
}

int ScreenAdaptUtil::CutoutSize() {
  auto& n = native();
  const void* act = CurrentActivity();
  switch (manufacturer()) {
    case ManufacturerType::HUAWEI:
      return Ask([&] { return n.getNotchSizeAtHuawei(act); }, 0);
    case ManufacturerType::XIAOMI:
      return Ask([&] { return n.getNotchSizeAtXiaomi(act); }, 0);
    case ManufacturerType::OPPO:
      // Fixed size, no platform call: it does not tell whether a cut-out is there, which is
      // HasCutoutInScreen()'s answer.
      return 80;
    case ManufacturerType::VIVO:
      return 32;
    default:
      return 0;
  }
}

void ScreenAdaptUtil::AdaptCutoutScreen(int size) {
  S().cutoutSize = size;
  OnScreenSizeChange();
  if (!S().listening) {
    S().listening = true;
    toolkit::UIRoot::inst().onStageResized.Add([](toolkit::EventContext&) { OnScreenSizeChange(); });
  }
}

void ScreenAdaptUtil::OnScreenSizeChange() {
  toolkit::UIRoot& root = toolkit::UIRoot::inst();
  float s = root.contentScaleFactor();
  if (s <= 0) s = 1;
  float w = std::ceil((engine::Screen::width() - S().cutoutSize) / s);
  float h = std::ceil(engine::Screen::height() / s);
  root.SetSize(w, h);
  root.SetXY(static_cast<float>(S().cutoutSize), 0);
  root.SetScale(s, s);
}

void ScreenAdaptUtil::AdaptWidthAspect() {
  int h = engine::Screen::height();
  if (h > 0 && engine::Screen::width() / h >= 2) S().aspectMode = 1;
}

}  // namespace ui
