#include "game/remote/AliyunUtil.h"

#include "engine/Context.h"
#include "engine/Log.h"
#include "game/app/GamePath.h"
#include "game/app/GlobalDef.h"
#include "game/remote/Constants.h"
#include "game/remote/SignUtil.h"

namespace remote {

namespace {
AliyunUtilState& S() { return engine::Context::Current().Get<AliyunUtilState>(); }
}  // namespace

std::function<std::string()>& AliyunUtil::calleeFixedCountryCode() { return S().fixedCountryCode; }

using aliyun_api_gateway_sdk::Constant::Constants;
using aliyun_api_gateway_sdk::Constant::HttpHeader;
using aliyun_api_gateway_sdk::Constant::HttpMethod;
using aliyun_api_gateway_sdk::Constant::SystemHeader;
using aliyun_api_gateway_sdk::Util::SignUtil;

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent escapes become their bytes; an escape that is not valid stays as written.
std::string Unescape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Both digits must exist, so a trailing "%4" is copied literally.
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // "%2F" gives 2 * 16 + 15 = 47, a slash. The output is not scanned again, so "%2541"
        // becomes "%41".
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}
}  // namespace

bool AliyunUtil::IsUrlRequireHeader(const std::string& url) {
  return app::GlobalDef::useAliyun() && url.find(app::GamePath::API_ROOT_URL()) != std::string::npos;
}

AliyunUtil::StrMap AliyunUtil::Url2Headers(const std::string& url) {
  // Without a key and secret the gateway would refuse the request anyway, and
  // a signature made with an empty secret is no signature: nothing is sent.
  VAVU_CHECK_AT(Warning, !Keys().appKey.empty() && !Keys().appSecret.empty(),
                "@AliyunUtil can't sign " + FetchApiUrlPath(url) + ": no gateway key and secret are configured", {});
  return GenHaderDict(false, Url2Sign(url));
}

std::string AliyunUtil::Url2Sign(const std::string& url) {
  const std::string path = FetchApiUrlPath(url);
  // The signature does not exist yet, and this set also omits the signature method and application
  // key, which are added only to the headers returned by Url2Headers.
  StrMap headers = GenHaderDict(true, "");
  const StrMap params = FetchParamsInUrl(url);
  return SignUtil::Sign(path, HttpMethod::GET, Keys().appSecret, headers, params, {}, {});
}

AliyunUtil::StrMap AliyunUtil::GenHaderDict(bool use4Sign, const std::string& sign) {
  StrMap headers;
  headers[HttpHeader::HTTP_HEADER_ACCEPT] = "application/json";
  headers[HttpHeader::HTTP_HEADER_CONTENT_TYPE] = "application/x-www-form-urlencoded";
  if (!use4Sign) {
    headers["X-Ca-SignatureMethod"] = Constants::HMAC_SHA256;
    headers[SystemHeader::X_CA_KEY] = Keys().appKey;
  }
  if (!sign.empty()) headers[SystemHeader::X_CA_SIGNATURE] = sign;
  return headers;
}

std::string AliyunUtil::FetchApiUrlPath(const std::string& url) {
  std::string path = url;
  const std::string& root = app::GamePath::API_ROOT_URL();
  // An empty root would match at every position and erase nothing, so the loop would never end.
  if (!root.empty())
    for (size_t at = path.find(root); at != std::string::npos; at = path.find(root, at)) path.erase(at, root.size());
  if (size_t q = path.find('?'); q != std::string::npos) path.resize(q);
  return path;
}

// The matches of [?&](([^&=]+)=([^&=#]*)) from left to right: after a "?" or
// "&", a name up to the next "&" or "=", which must be "=", then a value up
// to the next "&", "=" or "#". A bare flag ("?debug&a=1") is no parameter.
AliyunUtil::StrMap AliyunUtil::FetchParamsInUrl(const std::string& url) {
  StrMap params;
  size_t i = 0;
  while (i < url.size()) {
    if (url[i] != '?' && url[i] != '&') {
      ++i;
      continue;
    }
    const size_t nameStart = i + 1;
    const size_t nameEnd = url.find_first_of("&=", nameStart);
    if (nameEnd == std::string::npos || nameEnd == nameStart || url[nameEnd] != '=') {
      // Steps past the separator alone, so a later "&" can still begin its own match.
      ++i;
      continue;
    }
    size_t valueEnd = url.find_first_of("&=#", nameEnd + 1);
    if (valueEnd == std::string::npos) valueEnd = url.size();
    // Unescaping comes after the split, so an escaped separator stays inside its value: "?q=a%26b"
    // gives q the value "a&b".
    params.emplace(Unescape(url.substr(nameStart, nameEnd - nameStart)),
                   Unescape(url.substr(nameEnd + 1, valueEnd - nameEnd - 1)));
    // Stops on the terminator, not after it, because an "&" there opens the next pair. In
    // "?a=1=2&b=3" the "=2" is skipped and b is still found.
    i = valueEnd;
  }
  return params;
}

const GatewayKeys& AliyunUtil::Keys() {
  std::optional<GatewayKeys>& keys = S().keys;
  if (!keys) keys = GatewayKeys::Load();
  return *keys;
}

bool AliyunUtil::useAliyun() {
  const auto& code = S().fixedCountryCode;
  return code && code() == "CN";
}

}  // namespace remote
