#pragma once
// The gateway's signature: HMAC-SHA256 over the request line, four standard
// headers, the signed "X-Ca-" headers and the sorted parameters, in standard
// Base64. Every call builds its own maps and MAC, so calls are independent.

#include <map>
#include <string>
#include <vector>

namespace aliyun_api_gateway_sdk::Util {

class SignUtil {
 public:
  // Ordered by name in byte order, which is the gateway's ordinal order.
  using StrMap = std::map<std::string, std::string>;

  // An empty map or list counts as a missing one. `headers` receives the
  // "X-Ca-Signature-Headers" entry naming the headers that were signed.
  static std::string Sign(const std::string& path, const std::string& method, const std::string& secret,
                          StrMap& headers, const StrMap& querys, const StrMap& bodys,
                          std::vector<std::string> signHeaderPrefixList);
  static std::string BuildStringToSign(const std::string& path, const std::string& method, StrMap& headers,
                                       const StrMap& querys, const StrMap& bodys,
                                       std::vector<std::string> signHeaderPrefixList);
  static std::string BuildHeaders(StrMap& headers, std::vector<std::string> signHeaderPrefixList);
  static std::string BuildResource(const std::string& path, const StrMap& querys, const StrMap& bodys);
  static bool IsHeaderToSign(const std::string& headerName, const std::vector<std::string>& signHeaderPrefixList);
};

}  // namespace aliyun_api_gateway_sdk::Util
