#include "toolkit/Package.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <pugixml.hpp>
#include <sstream>

#include "engine/Asset.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Texture.h"
#include "toolkit/UIText.h"
#include "toolkit/UIWidgets.h"
#include "tween/Ease.h"

namespace toolkit {

using engine::Color;

namespace {

// The packages added, the item extensions by URL and the translated texts,
// in the engine's context.
struct Registry {
  std::vector<std::unique_ptr<Package>> packages;
  std::map<std::string, ObjectFactory::Creator> extensions;
  std::map<std::string, std::string> strings;  // "<item id>-<element id>" -> text
};
Registry& reg() { return engine::Context::Current().Get<Registry>(); }

// Limits on what one package may describe. Real packages stay far below
// them; a file past them is refused before anything recurses over it.
constexpr int kMaxElementDepth = 32;
// Counted over the whole package: AddPackageFromBytes passes one counter through all its items.
constexpr size_t kMaxElements = 100000;
// Objects one CreateObject call may build, nested items included.
constexpr size_t kMaxBuiltObjects = 20000;
// Compared with the number of items open at once in BuildBudget::building, so a chain of 16 nested
// items builds and a 17th is refused.
constexpr int kMaxItemNesting = 16;

bool ToDesc(const pugi::xml_node& node, ElementDesc& d, int depth, size_t& count, std::string* why) {
  if (depth > kMaxElementDepth) {
    if (why) *why = fmt::format("elements nest more than {} deep (at <{}>)", kMaxElementDepth, node.name());
    return false;
  }
  if (++count > kMaxElements) {
    if (why) *why = fmt::format("more than {} elements", kMaxElements);
    return false;
  }
  d.tag = node.name();
  for (auto a : node.attributes()) d.attrs[a.name()] = a.value();
  for (auto c : node.children())
    if (c.type() == pugi::node_element) {
      d.children.emplace_back();
      if (!ToDesc(c, d.children.back(), depth + 1, count, why)) return false;
    }
  return true;
}

// A whole number from an attribute, clamped to [lo, hi]; text that is no
// number gives `fallback`.
int ClampedInt(const std::string* text, int fallback, int lo, int hi) {
  if (!text) return fallback;
  const char* begin = text->c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  // NaN has to be caught here, since clamping would let it through and converting it to int is
  // undefined.
  if (end == begin || std::isnan(v)) return fallback;
  // Clamping happens in double, before the conversion, so "1e20" gives `hi` instead of
  // overflowing. Fractions are cut off: "2.9" becomes 2.
  return static_cast<int>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
}

// Reads RRGGBB or RRGGBBAA with an optional leading '#'; without the last pair alpha is 1.
// "#FF8000" gives 1, 128/255 (about 0.5), 0, 1. On failure `c` is left as it was, which GetColor
// uses to keep its fallback for malformed text.
bool ParseColorText(const std::string& s, Color& c) {
  std::string h = s;
  if (!h.empty() && h[0] == '#') h.erase(0, 1);
  if (h.size() != 6 && h.size() != 8) return false;
  // stoi throws on text that doesn't start with a hex digit and quietly stops at a bad second one,
  // so every character is checked first.
  for (char ch : h)
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
  auto byte = [&](size_t i) { return std::stoi(h.substr(i, 2), nullptr, 16) / 255.0f; };
  c = {byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : 1.0f};
  return true;
}

Color GetColor(const ElementDesc& d, const std::string& key, Color fallback) {
  Color c = fallback;
  if (auto* v = d.Attr(key)) ParseColorText(*v, c);
  return c;
}

// The fallback covers only a missing attribute. Any text other than "true" or "1", even an empty
// one, is false.
bool GetBool(const ElementDesc& d, const std::string& key, bool fallback) {
  auto* v = d.Attr(key);
  if (!v) return fallback;
  return *v == "true" || *v == "1";
}

// Splits at commas; a part that isn't a number counts as 0. A missing or empty attribute gives an
// empty list, so callers test the size before they index.
std::vector<float> GetFloats(const ElementDesc& d, const std::string& key) {
  std::vector<float> out;
  auto* v = d.Attr(key);
  if (!v) return out;
  std::stringstream ss(*v);
  std::string part;
  while (std::getline(ss, part, ',')) out.push_back(std::strtof(part.c_str(), nullptr));
  return out;
}

// Empty parts in the middle are kept, but a trailing separator adds none: "a,,b" gives three
// parts, "a," gives one, and empty text gives none.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  std::string part;
  while (std::getline(ss, part, sep)) out.push_back(part);
  return out;
}

// The curve a transition item names. A missing "ease" is the default curve;
// a name outside the tweening package's table is reported and also gets the
// default, so the transition still plays.
constexpr tween::Ease kDefaultEase = tween::Ease::OutQuad;
tween::Ease ParseEase(const ElementDesc& itemDesc, const PackageItem& owner) {
  const std::string* name = itemDesc.Attr("ease");
  if (!name) return kDefaultEase;
  if (auto ease = tween::EaseFromName(*name)) return *ease;
  engine::Log::Warning("@Package unknown ease \"" + *name + "\" in item " + owner.name + " of package " +
                       (owner.owner ? owner.owner->name() : std::string("?")) + ", using OutQuad");
  return kDefaultEase;
}

}  // namespace

