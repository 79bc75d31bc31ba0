#pragma once
// Opens the device's mail application with a prepared support message: the
// subject names the product, version and device, the body lists what support
// needs to know about the device.

#include <functional>
#include <string>

namespace services {

// How the session hands a URL to the operating system; empty means the desktop default.
struct EmailToolState {
  std::function<void(const std::string& url)> openUrl;
};

class EmailTool {
 public:
  // Opens MailToUrl(email, subject, body) with the desktop's mail handler.
  static void SendEmailCross(const std::string& email, const std::string& subject, const std::string& body);
  // "<product> V<version> <device model>".
  static std::string EmailSubject();
  // The labelled lines, each starting with a line feed: App version, Device
  // type, Device model, Device os, Device id, Screen (width*height).
  static std::string EmailBody();

  // "mailto:" + email + "?subject=" + escaped subject + "&body=" + escaped body.
  static std::string MailToUrl(const std::string& email, const std::string& subject, const std::string& body);
  // URL form encoding of UTF-8 text (letters, digits and "-_.*" stay, a space
  // becomes "+", everything else a %XX escape), then every "+" becomes "%20":
  // spaces arrive as spaces while a literal plus sign stays escaped (%2B).
  static std::string EscapeForMail(const std::string& text);

  // Hands a URL to the operating system. The default runs "xdg-open" with the
  // URL as its one argument (no shell is involved) and does not wait for it.
  static std::function<void(const std::string& url)>& calleeOpenUrl();
  static void OpenWithDesktop(const std::string& url);
};

}  // namespace services
