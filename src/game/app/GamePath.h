#pragma once
// Roots of resource folders, local data folders and remote picture paths.

#include <string>

namespace app {

struct GamePath {
  static inline const std::string SOUND{"Sound/"};
  static inline const std::string LANGUE{"Langue/"};
  // API cache files in the persistent data folder.
  static inline const std::string DATA_DIR{"RRFC/"};
  // Remote picture folders.
  static inline const std::string BRIEF_DIR{"Brief/"};
  static inline const std::string ILLUSTRATION{"Illustrate/"};
  static inline const std::string BUNDLE_DIR{"Bundle/"};
  // The path of remote pictures on the picture server.
  static inline const std::string RMT_RES_PATH{"/rodido/Illustrate/"};
  // The environment variable that overrides the picture server's address.
  static inline const std::string RMT_SERVER_ENV{"VAVU_RMT_RES_ROOT"};
  // The environment variables that give the download roots of previews and
  // slide files, and of full pictures (both empty unless set).
  static inline const std::string IMG_RES_ROOT_ENV{"VAVU_IMG_RES_ROOT_URL"};
  static inline const std::string ILLUSTRATION_ROOT_ENV{"VAVU_ILLUSTRATION_URL_ROOT"};
  // The environment variable that gives the web API's root (the marker of gateway requests).
  static inline const std::string API_ROOT_ENV{"VAVU_API_ROOT_URL"};

  // The picture server's address followed by RMT_RES_PATH. The address is the
  // build's default (the CMake setting VAVU_RMT_RES_ROOT) unless the
  // environment variable or SetRemoteServer gives another. Fixed on first use
  // in each engine's session.
  static const std::string& RMT_RES_ROOT();
  static const std::string& IMG_RES_ROOT_URL();
  static const std::string& ILLUSTRATION_URL_ROOT();
  // The marker inside a URL that asks for a signed gateway request.
  static const std::string& API_ROOT_URL();
  static const std::string& NAME_MY_PICTURE_FILE();

  // Replaces the picture server's address (such as a command-line option), before or after first use.
  static void SetRemoteServer(const std::string& address);
  // Replaces the API root, before or after first use.
  static void SetApiRoot(const std::string& apiRootUrl);
  // Replaces the two download roots, before or after first use.
  static void SetDownloadRoots(const std::string& imgResRootUrl, const std::string& illustrationUrlRoot);
};

}  // namespace app
