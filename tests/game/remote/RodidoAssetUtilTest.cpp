// Packed, saved and downloaded files; the API cache; preview pictures; the
// slide list's downloads.

#include <filesystem>
#include <map>

#include "RemoteFixture.h"
#include "engine/Prefs.h"
#include "engine/Texture.h"
#include "game/app/GamePath.h"
#include "game/remote/APICache.h"
#include "game/remote/RodidoAssetBroker.h"
#include "game/screens/SplashSlider.h"

using app::Bytes;
using app::DelegateDef;
using remote::APICache;
using remote::RodidoAssetBroker;
using remote::RodidoAssetUtil;

namespace {

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

class RodidoAssetUtilTest : public remote_test::RemoteTest {};

TEST_F(RodidoAssetUtilTest, PicturesComeFromThePackedRootFirstAndThenFromSavedFiles) {
  // The two copies differ in size so that the width tells which file was read: 24 for the saved
  // one, 8 for the packed one.
  Write(LocalPath("Brief/x.jpg"), remote_test::JpegBytes(24, 16));
  int calls = 0;
  std::shared_ptr<engine::Texture> got;
  RodidoAssetUtil::FetchTexFromLocal("Brief/x.jpg", DelegateDef::calleeTex2Void([&](auto tex) {
                                       ++calls;
                                       got = tex;
                                     }));
  // On the desktop the answer comes before the call returns.
  ASSERT_EQ(calls, 1);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->width(), 24);
  EXPECT_EQ(got->height(), 16);

  // A packed copy of the same path wins over the saved one.
  Write(PackedPath("Brief/x.jpg"), remote_test::PngBytes(8, 4));
  // The packed copy is a PNG under a .jpg name, so this also shows that decoding goes by the
  // content and not by the extension.
  EXPECT_EQ(RodidoAssetUtil::GenRodidoTexFromCache("Brief/x.jpg")->width(), 8);
  EXPECT_TRUE(RodidoAssetUtil::HasCachedImage("Brief/x.jpg"));
  EXPECT_FALSE(RodidoAssetUtil::HasCachedImage("Brief/none.jpg"));
  // A missing file gives null, while undecodable bytes give a texture, so a caller can tell the
  // two apart.
  EXPECT_EQ(RodidoAssetUtil::GenRodidoTexFromCache("Brief/none.jpg"), nullptr);
  // Bytes that are no picture still give a texture: the 2x2 placeholder.
  auto junk = RodidoAssetUtil::GenTex(B("not a picture"), false);
  ASSERT_TRUE(junk);
  EXPECT_EQ(junk->width(), 2);
}

TEST_F(RodidoAssetUtilTest, PackedFilesBehindAnAddressComeThroughTheLoader) {
  RodidoAssetUtil::packedThroughLoader() = true;
  RodidoAssetUtil::streamingRootOverride() = _server.Url("/packed");
  _server.Serve("/packed/Brief/p.png", {200, remote_test::PngBytes(6, 6)});
  Write(LocalPath("Brief/q.png"), remote_test::PngBytes(3, 3));
  std::shared_ptr<engine::Texture> p, q;
  int calls = 0;
  RodidoAssetUtil::FetchTexFromLocal("Brief/p.png", DelegateDef::calleeTex2Void([&](auto t) { p = t, ++calls; }));
  RodidoAssetUtil::FetchTexFromLocal("Brief/q.png", DelegateDef::calleeTex2Void([&](auto t) { q = t, ++calls; }));
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(Await([&] { return calls == 2; }));
  EXPECT_EQ(p->width(), 6);
  // Not packed: reported, then found in the saved files.
  EXPECT_EQ(q->width(), 3);
  EXPECT_TRUE(_log->Contains("Fail 2 load", engine::LogLevel::Warning));
}

