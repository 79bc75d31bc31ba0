#pragma once
// The gateway's vocabulary: header names, content types, methods and the
// constants of its signing scheme, spelled exactly as the gateway expects them.

#include <string>

namespace aliyun_api_gateway_sdk::Constant {

struct Constants {
  static inline const std::string HMAC_SHA256{"HmacSHA256"};
  static inline const std::string ENCODING{"UTF-8"};
  static inline const std::string USER_AGENT{"demo/aliyun/net"};
  static inline const std::string LF{"\n"};
  static inline const std::string SPE1{","};
  static inline const std::string SPE2{":"};
  // Milliseconds.
  static inline const int DEFAULT_TIMEOUT = 1000;
  // Headers with this prefix always take part in the signature.
  static inline const std::string CA_HEADER_TO_SIGN_PREFIX_SYSTEM{"X-Ca-"};
};

struct ContentType {
  static inline const std::string CONTENT_TYPE_FORM{"application/x-www-form-urlencoded; charset=utf-8"};
  static inline const std::string CONTENT_TYPE_STREAM{"application/octet-stream; charset=utf-8"};
  static inline const std::string CONTENT_TYPE_JSON{"application/json; charset=utf-8"};
  static inline const std::string CONTENT_TYPE_XML{"application/xml; charset=utf-8"};
  static inline const std::string CONTENT_TYPE_TEXT{"application/text; charset=utf-8"};
};

struct HttpHeader {
  static inline const std::string HTTP_HEADER_ACCEPT{"Accept"};
  static inline const std::string HTTP_HEADER_CONTENT_MD5{"Content-MD5"};
  static inline const std::string HTTP_HEADER_CONTENT_TYPE{"Content-Type"};
  static inline const std::string HTTP_HEADER_USER_AGENT{"User-Agent"};
  static inline const std::string HTTP_HEADER_DATE{"Date"};
};

struct HttpMethod {
  static inline const std::string GET{"GET"};
  static inline const std::string POST{"POST"};
  static inline const std::string PUT{"PUT"};
  static inline const std::string DELETE{"DELETE"};
  static inline const std::string HEAD{"HEAD"};
};

struct HttpSchema {
  static inline const std::string HTTP{"http://"};
  static inline const std::string HTTPS{"https://"};
};

struct SystemHeader {
  static inline const std::string X_CA_SIGNATURE{"X-Ca-Signature"};
  static inline const std::string X_CA_SIGNATURE_HEADERS{"X-Ca-Signature-Headers"};
  static inline const std::string X_CA_TIMESTAMP{"X-Ca-Timestamp"};
  static inline const std::string X_CA_NONCE{"X-Ca-Nonce"};
  static inline const std::string X_CA_KEY{"X-Ca-Key"};
  static inline const std::string X_CA_STAGE{"X-Ca-Stage"};
};

}  // namespace aliyun_api_gateway_sdk::Constant

namespace aliyun_api_gateway_sdk::Enums {

// Request kinds of the gateway client; only GET is sent by this game.
enum Method { GET = 0, POST_FORM = 1, POST_STRING = 2, POST_BYTES = 3, PUT_STRING = 4, PUT_BYTES = 5, DELETE = 6 };

}  // namespace aliyun_api_gateway_sdk::Enums
