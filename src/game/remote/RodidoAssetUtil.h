#pragma once
// The one way the game reads files packed with the application (the
// streaming root), reads and writes files in the persistent data folder, and
// downloads remote files into it. Results always come through a callback.
// Sections: roots and paths, packed files, fallback readers, pictures, local
// files, digests, downloads.
//
// Packed files are plain files on the desktop, read at once (the callback
// runs before the call returns); where the package can only be read through
// web requests (Android), they come through the loader cluster. Relative
// paths that come from outside (slide lists, download names) are refused
// unless they stay inside their root, and every save is atomic, so a broken
// download never replaces a good file.

#include <memory>
#include <string>
#include <vector>

#include "game/app/DelegateDef.h"

namespace engine {
class Texture;
class Bundle;
}  // namespace engine

namespace remote {

// Where the session reads packed files and how it transforms loaded bytes, and
// the icon lookup's memory: the last "Brief/" path looked at and the icons
// already known.
struct RodidoAssetUtilState {
  app::DelegateDef::calleeBytes2Bytes b2bSer;
  std::string streamingRootOverride;
  bool packedThroughLoader = false;
  std::string relativePath;
  std::vector<std::string> lstQuickFinderIconCache;
};

class RodidoAssetUtil {
 public:
  using Bytes = app::Bytes;
  using DelegateDef = app::DelegateDef;

  // --- roots and paths ---
  // The optional transform of loaded bytes for reads with needJojo (decryption).
  static app::DelegateDef::calleeBytes2Bytes& b2bSer();
  // Where packed files are read: empty means the engine's streaming-assets
  // folder. An address root (with packedThroughLoader) serves them by web request.
  static std::string& streamingRootOverride();
  // Whether packed files can only be read through the loader cluster.
  static bool& packedThroughLoader();
  static std::string StreamingRoot();
  static std::string PersistentRoot();
  // File-system join: an empty first part gives the second, an absolute
  // second part replaces the first, otherwise one "/" between.
  static std::string Combine(const std::string& first, const std::string& second);
  // `root` joined with `relativePath`, or "" (with a warning) when the path
  // could leave the root.
  static std::string ResolveUnder(const std::string& root, const std::string& relativePath);

  // --- packed files ---
  static void FetchTexInStreamAsync(const std::string& relativePath, const DelegateDef::calleeTex2Void& callee);
  static void FetchStringInStreamAsync(const std::string& relativePath, const DelegateDef::calleeStr2Void& callee,
                                       bool needJojo);
  // The callee gets the relative path it asked for (not the full address) and the bytes, empty when missing.
  static void FetchRawBytesInStreamAsync(const std::string& relativePath,
                                         const DelegateDef::calleeStrBytes2Void& callee, bool needJojo);

  // --- fallback readers: the streaming root first, then the persistent root ---
  static void FetchTexFromLocal(const std::string& relativePath, const DelegateDef::calleeTex2Void& callee);
  static std::shared_ptr<engine::Texture> GenRodidoTexFromCache(const std::string& relativePath);
  static bool HasCachedImage(const std::string& relativePath);
  // "Brief/" + name in the persistent root, then the streaming root; a name
  // once found is remembered for the run.
  static bool HasIconCached(const std::string& name);
  static void FetchABFromLocal(const std::string& relativePath, const DelegateDef::calleeAB2Void& callee,
                               bool packWithApp);

  // --- pictures ---
  // Always a texture: one whose bytes do not decode stays a 2x2 placeholder.
  static std::shared_ptr<engine::Texture> GenTex(const Bytes& bytes, bool needJojo);
  static std::shared_ptr<engine::Texture> GenTex(const std::string& path);
  static std::shared_ptr<engine::Texture> GenTex(const std::string& path, bool relative);

  // --- local files (the persistent root unless fullPath) ---
  // "" and empty bytes for a missing or unreadable file.
  static std::string ReadFromLocal(const std::string& relativePath, bool fullPath = false, bool needJojo = false);
  static Bytes ReadRawBytesFromLocal(const std::string& relativePath, bool fullPath = false, bool needJojo = false);
  // Creates the folders; replaces the file atomically. False (with an error line) when it cannot.
  static bool Save2Local(const std::string& relativePath, const Bytes& bytes, bool fullPath = false);
  static bool Save2Local(const std::string& relativePath, const std::string& txt, bool fullPath = false);
  static void DelLocalFile(const std::string& relativePath, bool fullPath = false);

  // --- digests ---
  // MD5 in lower-case hexadecimal with no leading zero per byte (16 to 32
  // characters); names made with it before stay valid.
  static std::string FetchMd5(const Bytes& bytes);

  // --- downloads (through the loader cluster) ---
  // From ILLUSTRATION_URL_ROOT, saved as "Illustrate/" + strName; the flag tells success.
  static void DownloadFile(const std::string& strName, const DelegateDef::calleeBool2Void& callee);
  // Saved to pathSave2 (relative to the persistent root) when it is not
  // empty. The callee gets empty bytes when the download failed and also when
  // the save failed (after the save's error line), so bytes mean a kept copy.
  static void DownloadFile(const std::string& url, const DelegateDef::calleeBytes2Void& callee,
                           const std::string& pathSave2);
  static void DownloadFile(const std::string& url, const DelegateDef::calleeStrBytes2Void& callee,
                           const std::string& pathSave2);
  // Jumps the queue; the callee gets "" without a log line when nothing came.
  static void DownloadText(const std::string& url, const DelegateDef::calleeStr2Void& callee,
                           const std::string& pathSave2);

  // The transform for needJojo reads: the bytes unchanged when none is
  // installed; empty (with an error line naming `what`) when it refuses them.
  static Bytes Jojo(const Bytes& bytes, const std::string& what);

 private:
  static void ReadPacked(const std::string& relativePath,
                         const std::function<void(const Bytes&, bool fromLoader)>& done);

  // The last "Brief/" path looked at by HasIconCached.
};

}  // namespace remote
