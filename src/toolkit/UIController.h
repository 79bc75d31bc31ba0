#pragma once
// A controller: a named set of pages of its component, one selected. Children
// with a display gear on it are shown only on their pages.

#include <string>
#include <vector>

#include "engine/Object.h"
#include "toolkit/Events.h"

namespace toolkit {

class UIComponent;

class UIController final : public engine::Object {
 public:
  UIController(UIComponent* owner, std::string name, std::vector<std::string> pageNames);

  int pageCount() const { return static_cast<int>(_pages.size()); }
  const std::vector<std::string>& pageNames() const { return _pages; }
  int selectedIndex() const { return _selected; }
  // Out-of-range indices are ignored; re-selecting the current page does nothing.
  void SetSelectedIndex(int index);
  const std::string& selectedPage() const;
  void SetSelectedPage(const std::string& page);
  int previousIndex() const { return _previous; }
  UIComponent* owner() const { return _owner; }

  EventListener onChanged{"onChanged"};

 private:
  UIComponent* _owner;
  std::vector<std::string> _pages;
  int _selected = 0;
  int _previous = -1;
};

}  // namespace toolkit