TEST_F(RodidoAssetUtilTest, RawPackedBytesComeBackWithTheRelativePathTheCallerGave) {
  Write(PackedPath("Bundle/ui"), "bundle-bytes");
  std::vector<std::pair<std::string, Bytes>> got;
  auto cb = DelegateDef::calleeStrBytes2Void([&](const std::string& path, const Bytes& b) {
    got.push_back({path, b});
  });
  RodidoAssetUtil::FetchRawBytesInStreamAsync("Bundle/ui", cb, true);  // no transform installed: stored bytes
  // A missing file still calls back, with its path and empty bytes, so the caller is not left
  // waiting.
  RodidoAssetUtil::FetchRawBytesInStreamAsync("Bundle/missing", cb, false);
  std::string text = "?";
  RodidoAssetUtil::FetchStringInStreamAsync("Bundle/ui", DelegateDef::calleeStr2Void([&](auto& t) { text = t; }), true);
  // No Await is needed: with a folder as the root the calls answer before they return, in call
  // order, so got can be read by index.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], std::make_pair(std::string("Bundle/ui"), B("bundle-bytes")));
  EXPECT_EQ(got[1], std::make_pair(std::string("Bundle/missing"), Bytes()));
  EXPECT_EQ(text, "bundle-bytes");
}

TEST_F(RodidoAssetUtilTest, LocalFilesAreSavedWholeAndNamesCannotLeaveTheirFolder) {
  // A missing file reads as empty in both forms, so an empty result cannot tell a missing file
  // from an empty one.
  EXPECT_EQ(RodidoAssetUtil::ReadFromLocal("Illustrate/none.txt"), "");
  EXPECT_TRUE(RodidoAssetUtil::ReadRawBytesFromLocal("Illustrate/none.txt").empty());
  ASSERT_TRUE(RodidoAssetUtil::Save2Local("Illustrate/a/b.png", std::string("a longer content")));
  // The second content is shorter on purpose: writing over the start of the old file without
  // replacing it would leave "shortger content".
  ASSERT_TRUE(RodidoAssetUtil::Save2Local("Illustrate/a/b.png", B("short")));
  EXPECT_EQ(RodidoAssetUtil::ReadFromLocal("Illustrate/a/b.png"), "short");
  RodidoAssetUtil::DelLocalFile("Illustrate/a/b.png");
  EXPECT_FALSE(RodidoAssetUtil::HasCachedImage("Illustrate/a/b.png"));

  // Each entry breaks the path rule in its own way: a leading "..", a ".." further in that climbs
  // out, an absolute path, an empty segment, and backslashes as separators. Reads are refused as
  // well as writes.
  for (const char* bad :
       {"../escape.png", "Illustrate/../../escape.png", "/tmp/escape.png", "Illustrate//x", "Illustrate\\..\\x"}) {
    EXPECT_FALSE(RodidoAssetUtil::Save2Local(bad, B("x"))) << bad;
    EXPECT_TRUE(RodidoAssetUtil::ReadRawBytesFromLocal(bad).empty()) << bad;
    EXPECT_TRUE(_log->Contains(std::string("@RodidoAssetUtil refused path ") + bad, engine::LogLevel::Warning));
  }
  // A false result alone would not prove that nothing was written, so the disk is checked too.
  EXPECT_FALSE(std::filesystem::exists(RodidoAssetUtil::PersistentRoot() + "/../escape.png"));
}