// Null means the attribute is missing, which callers tell apart from one that is present but
// empty. The pointer refers into `attrs` and lasts only as long as that entry.
const std::string* ElementDesc::Attr(const std::string& key) const {
  auto it = attrs.find(key);
  return it == attrs.end() ? nullptr : &it->second;
}
std::string ElementDesc::Get(const std::string& key, const std::string& fallback) const {
  auto* v = Attr(key);
  return v ? *v : fallback;
}
float ElementDesc::GetFloat(const std::string& key, float fallback) const {
  auto* v = Attr(key);
  return v ? std::strtof(v->c_str(), nullptr) : fallback;
}

std::string PackageItem::url() const { return "ui://" + (owner ? owner->id() : std::string()) + id; }

// Ids aren't checked for duplicates on loading; the first item in file order wins.
const PackageItem* Package::GetItem(const std::string& itemId) const {
  for (auto& i : _items)
    if (i->id == itemId) return i.get();
  return nullptr;
}
const PackageItem* Package::GetItemByName(const std::string& itemName) const {
  for (auto& i : _items)
    if (i->name == itemName) return i.get();
  return nullptr;
}

// What one build has used, so that items including each other cannot make it
// endless or exponential.
struct BuildBudget {
  std::vector<const PackageItem*> building;  // items being built, outermost first
  size_t objects = 0;
  bool exhausted = false;  // reported once
};

// Builds live objects from package descriptions.
class PackageLoader {
 public:
  static UIObject* Build(const PackageItem& item, BuildBudget& budget);
  static void BuildChildren(UIComponent& comp, const PackageItem& item, BuildBudget& budget);
  static UIObject* BuildElement(const ElementDesc& e, const PackageItem& owner, BuildBudget& budget);
  static bool Spend(BuildBudget& budget, const PackageItem& where);
  static void ApplyCommon(UIObject& obj, const ElementDesc& e);
};

// The registry is searched before the file is read, so asking for a loaded package again costs no
// file access.
Package* Package::AddPackage(const std::string& resourcePath) {
  for (auto& p : reg().packages)
    if (p->_path == resourcePath) return p.get();
  std::string bytes;
  if (!engine::Resources::ReadFile(resourcePath, {".xml"}, bytes)) {
    engine::Log::Error("@Package can't find package " + resourcePath);
    return nullptr;
  }
  return AddPackageFromBytes(bytes, resourcePath);
}

