#pragma once
// UI packages: XML files under assets/Resources/UI/ that describe components
// (children, controllers, transitions, gears, relations), buttons and images.
// Items are addressed by URL, "ui://" + package id + item id. The object
// factory maps item URLs to the classes that generated binders register, and
// the string source translates the texts of items built after it is set.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/UIObject.h"

namespace engine {
class Texture;
}

namespace toolkit {

class Package;
class UIComponent;

// A node of a package description, kept in plain form so no header needs the XML library.
struct ElementDesc {
  std::string tag;
  std::map<std::string, std::string> attrs;
  std::vector<ElementDesc> children;
  const std::string* Attr(const std::string& key) const;
  std::string Get(const std::string& key, const std::string& fallback = "") const;
  float GetFloat(const std::string& key, float fallback = 0) const;
};

enum class PackageItemType { Component, Button, Image };

class PackageItem {
 public:
  std::string id;
  std::string name;
  PackageItemType type = PackageItemType::Component;
  Package* owner = nullptr;
  ElementDesc desc;
  std::shared_ptr<engine::Texture> texture;  // images, loaded on first use
  std::string url() const;
};

class Package {
 public:
  const std::string& id() const { return _id; }
  const std::string& name() const { return _name; }
  const std::string& resourcePath() const { return _path; }
  const PackageItem* GetItem(const std::string& itemId) const;
  const PackageItem* GetItemByName(const std::string& itemName) const;
  const std::vector<std::unique_ptr<PackageItem>>& items() const { return _items; }

  // --- the package registry ---
  // Adds the package at a resource path ("UI/Preload"); the same package
  // twice is added once. Null (after an Error line) when the file is missing
  // or does not parse.
  static Package* AddPackage(const std::string& resourcePath);
  // The same from a package description already in memory (from a bundle);
  // `sourceName` names it in reports and as its path.
  static Package* AddPackageFromBytes(const std::string& bytes, const std::string& sourceName);
  static Package* GetByName(const std::string& name);
  static Package* GetById(const std::string& id);
  static void RemovePackage(const std::string& nameOrId);
  static void RemoveAllPackages();
  static std::vector<std::string> PackageNames();

  // --- items and objects ---
  static std::string GetItemURL(const std::string& packageName, const std::string& itemName);
  static const PackageItem* GetItemByURL(const std::string& url);
  // Builds a live object for an item (null when the item does not exist).
  static UIObject* CreateObject(const std::string& packageName, const std::string& itemName);
  static UIObject* CreateObjectFromURL(const std::string& url);

  // --- translations ---
  // XML "<resources><string name=\"<item id>-<element id>\">text</string>...</resources>".
  // Malformed XML is an Error line and leaves the previous source in place.
  static bool SetStringsSource(const std::string& xml);
  static const std::string* Translate(const std::string& itemId, const std::string& elementId);

 private:
  friend class PackageLoader;
  std::string _id, _name, _path;
  std::vector<std::unique_ptr<PackageItem>> _items;
};

// Maps item URLs to the classes that represent them.
class ObjectFactory {
 public:
  using Creator = std::function<UIObject*()>;
  static void SetPackageItemExtension(const std::string& url, Creator creator);
  static bool HasExtension(const std::string& url);
  // Used by packages: the registered creator for an item, or null.
  static const Creator* Find(const std::string& url);
};

// A texture resource for UI use (null when missing).
std::shared_ptr<engine::Texture> LoadUITexture(const std::string& resourcePath);
// The texture for an image source: an image item's URL ("ui://...") or a texture resource path.
std::shared_ptr<engine::Texture> ResolveUITexture(const std::string& src);

// Thrown when a generated class finds a member of the wrong class, or
// CreateInstance builds an item of another class.
class UICastError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Binding helper for generated classes: the named child as T, null when
// absent, UICastError when it is of another class.
template <class T>
T* BindMember(UIComponent& owner, const std::string& name, const char* ownerClass);
template <class T>
T* CreateInstanceOf(const std::string& packageName, const std::string& itemName, const char* className);

}  // namespace toolkit

#include "toolkit/UIComponent.h"
#include "toolkit/UIController.h"
#include "toolkit/UITransition.h"

namespace toolkit {
template <class T>
T* BindMember(UIComponent& owner, const std::string& name, const char* ownerClass) {
  UIObject* o = owner.GetChild(name);
  if (!o) return nullptr;
  T* t = dynamic_cast<T*>(o);
  if (!t) throw UICastError(std::string(ownerClass) + ": member \"" + name + "\" is of another class");
  return t;
}
template <class T>
T* CreateInstanceOf(const std::string& packageName, const std::string& itemName, const char* className) {
  UIObject* o = Package::CreateObject(packageName, itemName);
  if (!o) return nullptr;
  T* t = dynamic_cast<T*>(o);
  if (!t) {
    o->Dispose();
    throw UICastError(std::string(className) + "::CreateInstance(): item \"" + itemName + "\" is of another class");
  }
  return t;
}
}  // namespace toolkit
