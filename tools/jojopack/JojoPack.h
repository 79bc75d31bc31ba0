#pragma once
// Packs bytes the way the game's decrypting transform reads them: the marker,
// then the AES-CBC ciphertext (PKCS#7 padding) of the content. The key length
// (16, 24 or 32 bytes) picks the AES variant; the IV is 16 bytes.

#include <string>

namespace jojopack {

// False with the reason in `why` when the key or IV has the wrong size or the marker is empty.
bool Pack(const std::string& plain, const std::string& key, const std::string& iv, const std::string& marker,
          std::string& out, std::string* why = nullptr);

}  // namespace jojopack
