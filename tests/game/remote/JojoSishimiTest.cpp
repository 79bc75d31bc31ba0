// Decryption of marked files made by the pack tool, plain files passing
// unchanged, and damaged ciphertext reported instead of crashing.

#include <cstdlib>

#include "JojoPack.h"
#include "RemoteFixture.h"
#include "engine/Texture.h"
#include "game/remote/JojoSishimi.h"

using app::Bytes;
using remote::JojoError;
using remote::JojoSishimi;
using remote::RodidoAssetUtil;

namespace {

// Copies the characters one to one, so expected texts can be compared with file bytes.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

const std::string kIv = "iv-of-16-bytes!!";
// These four bytes stand in front of the ciphertext and tell a packed file from a plain one.
const std::string kMarker = "JOJO";

class JojoSishimiTest : public remote_test::RemoteTest {
 protected:
  // A failed pack is reported with the tool's own message, but the test goes on with whatever is
  // in the output string.
  static std::string Pack(const std::string& plain, const std::string& key) {
    std::string out, error;
    EXPECT_TRUE(jojopack::Pack(plain, key, kIv, kMarker, out, error)) << error;
    return out;
  }
};

TEST_F(JojoSishimiTest, PackedFilesDecryptToTheirPlaintextAloneForEveryKeySize) {
  // The keys are 16, 24 and 32 bytes long. Each InitSushi call replaces the key set before it.
  for (const char* key : {"k-of-sixteen-b!!", "key-of-twenty-four-bytes", "a-key-of-exactly-thirty-two-byte"}) {
    JojoSishimi::InitSushi(key, kIv, kMarker);
    // 16 bytes of plaintext get a whole block of padding, which must not come back as zeros.
    for (const std::string& plain : {std::string("0123456789abcdef"), std::string("x"), std::string(5000, 'q')})
      EXPECT_EQ(JojoSishimi::Cuisine(B(Pack(plain, key))), B(plain)) << key << " " << plain.size();
  }
}

TEST_F(JojoSishimiTest, ReadsWithTheTransformDecryptMarkedFilesAndPassPlainOnes) {
  const std::string key = "k-of-sixteen-b!!";
  Write(LocalPath("Illustrate/secret.txt"), Pack("hidden text", key));
  // Three of the four marker bytes match, so a check that stops early would try to decrypt plain
  // text.
  Write(LocalPath("Illustrate/plain.txt"), "JOJx plain text");
  // With no transform installed the stored bytes come back.
  EXPECT_EQ(RodidoAssetUtil::ReadRawBytesFromLocal("Illustrate/secret.txt", false, true),
            B(Read(LocalPath("Illustrate/secret.txt"))));
  JojoSishimi::InitSushi(key, kIv, kMarker);
  // Path and arguments are as before the key was set; the last argument asks for decryption.
  EXPECT_EQ(RodidoAssetUtil::ReadFromLocal("Illustrate/secret.txt", false, true), "hidden text");
  EXPECT_EQ(RodidoAssetUtil::ReadFromLocal("Illustrate/plain.txt", false, true), "JOJx plain text");
  // Not asked for: the stored bytes.
  EXPECT_EQ(RodidoAssetUtil::ReadRawBytesFromLocal("Illustrate/secret.txt"),
            B(Read(LocalPath("Illustrate/secret.txt"))));
  // Shorter than the marker, or differing in its first byte: unchanged.
  EXPECT_EQ(JojoSishimi::Cuisine(B("JO")), B("JO"));
  EXPECT_EQ(JojoSishimi::Cuisine(B("XOJO-rest")), B("XOJO-rest"));
  EXPECT_TRUE(JojoSishimi::Cuisine({}).empty());
}

TEST_F(JojoSishimiTest, DamagedCiphertextIsAClearErrorForTheReader) {
  const std::string key = "k-of-sixteen-b!!";
  JojoSishimi::InitSushi(key, kIv, kMarker);
  const std::string good = Pack("some content", key);
  // Three bytes short, the ciphertext is no longer a whole number of 16-byte blocks.
  const std::string cut = good.substr(0, good.size() - 3);
  EXPECT_THROW(JojoSishimi::Cuisine(B(cut)), JojoError);
  // The marker alone counts as a packed file with nothing in it and is an error, unlike "JO"
  // above, which is too short to match and is passed through.
  EXPECT_THROW(JojoSishimi::Cuisine(B(kMarker)), JojoError);
  JojoSishimi::InitSushi("another-key-16b!", kIv, kMarker);
  // A wrong key can by chance leave valid padding. Key, IV and text are fixed here, so the outcome
  // is the same on each run.
  EXPECT_THROW(JojoSishimi::Cuisine(B(good)), JojoError);  // wrong key: bad padding

  // Through a reader the failure is a logged error and a missing result.
  Write(LocalPath("Illustrate/cut.png"), cut);
  EXPECT_TRUE(RodidoAssetUtil::ReadRawBytesFromLocal("Illustrate/cut.png", false, true).empty());
  EXPECT_TRUE(_log->Contains("@RodidoAssetUtil can't decode", engine::LogLevel::Error));
  // The texture path does not return null for an undecodable file; it still hands out a texture, 2
  // pixels wide.
  auto tex = RodidoAssetUtil::GenTex(LocalPath("Illustrate/cut.png"));
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 2);
  // A key of five bytes is accepted here and causes an error only when a marked file is decrypted.
  JojoSishimi::InitSushi("short", kIv, kMarker);
  EXPECT_THROW(JojoSishimi::Cuisine(B(good)), JojoError);
}

TEST_F(JojoSishimiTest, TheToolTakesItsKeyFromTheEnvironmentAndRefusesBadSizes) {
  const std::string in = LocalPath("plain.png"), out = LocalPath("Illustrate/packed.png");
  const std::string picture = remote_test::PngBytes(9, 5);
  Write(in, picture);
  // The folder has to exist before the tool is asked to write into it.
  engine::EnsureDirectory(LocalPath("Illustrate"));
  // std::system starts a child process that inherits this variable, so the first command line
  // needs no key.
  setenv("VAVU_JOJO_KEY", "k-of-sixteen-b!!", 1);
  const std::string tool = VAVU_JOJOPACK_EXE;
  EXPECT_EQ(std::system((tool + " '" + in + "' '" + out + "' --iv '" + kIv + "' --marker " + kMarker).c_str()), 0);
  // The valid key is still in the environment, so "--key short" has to take precedence for the run
  // to fail on its size. The tool's message is sent away to keep the test output readable.
  EXPECT_NE(
      std::system(
          (tool + " '" + in + "' '" + out + ".bad' --key short --iv '" + kIv + "' --marker X 2>/dev/null").c_str()),
      0);
  unsetenv("VAVU_JOJO_KEY");
  // The game side takes its key from this call; the same key, IV and marker as the tool used are
  // needed to open the file.
  JojoSishimi::InitSushi("k-of-sixteen-b!!", kIv, kMarker);
  std::shared_ptr<engine::Texture> tex;
  RodidoAssetUtil::FetchTexFromLocal("Illustrate/packed.png",
                                     app::DelegateDef::calleeTex2Void([&](auto t) { tex = t; }));
  // There is no waiting here: the callback has run by the time FetchTexFromLocal returns.
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 9);
  EXPECT_EQ(tex->height(), 5);
  // A refused run must not leave an output file behind.
  EXPECT_FALSE(engine::FileExists(out + ".bad"));
}

}  // namespace
