#include "JojoPack.h"

#include <openssl/evp.h>

#include <memory>

namespace jojopack {

bool Pack(const std::string& plain, const std::string& key, const std::string& iv, const std::string& marker,
          std::string& out, std::string* why) {
  auto fail = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_cbc()
                             : key.size() == 24 ? EVP_aes_192_cbc()
                             : key.size() == 32 ? EVP_aes_256_cbc()
                                                : nullptr;
  if (!cipher) return fail("the key must be 16, 24 or 32 bytes long");
  if (iv.size() != 16) return fail("the IV must be 16 bytes long");
  // An empty marker would make every file look encrypted.
  if (marker.empty()) return fail("the marker must not be empty");
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  std::string body(plain.size() + 16, '\0');
  int written = 0, tail = 0;
  auto* dst = reinterpret_cast<unsigned char*>(body.data());
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                         reinterpret_cast<const unsigned char*>(iv.data())) != 1 ||
      EVP_EncryptUpdate(ctx.get(), dst, &written, reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), dst + written, &tail) != 1)
    return fail("the cipher failed");
  body.resize(static_cast<size_t>(written + tail));
  out = marker + body;
  return true;
}

}  // namespace jojopack
