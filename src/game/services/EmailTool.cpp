#include "game/services/EmailTool.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/Application.h"
#include "engine/Context.h"
#include "engine/Log.h"

// POSIX leaves this declaration to the program. The child needs the environment to find the
// desktop session.
extern char** environ;

namespace services {

namespace {
EmailToolState& S() { return engine::Context::Current().Get<EmailToolState>(); }
}  // namespace

std::function<void(const std::string& url)>& EmailTool::calleeOpenUrl() { return S().openUrl; }

std::string EmailTool::EscapeForMail(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  // The bytes must be unsigned: a negative char would make c >> 4 a negative index into hex. UTF-8
  // text is escaped byte by byte, so "é" (C3 A9) becomes "%C3%A9".
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '*') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += "%20";  // form encoding's "+", then "+" as %20
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

std::string EmailTool::MailToUrl(const std::string& email, const std::string& subject, const std::string& body) {
  return "mailto:" + email + "?subject=" + EscapeForMail(subject) + "&body=" + EscapeForMail(body);
}

void EmailTool::SendEmailCross(const std::string& email, const std::string& subject, const std::string& body) {
  const std::string url = MailToUrl(email, subject, body);
  if (const auto& open = S().openUrl)
    open(url);
  else
    OpenWithDesktop(url);
}

void EmailTool::OpenWithDesktop(const std::string& url) {
  // An argument vector, never a shell line: nothing in the URL can become a command.
  std::string program = "xdg-open";
  std::string argument = url;
  // argv takes writable char pointers, which the const url can't lend, hence the local copies.
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so the message is made from rc and not from
  // errno.
  int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    engine::Log::Warning(std::string("@EmailTool can't open the mail handler: ") + std::strerror(rc));
    return;
  }
  // The handler may take its time; it is reaped off the main thread.
  std::thread([pid] {
    int status = 0;
    // A signal can interrupt the wait; without the retry the finished child would stay a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

std::string EmailTool::EmailSubject() {
  return engine::Application::productName() + " V" + engine::Application::version() + " " +
         engine::SystemInfo::deviceModel();
}

std::string EmailTool::EmailBody() {
  return "\nApp version=" + engine::Application::version() + "\nDevice type=" + "Desktop" +
         "\nDevice model=" + engine::SystemInfo::deviceModel() +
         "\nDevice os=" + engine::SystemInfo::operatingSystem() +
         "\nDevice id=" + engine::SystemInfo::deviceUniqueIdentifier() +
         "\nScreen=" + std::to_string(engine::Screen::width()) + "*" + std::to_string(engine::Screen::height());
}

}  // namespace services
