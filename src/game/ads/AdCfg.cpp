#include "game/ads/AdCfg.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "engine/JsonText.h"
#include "engine/Log.h"
#include "game/ads/ADUtil.h"

namespace Ad {

using json = nlohmann::json;

void AdUnitRawData::FormatInfo() {
  // Needs platform and format to be filled already; call it again if either changes, since the
  // decoded values do not follow.
  adChannel = ADUtil::Name2AD_CHANNEL(platform);
  adType = ADUtil::Name2AD_TYPE(format);
}

void AdSceneInfo::CvtDiff(AdSceneInfo& raw, const AdSceneInfo& diff) {
  // Copy first: `diff` is usually an element of raw.countries.
  int32_t interval = diff.interval;
  std::vector<AdGroupBrief> groups = diff.groups;
  raw.interval = interval;
  raw.groups = std::move(groups);
  // This destroys the element that `diff` may refer to, so `diff` must not be touched from here
  // on. The scene keeps its own code.
  raw.countries.clear();
}

namespace {

// Walks one document, remembering the first problem with its field path.
class Reader {
 public:
  std::string error;

  bool Field(const json& obj, const char* key, const std::string& path, std::string& out) {
    const json* v = Find(obj, key);
    // An absent key is a success that leaves the default in place, so no field of the document is
    // mandatory.
    if (!v) return true;
    if (!v->is_string()) return Fail(path + key, "must be a string");
    out = v->get<std::string>();
    return true;
  }
  // Accepts whole numbers in either JSON spelling: 60 and 60.0 both give 60, while 60.5 and "60"
  // are refused.
  bool Field(const json& obj, const char* key, const std::string& path, int32_t& out) {
    const json* v = Find(obj, key);
    if (!v) return true;
    if (!v->is_number()) return Fail(path + key, "must be an integer");
    double d = v->get<double>();
    if (v->is_number_integer()) {
      // Big integers lose precision as doubles; compare them exactly.
      if (v->is_number_unsigned() ? v->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                                  : (v->get<int64_t>() > std::numeric_limits<int32_t>::max() ||
                                     v->get<int64_t>() < std::numeric_limits<int32_t>::min()))
        return Fail(path + key, "is out of range");
      out = static_cast<int32_t>(v->get<int64_t>());
      return true;
    }
    if (d != std::floor(d)) return Fail(path + key, "must be an integer");
    // The range is checked before the cast, since converting an out-of-range double to int32_t is
    // undefined behaviour.
    if (d > std::numeric_limits<int32_t>::max() || d < std::numeric_limits<int32_t>::min())
      return Fail(path + key, "is out of range");
    out = static_cast<int32_t>(d);
    return true;
  }
  bool Field(const json& obj, const char* key, const std::string& path, float& out) {
    const json* v = Find(obj, key);
    if (!v) return true;
    if (!v->is_number()) return Fail(path + key, "must be a number");
    double d = v->get<double>();
    // Checked as a double before narrowing: 1e39 is finite here but exceeds the largest float,
    // about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
      return Fail(path + key, "is out of range");
    out = static_cast<float>(d);
    return true;
  }
  template <class T, class Each>
  bool Array(const json& obj, const char* key, const std::string& path, std::vector<T>& out, Each each) {
    const json* v = Find(obj, key);
    if (!v) return true;
    if (!v->is_array()) return Fail(path + key, "must be an array");
    // A present array replaces the contents, so an empty one gives an empty list, whereas an
    // absent key leaves `out` as it was.
    out.clear();
    out.reserve(v->size());
    for (size_t i = 0; i < v->size(); ++i) {
      std::string at = fmt::format("{}{}[{}]", path, key, i);
      const json& e = (*v)[i];
      if (!e.is_object()) return Fail(at, "must be an object");
      T item;
      if (!each(e, at + ".", item)) return false;
      out.push_back(std::move(item));
    }
    return true;
  }

  // Fields whose type is right but whose value has no meaning.
  bool NotNegative(const char* key, const std::string& path, double value) {
    return value >= 0 || Fail(path + key, "must not be negative");
  }
  bool Policy(const std::string& path, int32_t policy) {
    return (policy >= static_cast<int32_t>(GROUP_POLICY::NONE) && policy < static_cast<int32_t>(GROUP_POLICY::END)) ||
           Fail(path + "policy", "must be 0, 1 or 2");
  }

