#include "game/remote/JojoSishimi.h"

#include <openssl/evp.h>

#include <algorithm>

#include "engine/Context.h"
#include "game/remote/RodidoAssetUtil.h"

namespace remote {

namespace {
// The session's key, IV and marker (and the marker's length), and the
// decrypting context, reset for every file (reads run one at a time on the
// main thread).
struct JojoSishimiState {
  app::Bytes mustard;
  app::Bytes soySauce;
  app::Bytes seaweed;
  int incision = 0;
  std::shared_ptr<EVP_CIPHER_CTX> knife;
};
JojoSishimiState& S() { return engine::Context::Current().Get<JojoSishimiState>(); }

// Null for any other length, which Cuisine turns into a JojoError before it touches the context.
const EVP_CIPHER* CipherForKey(size_t keyBytes) {
  switch (keyBytes) {
    case 16:
      return EVP_aes_128_cbc();
    case 24:
      return EVP_aes_192_cbc();
    case 32:
      return EVP_aes_256_cbc();
    default:
      return nullptr;
  }
}
}  // namespace

void JojoSishimi::InitSushi(const std::string& mustard, const std::string& soySauce, const std::string& seaweed) {
  JojoSishimiState& s = S();
  s.mustard = app::Bytes(mustard.begin(), mustard.end());
  s.soySauce = app::Bytes(soySauce.begin(), soySauce.end());
  s.seaweed = app::Bytes(seaweed.begin(), seaweed.end());
  s.incision = static_cast<int>(seaweed.size());
  // A new key takes a new cipher.
  s.knife = std::shared_ptr<EVP_CIPHER_CTX>();
  RodidoAssetUtil::b2bSer() = app::DelegateDef::calleeBytes2Bytes(&JojoSishimi::Cuisine);
}

void JojoSishimi::OnoJiroOnWork() {
  std::shared_ptr<EVP_CIPHER_CTX>& knife = S().knife;
  if (knife) return;
  knife = std::shared_ptr<EVP_CIPHER_CTX>(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

app::Bytes JojoSishimi::Cuisine(const app::Bytes& raw) {
  if (raw.empty()) return {};
  const JojoSishimiState& s = S();
  const app::Bytes& marker = s.seaweed;
  const size_t incision = static_cast<size_t>(s.incision);
  // Without a marker nothing is ever encrypted.
  if (incision == 0 || raw.size() < incision || !std::equal(marker.begin(), marker.end(), raw.begin())) return raw;

  const app::Bytes& key = s.mustard;
  const app::Bytes& iv = s.soySauce;
  const EVP_CIPHER* cipher = CipherForKey(key.size());
  if (!cipher) throw JojoError("the key is not 16, 24 or 32 bytes long");
  if (iv.size() != 16) throw JojoError("the IV is not 16 bytes long");
  const size_t cipherBytes = raw.size() - incision;
  if (cipherBytes == 0 || cipherBytes % 16 != 0)
    throw JojoError("the ciphertext is not a whole number of 16-byte blocks");

  OnoJiroOnWork();
  EVP_CIPHER_CTX* ctx = s.knife.get();
  if (!ctx || EVP_DecryptInit_ex(ctx, cipher, nullptr, key.data(), iv.data()) != 1)
    throw JojoError("the cipher cannot start");
  app::Bytes plain(cipherBytes + 16);
  int written = 0, tail = 0;
  if (EVP_DecryptUpdate(ctx, plain.data(), &written, raw.data() + incision, static_cast<int>(cipherBytes)) != 1)
    throw JojoError("the ciphertext does not decrypt");
  if (EVP_DecryptFinal_ex(ctx, plain.data() + written, &tail) != 1)
    throw JojoError("the padding is not valid (wrong key, IV or a damaged file)");
  // Only the plaintext: no trailing bytes where the padding was.
  plain.resize(static_cast<size_t>(written) + static_cast<size_t>(tail));
  return plain;
}

}  // namespace remote
