#pragma once
// A text cache keyed by request address: answers kept in memory for the run
// and as files "RRFC/" + MD5 of the address + ".bmp" in the cache folder
// (the ending is historical; the content is UTF-8 text). A folder left in the
// data folder by older versions is moved there once.

#include <map>
#include <memory>
#include <string>

namespace remote {

class APICache {
 public:
  static APICache& inst();

  // The full path of the address's cache file (remembered per address).
  std::string Url2LocalPath(const std::string& url);
  // MD5 of the UTF-8 bytes, two lower-case hexadecimal digits per byte (32 characters).
  static std::string Md5Sum(const std::string& text);
  bool HasKey(const std::string& url);
  // This run's text if stored, else the file's text; "" when there is neither.
  std::string GetString(const std::string& url);
  void SetString(const std::string& url, const std::string& content);

 private:
  static std::string CacheRoot();

  std::string _root;
  std::map<std::string, std::string> _dictFileNameCache;
  std::map<std::string, std::string> _dictApiCache;
};

}  // namespace remote