  bool Scene(const json& o, const std::string& p, AdSceneInfo& s) {
    return Field(o, "code", p, s.code) && Field(o, "interval", p, s.interval) &&
           NotNegative("interval", p, s.interval) &&
           Array(o, "groups", p, s.groups,
                 [this](const json& e, const std::string& ep, AdGroupBrief& b) {
                   return Field(e, "group", ep, b.group) && Field(e, "policy", ep, b.policy) && Policy(ep, b.policy) &&
                          Field(e, "weight", ep, b.weight);
                 }) &&
           Array(o, "countries", p, s.countries,
                 [this](const json& e, const std::string& ep, AdSceneInfo& c) { return Scene(e, ep, c); });
  }

 private:
  // Only a key that is not there is absent: null is a value of the wrong
  // type, refused like any other, so a damaged document never passes as empty.
  static const json* Find(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }
  bool Fail(const std::string& field, const char* what) {
    error = fmt::format("field \"{}\" {}", field, what);
    return false;
  }
};

}  // namespace

bool AdCfg::Read(const std::string& text, const std::string& docName, AdCfg& out) {
  // Country overrides nest scenes in scenes and are read by recursion, so the
  // document is held to the depth every other document reader allows.
  VAVU_CHECK(
      engine::JsonTooDeepAt(text) == std::string::npos,
      fmt::format("@AdCfg can't read \"{}\": lists and records nest more than {} deep", docName, engine::kMaxJsonDepth),
      false);
  json doc = json::parse(text, nullptr, false);
  VAVU_CHECK(!doc.is_discarded(), fmt::format("@AdCfg can't read \"{}\": the text is not JSON", docName), false);
  VAVU_CHECK(doc.is_object(), fmt::format("@AdCfg can't read \"{}\": field \"\" must be an object", docName), false);
  AdCfg cfg;
  Reader r;
  const std::string top;
  bool ok =
      r.Field(doc, "admobApp", top, cfg.admobApp) && r.Field(doc, "cobaltApp", top, cfg.cobaltApp) &&
      r.Field(doc, "adcolonyApp", top, cfg.adcolonyApp) && r.Field(doc, "mintegralApp", top, cfg.mintegralApp) &&
      r.Field(doc, "chartboostApp", top, cfg.chartboostApp) && r.Field(doc, "baiduApp", top, cfg.baiduApp) &&
      r.Field(doc, "wmadApp", top, cfg.wmadApp) && r.Field(doc, "ironApp", top, cfg.ironApp) &&
      r.Field(doc, "applovinApp", top, cfg.applovinApp) && r.Field(doc, "huaweiApp", top, cfg.huaweiApp) &&
      r.Field(doc, "unitStandLoadSec", top, cfg.unitStandLoadSec) &&
      r.NotNegative("unitStandLoadSec", top, cfg.unitStandLoadSec) &&
      r.Field(doc, "fbBannerAutoRefreshSec", top, cfg.fbBannerAutoRefreshSec) &&
      r.Array(doc, "scenes", top, cfg.scenes,
              [&r](const json& e, const std::string& p, AdSceneInfo& s) { return r.Scene(e, p, s); }) &&
      r.Array(doc, "groups", top, cfg.groups,
              [&r](const json& e, const std::string& p, AdGroupRawData& g) {
                return r.Field(e, "code", p, g.code) && r.Field(e, "cooldown", p, g.cooldown) &&
                       r.Field(e, "policy", p, g.policy) && r.Field(e, "limits", p, g.limits) &&
                       r.Array(e, "units", p, g.units, [&r](const json& ue, const std::string& up, AdUnitBrief& b) {
                         return r.Field(ue, "unit", up, b.unit) && r.Field(ue, "weight", up, b.weight);
                       });
              }) &&
      r.Array(doc, "units", top, cfg.units, [&r](const json& e, const std::string& p, AdUnitRawData& u) {
        return r.Field(e, "code", p, u.code) && r.Field(e, "unit", p, u.unit) &&
               r.Field(e, "platform", p, u.platform) && r.Field(e, "format", p, u.format) &&
               r.Field(e, "weight", p, u.weight) && r.Field(e, "reqcd", p, u.reqcd) &&
               r.Field(e, "delay", p, u.delay) && r.Field(e, "delayRatio", p, u.delayRatio);
      });
  if (!ok) {
    engine::Log::Error(fmt::format("@AdCfg can't read \"{}\": {}", docName, r.error));
    return false;
  }
  out = std::move(cfg);
  return true;
}

}  // namespace Ad