Package* Package::AddPackageFromBytes(const std::string& bytes, const std::string& resourcePath) {
  for (auto& p : reg().packages)
    if (p->_path == resourcePath) return p.get();
  pugi::xml_document doc;
  auto res = doc.load_buffer(bytes.data(), bytes.size());
  pugi::xml_node root = doc.child("package");
  if (!res || !root || std::string(root.attribute("id").value()).empty()) {
    engine::Log::Error("@Package can't parse package " + resourcePath + ": " +
                       (res ? std::string("no <package id=...> element") : std::string(res.description())));
    return nullptr;
  }
  auto pkg = std::make_unique<Package>();
  pkg->_id = root.attribute("id").value();
  pkg->_name = root.attribute("name").value();
  pkg->_path = resourcePath;
  if (pkg->_name.empty()) pkg->_name = resourcePath.substr(resourcePath.find_last_of('/') + 1);
  size_t elementCount = 0;
  for (auto node : root.children()) {
    if (node.type() != pugi::node_element) continue;
    std::string tag = node.name();
    auto item = std::make_unique<PackageItem>();
    item->id = node.attribute("id").value();
    item->name = node.attribute("name").value();
    item->owner = pkg.get();
    std::string why;
    if (!ToDesc(node, item->desc, 0, elementCount, &why)) {
      engine::Log::Error("@Package can't parse package " + resourcePath + ": " + why);
      return nullptr;
    }
    if (tag == "component")
      item->type = PackageItemType::Component;
    else if (tag == "button")
      item->type = PackageItemType::Button;
    else if (tag == "image")
      item->type = PackageItemType::Image;
    else
      continue;
    if (item->id.empty()) continue;
    pkg->_items.push_back(std::move(item));
  }
  reg().packages.push_back(std::move(pkg));
  return reg().packages.back().get();
}

Package* Package::GetByName(const std::string& name) {
  for (auto& p : reg().packages)
    if (p->_name == name) return p.get();
  return nullptr;
}
Package* Package::GetById(const std::string& id) {
  for (auto& p : reg().packages)
    if (p->_id == id) return p.get();
  return nullptr;
}
// Removes every package whose name or id matches, not just the first. The items go with it, so
// item pointers obtained earlier become invalid.
void Package::RemovePackage(const std::string& nameOrId) {
  std::erase_if(reg().packages,
                [&](const std::unique_ptr<Package>& p) { return p->_name == nameOrId || p->_id == nameOrId; });
}
void Package::RemoveAllPackages() { reg().packages.clear(); }
std::vector<std::string> Package::PackageNames() {
  std::vector<std::string> out;
  for (auto& p : reg().packages) out.push_back(p->_name);
  return out;
}

std::string Package::GetItemURL(const std::string& packageName, const std::string& itemName) {
  Package* p = GetByName(packageName);
  if (!p) return {};
  const PackageItem* i = p->GetItemByName(itemName);
  return i ? i->url() : std::string();
}

const PackageItem* Package::GetItemByURL(const std::string& url) {
  if (url.rfind("ui://", 0) != 0) return nullptr;
  std::string rest = url.substr(5);
  for (auto& p : reg().packages)
    if (rest.size() > p->_id.size() && rest.compare(0, p->_id.size(), p->_id) == 0)
      if (const PackageItem* i = p->GetItem(rest.substr(p->_id.size()))) return i;
  return nullptr;
}

UIObject* Package::CreateObject(const std::string& packageName, const std::string& itemName) {
  Package* p = GetByName(packageName);
  const PackageItem* i = p ? p->GetItemByName(itemName) : nullptr;
  VAVU_CHECK_AT(Warning, i, "@Package no item " + itemName + " in package " + packageName, nullptr);
  BuildBudget budget;
  return PackageLoader::Build(*i, budget);
}

UIObject* Package::CreateObjectFromURL(const std::string& url) {
  const PackageItem* i = GetItemByURL(url);
  BuildBudget budget;
  return i ? PackageLoader::Build(*i, budget) : nullptr;
}

