// A program that ends the way many do: its engine lives in a static and is
// destroyed by exit(), after the C libraries it used have registered their own
// exit clean-up. It uses the decryption (libcrypto), a web request (curl), or
// both, as its argument says, and must end with status 0.
//
//   vavu_engine_at_exit decrypt|request|both

#include <openssl/evp.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/WebRequest.h"
#include "game/remote/JojoSishimi.h"

namespace {

struct World {
  std::string dir;
  std::unique_ptr<engine::Engine> engine;
  World() {
    char made[] = "/tmp/vavu-at-exit-XXXXXX";
    dir = ::mkdtemp(made) ? made : "/tmp";
    engine::EngineOptions o;
    o.dataDir = dir;
    o.logToStderr = false;
    o.seed = 1;
    engine = std::make_unique<engine::Engine>(o);
  }
  ~World() {
    engine.reset();
    std::error_code ec;
    if (dir != "/tmp") std::filesystem::remove_all(dir, ec);
  }
};

World& TheWorld() {
  static World world;
  return world;
}

const char kKey[] = "0123456789abcdef";
const char kIv[] = "fedcba9876543210";
const char kMarker[] = "JOJO";

// Encrypts with libcrypto directly, so the decryption is checked against bytes it did not make.
app::Bytes Packed(const std::string& plain) {
  app::Bytes out(kMarker, kMarker + 4);
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  unsigned char buf[64];
  int n = 0;
  EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(kKey),
                     reinterpret_cast<const unsigned char*>(kIv));
  EVP_EncryptUpdate(ctx.get(), buf, &n, reinterpret_cast<const unsigned char*>(plain.data()),
                    static_cast<int>(plain.size()));
  out.insert(out.end(), buf, buf + n);
  EVP_EncryptFinal_ex(ctx.get(), buf, &n);
  out.insert(out.end(), buf, buf + n);
  return out;
}

bool Decrypts() {
  remote::JojoSishimi::InitSushi(kKey, kIv, kMarker);
  const std::string plain = "bytes that went through the cipher";
  const app::Bytes back = remote::JojoSishimi::Cuisine(Packed(plain));
  return std::string(back.begin(), back.end()) == plain;
}

bool Requests() {
  // Nothing listens on port 1, so the transfer ends at once with an error.
  auto r = engine::WebRequest::Get("http://127.0.0.1:1/nothing");
  r->Send();
  for (int i = 0; i < 2000 && !r->isDone(); ++i) TheWorld().engine->Step(1.0f / 60);
  return r->isDone() && !r->error().empty();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "both";
  TheWorld();
  if ((mode == "decrypt" || mode == "both") && !Decrypts()) return 3;
  if ((mode == "request" || mode == "both") && !Requests()) return 4;
  std::exit(0);
}
