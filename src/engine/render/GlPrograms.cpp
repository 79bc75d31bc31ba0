// The GL renderer's programs: the scene's variants built from the shader
// files (embedded at build time, see cmake/EmbedFiles.cmake) with a shader's
// feature code, found per draw and made current with the frame's camera.

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/render/GlRendererImpl.h"
#include "engine/render/GlShaderSources.h"

namespace engine {

namespace {

// The scene program's sources for a variant: the version, the variant's
// switches, then the shader files (src/engine/render/shaders/, built into
// the program) with a shader's feature code between the fragment's pieces.
std::string SceneVertexSource(uint8_t variant, bool feature) {
  std::string src = "#version 300 es\n";
  if (variant & kSkinned) src += "#define SKINNED\n";
  if (variant & kLit) src += "#define LIT\n";
  if (feature) src += "#define FEATURE\n";
  src += shaders::kSceneVert;
  return src;
}

std::string SceneFragmentSource(const std::string& feature, uint8_t variant) {
  std::string src = "#version 300 es\n";
  if (variant & kLit) src += "#define LIT\n";
  if (variant & kTextured) src += "#define TEXTURED\n";
  if (variant & kColored) src += "#define COLORED\n";
  if (!feature.empty()) src += "#define FEATURE\n";
  src += shaders::kSceneHeadFrag;
  src += feature;
  src += shaders::kSceneMainFrag;
  return src;
}

GLuint CompileShader(GLenum type, const char* src, std::string* why) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (why) *why = fmt::format("shader does not compile: {}", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint LinkProgram(const char* vs, const char* fs, std::string* why) {
  GLuint v = CompileShader(GL_VERTEX_SHADER, vs, why);
  if (!v) return 0;
  GLuint f = CompileShader(GL_FRAGMENT_SHADER, fs, why);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (why) *why = fmt::format("shader does not link: {}", log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

bool BuildSceneProgram(SceneProgram& p, const std::string& feature, const std::vector<ShaderUniform>& uniforms,
                       uint8_t variant, std::string* why) {
  const std::string vs = SceneVertexSource(variant, !feature.empty()), fs = SceneFragmentSource(feature, variant);
  p.id = LinkProgram(vs.c_str(), fs.c_str(), why);
  p.variant = variant;
  p.feature = feature;
  p.frameSet = -1;
  p.lastMaterial = nullptr;
  p.lastSkin = nullptr;
  p.met = MetStates{};  // new code: the driver builds it afresh
  p.uniforms.clear();
  if (!p.id) return false;
  auto U = [&p](const char* n) { return glGetUniformLocation(p.id, n); };
  p.viewProj = U("uViewProj"), p.texST = U("uTexST");
  p.tex = U("uTex"), p.lightDir = U("uLightDir"), p.lightColor = U("uLightColor");
  p.ambient = U("uAmbient"), p.cameraPos = U("uCameraPos"), p.time = U("uTime");
  p.bones = U("uBones"), p.unweighted = U("uUnweighted");
  for (const ShaderUniform& u : uniforms)
    p.uniforms.emplace_back(U(u.property.c_str()), u.kind == ShaderUniform::Kind::Float);
  return true;
}

SceneProgram& GlRenderer::Impl::ProgramFor(const ShaderInfo* info, uint8_t variant) {
  if (info && info->featureGlsl.empty()) info = nullptr;
  SceneProgram* found = nullptr;
  for (auto& p : programs)
    if (p->info == info && p->variant == variant) {
      found = p.get();
      break;
    }
  if (!found) {
    programs.push_back(std::make_unique<SceneProgram>());
    found = programs.back().get();
    found->info = info;
    found->variant = variant;
  }
  SceneProgram& p = *found;
  if (p.frameChecked != frame) {
    p.frameChecked = frame;
    const std::string& code = info ? info->featureGlsl : p.feature;
    if ((!p.id && !p.failed) || p.feature != code) {
      // New, or registered again with other code.
      if (p.id) glDeleteProgram(p.id);
      if (current == &p) current = nullptr;
      p.id = 0;
      static const std::vector<ShaderUniform> kNone;
      p.why.clear();
      p.failed = !BuildSceneProgram(p, code, info ? info->uniforms : kNone, variant, &p.why);
      if (p.failed) {
        p.feature = code;  // reported once for this code
        if (info) Log::Error(fmt::format("Shader '{}': its feature is drawn without ({})", info->name, p.why));
      }
    }
  }
  if (p.failed) return info ? ProgramFor(nullptr, variant) : p;
  return p;
}

void GlRenderer::Impl::Use(SceneProgram& p, const DrawList& list) {
  if (current == &p) return;
  glUseProgram(p.id);
  current = &p;
  if (p.frameSet == frame) return;
  p.frameSet = frame;
  p.lastSkin = nullptr;  // the list's skins are this frame's
  const DrawCamera& cam = list.camera;
  const DrawLight& light = list.light;
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &cam.viewProj[0][0]);
  glUniform3f(p.lightDir, light.direction.x, light.direction.y, light.direction.z);
  glUniform3f(p.lightColor, light.color.x, light.color.y, light.color.z);
  glUniform3f(p.ambient, light.ambient.x, light.ambient.y, light.ambient.z);
  glUniform3f(p.cameraPos, cam.position.x, cam.position.y, cam.position.z);
  glUniform1f(p.time, list.time);
  glUniform1i(p.tex, 0);
}

}  // namespace engine