bool Package::SetStringsSource(const std::string& xml) {
  pugi::xml_document doc;
  auto res = doc.load_buffer(xml.data(), xml.size());
  if (!res || !doc.child("resources")) {
    engine::Log::Error(std::string("@Package string source does not parse: ") +
                       (res ? "no <resources> element" : res.description()));
    return false;
  }
  // Filled on the side and then swapped in whole: the new source replaces the old one and isn't
  // merged with it. For a repeated name the last entry wins.
  std::map<std::string, std::string> table;
  for (auto s : doc.child("resources").children("string")) table[s.attribute("name").value()] = s.text().get();
  reg().strings = std::move(table);
  return true;
}

const std::string* Package::Translate(const std::string& itemId, const std::string& elementId) {
  auto it = reg().strings.find(itemId + "-" + elementId);
  return it == reg().strings.end() ? nullptr : &it->second;
}

void ObjectFactory::SetPackageItemExtension(const std::string& url, Creator creator) {
  reg().extensions[url] = std::move(creator);
}
bool ObjectFactory::HasExtension(const std::string& url) { return reg().extensions.count(url) > 0; }
const ObjectFactory::Creator* ObjectFactory::Find(const std::string& url) {
  auto it = reg().extensions.find(url);
  return it == reg().extensions.end() ? nullptr : &it->second;
}

// Sets the attributes shared by all element kinds. Pairs are applied only with exactly two
// numbers, so "size" of "100" is ignored. For a placed item this runs after Build and overrides
// what the item set, including its name and, if given, its size.
void PackageLoader::ApplyCommon(UIObject& obj, const ElementDesc& e) {
  obj.id = e.Get("id");
  obj.name = e.Get("name", obj.id);
  auto xy = GetFloats(e, "xy");
  if (xy.size() == 2) obj.SetXY(xy[0], xy[1]);
  auto size = GetFloats(e, "size");
  if (size.size() == 2) obj.SetSize(size[0], size[1]);
  auto pivot = GetFloats(e, "pivot");
  if (pivot.size() == 2) obj.SetPivot(pivot[0], pivot[1]);
  auto scale = GetFloats(e, "scale");
  if (scale.size() == 2) obj.SetScale(scale[0], scale[1]);
  obj.SetAlpha(e.GetFloat("alpha", 1));
  obj.SetVisible(GetBool(e, "visible", true));
  // Unlike alpha and visibility, this is set only when the attribute is present, so a class keeps
  // its own default.
  if (e.Attr("touchable")) obj.SetTouchable(GetBool(e, "touchable", true));
}

// Charges one object to the build and returns false once the limit is reached. The count is taken
// before the element is made, so elements that then yield nothing are charged too. Callers skip
// the refused element and carry on, which leaves a partial tree instead of failing the build.
bool PackageLoader::Spend(BuildBudget& budget, const PackageItem& where) {
  if (budget.objects >= kMaxBuiltObjects) {
    if (!budget.exhausted)
      engine::Log::Error(
          fmt::format("@Package building {} passes {} objects; the rest is left out", where.name, kMaxBuiltObjects));
    budget.exhausted = true;
    return false;
  }
  ++budget.objects;
  return true;
}

