#pragma once
// Registers the ad layer's behaviours with the engine, so scene data can name them.

namespace Ad {

void RegisterAdTypes();

}  // namespace Ad
