// The text readers: translation tables, the bracket markup of rich text, the
// composite format and the date parser. Malformed input may be refused (the
// format and date readers throw FormatError) but never crash.

#include <cstdint>
#include <string>

#include "FuzzEngine.h"
#include "game/app/CompositeFormat.h"
#include "game/app/DateTime.h"
#include "game/app/TimeUtils.h"
#include "game/localisation/LangueModel.h"
#include "toolkit/UBBParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::SharedEngine();
  if (size == 0) return 0;
  // The first byte picks the reader, so one corpus feeds them all.
  const uint8_t which = data[0] % 4;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (which) {
    case 0:
      localisation::LangueModel::inst().ReadCodeText(text, "fuzz.xml");
      break;
    case 1:
      toolkit::UBBParser::inst().Parse(text);
      toolkit::UBBParser::inst().Parse(text, true);
      break;
    case 2:
      try {
        app::FormatComposite(text, {int64_t{-42}, 3.25, std::string("txt")});
      } catch (const app::FormatError&) {
      }
      break;
    default:
      try {
        app::TimeUtils::FromStrTimeDec(text);
      } catch (const app::FormatError&) {
      }
      break;
  }
  return 0;
}