TEST_F(RodidoAssetUtilTest, DigestsOfCacheNamesAndFileNames) {
  // The file-name digest drops the leading zero of a byte below 16; the cache digest pads it.
  std::string probe;
  // Looks for a decimal string whose digest begins with the byte 0a. About one in 256 does, so
  // 100000 tries are ample, and the loop ends at the first hit.
  for (int i = 0; probe.empty() && i < 100000; ++i)
    if (APICache::Md5Sum(std::to_string(i)).starts_with("0a")) probe = std::to_string(i);
  ASSERT_FALSE(probe.empty());
  EXPECT_TRUE(RodidoAssetUtil::FetchMd5(B(probe)).starts_with("a"));
  EXPECT_EQ(APICache::Md5Sum(probe).size(), 32u);
  EXPECT_EQ(APICache::Md5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
  // The padded digest above holds the bytes 00, 04 and 09. Here they print as 0, 4 and 9, so 32
  // characters shrink to 29; code that reads these names must not count on a fixed length.
  EXPECT_EQ(RodidoAssetUtil::FetchMd5({}), "d41d8cd98f0b24e980998ecf8427e");
}

TEST_F(RodidoAssetUtilTest, ApiAnswersAreCachedInMemoryAndInFilesNamedByDigest) {
  // The address contains "../" because a file name made from its raw text could climb out of the
  // folder. The digest is made of hex digits only.
  const std::string url = "https://api.example.test/list?a=../../x";
  const std::string path = APICache::inst().Url2LocalPath(url);
  EXPECT_EQ(path, APICache::inst().Url2LocalPath(url));
  EXPECT_EQ(path, LocalPath("RRFC/" + APICache::Md5Sum(url) + ".bmp"));
  // Working out the path does not count as storing: the key stays absent and reads as empty until
  // SetString.
  EXPECT_FALSE(APICache::inst().HasKey(url));
  EXPECT_EQ(APICache::inst().GetString(url), "");
  APICache::inst().SetString(url, "{\"items\":[]}");
  EXPECT_TRUE(APICache::inst().HasKey(url));
  RestartEngine();  // a new run reads the file
  EXPECT_EQ(APICache::inst().GetString(url), "{\"items\":[]}");
}

TEST_F(RodidoAssetUtilTest, IconsAreRememberedOnceFoundAndDownloadedWhenAsked) {
  EXPECT_FALSE(RodidoAssetUtil::HasIconCached(""));
  Write(LocalPath("Brief/i.png"), remote_test::PngBytes(2, 3));
  EXPECT_TRUE(RodidoAssetUtil::HasIconCached("i.png"));
  // The file is removed behind the cache's back. The answer stays true because a found icon is
  // remembered, so true does not prove that the file still exists.
  std::filesystem::remove(LocalPath("Brief/i.png"));
  EXPECT_TRUE(RodidoAssetUtil::HasIconCached("i.png"));

  app::GamePath::SetDownloadRoots(_server.Url("/icons/"), "");
  _server.Serve("/icons/remote.png", {200, remote_test::PngBytes(5, 5)});
  std::vector<std::shared_ptr<engine::Texture>> got;
  auto cb = DelegateDef::calleeTex2Void([&](auto tex) { got.push_back(tex); });
  // With downloading off, a missing icon is answered with null before the call returns.
  RodidoAssetBroker::FetchIconTexAsync("gone.png", cb, false);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], nullptr);
  RodidoAssetBroker::FetchIconTexAsync("gone.png", cb, true);  // a failed download tells nobody
  RodidoAssetBroker::FetchIconTexAsync("remote.png", cb, true);
  ASSERT_TRUE(Await([&] { return got.size() == 2; }));
  // Await stops at the second entry, so these extra frames give an unwanted answer for gone.png
  // time to show up.
  Settle();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1]->width(), 5);
  EXPECT_TRUE(RodidoAssetUtil::HasIconCached("remote.png"));
}

TEST_F(RodidoAssetUtilTest, DownloadsAreSavedAndThenServedFromTheCacheAndFailuresKeepTheOldFile) {
  // The bare name big.png is joined to the second root, giving /full/big.png, and is saved under
  // Illustrate/. The calls with a whole address bring their own save path.
  app::GamePath::SetDownloadRoots("", _server.Url("/full"));
  _server.Serve("/full/big.png", {200, remote_test::PngBytes(7, 7)});
  _server.Serve("/s/good.png", {200, remote_test::PngBytes(4, 4)});
  _server.Serve("/s/broken.png", {500, "oops"});
  _server.Serve("/t/list.json", {200, "{\"data\":[]}"});
  // This file already sits at the save path of the download that fails, to show that the body of
  // the 500 answer does not replace it.
  Write(LocalPath("Illustrate/broken.png"), "the good old file");
  std::vector<bool> flags;
  std::vector<std::pair<std::string, Bytes>> files;
  std::string text = "?";
  auto onFile = DelegateDef::calleeStrBytes2Void([&](const std::string& url, const Bytes& b) {
    files.push_back({url, b});
  });
  RodidoAssetUtil::DownloadFile("big.png", DelegateDef::calleeBool2Void([&](bool ok) { flags.push_back(ok); }));
  RodidoAssetUtil::DownloadFile(_server.Url("/s/good.png"), onFile, "Illustrate/good.png");
  RodidoAssetUtil::DownloadFile(_server.Url("/s/broken.png"), onFile, "Illustrate/broken.png");
  RodidoAssetUtil::DownloadText(_server.Url("/t/list.json"), DelegateDef::calleeStr2Void([&](auto& t) { text = t; }),
                                "RRFC/list.json");
  // A save path that leaves the folder is refused before anything is fetched.
  RodidoAssetUtil::DownloadFile(_server.Url("/s/good.png"), onFile, "Illustrate/../../evil.png");
  // onFile hears of success, failure and refusal alike, unlike the icon download, where a failure
  // stays silent. The start value "?" lets even an empty text count as an answer.
  ASSERT_TRUE(Await([&] { return flags.size() == 1 && files.size() == 3 && text != "?"; }));

  EXPECT_EQ(flags[0], true);
  EXPECT_EQ(RodidoAssetUtil::GenRodidoTexFromCache("Illustrate/big.png")->width(), 7);
  EXPECT_EQ(text, "{\"data\":[]}");
  EXPECT_EQ(RodidoAssetUtil::ReadFromLocal("RRFC/list.json"), "{\"data\":[]}");
  EXPECT_EQ(files[0].first, _server.Url("/s/good.png"));  // the refusal answered at once
  // The refused call and the good one report the same address, so the empty bytes are what tells
  // their answers apart.
  EXPECT_TRUE(files[0].second.empty());
  // Two calls named this address. A count of one shows that the refused call sent no request.
  EXPECT_EQ(_server.Count("/s/good.png"), 1);
  EXPECT_EQ(Read(LocalPath("Illustrate/broken.png")), "the good old file");
  EXPECT_TRUE(_log->Contains("Fail 2 load", engine::LogLevel::Warning));
  std::shared_ptr<engine::Texture> cached;
  RodidoAssetUtil::FetchTexFromLocal("Illustrate/good.png", DelegateDef::calleeTex2Void([&](auto t) { cached = t; }));
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->width(), 4);
}

