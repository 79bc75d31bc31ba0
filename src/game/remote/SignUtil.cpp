/*
 * Builds the text that stands for one gateway request and signs it with HMAC-SHA256. The text has
 * a fixed order: the upper-case method, four standard header values, the selected headers, then
 * the path with its parameters. Signing also adds the list of signed header names to the caller's
 * header map, so the request has to be sent with the map as it is after the call. The signature
 * itself is only returned, not stored there.
 */
#include "game/remote/SignUtil.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cctype>

#include "engine/Log.h"
#include "game/remote/Constants.h"

namespace aliyun_api_gateway_sdk::Util {

using Constant::Constants;
using Constant::HttpHeader;
using Constant::SystemHeader;

namespace {
std::string Base64(const unsigned char* data, size_t size) {
  // Four characters for each started group of three bytes: a 32-byte MAC gives 4 * 11 = 44.
  // EVP_EncodeBlock also writes a closing zero, which lands on the string's own terminator.
  std::string out(4 * ((size + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(static_cast<size_t>(n));
  return out;
}

// Only the value is written, since the line's position tells which header it belongs to.
void AppendHeaderValue(std::string& out, const SignUtil::StrMap& headers, const std::string& name) {
  if (auto it = headers.find(name); it != headers.end()) out += it->second;
  out += Constants::LF;
}
}  // namespace

std::string SignUtil::Sign(const std::string& path, const std::string& method, const std::string& secret,
                           StrMap& headers, const StrMap& querys, const StrMap& bodys,
                           std::vector<std::string> signHeaderPrefixList) {
  const std::string toSign = BuildStringToSign(path, method, headers, querys, bodys, std::move(signHeaderPrefixList));
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int macSize = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(toSign.data()), toSign.size(), mac, &macSize);
  return Base64(mac, macSize);
}

std::string SignUtil::BuildStringToSign(const std::string& path, const std::string& method, StrMap& headers,
                                        const StrMap& querys, const StrMap& bodys,
                                        std::vector<std::string> signHeaderPrefixList) {
  std::string out = method;
  // The unsigned char parameter matters, because toupper is undefined for negative values.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  out += Constants::LF;
  // The four standard headers always take a line, present or not.
  AppendHeaderValue(out, headers, HttpHeader::HTTP_HEADER_ACCEPT);
  AppendHeaderValue(out, headers, HttpHeader::HTTP_HEADER_CONTENT_MD5);
  AppendHeaderValue(out, headers, HttpHeader::HTTP_HEADER_CONTENT_TYPE);
  AppendHeaderValue(out, headers, HttpHeader::HTTP_HEADER_DATE);
  out += BuildHeaders(headers, std::move(signHeaderPrefixList));
  out += BuildResource(path, querys, bodys);
  return out;
}

std::string SignUtil::BuildHeaders(StrMap& headers, std::vector<std::string> signHeaderPrefixList) {
  // These are signed in their own places (or not at all), never as prefixes.
  for (const std::string* fixed :
       {&SystemHeader::X_CA_SIGNATURE, &SystemHeader::X_CA_SIGNATURE_HEADERS, &HttpHeader::HTTP_HEADER_ACCEPT,
        &HttpHeader::HTTP_HEADER_CONTENT_MD5, &HttpHeader::HTTP_HEADER_CONTENT_TYPE, &HttpHeader::HTTP_HEADER_DATE})
    std::erase(signHeaderPrefixList, *fixed);
  std::sort(signHeaderPrefixList.begin(), signHeaderPrefixList.end());

  std::string out;
  std::string signedNames;
  // The map's order decides both the signed lines and the name list, so the two match one for one.
  for (const auto& [name, value] : headers) {
    if (!IsHeaderToSign(name, signHeaderPrefixList)) continue;
    out += name + Constants::SPE2 + value + Constants::LF;
    if (!signedNames.empty()) signedNames += Constants::SPE1;
    signedNames += name;
  }
  // Set after the loop, so that a newly added entry is not visited and signed itself. It is
  // written even when no header matched, and then holds an empty list.
  headers[SystemHeader::X_CA_SIGNATURE_HEADERS] = signedNames;
  return out;
}

// Merges both maps into one sorted list and leaves out the "=" for empty values. Path "/a" with
// query b=2, an empty a, and body c=3 gives "/a?a&b=2&c=3". Names and values go in as they are,
// without URL encoding.
std::string SignUtil::BuildResource(const std::string& path, const StrMap& querys, const StrMap& bodys) {
  StrMap all;
  // The query goes in first because emplace keeps an existing entry.
  for (const auto& [name, value] : querys)
    if (!name.empty()) all.emplace(name, value);
  for (const auto& [name, value] : bodys) {
    if (name.empty()) continue;
    // A parameter cannot be both; the query's value is the one signed.
    if (!all.emplace(name, value).second)
      engine::Log::Error("@SignUtil parameter " + name + " is in both the query and the body");
  }
  std::string joined;
  for (const auto& [name, value] : all) {
    if (!joined.empty()) joined += "&";
    joined += name;
    if (!value.empty()) joined += "=" + value;
  }
  std::string out = path;
  if (!joined.empty()) out += "?" + joined;
  return out;
}

bool SignUtil::IsHeaderToSign(const std::string& headerName, const std::vector<std::string>& signHeaderPrefixList) {
  if (headerName.empty()) return false;
  if (headerName.starts_with(Constants::CA_HEADER_TO_SIGN_PREFIX_SYSTEM)) return true;
  // The match is case-sensitive, and an empty prefix in the list would select every named header.
  return std::any_of(signHeaderPrefixList.begin(), signHeaderPrefixList.end(),
                     [&](const std::string& prefix) { return headerName.starts_with(prefix); });
}

}  // namespace aliyun_api_gateway_sdk::Util
