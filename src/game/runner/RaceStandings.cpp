#include "game/runner/RaceStandings.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numeric>

namespace runner {

bool RanksAhead(const RaceEntry& a, const RaceEntry& b) {
  // Group 0: arrived (by time); group 1: racing (by progress); group 2: fallen (by progress).
  auto group = [](const RaceEntry& e) { return e.finished ? 0 : e.fallen ? 2 : 1; };
  // Progress is negated so that a smaller key is better in every group: 80 covered gives -80 and
  // beats -60.
  auto key = [](const RaceEntry& e) { return e.finished ? e.finishTime : -e.progress; };
  if (group(a) != group(b)) return group(a) < group(b);
  return key(a) < key(b);
}

std::vector<int> RankRunners(const std::vector<RaceEntry>& entries) {
  auto ahead = [](const RaceEntry& a, const RaceEntry& b) { return RanksAhead(a, b); };
  std::vector<size_t> order(entries.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ahead(entries[a], entries[b]); });
  std::vector<int> places(entries.size(), 0);
  for (size_t i = 0; i < order.size(); ++i) {
    // In sorted order, a predecessor that is not ahead must be equal. Finish times 12, 10, 10 sort
    // as indices 1, 2, 0 and give the places 3, 1, 1.
    const bool tied = i > 0 && !ahead(entries[order[i - 1]], entries[order[i]]);
    places[order[i]] = tied ? places[order[i - 1]] : static_cast<int>(i) + 1;
  }
  return places;
}

std::string PlaceText(int place) {
  // The tens digit singles out the teens in any hundred: 111 gives 111th, but 121 gives 121st.
  const int tens = (place / 10) % 10;
  const int ones = place % 10;
  const char* suffix = "th";
  if (tens != 1 && ones == 1) suffix = "st";
  if (tens != 1 && ones == 2) suffix = "nd";
  if (tens != 1 && ones == 3) suffix = "rd";
  return std::to_string(place) + suffix;
}

std::string RaceRecord::ToJsonLine(unsigned seed) const {
  nlohmann::json parts_ = nlohmann::json::array();
  for (const PartTaken& p : parts)
    parts_.push_back({{"part", std::string(body::PartNameText(p.part))}, {"row", p.row}});
  nlohmann::json j = {
      {"level", level},
      {"seed", seed},
      {"outcome", finished ? "finished" : "fell"},
      {"place", finished ? nlohmann::json(place) : nlohmann::json(nullptr)},
      {"runners", runners},
      {"time", std::round(seconds * 100.0) / 100.0},
      {"parts", parts_},
      {"falls", playerFalls},
      {"aiFalls", aiFalls},
      {"margin", hasMargin ? nlohmann::json(std::round(margin * 100.0) / 100.0) : nlohmann::json(nullptr)},
      {"leadChanges", leadChanges}};
  if (!finished) {
    nlohmann::json needed_ = nlohmann::json::array();
    for (body::MergePartName n : needed) needed_.push_back(std::string(body::PartNameText(n)));
    j["needed"] = needed_;
  }
  return j.dump();
}

}  // namespace runner
