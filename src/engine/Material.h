#pragma once
// Looks of a renderer: a shader by name and its properties (textures with
// scale and offset, floats, ints, colours, vectors), keywords and the render
// queue. Materials loaded from files are shared; a renderer's material()
// makes a private copy on first ask (see Renderer).
//
// File: Materials/<Name>.json, e.g.
//   {"type":"Material","shader":"Toon","color":[1,0.8,0.2,1],"mainTexture":"Textures/Spots",
//    "mainTextureScale":[1,1],"mainTextureOffset":[0,0],"renderQueue":2000,"floats":{"_Glow":0.5},
//    "ints":{"_ZWrite":1},"colors":{"_EdgeColor":[1,0.5,0,1]},"vectors":{"_Wind":[1,0,0,0]},
//    "textures":{"_NoiseTex":"Textures/Noise"},"keywords":["DISSOLVE"]}

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Asset.h"
#include "engine/Math.h"

namespace engine {

class Texture;

// A material property a shader feature reads, passed to its code as a uniform
// of the same name: `uniform float <property>;` or `uniform vec4 <property>;`.
struct ShaderUniform {
  enum class Kind { Float, Color, Vector };
  std::string property;
  Kind kind = Kind::Float;
};

// What the drawing backend and the blit need to know about a shader by name.
struct ShaderInfo {
  ShaderInfo() = default;
  explicit ShaderInfo(std::string name_, int renderQueue_ = 2000, bool transparent_ = false, bool lit_ = true)
      : name(std::move(name_)), renderQueue(renderQueue_), transparent(transparent_), lit(lit_) {}

  std::string name;
  int renderQueue = 2000;
  bool transparent = false;  // alpha-blended, drawn back to front
  bool lit = true;
  // A look of its own on top of the shared (toon or unlit) shading: GLSL ES
  // 3.00 fragment code defining `vec3 ShadeFeature(vec3 rgb)`, which gets the
  // shaded colour and returns the one shown. It may read the inputs vWorld,
  // vNormal, vUv and vColor, the uniforms uTime (seconds), uCameraPos,
  // uLightDir, uLightColor, uAmbient and uColor, and the uniforms it declares
  // itself for `uniforms`. Empty: the shared shading alone.
  std::string featureGlsl;
  std::vector<ShaderUniform> uniforms;
};

class Shader {
 public:
  // Built in: "Toon" (lit, the default), "Unlit", "Transparent" (alpha-blended,
  // queue 3000). Content registers its own looks (the game's water, say) and
  // blit kernels register theirs; registering a name again replaces it.
  static const ShaderInfo* Find(std::string_view name);
  static void Register(ShaderInfo info);
  // Every shader registered, in name order.
  static void ForEach(const std::function<void(const ShaderInfo&)>& visit);
  static void RegisterBuiltIns();
};

struct TextureSlot {
  std::string name;
  std::shared_ptr<Texture> texture;
  Vector2 scale{1, 1};
  Vector2 offset{0, 0};
};

class Material final : public Asset {
 public:
  explicit Material(std::string shaderName = "Toon");
  // A copy of every property; the copy is a new object with its own identity.
  static std::shared_ptr<Material> Copy(const Material& source);
  void CopyPropertiesFrom(const Material& source);

  const std::string& shader() const { return _shader; }
  void SetShader(std::string name) { _shader = std::move(name); }
  const ShaderInfo* shaderInfo() const { return Shader::Find(_shader); }

  // --- the main colour and texture (properties "_Color" and "_MainTex") ---
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
  Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
  Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void SetMainTextureScale(Vector2 s) { SetTextureScale("_MainTex", s); }
  void SetMainTextureOffset(Vector2 o) { SetTextureOffset("_MainTex", o); }

  // --- properties by name; an absent property reads as zero (white for "_Color") ---
  bool HasProperty(std::string_view name) const;
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
  Vector2 GetTextureScale(std::string_view name) const;
  Vector2 GetTextureOffset(std::string_view name) const;
  void SetTextureScale(std::string_view name, Vector2 scale);
  void SetTextureOffset(std::string_view name, Vector2 offset);
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  int GetInt(std::string_view name) const;
  void SetInt(std::string_view name, int value);
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, const Color& value);
  Vector4 GetVector(std::string_view name) const;
  void SetVector(std::string_view name, const Vector4& value);
  const std::vector<TextureSlot>& textures() const { return _textures; }

  // --- keywords and queue ---
  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::vector<std::string>& keywords() const { return _keywords; }
  // The shader's queue unless set (-1 = from the shader).
  int renderQueue() const;
  void SetRenderQueue(int queue) { _renderQueue = queue; }

  // Bumped by every property change, so backends can cache uniforms.
  uint64_t version() const { return _version; }

  // Parses material JSON; problems are Error lines naming the file. Null when it does not parse.
  static std::shared_ptr<Material> FromText(const std::string& text, const std::string& fileName);

 private:
  TextureSlot* FindSlot(std::string_view name);
  const TextureSlot* FindSlot(std::string_view name) const;
  TextureSlot& Slot(std::string_view name);

  std::string _shader;
  std::vector<TextureSlot> _textures;
  std::vector<std::pair<std::string, float>> _floats;
  std::vector<std::pair<std::string, int>> _ints;
  std::vector<std::pair<std::string, Color>> _colors;
  std::vector<std::pair<std::string, Vector4>> _vectors;
  std::vector<std::string> _keywords;
  int _renderQueue = -1;
  uint64_t _version = 1;
};

}  // namespace engine
