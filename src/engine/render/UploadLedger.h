#pragma once
// The scene side of drawing on another thread. Before a DrawList is handed to
// the renderer, Prepare copies into it everything the drawing side would
// otherwise read from live objects: each material's values, a fixed copy of
// each shader's description, and the data of every mesh, texture and glyph
// atlas that changed since the last list this ledger prepared. The renderer
// applies those uploads in the order the lists were prepared, so the ledger's
// record of what was sent is what the GPU holds.
//
// Lists come back to the scene side only after they are drawn; the shared
// meshes and textures they hold therefore stay alive while they are read, and
// go (if the scene dropped them) on the scene's thread when the list is
// filled again.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Pmr.h"

namespace engine {

class UploadLedger {
 public:
  // On the thread that owns the scene, after ExtractDrawList.
  void Prepare(DrawList& list);

 private:
  struct SentMesh {
    std::weak_ptr<Mesh> source;
    uint64_t version = 0;
  };
  struct SentTexture {
    std::weak_ptr<Texture> source;
    uint64_t version = 0;
  };
  // A material's values as last read, reused while its version stands.
  struct Look {
    DrawLook values;                 // without the texture, which it only watches
    std::weak_ptr<Texture> texture;  // the main texture, when it shows
    std::vector<Vector4> uniforms;
    const ShaderInfo* shader = nullptr;  // the shader copy the uniforms were read for
    uint64_t frame = 0;                  // the last list that used it
    int index = -1;                      // its place in that list's looks
  };
  struct ShaderCopy {
    std::shared_ptr<const ShaderInfo> copy;
    uint64_t frame = 0;  // the last list that used it
  };

  const ShaderInfo* ShaderFor(DrawList& list, const ShaderInfo* live);
  int LookFor(DrawList& list, const Material& m, const ShaderInfo* shader);
  void SendMesh(DrawList& list, const std::shared_ptr<Mesh>& mesh);
  void SendTexture(DrawList& list, const std::shared_ptr<Texture>& texture);
  void SendGlyphs(DrawList& list);
  void Prune();

  // The records' entries come from a pool of their own: materials, meshes and
  // textures come and go through a race, and an entry made takes the place of
  // one gone instead of asking the heap.
  pmr::unsynchronized_pool_resource _pool;
  pmr::unordered_map<const Mesh*, SentMesh> _meshes{&_pool};
  pmr::unordered_map<const Texture*, SentTexture> _textures{&_pool};
  pmr::unordered_map<const Material*, Look> _looks{&_pool};
  pmr::unordered_map<const ShaderInfo*, ShaderCopy> _shaders{&_pool};
  uint32_t _glyphVersion = 0;  // 0: none sent
  uint64_t _frame = 0;
};

}  // namespace engine
