#pragma once
// The deferred part of the services start-up, and Facebook deep links: a
// player who arrives through a link is reported to analytics with the link's
// address (scheme removed).

#include <any>
#include <cstdint>
#include <memory>
#include <string>

namespace services {

class ProcrastinateThirdIniter {
 public:
  static ProcrastinateThirdIniter& inst();

  // Stores the first-install flag, resets the deep-link count, listens for
  // Facebook deep links and queues the start of the deep-link SDK on the
  // main-thread pipeline.
  void Init(bool is1stInstall);
  // Counts the report; a string payload that is not empty is kept and sent
  // to analytics, anything else counts as empty and sends nothing.
  void OnFbDeepLink(const std::any& obj);
  // The text after the first "://"; the URL unchanged when it has none.
  static std::string FormatDLinkUrl(const std::string& url);

  bool is1stInstall() const { return _is1stInstall; }
  int32_t cntUTMChecked() const { return _cntUTMChecked; }
  const std::string& deepLinkFB() const { return _deepLinkFB; }

 private:
  bool _is1stInstall = false;
  int32_t _cntUTMChecked = 0;
  std::string _deepLinkFB;
  // Tenjin deep links are declared by the frame; this game has no Tenjin SDK.
  std::string _deepLinkTJ;
  std::string _utmSource;
  int32_t _cntTenjinDL = 0;
};

}  // namespace services