TEST_F(RodidoAssetUtilTest, ADownloadThatCannotBeSavedReachesItsCallerAsAFailure) {
  _server.Serve("/s/pic.png", {200, remote_test::PngBytes(4, 4)});
  // Where the copy cannot go: a folder in the file's place, a file in its folder's place.
  std::filesystem::create_directories(LocalPath("Illustrate/taken.png"));
  Write(LocalPath("Illustrate/flat"), "a file, not a folder");
  struct Case {
    const char* save;
    bool kept;
  };
  const Case cases[] = {
      {"Illustrate/taken.png", false}, {"Illustrate/flat/pic.png", false}, {"Illustrate/ok.png", true}};
  std::map<std::string, std::pair<Bytes, Bytes>> got;  // save path -> (bytes form, address-and-bytes form)
  int answers = 0;
  for (const Case& c : cases) {
    const std::string save = c.save;
    RodidoAssetUtil::DownloadFile(_server.Url("/s/pic.png"), DelegateDef::calleeBytes2Void([&, save](const Bytes& b) {
                                    got[save].first = b;
                                    ++answers;
                                  }),
                                  save);
    RodidoAssetUtil::DownloadFile(_server.Url("/s/pic.png"),
                                  DelegateDef::calleeStrBytes2Void([&, save](const std::string&, const Bytes& b) {
                                    got[save].second = b;
                                    ++answers;
                                  }),
                                  save);
  }
  ASSERT_TRUE(Await([&] { return answers == 6; }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.save);
    EXPECT_EQ(got[c.save].first.empty(), !c.kept);
    EXPECT_EQ(got[c.save].second.empty(), !c.kept);
    EXPECT_EQ(RodidoAssetUtil::HasCachedImage(c.save), c.kept);
  }
  EXPECT_TRUE(_log->Contains("@RodidoAssetUtil can't save", engine::LogLevel::Error));

  // A preview picture that arrived is still shown when it cannot be kept.
  app::GamePath::SetDownloadRoots(_server.Url("/s/"), "");
  std::filesystem::create_directories(LocalPath("Brief/pic.png"));
  std::shared_ptr<engine::Texture> icon;
  RodidoAssetBroker::FetchIconTexAsync("pic.png", DelegateDef::calleeTex2Void([&](auto tex) { icon = tex; }), true);
  ASSERT_TRUE(Await([&] { return icon != nullptr; }));
  EXPECT_EQ(icon->width(), 4);
}