// Makes the object for one element in two stages: the tag picks the class and its own settings,
// then the common attributes and the type-dependent ones are applied to the result. Null means the
// element is left out, as for an unknown tag, a missing item or a spent budget. `owner` is the
// item whose description holds the element; its package completes short ids.
UIObject* PackageLoader::BuildElement(const ElementDesc& e, const PackageItem& owner, BuildBudget& budget) {
  if (!Spend(budget, owner)) return nullptr;
  UIObject* obj = nullptr;
  if (e.tag == "graph") {
    auto* g = New<UIGraph>();
    std::string shape = e.Get("shape", "rect");
    g->shape = shape == "ellipse" ? GraphShape::Ellipse : shape == "empty" ? GraphShape::Empty : GraphShape::Rect;
    g->fillColor = GetColor(e, "fillColor", Color::White());
    g->lineColor = GetColor(e, "lineColor", Color::Black());
    g->lineSize = e.GetFloat("lineSize", 0);
    obj = g;
  } else if (e.tag == "text") {
    auto* t = New<UIText>();
    t->style.size = e.GetFloat("fontSize", 24);
    t->style.color = GetColor(e, "color", Color::Black());
    t->style.bold = GetBool(e, "bold", false);
    t->style.font = e.Get("font");
    t->ubbEnabled = GetBool(e, "ubb", false);
    std::string as = e.Get("autoSize", "both");
    t->autoSize = as == "none"     ? AutoSizeType::None
                  : as == "height" ? AutoSizeType::Height
                  : as == "shrink" ? AutoSizeType::Shrink
                                   : AutoSizeType::Both;
    std::string al = e.Get("align", "left");
    t->align = al == "center" ? AlignType::Center : al == "right" ? AlignType::Right : AlignType::Left;
    std::string va = e.Get("valign", "top");
    t->verticalAlign = va == "middle"   ? VertAlignType::Middle
                       : va == "bottom" ? VertAlignType::Bottom
                                        : VertAlignType::Top;
    obj = t;
  } else if (e.tag == "image") {
    auto* img = New<UIImage>();
    img->color = GetColor(e, "color", Color::White());
    if (auto* src = e.Attr("src")) {
      std::string url = src->rfind("ui://", 0) == 0 ? *src : "ui://" + owner.owner->id() + *src;
      if (const PackageItem* pi = Package::GetItemByURL(url); pi && pi->type == PackageItemType::Image) {
        auto* mutableItem = const_cast<PackageItem*>(pi);
        // The texture is cached on the item, so later images of it share one texture. Lookups
        // return const items, hence the cast for this lazy fill.
        if (!mutableItem->texture && pi->desc.Attr("file")) mutableItem->texture = LoadUITexture(pi->desc.Get("file"));
        img->texture = pi->texture;
        if (!pi->desc.Attr("color")) {
        } else {
          // The image item's colour wins over the element's, which remains only if the item's text
          // is malformed.
          img->color = GetColor(pi->desc, "color", img->color);
        }
      }
    }
    obj = img;
  } else if (e.tag == "loader") {
    auto* l = New<UILoader>();
    std::string fill = e.Get("fill", "scale");
    l->fill = fill == "none" ? LoaderFill::None : fill == "free" ? LoaderFill::ScaleFree : LoaderFill::Scale;
    obj = l;
  } else if (e.tag == "list") {
    auto* l = New<UIList>();
    l->defaultItem = e.Get("defaultItem");
    // Completes a short id as for images; an empty default item must stay empty and not turn into
    // a bare package prefix.
    if (!l->defaultItem.empty() && l->defaultItem.rfind("ui://", 0) != 0)
      l->defaultItem = "ui://" + owner.owner->id() + l->defaultItem;
    l->lineGap = e.GetFloat("lineGap", 0);
    l->layout = e.Get("layout") == "row" ? ListLayout::SingleRow : ListLayout::SingleColumn;
    obj = l;
  } else if (e.tag == "item") {
    std::string src = e.Get("src");
    std::string url = src.rfind("ui://", 0) == 0 ? src : "ui://" + owner.owner->id() + src;
    const PackageItem* pi = Package::GetItemByURL(url);
    if (!pi) {
      engine::Log::Warning("@Package missing item " + url + " in " + owner.name);
      return nullptr;
    }
    // Passing the same budget on is what lets Build see the items already open and keeps one
    // object count for the whole tree.
    obj = Build(*pi, budget);
  } else {
    return nullptr;
  }
  if (!obj) return nullptr;
  ApplyCommon(*obj, e);
  // The checks from here on go by the object's class and not the tag, because an "item" element
  // can yield a button or whatever a registered creator returns.
  if (auto* t = dynamic_cast<UIText*>(obj)) {
    t->sourceText = e.Get("text");
    // Needs the id set by ApplyCommon. Text "n3" in item "c1" is looked up as "c1-n3"; without a
    // translation the text from the package is shown.
    const std::string* tr = Package::Translate(owner.id, t->id);
    t->SetText(tr ? *tr : t->sourceText);
  }
  if (auto* l = dynamic_cast<UILoader*>(obj)) {
    std::string url = e.Get("url");
    if (!url.empty() && url.rfind("ui://", 0) != 0 && url.find('/') == std::string::npos)
      url = "ui://" + owner.owner->id() + url;
    l->SetUrl(url);
  }
  if (auto* b = dynamic_cast<UIButton*>(obj)) {
    // Overrides the title for this placement only; without the attribute the button is left as
    // built.
    if (auto* title = e.Attr("title")) b->SetTitle(*title);
  }
  return obj;
}

