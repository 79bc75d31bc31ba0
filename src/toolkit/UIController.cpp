/*
 * Keeps one selected page out of a fixed list and, when the selection changes, updates the owner's
 * display gears before telling listeners.
 */
#include "toolkit/UIController.h"

#include "toolkit/UIComponent.h"

namespace toolkit {

UIController::UIController(UIComponent* owner, std::string n, std::vector<std::string> pageNames)
    : _owner(owner), _pages(std::move(pageNames)) {
  name = std::move(n);
  // With no pages the index stays at -1, since SetSelectedIndex then rejects every value.
  if (_pages.empty()) _selected = -1;
}

void UIController::SetSelectedIndex(int index) {
  if (index < 0 || index >= pageCount() || index == _selected) return;
  _previous = _selected;
  _selected = index;
  if (_owner) _owner->ApplyGears(this);
  onChanged.Call(nullptr);
}

const std::string& UIController::selectedPage() const {
  // Returned by reference when no page is selected, so it has to outlive the call.
  static const std::string none;
  return _selected >= 0 && _selected < pageCount() ? _pages[_selected] : none;
}

void UIController::SetSelectedPage(const std::string& page) {
  for (int i = 0; i < pageCount(); ++i)
    if (_pages[i] == page) return SetSelectedIndex(i);
}

}  // namespace toolkit