TEST_F(RodidoAssetUtilTest, TheSlideListDownloadsMissingPicturesAndRecordsThemInSlideOrder) {
  app::GamePath::SetDownloadRoots(_server.Url("/slides/"), "");
  _server.Serve("/slides/a.jpg", {200, remote_test::JpegBytes(4, 4)});
  _server.Serve("/slides/b.jpg", {200, remote_test::JpegBytes(4, 4)});
  Write(LocalPath("Illustrate/c.jpg"), remote_test::JpegBytes(4, 4));
  screens::PictureSlideData data;
  // The list mixes three cases: c.jpg is already saved, a.jpg and b.jpg have routes, and gone.jpg
  // has none and gets a 404.
  ASSERT_TRUE(data.FromJson(R"({"data":[{"file":"b.jpg","sort":2},{"file":"a.jpg","sort":3},{"file":"c.jpg","sort":9},
                                        {"file":"gone.jpg","sort":1}]})"));
  screens::SplashSlider::inst().UpdateSlideData(data);
  EXPECT_EQ(engine::Prefs::GetString("slide_pictures"), "c.jpg");  // cached: at once
  // Done when every download has been answered and both good pictures are recorded.
  ASSERT_TRUE(Await([&] {
    const std::string s = engine::Prefs::GetString("slide_pictures");
    // The stored list alone cannot end the wait, because gone.jpg should never appear in it. Its
    // request must have been seen and the loader must be idle, or the check for its absence could
    // pass before the failure was handled.
    return _server.Count("/slides/gone.jpg") == 1 && !remote::LoaderCluster::inst().loadingCount() &&
           s.find("a.jpg") != std::string::npos && s.find("b.jpg") != std::string::npos;
  }));
  Settle();
  const std::string stored = engine::Prefs::GetString("slide_pictures");
  EXPECT_NE(stored.find("a.jpg"), std::string::npos);
  EXPECT_NE(stored.find("b.jpg"), std::string::npos);
  EXPECT_EQ(stored.find("gone.jpg"), std::string::npos);  // a failed download is not a ready picture
  EXPECT_TRUE(RodidoAssetUtil::HasCachedImage("Illustrate/a.jpg"));
}

TEST_F(RodidoAssetUtilTest, TabletCropIsTheCentredPartOfTheStandardPicture) {
  auto raw = std::make_shared<engine::Texture>(2000, 1440);
  // Red holds the column number modulo 251, which fits in a byte and differs between neighbouring
  // columns, so a crop that is off by one pixel shows. Only row 0 is painted, and only row 0 is
  // read back.
  for (int x = 0; x < 2000; ++x) raw->SetPixel32(x, 0, {static_cast<uint8_t>(x % 251), 0, 0, 255});
  auto pad = RodidoAssetBroker::GenIllumate4Pad(raw);
  ASSERT_TRUE(pad);
  EXPECT_EQ(pad->width(), 1647);
  EXPECT_EQ(pad->height(), 1440);
  // The crop drops 2000 - 1647 = 353 columns. Half of that, rounded down, is 176, the first column
  // kept; the last is 176 + 1646 = 1822, whose red is 1822 % 251 = 65.
  EXPECT_EQ(pad->GetPixel32(0, 0).r, 176 % 251);
  EXPECT_EQ(pad->GetPixel32(1646, 0).r, (176 + 1646) % 251);
  // A picture wider than the standard shape is cropped inside itself.
  auto wide = RodidoAssetBroker::GenIllumate4Pad(std::make_shared<engine::Texture>(1000, 300));
  // The width shrinks in the same proportion as above: 1000 * 1647 / 2000 = 823.5, cut to 823. The
  // full height is kept.
  EXPECT_EQ(wide->width(), 823);
  EXPECT_EQ(wide->height(), 300);
}

TEST_F(RodidoAssetUtilTest, PackedPicturesArePresentOnlyWhenEveryNameIs) {
  // The content is no picture, which is enough here: the check asks for presence and does not
  // decode.
  Write(PackedPath("Illustrate/1.jpg"), "x");
  // An empty list counts as present, since no name in it is missing.
  EXPECT_TRUE(RodidoAssetBroker::FilesInStreamDir({}));
  EXPECT_TRUE(RodidoAssetBroker::FilesInStreamDir({"1.jpg"}));
  EXPECT_FALSE(RodidoAssetBroker::FilesInStreamDir({"1.jpg", "2.jpg"}));
  // This path leads back to a file that does exist, so false means the name was refused for its
  // form, not for a missing file.
  EXPECT_FALSE(RodidoAssetBroker::FilesInStreamDir({"../Illustrate/1.jpg"}));
}

}  // namespace