// Works in three passes: controllers first, because the gears of children look them up by name,
// then children in file order, then transitions. An element may therefore refer to a controller
// written after it.
void PackageLoader::BuildChildren(UIComponent& comp, const PackageItem& item, BuildBudget& budget) {
  const ElementDesc& d = item.desc;
  for (auto& c : d.children)
    if (c.tag == "controller") {
      auto* ctrl = comp.AddController(c.Get("name"), Split(c.Get("pages"), ','));
      // -1 is allowed as an index. With three pages, "9" selects page 2 and text that isn't a
      // number selects page 0.
      ctrl->SetSelectedIndex(ClampedInt(c.Attr("selected"), 0, -1, static_cast<int>(ctrl->pageCount()) - 1));
    }
  for (auto& c : d.children) {
    if (c.tag == "controller" || c.tag == "transition") continue;
    UIObject* child = BuildElement(c, item, budget);
    if (!child) continue;
    comp.AddChild(child);
    if (auto* gear = c.Attr("gear")) {
      // "ctrlState:0,2" shows the child on pages 0 and 2 of ctrlState.
      auto parts = Split(*gear, ':');
      // A gear without exactly one ':' between two parts, or one naming an unknown controller, is
      // ignored and the child is added without it.
      if (parts.size() == 2)
        if (UIController* ctrl = comp.GetController(parts[0])) {
          std::vector<int> pages;
          // A page that isn't a number becomes -1 instead of 0, so a typo doesn't tie the child to
          // the first page.
          for (auto& p : Split(parts[1], ',')) pages.push_back(ClampedInt(&p, -1, -1, 1 << 16));
          comp.SetDisplayGear(child, ctrl, pages);
        }
    }
    if (auto* rel = c.Attr("relation")) {
      for (auto& r : Split(*rel, ',')) {
        RelationType type = r == "size"     ? RelationType::Size
                            : r == "width"  ? RelationType::Width
                            : r == "height" ? RelationType::Height
                            : r == "center" ? RelationType::CenterCenter
                                            : RelationType::MiddleMiddle;
        // The chain above maps unknown words to MiddleMiddle, so this test is what keeps them from
        // adding a relation. "width,height" adds two.
        if (r == "size" || r == "width" || r == "height" || r == "center" || r == "middle")
          child->AddRelation(&comp, type);
      }
    }
  }
  for (auto& c : d.children) {
    if (c.tag != "transition") continue;
    auto t = std::make_unique<UITransition>(&comp, c.Get("name"));
    // Every child element counts as an item here, whatever its tag.
    for (auto& i : c.children) {
      TransitionItem ti;
      ti.targetId = i.Get("target");
      std::string a = i.Get("action", "alpha");
      ti.action = a == "xy"        ? TransitionAction::XY
                  : a == "scale"   ? TransitionAction::Scale
                  : a == "visible" ? TransitionAction::Visible
                                   : TransitionAction::Alpha;
      ti.time = i.GetFloat("time", 0);
      ti.duration = i.GetFloat("duration", 0);
      auto s = GetFloats(i, "start"), en = GetFloats(i, "end");
      // A single number fills both components, so "0.5" becomes {0.5, 0.5}, which suits one-value
      // actions like alpha and uniform scales. A missing attribute keeps the TransitionItem's
      // default.
      if (!s.empty()) ti.start = {s[0], s.size() > 1 ? s[1] : s[0]};
      if (!en.empty()) ti.end = {en[0], en.size() > 1 ? en[1] : en[0]};
      ti.ease = ParseEase(i, item);
      t->items.push_back(ti);
    }
    comp.AddTransition(std::move(t));
  }
}

