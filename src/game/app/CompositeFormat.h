#pragma once
// Composite format strings with numbered placeholders, as the system's texts
// use them: "{0}", "{1,5}" (right-aligned in 5), "{0,-5}" (left-aligned),
// "{0:D2}" (a number with at least two digits). "{{" and "}}" stand for
// braces. Text arguments ignore format specifiers; numbers understand
// D/d, X/x, N/n, F/f with an optional precision and custom patterns of '0'
// and '#' (such as "00"). A malformed format string (a translated text with
// a typo) is refused with an error line "FormatComposite(): reason" and gives "".

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "game/app/DateTime.h"

namespace app {

using FormatArg = std::variant<int64_t, double, std::string>;

std::string FormatComposite(std::string_view format, std::initializer_list<FormatArg> args);

}  // namespace app
