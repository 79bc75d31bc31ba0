#pragma once
// The generated classes of the UI package "Preload": one component class per
// package item, each with a class-level CreateInstance and its bound
// members, and the binder that maps the items' URLs to these classes.

#include "game/ui/WindowDefs.h"
#include "toolkit/Package.h"
#include "toolkit/UIText.h"
#include "toolkit/UIWidgets.h"

#include <string>
#include <vector>

namespace UI::Preload {

// A forward declaration is enough for a pointer member. The .cpp includes the full types, because
// Extend reads T::URL and constructs T.
class UIBannerPlaceHolder;
class UIImageSlideCom;

// Shared by the generated classes: the item's name and URL.
#define VAVU_PRELOAD_ITEM(Class, ItemName, Url) \
  static constexpr const char* URL = Url;       \
  static constexpr const char* ITEM = ItemName; \
  static Class* CreateInstance() { return toolkit::CreateInstanceOf<Class>("Preload", ItemName, #Class); }

class UIFullBannerRootFrame : public toolkit::UIComponent {
 public:
  // Expands to URL, ITEM and CreateInstance(). The #Class in the macro turns the first argument
  // into the string "UIFullBannerRootFrame", so that argument must be the exact name of the
  // enclosing class.
  VAVU_PRELOAD_ITEM(UIFullBannerRootFrame, "FullBannerRootFrame", "ui://q1gudxmw9a0l2whx")
  UIBannerPlaceHolder* comBannerHolder = nullptr;
  void ConstructFromResource() override;
};

// Has a theme controller and one image, with no shadow; UIBtnCubeBg and UIBtnCircleBg bind an
// imgShadow as well.
class UIBtnRectBg : public toolkit::UIComponent {
 public:
  VAVU_PRELOAD_ITEM(UIBtnRectBg, "BtnRectBg", "ui://q1gudxmw9euj2wic")
  toolkit::UIController* ctrlTheme = nullptr;
  toolkit::UIImage* imgBg = nullptr;
  void ConstructFromResource() override;
};

class UIPreloadFrame : public toolkit::UIComponent {
 public:
  VAVU_PRELOAD_ITEM(UIPreloadFrame, "PreloadFrame", "ui://q1gudxmwf75q1")
  toolkit::UIGraph* gpTop = nullptr;
  toolkit::UIGraph* gpBottom = nullptr;
  toolkit::UIGraph* gpMiddle = nullptr;
  toolkit::UIText* lblTitle = nullptr;
  void ConstructFromResource() override;
};

// Binds the same three names as UIBtnCircleBg. The two stay separate classes because a URL maps to
// one creator, and each item has its own URL.
class UIBtnCubeBg : public toolkit::UIComponent {
 public:
  VAVU_PRELOAD_ITEM(UIBtnCubeBg, "BtnCubeBg", "ui://q1gudxmwhbnhk")
  toolkit::UIController* ctrlTheme = nullptr;
  toolkit::UIImage* imgShadow = nullptr;
  toolkit::UIImage* imgBg = nullptr;
  void ConstructFromResource() override;
};

class UIBtnCircleBg : public toolkit::UIComponent {
 public:
  VAVU_PRELOAD_ITEM(UIBtnCircleBg, "BtnCircleBg", "ui://q1gudxmwhbnhm")
  toolkit::UIController* ctrlTheme = nullptr;
  toolkit::UIImage* imgShadow = nullptr;
  toolkit::UIImage* imgBg = nullptr;
  void ConstructFromResource() override;
};

class UIBtnPopBg : public toolkit::UIComponent {
 public:
  VAVU_PRELOAD_ITEM(UIBtnPopBg, "BtnPopBg", "ui://q1gudxmwj0hr2wis")
  toolkit::UIController* ctrlTheme = nullptr;
  toolkit::UIImage* imgBg = nullptr;
  void ConstructFromResource() override;
};

// Also used as a child of UIPureStyleBgCom, so a change to its members reaches that component too.
class UIColorfulBgCom : public toolkit::UIComponent {
 public:
  VAVU_PRELOAD_ITEM(UIColorfulBgCom, "ColorfulBgCom", "ui://q1gudxmwkrhc2wiu")
  toolkit::UIGraph* imgBg = nullptr;
  void ConstructFromResource() override;
};

class UIPureStyleBgCom : public toolkit::UIComponent {
 public:
  VAVU_PRELOAD_ITEM(UIPureStyleBgCom, "PureStyleBgCom", "ui://q1gudxmwq2lq2wfb")
  toolkit::UIController* ctrlTheme = nullptr;
  toolkit::UIController* ctrlItem = nullptr;
  // A whole component, not an image: the graph inside it is reached as imgBg->imgBg.
  UIColorfulBgCom* imgBg = nullptr;
  void ConstructFromResource() override;
};

// Derives from UIButton, so its ConstructFromResource has to run the button's version as well as
// its own lookups.
class UIThemeSltItem : public toolkit::UIButton {
 public:
  VAVU_PRELOAD_ITEM(UIThemeSltItem, "ThemeSltItem", "ui://q1gudxmwt4fs2wht")
  toolkit::UIController* ctrlSelected = nullptr;
  toolkit::UIController* ctrlTheme = nullptr;
  void ConstructFromResource() override;
};

class UIThemePickerCom : public toolkit::UIComponent {
 public:
  VAVU_PRELOAD_ITEM(UIThemePickerCom, "ThemePickerCom", "ui://q1gudxmwt4fs2whv")
  toolkit::UIComponent* btnLast = nullptr;
  // Typed as a plain component like btnLast, so UIButton members are not available through either
  // pointer.
  toolkit::UIComponent* btnNext = nullptr;
  toolkit::UIList* lstThemes = nullptr;
  void ConstructFromResource() override;
};

// Being a UIObject through UIButton, it can be handed to the race by the settleNextButton hook
// without the race knowing this class.
class UINextBtn : public toolkit::UIButton {
 public:
  VAVU_PRELOAD_ITEM(UINextBtn, "NextBtn", "ui://q1gudxmwwy4i2wja")
  toolkit::UIText* lblNext = nullptr;
  void ConstructFromResource() override;
};

// The settleNextShown hook reports this frame's own visibility, not that of btnNext, so hiding the
// button alone does not change the answer.
class UISettleFrame : public toolkit::UIComponent {
 public:
  VAVU_PRELOAD_ITEM(UISettleFrame, "SettleFrame", "ui://q1gudxmwwy4i2wj9")
  UINextBtn* btnNext = nullptr;
  toolkit::UIGraph* gpPosA = nullptr;
  toolkit::UIGraph* gpPosB = nullptr;
  // The race's outcome: page 0 a win, page 1 any other place (retry shown).
  toolkit::UIController* ctrlResult = nullptr;
  toolkit::UIText* lblTitle = nullptr;
  toolkit::UIText* lblPlace = nullptr;
  toolkit::UIText* lblTime = nullptr;
  toolkit::UIText* lblParts = nullptr;
  toolkit::UIButton* btnRetry = nullptr;
  void ConstructFromResource() override;
};

// The fail panel: shown once a fall has played out.
class UIFailFrame : public toolkit::UIComponent {
 public:
  VAVU_PRELOAD_ITEM(UIFailFrame, "FailFrame", "ui://q1gudxmwfail2wjc")
  toolkit::UIText* lblTitle = nullptr;
  // The icon and the name of the part the section needed.
  toolkit::UILoader* ldrPart = nullptr;
  toolkit::UIText* lblPart = nullptr;
  toolkit::UIText* lblLesson = nullptr;
  toolkit::UIButton* btnRetry = nullptr;
  void ConstructFromResource() override;
};

// GamingWindow::OnInit throws when its content exists but is not of this class, so the item must
// be registered before that window is built.
class UIGamingFrame : public toolkit::UIComponent {
 public:
  VAVU_PRELOAD_ITEM(UIGamingFrame, "GamingFrame", "ui://q1gudxmwwy4i2wje")
  toolkit::UIController* ctrlState = nullptr;
  // Its initial text serves as a pattern. For level 3, "Level {0}" becomes "Level 3" and is
  // written back here, so the placeholder is gone afterwards.
  toolkit::UIText* lblLevel = nullptr;
  // The player's place during the race, and the track bar the runner dots sit on.
  toolkit::UIText* lblPlace = nullptr;
  // GamingWindow reads its position and size to place the dots. With x 40, width 600, progress 0.5
  // and a 26-unit dot, the dot's x is 40 + 300 - 13 = 327.
  toolkit::UIGraph* gpTrack = nullptr;
  void ConstructFromResource() override;
};

// Plain holders of lists kept for the session; their updates have no effect in this game.
struct UIChristmasThemeBorder {
  static std::vector<std::string>& lstBorders();
  static void UpdateTheme(int idxTheme) { (void)idxTheme; }
};
struct UIDynamicBgCom {
  static std::vector<std::string>& lstBgs();
  static int& curIdx();
  static void UpdateBg() {}
};

class PreloadBinder {
 public:
  // Registers every item URL of the package with its component class.
  static void BindAll();
  // Pairs a name with the address of BindAll without calling it; registration happens when the
  // receiver calls the pointer.
  static ui::BinderType Type() { return {"PreloadBinder", &PreloadBinder::BindAll}; }
};

}  // namespace UI::Preload
