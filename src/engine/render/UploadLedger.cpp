#include "engine/render/UploadLedger.h"

#include <algorithm>

#include "engine/Font.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/Texture.h"

namespace engine {

namespace {

bool SameOwner(const std::weak_ptr<Mesh>& a, const std::shared_ptr<Mesh>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}
bool SameOwner(const std::weak_ptr<Texture>& a, const std::shared_ptr<Texture>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

bool SameShader(const ShaderInfo& a, const ShaderInfo& b) {
  if (a.name != b.name || a.renderQueue != b.renderQueue || a.transparent != b.transparent || a.lit != b.lit ||
      a.featureGlsl != b.featureGlsl || a.uniforms.size() != b.uniforms.size())
    return false;
  for (size_t i = 0; i < a.uniforms.size(); ++i)
    if (a.uniforms[i].property != b.uniforms[i].property || a.uniforms[i].kind != b.uniforms[i].kind) return false;
  return true;
}

bool Shows(const std::shared_ptr<Texture>& t) { return t && t->width() > 0 && t->height() > 0 && !t->pixels().empty(); }

// Upload slots are reused past the count, keeping their buffers' storage.
template <class T>
T& NextSlot(std::vector<T>& slots, size_t& count) {
  if (count == slots.size()) slots.emplace_back();
  return slots[count++];
}

}  // namespace

void UploadLedger::Prepare(DrawList& list) {
  ++_frame;
  list.prepared = true;
  list.looks.clear();
  list.lookUniforms.clear();
  list.shaders.clear();
  list.meshUploadCount = 0;
  list.textureUploadCount = 0;
  if (!list.warmDraws.empty())
    // A look may turn to any shader mid-race (a fade): each has its copy ready.
    Shader::ForEach([this](const ShaderInfo& live) {
      ShaderCopy& c = _shaders[&live];
      if (!c.copy || !SameShader(*c.copy, live)) c.copy = std::make_shared<const ShaderInfo>(live);
    });
  // Room for every shader and a look for every draw the level can have (see ExtractDrawList).
  if (list.shaders.capacity() < _shaders.size()) list.shaders.reserve(_shaders.size());
  if (list.looks.capacity() < list.meshes.capacity()) list.looks.reserve(list.meshes.capacity());
  const Mesh* last = nullptr;
  for (MeshDraw& d : list.meshes) {
    // Submeshes of one mesh follow each other often: one look-up serves them.
    if (d.mesh.get() != last) {
      last = d.mesh.get();
      SendMesh(list, d.mesh);
    }
    d.shader = d.shader ? ShaderFor(list, d.shader) : nullptr;
    d.look = d.material ? LookFor(list, *d.material, d.shader) : -1;
  }
  for (const std::shared_ptr<Mesh>& m : list.newMeshes) SendMesh(list, m);
  for (WarmDraw& w : list.warmDraws) {
    SendMesh(list, w.mesh);
    if (w.shader) w.shader = ShaderFor(list, w.shader);
    SendTexture(list, w.texture);
  }
  for (const UiBatch& b : list.uiBatches)
    if (b.image == UiImage::Texture) SendTexture(list, b.texture);
  SendGlyphs(list);
  // The upload slots past the count hold on to nothing but their storage.
  for (size_t i = list.meshUploadCount; i < list.meshUploads.size(); ++i) list.meshUploads[i].mesh.reset();
  for (size_t i = list.textureUploadCount; i < list.textureUploads.size(); ++i) list.textureUploads[i].texture.reset();
  if (_frame % 120 == 0) Prune();
}

const ShaderInfo* UploadLedger::ShaderFor(DrawList& list, const ShaderInfo* live) {
  ShaderCopy& c = _shaders[live];
  if (c.frame != _frame) {
    c.frame = _frame;
    // Registering a shader again changes it in place: the drawing side gets a
    // fresh copy then, while lists still drawn keep the one they hold.
    if (!c.copy || !SameShader(*c.copy, *live)) c.copy = std::make_shared<const ShaderInfo>(*live);
    list.shaders.push_back(c.copy);
  }
  return c.copy.get();
}

int UploadLedger::LookFor(DrawList& list, const Material& m, const ShaderInfo* shader) {
  Look& l = _looks[&m];
  if (l.frame == _frame && l.values.instanceId == m.instanceId() && l.values.version == m.version() &&
      l.shader == shader)
    return l.index;
  if (l.values.instanceId != m.instanceId() || l.values.version != m.version() || l.shader != shader) {
    l.values.material = &m;
    l.values.instanceId = m.instanceId();
    l.values.version = m.version();
    l.values.color = m.color();
    const Vector2 st = m.mainTextureScale(), off = m.mainTextureOffset();
    l.values.texST = Vector4(st.x, st.y, off.x, off.y);
    std::shared_ptr<Texture> tex = m.mainTexture();
    l.texture = Shows(tex) ? tex : nullptr;
    l.shader = shader;
    l.uniforms.clear();
    if (shader)
      for (const ShaderUniform& u : shader->uniforms) {
        if (u.kind == ShaderUniform::Kind::Float) {
          l.uniforms.emplace_back(m.GetFloat(u.property), 0, 0, 0);
        } else if (u.kind == ShaderUniform::Kind::Color) {
          const Color v = m.GetColor(u.property);
          l.uniforms.emplace_back(v.r, v.g, v.b, v.a);
        } else {
          l.uniforms.push_back(m.GetVector(u.property));
        }
      }
  }
  l.frame = _frame;
  l.index = static_cast<int>(list.looks.size());
  l.values.firstUniform = static_cast<uint32_t>(list.lookUniforms.size());
  l.values.uniformCount = static_cast<uint32_t>(l.uniforms.size());
  list.lookUniforms.insert(list.lookUniforms.end(), l.uniforms.begin(), l.uniforms.end());
  list.looks.push_back(l.values);
  // The material holds its texture while its version stands.
  DrawLook& look = list.looks.back();
  look.texture = l.texture.lock();
  // Pixels may change without the material's version moving.
  if (look.texture) SendTexture(list, look.texture);
  return l.index;
}

void UploadLedger::SendMesh(DrawList& list, const std::shared_ptr<Mesh>& mesh) {
  if (!mesh) return;
  SentMesh& s = _meshes[mesh.get()];
  if (s.version == mesh->version() && SameOwner(s.source, mesh)) return;
  s.source = mesh;
  s.version = mesh->version();
  MeshUpload& u = NextSlot(list.meshUploads, list.meshUploadCount);
  u.mesh = mesh;
  u.version = mesh->version();
  u.colored = !mesh->colors.empty();
  InterleaveVertices(*mesh, nullptr, nullptr, u.vertices);
  u.indices.clear();
  u.submeshes.clear();
  const uint32_t n = static_cast<uint32_t>(mesh->vertices.size());
  for (const auto& sm : mesh->submeshes) {
    const uint32_t first = static_cast<uint32_t>(u.indices.size());
    // Indices out of range would read past the buffer; such triangles are dropped.
    for (size_t i = 0; i + 2 < sm.size(); i += 3)
      if (sm[i] < n && sm[i + 1] < n && sm[i + 2] < n) u.indices.insert(u.indices.end(), {sm[i], sm[i + 1], sm[i + 2]});
    u.submeshes.emplace_back(first, static_cast<uint32_t>(u.indices.size()) - first);
  }
  // The bone indices and weights, for skinning while drawn. As on the CPU,
  // weights at or below zero do not count; an index past the bind poses
  // counts for nothing either, where the CPU would read outside its matrices.
  u.weights.clear();
  if (SkinnedWhileDrawn(*mesh)) {
    u.weights.resize(size_t{n} * 8);
    const int bones = static_cast<int>(mesh->bindposes.size());
    for (size_t i = 0; i < n; ++i) {
      const BoneWeight& bw = mesh->boneWeights[i];
      for (size_t k = 0; k < 4; ++k) {
        const int index = bw.boneIndex[k];
        const bool valid = index >= 0 && index < bones;
        u.weights[i * 8 + k] = valid ? static_cast<float>(index) : 0.0f;
        u.weights[i * 8 + 4 + k] = valid ? std::max(0.0f, bw.weight[k]) : 0.0f;
      }
    }
  }
  // The far stand-in goes up with it, so a mesh turning to it mid-race costs
  // no upload then.
  if (const std::shared_ptr<Mesh>* far = mesh->farMesh()) SendMesh(list, *far);
}

void UploadLedger::SendTexture(DrawList& list, const std::shared_ptr<Texture>& texture) {
  if (!Shows(texture)) return;
  SentTexture& s = _textures[texture.get()];
  if (s.version == texture->version() && SameOwner(s.source, texture)) return;
  s.source = texture;
  s.version = texture->version();
  // A free slot with room for the pixels goes first, so a texture sent
  // mid-race fills storage an earlier frame left rather than growing a slot.
  const size_t pixels = texture->pixels().size();
  for (size_t i = list.textureUploadCount; i < list.textureUploads.size(); ++i)
    if (list.textureUploads[i].pixels.capacity() >= pixels) {
      std::swap(list.textureUploads[i], list.textureUploads[list.textureUploadCount]);
      break;
    }
  TextureUpload& u = NextSlot(list.textureUploads, list.textureUploadCount);
  u.texture = texture;
  u.version = texture->version();
  u.width = texture->width();
  u.height = texture->height();
  u.linear = texture->filterMode == FilterMode::Bilinear;
  u.repeat = texture->wrapMode == WrapMode::Repeat;
  u.pixels.assign(texture->pixels().begin(), texture->pixels().end());
}

void UploadLedger::SendGlyphs(DrawList& list) {
  GlyphUpload& g = list.glyphUpload;
  g.pending = false;
  // Text laid out this frame may have grown the atlas.
  const GlyphAtlas* atlas = list.glyphs;
  if (!atlas || atlas->version() == _glyphVersion || atlas->coverage().empty()) return;
  _glyphVersion = atlas->version();
  g.pending = true;
  g.version = atlas->version();
  g.width = atlas->width();
  g.height = atlas->height();
  g.coverage.assign(atlas->coverage().begin(), atlas->coverage().end());
}

void UploadLedger::Prune() {
  std::erase_if(_meshes, [](const auto& kv) { return kv.second.source.expired(); });
  std::erase_if(_textures, [](const auto& kv) { return kv.second.source.expired(); });
  // Addresses are reused as materials come and go, so their entries mostly
  // serve again; a long run would keep every address seen, so the record
  // starts over when large. Shaders live as long as the process.
  if (_looks.size() > 4096) _looks.clear();
}

}  // namespace engine
