#include "game/remote/RodidoAssetUtil.h"

#include <openssl/evp.h>

#include <algorithm>
#include <exception>
#include <filesystem>

#include "engine/Application.h"
#include "engine/Bundle.h"
#include "engine/Context.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "game/app/GamePath.h"
#include "game/remote/LoaderCluster.h"

namespace remote {

namespace {
RodidoAssetUtilState& S() { return engine::Context::Current().Get<RodidoAssetUtilState>(); }

const char* const kFail = "Fail 2 load";

std::string ToText(const app::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
app::Bytes ToBytes(const std::string& text) { return app::Bytes(text.begin(), text.end()); }

// False for an empty path, so a refused result of ResolveUnder can be passed in directly. Folders,
// missing files and file system errors give false as well.
bool IsPlainFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// On failure out keeps its old content, so callers start with empty bytes or test the result.
bool ReadFile(const std::string& path, app::Bytes& out) {
  std::string text;
  if (!engine::ReadWholeFile(path, text)) return false;
  out = ToBytes(text);
  return true;
}
}  // namespace

app::DelegateDef::calleeBytes2Bytes& RodidoAssetUtil::b2bSer() { return S().b2bSer; }
std::string& RodidoAssetUtil::streamingRootOverride() { return S().streamingRootOverride; }
bool& RodidoAssetUtil::packedThroughLoader() { return S().packedThroughLoader; }

// --- roots and paths ---------------------------------------------------------

std::string RodidoAssetUtil::StreamingRoot() {
  const std::string& root = S().streamingRootOverride;
  return root.empty() ? engine::Application::streamingAssetsPath() : root;
}

std::string RodidoAssetUtil::PersistentRoot() { return engine::Application::persistentDataPath(); }

// Puts one slash between the parts: "a" and "b", or "a/" and "b", both give "a/b". A second part
// that starts with a slash is taken as absolute and replaces the first. Addresses are joined the
// same way.
std::string RodidoAssetUtil::Combine(const std::string& first, const std::string& second) {
  if (first.empty() || second.starts_with('/')) return second;
  if (second.empty()) return first;
  return first.ends_with('/') ? first + second : first + "/" + second;
}

std::string RodidoAssetUtil::ResolveUnder(const std::string& root, const std::string& relativePath) {
  VAVU_CHECK_AT(Warning, engine::IsSafeRelativePath(relativePath), "@RodidoAssetUtil refused path " + relativePath, {});
  return Combine(root, relativePath);
}

// --- packed files --------------------------------------------------------------

void RodidoAssetUtil::ReadPacked(const std::string& relativePath,
                                 const std::function<void(const Bytes&, bool found)>& done) {
  const std::string full = ResolveUnder(StreamingRoot(), relativePath);
  if (full.empty()) {
    done({}, false);
    return;
  }
  if (S().packedThroughLoader) {
    LoaderCluster::inst().Load(full, DelegateDef::calleeBytes2Void([done](const Bytes& bytes) {
                                 if (bytes.empty()) engine::Log::Warning(kFail);
                                 done(bytes, !bytes.empty());
                               }));
    return;
  }
  Bytes bytes;
  const bool found = IsPlainFile(full) && ReadFile(full, bytes);
  done(bytes, found);
}

void RodidoAssetUtil::FetchTexInStreamAsync(const std::string& relativePath,
                                            const DelegateDef::calleeTex2Void& callee) {
  // Null stands for a missing file only. Bytes that do not decode still give a texture, because
  // GenTex keeps its placeholder.
  ReadPacked(relativePath, [callee](const Bytes& bytes, bool found) {
    if (callee) callee(found ? GenTex(bytes, true) : nullptr);
  });
}

void RodidoAssetUtil::FetchStringInStreamAsync(const std::string& relativePath,
                                               const DelegateDef::calleeStr2Void& callee, bool needJojo) {
  // A missing file and a failed decode both arrive as empty text, so the callback cannot tell them
  // apart.
  ReadPacked(relativePath, [callee, needJojo, relativePath](const Bytes& bytes, bool found) {
    if (!callee) return;
    callee(found ? ToText(needJojo ? Jojo(bytes, relativePath) : bytes) : std::string());
  });
}

void RodidoAssetUtil::FetchRawBytesInStreamAsync(const std::string& relativePath,
                                                 const DelegateDef::calleeStrBytes2Void& callee, bool needJojo) {
  ReadPacked(relativePath, [callee, needJojo, relativePath](const Bytes& bytes, bool found) {
    // The callback gets the relative path it asked for, not the resolved one, so it can match the
    // answer to its request.
    if (!callee) return;
    callee(relativePath, found ? (needJojo ? Jojo(bytes, relativePath) : bytes) : Bytes());
  });
}

// --- fallback readers ----------------------------------------------------------

void RodidoAssetUtil::FetchTexFromLocal(const std::string& relativePath, const DelegateDef::calleeTex2Void& callee) {
  FetchTexInStreamAsync(relativePath,
                        DelegateDef::calleeTex2Void([callee, relativePath](std::shared_ptr<engine::Texture> tex) {
                          // Only a missing packed file leads to the persistent root. A packed
                          // picture that fails to decode is a placeholder, not null, and hides a
                          // saved copy of the same name.
                          if (!tex) {
                            const std::string local = ResolveUnder(PersistentRoot(), relativePath);
                            if (IsPlainFile(local)) tex = GenTex(local);
                          }
                          if (callee) callee(tex);
                        }));
}

std::shared_ptr<engine::Texture> RodidoAssetUtil::GenRodidoTexFromCache(const std::string& relativePath) {
  // The streaming root comes first, so a packed picture wins over a saved one with the same path.
  for (const std::string& root : {StreamingRoot(), PersistentRoot()}) {
    const std::string path = ResolveUnder(root, relativePath);
    // The check looks at the relative path alone, so a path refused for one root would be refused
    // for the other too.
    if (path.empty()) return nullptr;
    if (IsPlainFile(path)) return GenTex(path);
  }
  return nullptr;
}

bool RodidoAssetUtil::HasCachedImage(const std::string& relativePath) {
  // Asks the check directly instead of through ResolveUnder, so a refused name is simply not
  // cached and logs no warning.
  if (!engine::IsSafeRelativePath(relativePath)) return false;
  return IsPlainFile(Combine(StreamingRoot(), relativePath)) || IsPlainFile(Combine(PersistentRoot(), relativePath));
}

bool RodidoAssetUtil::HasIconCached(const std::string& name) {
  RodidoAssetUtilState& s = S();
  if (name.empty()) return false;
  std::vector<std::string>& known = s.lstQuickFinderIconCache;
  if (std::find(known.begin(), known.end(), name) != known.end()) return true;
  s.relativePath = app::GamePath::BRIEF_DIR + name;
  if (!engine::IsSafeRelativePath(s.relativePath)) return false;
  // Downloaded previews live in the persistent root, so it is asked first here.
  if (IsPlainFile(Combine(PersistentRoot(), s.relativePath)) || IsPlainFile(Combine(StreamingRoot(), s.relativePath))) {
    known.push_back(name);
    return true;
  }
  return false;
}

// Reads both places directly, even when packedThroughLoader is set, and calls back before it
// returns. The bytes do not pass through Jojo.
void RodidoAssetUtil::FetchABFromLocal(const std::string& relativePath, const DelegateDef::calleeAB2Void& callee,
                                       bool packWithApp) {
  std::shared_ptr<engine::Bundle> bundle;
  Bytes bytes;
  if (packWithApp) {
    const std::string packed = ResolveUnder(StreamingRoot(), relativePath);
    if (IsPlainFile(packed) && ReadFile(packed, bytes)) bundle = engine::Bundle::LoadFromMemory(ToText(bytes), packed);
  }
  // Reached when the bundle is not packed, when the packed file is missing, and also when it was
  // read but gave no bundle. If this place fails too, the callback gets null.
  if (!bundle) {
    const std::string local = ResolveUnder(PersistentRoot(), relativePath);
    if (IsPlainFile(local) && ReadFile(local, bytes)) bundle = engine::Bundle::LoadFromMemory(ToText(bytes), local);
  }
  if (callee) callee(bundle);
}

// --- pictures --------------------------------------------------------------------

std::shared_ptr<engine::Texture> RodidoAssetUtil::GenTex(const Bytes& bytes, bool needJojo) {
  auto tex = std::make_shared<engine::Texture>(2, 2);
  const Bytes& image = needJojo && S().b2bSer ? Jojo(bytes, "picture") : bytes;
  // The decoder takes the picture's own size; on failure the placeholder stays.
  tex->LoadImage(ToText(image));
  return tex;
}

std::shared_ptr<engine::Texture> RodidoAssetUtil::GenTex(const std::string& path) {
  Bytes bytes;
  // The result is not tested: an unreadable file leaves the bytes empty, and the caller gets the
  // placeholder.
  ReadFile(path, bytes);
  return GenTex(bytes, true);
}

std::shared_ptr<engine::Texture> RodidoAssetUtil::GenTex(const std::string& path, bool relative) {
  if (!relative) return GenTex(path);
  const std::string full = ResolveUnder(PersistentRoot(), path);
  // A refused path gives the same placeholder as an unreadable file, so this overload does not
  // return null either.
  return full.empty() ? std::make_shared<engine::Texture>(2, 2) : GenTex(full);
}

// --- local files -------------------------------------------------------------------

std::string RodidoAssetUtil::ReadFromLocal(const std::string& relativePath, bool fullPath, bool needJojo) {
  return ToText(ReadRawBytesFromLocal(relativePath, fullPath, needJojo));
}

RodidoAssetUtil::Bytes RodidoAssetUtil::ReadRawBytesFromLocal(const std::string& relativePath, bool fullPath,
                                                              bool needJojo) {
  const std::string path = fullPath ? relativePath : ResolveUnder(PersistentRoot(), relativePath);
  // A missing relative file is an ordinary case and gives empty bytes without a log entry. A full
  // path skips this test, so its absence shows up as a read error below.
  if (path.empty() || (!fullPath && !IsPlainFile(path))) return {};
  Bytes bytes;
  if (!ReadFile(path, bytes)) {
    // A caller that names a full path has made sure it exists; say so when it does not.
    engine::Log::Error("@RodidoAssetUtil can't read " + path);
    return {};
  }
  return needJojo ? Jojo(bytes, path) : bytes;
}

bool RodidoAssetUtil::Save2Local(const std::string& relativePath, const Bytes& bytes, bool fullPath) {
  const std::string path = fullPath ? relativePath : ResolveUnder(PersistentRoot(), relativePath);
  if (path.empty()) return false;
  std::string error;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // The folder must exist before the file can be written. If creating it fails, the write is
  // skipped, and error holds the reason from whichever step failed.
  if ((!folder.empty() && !engine::EnsureDirectory(folder, &error)) ||
      !engine::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                               &error)) {
    engine::Log::Error("@RodidoAssetUtil can't save " + path + ": " + error);
    return false;
  }
  return true;
}

bool RodidoAssetUtil::Save2Local(const std::string& relativePath, const std::string& txt, bool fullPath) {
  return Save2Local(relativePath, ToBytes(txt), fullPath);
}

void RodidoAssetUtil::DelLocalFile(const std::string& relativePath, bool fullPath) {
  const std::string path = fullPath ? relativePath : ResolveUnder(PersistentRoot(), relativePath);
  std::error_code ec;
  // Removes regular files only, so a folder, a missing file or a refused path is left alone. A
  // failed removal is not reported.
  if (IsPlainFile(path)) std::filesystem::remove(path, ec);
}

// --- digests -------------------------------------------------------------------------

std::string RodidoAssetUtil::FetchMd5(const Bytes& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    // A byte below 16 is written as one digit: 0x0a gives "a" and 0x1f gives "1f". The text can
    // therefore be shorter than 32 characters and matches only digests written the same way.
    if (digest[i] >= 16) out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

// --- downloads -------------------------------------------------------------------------

void RodidoAssetUtil::DownloadFile(const std::string& strName, const DelegateDef::calleeBool2Void& callee) {
  const std::string save = app::GamePath::ILLUSTRATION + strName;
  // Tested before the request, so a name that could not be saved costs no transfer.
  if (ResolveUnder(PersistentRoot(), save).empty()) {
    if (callee) callee(false);
    return;
  }
  LoaderCluster::inst().Load(Combine(app::GamePath::ILLUSTRATION_URL_ROOT(), strName),
                             DelegateDef::calleeBytes2Void([callee, save](const Bytes& bytes) {
                               // True in the end only if bytes arrived and were also written to
                               // disk; a failed save is reported like a failed download.
                               bool ok = !bytes.empty();
                               if (ok)
                                 ok = Save2Local(save, bytes);
                               else
                                 engine::Log::Warning(kFail);
                               if (callee) callee(ok);
                             }));
}

void RodidoAssetUtil::DownloadFile(const std::string& url, const DelegateDef::calleeBytes2Void& callee,
                                   const std::string& pathSave2) {
  // The wrapper's type selects the overload below, which does the work; the address it passes
  // along is dropped here.
  DownloadFile(url, DelegateDef::calleeStrBytes2Void([callee](const std::string&, const Bytes& bytes) {
                 if (callee) callee(bytes);
               }),
               pathSave2);
}

void RodidoAssetUtil::DownloadFile(const std::string& url, const DelegateDef::calleeStrBytes2Void& callee,
                                   const std::string& pathSave2) {
  if (!pathSave2.empty() && ResolveUnder(PersistentRoot(), pathSave2).empty()) {
    if (callee) callee(url, {});
    return;
  }
  LoaderCluster::inst().Load(url, DelegateDef::calleeBytes2Void([callee, url, pathSave2](const Bytes& bytes) {
                               if (bytes.empty()) {
                                 engine::Log::Warning(kFail);
                                 if (callee) callee(url, {});
                                 return;
                               }
                               // A download that was asked to be kept and could not be
                               // is a failed download: the caller would otherwise count
                               // on a copy that is not there.
                               if (!pathSave2.empty() && !Save2Local(pathSave2, bytes)) {
                                 if (callee) callee(url, {});
                                 return;
                               }
                               if (callee) callee(url, bytes);
                             }));
}

void RodidoAssetUtil::DownloadText(const std::string& url, const DelegateDef::calleeStr2Void& callee,
                                   const std::string& pathSave2) {
  if (!pathSave2.empty() && ResolveUnder(PersistentRoot(), pathSave2).empty()) {
    if (callee) callee(std::string());
    return;
  }
  // The text-and-bytes kind puts a new address at the front of the queue, so texts overtake
  // waiting byte downloads.
  LoaderCluster::inst().Load(
      url, DelegateDef::calleeStrBytes2Void([callee, pathSave2](const std::string& text, const Bytes& bytes) {
        if (bytes.empty()) {
          if (callee) callee(std::string());
          return;
        }
        // The received bytes are saved rather than the text, so the file matches the body exactly.
        if (!pathSave2.empty()) Save2Local(pathSave2, bytes);
        if (callee) callee(text);
      }));
}

RodidoAssetUtil::Bytes RodidoAssetUtil::Jojo(const Bytes& bytes, const std::string& what) {
  const auto& transform = S().b2bSer;
  if (!transform) return bytes;
  try {
    return transform(bytes);
  } catch (const std::exception& ex) {
    engine::Log::Error("@RodidoAssetUtil can't decode " + what + ": " + ex.what());
    return {};
  }
}

}  // namespace remote
