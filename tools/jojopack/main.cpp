// jojopack: encrypts a file for the game's marked-file reader.
//
//   jojopack IN OUT [--key K] [--iv I] [--marker M]
//
// Key, IV and marker are texts whose UTF-8 bytes are used as they stand; each
// may come from the environment instead (VAVU_JOJO_KEY, VAVU_JOJO_IV,
// VAVU_JOJO_MARKER), which keeps the key out of the shell history. None is
// ever kept in the repository.

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "JojoPack.h"

namespace {
std::string FromEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Encrypts a file into the marked AES-CBC layout the game reads"};
  std::string in, out;
  std::string key = FromEnv("VAVU_JOJO_KEY"), iv = FromEnv("VAVU_JOJO_IV"), marker = FromEnv("VAVU_JOJO_MARKER");
  app.add_option("input", in, "file to encrypt")->required();
  app.add_option("output", out, "encrypted file to write")->required();
  app.add_option("--key", key, "AES key text (16, 24 or 32 bytes; or VAVU_JOJO_KEY)");
  app.add_option("--iv", iv, "IV text (16 bytes; or VAVU_JOJO_IV)");
  app.add_option("--marker", marker, "marker text written first (or VAVU_JOJO_MARKER)");
  CLI11_PARSE(app, argc, argv);

  std::ifstream src(in, std::ios::binary);
  if (!src) {
    std::cerr << "jojopack: cannot read " << in << "\n";
    return 1;
  }
  std::stringstream plain;
  plain << src.rdbuf();
  std::string packed, error;
  if (!jojopack::Pack(plain.str(), key, iv, marker, packed, &error)) {
    std::cerr << "jojopack: " << error << "\n";
    return 1;
  }
  std::ofstream dst(out, std::ios::binary | std::ios::trunc);
  if (!dst.write(packed.data(), static_cast<std::streamsize>(packed.size())) || !dst.flush()) {
    std::cerr << "jojopack: cannot write " << out << "\n";
    return 1;
  }
  return 0;
}
