/*
 * Answers questions about a language code from fixed tables. A new language needs an entry in both
 * All and the names map, and a line in Code2Iso if its platform form differs from its code.
 */
#include "game/localisation/LangueDef.h"

#include <map>

#include "engine/Log.h"

namespace localisation {

const std::vector<std::string>& LangueCode::All() {
  static const std::vector<std::string> all{default_, en_US, zh_CN, zh_TW, pt, ru, ja, es, ko, id, de,
                                            ms,       th,    vi,    ar,    it, fr, tr, uk, pl, nl};
  return all;
}

std::string LangueCode::Code2Iso(const std::string& code) {
  // The code is not checked against All, so an unknown one also passes through unchanged.
  if (code == pt) return "pt_BR";
  if (code == es) return "es_ES";
  if (code == ja) return "ja_JP";
  if (code == ko) return "ko_KR";
  return code;
}

std::string LangueDef::GetLangueName(const std::string& langueCode) {
  // All lists 21 codes and this map 20, so asking for the name of each code in All logs one error,
  // for "default".
  static const std::map<std::string, std::string> names{
      {LangueCode::en_US, LangueName::en_US}, {LangueCode::zh_CN, LangueName::zh_CN},
      {LangueCode::zh_TW, LangueName::zh_TW}, {LangueCode::pt, LangueName::pt},
      {LangueCode::ru, LangueName::ru},       {LangueCode::ja, LangueName::ja},
      {LangueCode::es, LangueName::es},       {LangueCode::ko, LangueName::ko},
      {LangueCode::id, LangueName::id},       {LangueCode::de, LangueName::de},
      {LangueCode::ms, LangueName::ms},       {LangueCode::th, LangueName::th},
      {LangueCode::vi, LangueName::vi},       {LangueCode::ar, LangueName::ar},
      {LangueCode::it, LangueName::it},       {LangueCode::fr, LangueName::fr},
      {LangueCode::tr, LangueName::tr},       {LangueCode::uk, LangueName::uk},
      {LangueCode::pl, LangueName::pl},       {LangueCode::nl, LangueName::nl},
  };
  auto it = names.find(langueCode);
  // An unknown code is not added to the map, so the error is logged on each request for it.
  if (it != names.end()) return it->second;
  engine::Log::Error("@LangueDefine un handle langue name: " + langueCode);
  return "";
}

}  // namespace localisation
