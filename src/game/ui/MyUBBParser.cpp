/*
 * Turns an opening br into a break and its closing tag into nothing.
 */
#include "game/ui/MyUBBParser.h"

namespace ui {

MyUBBParser::MyUBBParser() {
  handlers["br"] = [](const std::string& tagName, bool end, const std::string&) {
    return end ? std::string() : "<" + tagName + ">";
  };
}

}  // namespace ui
