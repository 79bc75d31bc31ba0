#pragma once
// The byte transform for files stored encrypted: a file that begins with the
// marker is the marker followed by AES-CBC ciphertext with PKCS#7 padding,
// and comes back as its plaintext alone; any other file passes unchanged, so
// plain and encrypted files can be mixed. The key length (16, 24 or 32
// bytes) picks the AES variant; the IV is 16 bytes. Key, IV and marker are
// deployment values handed to InitSushi; none is built in.

#include <memory>
#include <stdexcept>
#include <string>

#include "game/app/DelegateDef.h"

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace remote {

// Raised to the reader when marked bytes do not decrypt (a wrong length,
// bad padding, or a key or IV of the wrong size).
class JojoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JojoSishimi {
 public:
  // Stores the UTF-8 bytes of key, IV and marker and installs Cuisine as
  // RodidoAssetUtil::b2bSer().
  static void InitSushi(const std::string& mustard, const std::string& soySauce, const std::string& seaweed);
  // Creates the cipher once; later calls do nothing.
  static void OnoJiroOnWork();
  // The transform: empty in, empty out; unmarked bytes unchanged; marked
  // bytes decrypted, or JojoError.
  static app::Bytes Cuisine(const app::Bytes& raw);
};

}  // namespace remote