// Makes the root object of an item and, unless it's an image, its whole subtree. The result is
// null when the item is already being built further out or the nesting limit is reached;
// BuildElement then leaves that element out and the outer build continues.
UIObject* PackageLoader::Build(const PackageItem& item, BuildBudget& budget) {
  // Items that contain themselves would never end.
  if (std::find(budget.building.begin(), budget.building.end(), &item) != budget.building.end()) {
    engine::Log::Error("@Package item " + item.name + " includes itself");
    return nullptr;
  }
  if (static_cast<int>(budget.building.size()) >= kMaxItemNesting) {
    engine::Log::Error("@Package item nesting too deep at " + item.name);
    return nullptr;
  }
  // Images have no subtree to build, so they return before the item is put on the building stack.
  if (item.type == PackageItemType::Image) {
    auto* img = New<UIImage>();
    auto& mutableItem = const_cast<PackageItem&>(item);
    if (!mutableItem.texture && item.desc.Attr("file")) mutableItem.texture = LoadUITexture(item.desc.Get("file"));
    img->texture = item.texture;
    img->color = GetColor(item.desc, "color", Color::White());
    auto size = GetFloats(item.desc, "size");
    if (size.size() == 2) img->SetSize(size[0], size[1]);
    img->_packageItem = &item;
    return img;
  }
  UIObject* obj = nullptr;
  // A creator registered for this URL takes precedence; if there is none, or it returns null, the
  // class follows the item type.
  if (const auto* creator = ObjectFactory::Find(item.url())) obj = (*creator)();
  if (!obj) obj = item.type == PackageItemType::Button ? static_cast<UIObject*>(New<UIButton>()) : New<UIComponent>();
  auto* comp = dynamic_cast<UIComponent*>(obj);
  // An object that isn't a component can't take children, so it's returned without the item's
  // settings.
  if (!comp) return obj;
  obj->_packageItem = &item;
  obj->name = item.name;
  auto size = GetFloats(item.desc, "size");
  if (size.size() == 2) comp->SetSize(size[0], size[1]);
  // Buttons are opaque unless the item says otherwise; other components are not.
  comp->opaque = GetBool(item.desc, "opaque", item.type == PackageItemType::Button);
  comp->clipChildren = GetBool(item.desc, "clip", false);
  // The item is on the stack only while its children are built. That catches an item inside itself
  // but lets the same item appear several times side by side.
  budget.building.push_back(&item);
  BuildChildren(*comp, item, budget);
  budget.building.pop_back();
  if (auto* b = dynamic_cast<UIButton*>(comp)) {
    std::string mode = item.desc.Get("mode", "common");
    b->mode = mode == "check" ? ButtonMode::Check : mode == "radio" ? ButtonMode::Radio : ButtonMode::Common;
  }
  // Comes last, so the hook finds the children, controllers and transitions in place. Nested items
  // run theirs before the outer one, and the attributes of the placing element are applied only
  // after it.
  comp->ConstructFromResource();
  return obj;
}

}  // namespace toolkit

namespace toolkit {
std::shared_ptr<engine::Texture> LoadUITexture(const std::string& resourcePath) {
  if (resourcePath.empty()) return nullptr;
  return engine::Resources::Load<engine::Texture>(resourcePath);
}

// Uses the same per-item texture cache as Build and BuildElement, so an image item is loaded once
// whichever route asks first. A URL that names no image item gives null.
std::shared_ptr<engine::Texture> ResolveUITexture(const std::string& src) {
  if (src.rfind("ui://", 0) != 0) return LoadUITexture(src);
  const PackageItem* item = Package::GetItemByURL(src);
  if (!item || item->type != PackageItemType::Image) return nullptr;
  auto& mutableItem = const_cast<PackageItem&>(*item);
  if (!mutableItem.texture && item->desc.Attr("file")) mutableItem.texture = LoadUITexture(item->desc.Get("file"));
  return item->texture;
}
}  // namespace toolkit
