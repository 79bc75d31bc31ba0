#pragma once
// Places of a race and the record of one finished or failed race. Places are
// worked out from plain facts about each runner so the ranking can be checked
// without a scene.

#include <string>
#include <vector>

#include "game/body/MergePartName.h"

namespace runner {

// What the ranking needs to know of one runner.
struct RaceEntry {
  bool finished = false;
  // Seconds from the start to the arrival; read only when finished.
  float finishTime = 0;
  bool fallen = false;
  // Distance covered along the track; orders the runners still out there.
  float progress = 0;
};

// The place (1 = first) of every entry, in the entries' order. Runners that
// arrived come first by their time; runners still racing follow by how far
// they got; fallen runners come last, also by how far they got. Equal times
// (or equal progress in the same group) share the better place, the next
// place being skipped (1, 1, 3).
std::vector<int> RankRunners(const std::vector<RaceEntry>& entries);
// Whether `a` ranks strictly ahead of `b` by the rules above. A runner's
// place is one more than the number of runners ahead of it.
bool RanksAhead(const RaceEntry& a, const RaceEntry& b);

// "1st", "2nd", "3rd", "4th" ... ("11th", "12th", "13th" included).
std::string PlaceText(int place);

struct PartTaken {
  body::MergePartName part = body::MergePartName::Human_Body;
  // The door row it came from, counted from 1 along the track.
  int row = 0;
};

// One race of the player, written when it ends: by arriving or by falling.
struct RaceRecord {
  int level = 0;
  bool finished = false;
  // 1 to the number of runners; 0 when the player fell.
  int place = 0;
  int runners = 0;
  // Seconds from the start tap to the arrival or the fall.
  float seconds = 0;
  std::vector<PartTaken> parts;
  int playerFalls = 0;
  int aiFalls = 0;
  // Seconds between the player and the nearest rival at the line: ahead of
  // the next finisher when the player won (0 for a shared first place),
  // behind the winner (negative) otherwise. Unknown after a fall, or when no
  // rival is left to finish.
  bool hasMargin = false;
  float margin = 0;
  // How often the lead passed from one runner to another before the player's arrival or fall.
  int leadChanges = 0;
  // After a fall: the parts that would have carried the player over (empty otherwise).
  std::vector<body::MergePartName> needed;

  // One JSON object on one line (no line break), for the race log.
  std::string ToJsonLine(unsigned seed) const;
};

}  // namespace runner
