#pragma once
// Registers the media and animation types (renderers, animators, the loaders
// for meshes, materials, textures, clips and controllers) and the animation
// system's frame phase. Called from RegisterEngineTypes for every new engine.

namespace engine {
void RegisterMediaTypes();
}  // namespace engine
