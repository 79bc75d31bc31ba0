#pragma once
// The game's side of gateway signing: which addresses are gateway requests,
// how an address splits into path and parameters, and the headers a signed
// GET carries. The loader cluster asks IsUrlRequireHeader and then
// Url2Headers before it starts a request, when start-up hands them over.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "game/remote/GatewayKeys.h"

namespace remote {

// The services layer's country hook and the application key and secret of the
// session, read on first use.
struct AliyunUtilState {
  std::function<std::string()> fixedCountryCode;
  std::optional<GatewayKeys> keys;
};

class AliyunUtil {
 public:
  using StrMap = std::map<std::string, std::string>;

  // True when signing is on and the address contains the API root.
  static bool IsUrlRequireHeader(const std::string& url);
  // The headers of a signed GET; an empty map (with a warning) when no key
  // and secret are configured, which the loader cluster takes as a refusal.
  static StrMap Url2Headers(const std::string& url);
  static std::string Url2Sign(const std::string& url);
  // "Accept" and "Content-Type"; unless `use4Sign`, also the signature
  // method and the application key; and the signature when it is not empty.
  static StrMap GenHaderDict(bool use4Sign, const std::string& sign);
  // The address without the API root and without its query.
  static std::string FetchApiUrlPath(const std::string& url);
  // Every "name=value" after a "?" or "&", percent-decoded. A name given
  // twice keeps its first value.
  static StrMap FetchParamsInUrl(const std::string& url);

  // Whether this device is one for which the gateway is meant: its fixed
  // country code is "CN". The code comes from the services layer through
  // calleeFixedCountryCode, set at start-up; unset means no.
  static bool useAliyun();
  static std::function<std::string()>& calleeFixedCountryCode();

  // The application key and secret of this session, read on first use.
  static const GatewayKeys& Keys();
};

}  // namespace remote
