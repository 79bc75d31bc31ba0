/*
 * Turns short text lines into the JSON text of an ad configuration document, so that tests can
 * state units, groups and scenes compactly. Doc cuts each line with Split at colons, then at
 * commas and slashes for nested lists, and converts the numeric parts. Fields are read by position
 * without a check, so each line must carry all of its parts.
 */
#include "AdFixture.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace ads_test {

namespace {
// An empty text gives no parts, and a trailing separator adds no empty one.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  for (std::string part; std::getline(ss, part, sep);) out.push_back(part);
  return out;
}
}  // namespace

std::string Doc(const std::vector<std::string>& units, const std::vector<std::string>& groups,
                const std::vector<std::string>& scenes, const std::string& extra) {
  // Extra top-level fields go in first, so units, groups and scenes given there are overwritten
  // below.
  nlohmann::json d = extra.empty() ? nlohmann::json::object() : nlohmann::json::parse(extra);
  d["units"] = nlohmann::json::array();
  for (auto& u : units) {
    auto f = Split(u, ':');
    d["units"].push_back({{"code", f[0]},
                          {"unit", "id-" + f[0]},
                          {"format", f[1]},
                          {"platform", f[2]},
                          {"weight", std::stoi(f[3])},
                          {"reqcd", std::stof(f[4])}});
  }
  d["groups"] = nlohmann::json::array();
  for (auto& g : groups) {
    auto f = Split(g, ':');
    nlohmann::json briefs = nlohmann::json::array();
    for (auto& u : Split(f[2], ',')) briefs.push_back({{"unit", u}, {"weight", 0}});
    d["groups"].push_back({{"code", f[0]}, {"cooldown", std::stoi(f[1])}, {"units", briefs}});
  }
  d["scenes"] = nlohmann::json::array();
  for (auto& s : scenes) {
    auto f = Split(s, ':');
    nlohmann::json briefs = nlohmann::json::array();
    for (auto& b : Split(f[1], ',')) {
      auto p = Split(b, '/');
      briefs.push_back({{"group", p[0]}, {"policy", std::stoi(p[1])}, {"weight", std::stoi(p[2])}});
    }
    d["scenes"].push_back({{"code", f[0]}, {"groups", briefs}});
  }
  return d.dump();
}

}  // namespace ads_test
