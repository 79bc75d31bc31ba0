#pragma once
// Shared, read-only data loaded by resource path: data assets (buffs, styles,
// joint infos...), templates, text, and the engine's media types.

#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

class Settings;

class Asset : public Object {
 public:
  // The resource path it was loaded from ("" when made in code).
  const std::string& resourcePath() const { return _resourcePath; }
  void SetResourcePath(std::string path) { _resourcePath = std::move(path); }
  // Data assets read their fields by name, as components do.
  virtual void ReadSettings(Settings& settings) { (void)settings; }
  std::string TypeName() const;

 private:
  std::string _resourcePath;
};

// A text file of any kind: .txt, .json, .xml, .bytes.
class TextAsset final : public Asset {
 public:
  explicit TextAsset(std::string bytes) : _bytes(std::move(bytes)) {}
  const std::string& text() const { return _bytes; }
  const std::string& bytes() const { return _bytes; }

 private:
  std::string _bytes;
};

}  // namespace engine
