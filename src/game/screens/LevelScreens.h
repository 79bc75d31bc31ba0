#pragma once
// Hands the race the few facts it reads of the gaming and settlement screens
// (the drag offset, whether they exist, the next button), so the race never
// includes the screens above it.

namespace screens {

// Installs the hooks of runner::LevelWindows; called once per engine at start-up.
void InstallLevelScreens();

}  // namespace screens
