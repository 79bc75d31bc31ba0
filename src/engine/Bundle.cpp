/*
 * Parses a pack blob into an index of names and byte ranges, and writes such blobs. Loading checks
 * the whole index first and then keeps a copy of the entire blob, so stored offsets can be used on
 * it directly. Reads cut a fresh copy out of that blob, and text loading goes through the same
 * byte read.
 */
#include "engine/Bundle.h"

#include <fmt/format.h>

#include <cstring>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

namespace {
bool ReadU32(const std::string& d, size_t& at, uint32_t& v) {
  // A failed read leaves both the cursor and the value as they were.
  if (at + 4 > d.size()) return false;
  // Going through uint8_t keeps a byte of 0x80 or more from sign-extending over the higher bits.
  // Bytes 13 00 00 00 (hex) give 19.
  v = static_cast<uint32_t>(static_cast<uint8_t>(d[at])) | static_cast<uint32_t>(static_cast<uint8_t>(d[at + 1])) << 8 |
      static_cast<uint32_t>(static_cast<uint8_t>(d[at + 2])) << 16 |
      static_cast<uint32_t>(static_cast<uint8_t>(d[at + 3])) << 24;
  at += 4;
  return true;
}
bool ReadU16(const std::string& d, size_t& at, uint16_t& v) {
  if (at + 2 > d.size()) return false;
  v = static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8);
  at += 2;
  return true;
}
void PutU32(std::string& d, uint32_t v) {
  for (int i = 0; i < 4; ++i) d.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU16(std::string& d, uint16_t v) {
  d.push_back(static_cast<char>(v & 0xff));
  d.push_back(static_cast<char>(v >> 8));
}
}  // namespace

std::shared_ptr<Bundle> Bundle::LoadFromMemory(const std::string& bytes, const std::string& bundleName) {
  auto fail = [&](const char* why) -> std::shared_ptr<Bundle> {
    Log::Error(fmt::format("Bundle: '{}' is not a pack file ({})", bundleName, why));
    return nullptr;
  };
  if (bytes.size() < 8 || std::memcmp(bytes.data(), "VPK1", 4) != 0) return fail("no header");
  size_t at = 4;
  uint32_t count = 0;
  // The result can be ignored: the size check above guarantees these four bytes.
  ReadU32(bytes, at, count);
  auto bundle = std::make_shared<Bundle>();
  bundle->name = bundleName;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t len = 0;
    uint32_t offset = 0, size = 0;
    if (!ReadU16(bytes, at, len) || at + len > bytes.size()) return fail("index cut short");
    std::string entry = bytes.substr(at, len);
    at += len;
    if (!ReadU32(bytes, at, offset) || !ReadU32(bytes, at, size)) return fail("index cut short");
    // The sum is taken in 64 bits because in 32 bits offset 0xffffffff plus size 2 would wrap to 1
    // and pass.
    if (static_cast<uint64_t>(offset) + size > bytes.size()) return fail("entry outside the data");
    bundle->_entries[entry] = {offset, size};
  }
  bundle->_data = bytes;
  return bundle;
}

void Bundle::LoadFromMemoryAsync(std::string bytes, std::string bundleName,
                                 std::function<void(std::shared_ptr<Bundle>)> done) {
  // The job owns its bytes, name and callback, since the caller's are gone by the next frame. A
  // blob that fails to parse still reaches the callback, as null.
  auto job = [bytes = std::move(bytes), bundleName = std::move(bundleName), done = std::move(done)] {
    if (done) done(LoadFromMemory(bytes, bundleName));
  };
  Resources::RunNextFrame(std::move(job));
}

std::string Bundle::Pack(const std::map<std::string, std::string>& files) {
  std::string index;
  size_t headerSize = 8;
  // Offsets count from the blob's start, so the index length must be known before the first entry
  // is written. One file "a" holding "hi" gives 8 + 2 + 1 + 8 = 19, so its data sits at offset 19.
  for (auto& [n, _] : files) headerSize += 2 + n.size() + 8;
  std::string data;
  for (auto& [n, content] : files) {
    PutU16(index, static_cast<uint16_t>(n.size()));
    index += n;
    PutU32(index, static_cast<uint32_t>(headerSize + data.size()));
    PutU32(index, static_cast<uint32_t>(content.size()));
    data += content;
  }
  std::string out = "VPK1";
  PutU32(out, static_cast<uint32_t>(files.size()));
  return out + index + data;
}

std::vector<std::string> Bundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  for (auto& [n, _] : _entries) names.push_back(n);
  return names;
}

bool Bundle::ReadBytes(const std::string& assetName, std::string& bytes) const {
  auto it = _entries.find(assetName);
  // The caller's string is left untouched when the name is absent.
  if (it == _entries.end()) return false;
  bytes = _data.substr(it->second.first, it->second.second);
  return true;
}

std::shared_ptr<TextAsset> Bundle::LoadText(const std::string& assetName) const {
  std::string bytes;
  if (!ReadBytes(assetName, bytes)) return nullptr;
  auto t = std::make_shared<TextAsset>(std::move(bytes));
  t->name = assetName;
  return t;
}

}  // namespace engine
