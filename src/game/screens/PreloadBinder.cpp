#include "game/screens/PreloadBinder.h"

#include "engine/Context.h"
#include "game/screens/UIBannerPlaceHolder.h"
#include "game/screens/UIImageSlideCom.h"

namespace UI::Preload {

using toolkit::BindMember;

namespace {
template <class T>
void Extend() {
  toolkit::ObjectFactory::SetPackageItemExtension(T::URL,
                                                  [] { return static_cast<toolkit::UIObject*>(toolkit::New<T>()); });
}

// The session's theme borders, dynamic backgrounds and the background shown.
struct ThemeListsState {
  std::vector<std::string> borders;
  std::vector<std::string> bgs;
  int curIdx = 0;
};
ThemeListsState& S() { return engine::Context::Current().Get<ThemeListsState>(); }
}  // namespace

std::vector<std::string>& UIChristmasThemeBorder::lstBorders() { return S().borders; }
std::vector<std::string>& UIDynamicBgCom::lstBgs() { return S().bgs; }
int& UIDynamicBgCom::curIdx() { return S().curIdx; }

void UIFullBannerRootFrame::ConstructFromResource() {
  comBannerHolder = BindMember<UIBannerPlaceHolder>(*this, "comBannerHolder", "UIFullBannerRootFrame");
}

void UIBtnRectBg::ConstructFromResource() {
  // Controllers are not child objects, so they are fetched with GetController instead of
  // BindMember.
  ctrlTheme = GetController("ctrlTheme");
  imgBg = BindMember<toolkit::UIImage>(*this, "imgBg", "UIBtnRectBg");
}

void UIPreloadFrame::ConstructFromResource() {
  gpTop = BindMember<toolkit::UIGraph>(*this, "gpTop", "UIPreloadFrame");
  gpBottom = BindMember<toolkit::UIGraph>(*this, "gpBottom", "UIPreloadFrame");
  gpMiddle = BindMember<toolkit::UIGraph>(*this, "gpMiddle", "UIPreloadFrame");
  lblTitle = BindMember<toolkit::UIText>(*this, "lblTitle", "UIPreloadFrame");
}

void UIBtnCubeBg::ConstructFromResource() {
  ctrlTheme = GetController("ctrlTheme");
  imgShadow = BindMember<toolkit::UIImage>(*this, "imgShadow", "UIBtnCubeBg");
  imgBg = BindMember<toolkit::UIImage>(*this, "imgBg", "UIBtnCubeBg");
}

void UIBtnCircleBg::ConstructFromResource() {
  ctrlTheme = GetController("ctrlTheme");
  imgShadow = BindMember<toolkit::UIImage>(*this, "imgShadow", "UIBtnCircleBg");
  imgBg = BindMember<toolkit::UIImage>(*this, "imgBg", "UIBtnCircleBg");
}

void UIBtnPopBg::ConstructFromResource() {
  ctrlTheme = GetController("ctrlTheme");
  imgBg = BindMember<toolkit::UIImage>(*this, "imgBg", "UIBtnPopBg");
}

void UIColorfulBgCom::ConstructFromResource() {
  // Bound as a UIGraph, while the button backgrounds bind a UIImage under the same name; the type
  // here has to agree with the member in the header.
  imgBg = BindMember<toolkit::UIGraph>(*this, "imgBg", "UIColorfulBgCom");
}

void UIPureStyleBgCom::ConstructFromResource() {
  ctrlTheme = GetController("ctrlTheme");
  ctrlItem = GetController("ctrlItem");
  // The child is itself a package component. It is created as a UIColorfulBgCom because BindAll
  // registers that class too.
  imgBg = BindMember<UIColorfulBgCom>(*this, "imgBg", "UIPureStyleBgCom");
}

void UIThemeSltItem::ConstructFromResource() {
  // This override replaces the button's own construction, so the base version is called
  // explicitly, before the extra members are looked up. The classes derived from UIButton here
  // need this call.
  toolkit::UIButton::ConstructFromResource();
  ctrlSelected = GetController("ctrlSelected");
  ctrlTheme = GetController("ctrlTheme");
}

void UIThemePickerCom::ConstructFromResource() {
  btnLast = BindMember<toolkit::UIComponent>(*this, "btnLast", "UIThemePickerCom");
  btnNext = BindMember<toolkit::UIComponent>(*this, "btnNext", "UIThemePickerCom");
  lstThemes = BindMember<toolkit::UIList>(*this, "lstThemes", "UIThemePickerCom");
}

void UINextBtn::ConstructFromResource() {
  toolkit::UIButton::ConstructFromResource();
  lblNext = BindMember<toolkit::UIText>(*this, "lblNext", "UINextBtn");
}

void UISettleFrame::ConstructFromResource() {
  // Depends on the UINextBtn registration; btnRetry below is an ordinary UIButton and needs none
  // from here.
  btnNext = BindMember<UINextBtn>(*this, "btnNext", "UISettleFrame");
  gpPosA = BindMember<toolkit::UIGraph>(*this, "gpPosA", "UISettleFrame");
  gpPosB = BindMember<toolkit::UIGraph>(*this, "gpPosB", "UISettleFrame");
  ctrlResult = GetController("ctrlResult");
  lblTitle = BindMember<toolkit::UIText>(*this, "lblTitle", "UISettleFrame");
  lblPlace = BindMember<toolkit::UIText>(*this, "lblPlace", "UISettleFrame");
  lblTime = BindMember<toolkit::UIText>(*this, "lblTime", "UISettleFrame");
  lblParts = BindMember<toolkit::UIText>(*this, "lblParts", "UISettleFrame");
  btnRetry = BindMember<toolkit::UIButton>(*this, "btnRetry", "UISettleFrame");
}

void UIFailFrame::ConstructFromResource() {
  lblTitle = BindMember<toolkit::UIText>(*this, "lblTitle", "UIFailFrame");
  ldrPart = BindMember<toolkit::UILoader>(*this, "ldrPart", "UIFailFrame");
  lblPart = BindMember<toolkit::UIText>(*this, "lblPart", "UIFailFrame");
  lblLesson = BindMember<toolkit::UIText>(*this, "lblLesson", "UIFailFrame");
  btnRetry = BindMember<toolkit::UIButton>(*this, "btnRetry", "UIFailFrame");
}

void UIGamingFrame::ConstructFromResource() {
  // GamingWindow selects pages of this controller by number, 1 on a tap and 2 for a fall, so the
  // page order in the package matters.
  ctrlState = GetController("ctrlState");
  lblLevel = BindMember<toolkit::UIText>(*this, "lblLevel", "UIGamingFrame");
  lblPlace = BindMember<toolkit::UIText>(*this, "lblPlace", "UIGamingFrame");
  gpTrack = BindMember<toolkit::UIGraph>(*this, "gpTrack", "UIGamingFrame");
}

void PreloadBinder::BindAll() {
  Extend<UIFullBannerRootFrame>();
  Extend<UIBannerPlaceHolder>();
  Extend<UIBtnRectBg>();
  Extend<UIPreloadFrame>();
  Extend<UIBtnCubeBg>();
  Extend<UIBtnCircleBg>();
  Extend<UIImageSlideCom>();
  Extend<UIBtnPopBg>();
  Extend<UIColorfulBgCom>();
  Extend<UIPureStyleBgCom>();
  Extend<UIThemeSltItem>();
  Extend<UIThemePickerCom>();
  Extend<UISettleFrame>();
  Extend<UINextBtn>();
  Extend<UIGamingFrame>();
  Extend<UIFailFrame>();
}

}  // namespace UI::Preload
