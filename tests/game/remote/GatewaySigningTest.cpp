// Gateway signing: the string to sign, the signature, the header map, the
// key settings, and signed requests accepted by a server that checks them.

#include <cstdlib>
#include <filesystem>

#include "RemoteFixture.h"
#include "game/app/GamePath.h"
#include "game/app/GlobalDef.h"
#include "game/remote/AliyunUtil.h"
#include "game/remote/SignUtil.h"

using aliyun_api_gateway_sdk::Util::SignUtil;
using remote::AliyunUtil;

namespace {

const char* const kKey = "20394857";
const char* const kSecret = "0123456789abcdef0123456789abcdef";
// The fixed opening of the string to sign: method, Accept, Content-MD5, Content-Type and Date, one
// line each. MD5 and Date are empty here but keep their line breaks, because the gateway counts on
// the positions.
const std::string kStdHeaders = "GET\napplication/json\n\napplication/x-www-form-urlencoded\n\n";

// Sets a known API root before each test, since that root decides which addresses belong to the
// gateway. The key variables are process-wide and would reach later tests, so they are removed
// afterwards.
class GatewaySigningTest : public remote_test::RemoteTest {
 protected:
  void SetUp() override {
    RemoteTest::SetUp();
    app::GamePath::SetApiRoot("https://api.example.test");
  }
  void TearDown() override {
    unsetenv("VAVU_GATEWAY_APP_KEY");
    unsetenv("VAVU_GATEWAY_APP_SECRET");
    RemoteTest::TearDown();
  }
  // Builds the text from an address alone, as a request without a body would. The method goes in
  // as "get" and must come out as "GET".
  static std::string StringToSign(const std::string& url) {
    auto headers = AliyunUtil::GenHaderDict(true, "");
    return SignUtil::BuildStringToSign(AliyunUtil::FetchApiUrlPath(url), "get", headers,
                                       AliyunUtil::FetchParamsInUrl(url), {}, {});
  }
  void WriteKeys(const std::string& json) { Write(LocalPath("gateway.json"), json); }
};

TEST_F(GatewaySigningTest, StringToSignFollowsTheGatewayRules) {
  struct Case {
    const char* url;
    std::string resource;
  } cases[] = {
      {"https://api.example.test/items/list?b=2&a=1&c=", "/items/list?a=1&b=2&c"},
      {"https://api.example.test/items/list", "/items/list"},
      // Ordinal order: upper case sorts before lower case.
      {"https://api.example.test/x?a=1&B=2", "/x?B=2&a=1"},
      // A bare flag is no parameter.
      {"https://api.example.test/x?debug&a=1", "/x?a=1"},
      // Values are decoded; the path keeps its escapes as written.
      {"https://api.example.test/my%20dir/x?q=a%20b&bad=%zz", "/my%20dir/x?bad=%zz&q=a b"},
      // A repeated name keeps its first value.
      {"https://api.example.test/x?a=1&a=2", "/x?a=1"},
  };
  // Parameters are sorted by name, so "b=2&a=1&c=" becomes "a=1&b=2&c", where an empty value also
  // loses its equals sign. "%zz" is no valid escape and stays as it is, while "%20" in a value
  // turns into a space.
  for (const auto& c : cases) {
    const std::string s = StringToSign(c.url);
    EXPECT_EQ(s, kStdHeaders + c.resource) << c.url;
    // Five line breaks mean that no header lines were added between the fixed opening and the
    // resource.
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 5) << c.url;
  }
}

TEST_F(GatewaySigningTest, SignatureIsBase64HmacOfTheStringToSign) {
  // This map is not const because Sign writes the list of signed header names back into it.
  SignUtil::StrMap headers = AliyunUtil::GenHaderDict(true, "");
  const std::string sign =
      SignUtil::Sign("/items/list", "GET", kSecret, headers, {{"b", "2"}, {"a", "1"}, {"c", ""}}, {}, {});
  // Made with `openssl dgst -sha256 -hmac` over the same text.
  EXPECT_EQ(sign, "K78UZzVnwff56OlHmne7Qz+c2+3f24RGH6t58TgClGw=");
  // The entry exists but is empty, as this map held no header that qualifies. With the entry
  // missing, at() would throw.
  EXPECT_EQ(headers.at("X-Ca-Signature-Headers"), "");
}

TEST_F(GatewaySigningTest, CaHeadersAndPrefixedHeadersAreSignedInOrder) {
  SignUtil::StrMap headers{{"Accept", "a"}, {"X-Ca-Stage", "TEST"}, {"X-Ca-Key", "k"}, {"My-Tag", "t"}, {"Other", "o"}};
  // Standard headers in the prefix list are dropped from it; "My-" qualifies "My-Tag".
  const std::string block = SignUtil::BuildHeaders(headers, {"Accept", "My-"});
  // Lines are sorted by name and each ends with a line break, the last one too, so the resource
  // can follow directly.
  EXPECT_EQ(block, "My-Tag:t\nX-Ca-Key:k\nX-Ca-Stage:TEST\n");
  EXPECT_EQ(headers.at("X-Ca-Signature-Headers"), "My-Tag,X-Ca-Key,X-Ca-Stage");
  // Every string starts with the empty prefix, so an empty name needs its own refusal.
  EXPECT_FALSE(SignUtil::IsHeaderToSign("", {""}));
}

TEST_F(GatewaySigningTest, OnlyGatewayAddressesNeedHeadersAndOnlyWhenSigningIsOn) {
  const std::string api = "https://api.example.test/items/list";
  EXPECT_FALSE(AliyunUtil::IsUrlRequireHeader(api));
  app::GlobalDef::useAliyun() = true;
  EXPECT_TRUE(AliyunUtil::IsUrlRequireHeader(api));
  EXPECT_FALSE(AliyunUtil::IsUrlRequireHeader("https://pictures.example.test/a.jpg"));

  WriteKeys(std::string(R"({"appKey":")") + kKey + R"(","appSecret":")" + kSecret + "\"}");
  const auto headers = AliyunUtil::Url2Headers(api + "?a=1");
  ASSERT_EQ(headers.size(), 5u);
  EXPECT_EQ(headers.at("Accept"), "application/json");
  EXPECT_EQ(headers.at("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(headers.at("X-Ca-SignatureMethod"), "HmacSHA256");
  EXPECT_EQ(headers.at("X-Ca-Key"), kKey);
  EXPECT_EQ(headers.at("X-Ca-Signature").size(), 44u);
  EXPECT_EQ(headers.at("X-Ca-Signature").back(), '=');
}

TEST_F(GatewaySigningTest, KeysComeFromTheSettingsFileOrTheEnvironmentAndTheSecretIsNeverLogged) {
  WriteKeys(R"({"appKey":"11111111","appSecret":"file-secret-value"})");
  // The environment wins value by value: the secret is replaced, while the key still comes from
  // the file.
  setenv("VAVU_GATEWAY_APP_SECRET", "env-secret-value", 1);
  EXPECT_EQ(AliyunUtil::Keys().appKey, "11111111");
  EXPECT_EQ(AliyunUtil::Keys().appSecret, "env-secret-value");

  // A damaged file is reported without its content.
  RestartEngine();
  WriteKeys(R"(not json file-secret-value)");
  // A secret left in the environment would fill the gap and hide the effect of the damaged file.
  unsetenv("VAVU_GATEWAY_APP_SECRET");
  EXPECT_TRUE(AliyunUtil::Keys().appSecret.empty());
  EXPECT_TRUE(_log->Contains("@GatewayKeys", engine::LogLevel::Error));
  EXPECT_TRUE(_log->Contains("no gateway key and secret are configured", engine::LogLevel::Warning));
  // "secret-value" is the common tail of both secrets, so one search finds either of them, also
  // inside a quoted piece of the broken file.
  for (const auto& line : _log->lines()) EXPECT_EQ(line.text.find("secret-value"), std::string::npos) << line.text;
}

TEST_F(GatewaySigningTest, ASettingsFileOthersCanReadIsReportedWithItsMode) {
  const struct {
    std::filesystem::perms mode;
    const char* warning;  // null: none
  } cases[] = {
      {std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, nullptr},
      {std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read,
       "(mode 0640)"},
      {std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read |
           std::filesystem::perms::others_read,
       "(mode 0644)"},
  };
  for (const auto& c : cases) {
    RestartEngine();
    WriteKeys(R"({"appKey":"11111111","appSecret":"file-secret-value"})");
    std::filesystem::permissions(LocalPath("gateway.json"), c.mode);
    EXPECT_EQ(AliyunUtil::Keys().appKey, "11111111");
    EXPECT_EQ(_log->Contains("readable by other users", engine::LogLevel::Warning), c.warning != nullptr);
    if (c.warning) {
      EXPECT_TRUE(_log->Contains(c.warning, engine::LogLevel::Warning)) << c.warning;
    }
  }
}

TEST_F(GatewaySigningTest, WithoutAKeyAndSecretAGatewayRequestIsNotSentAndItsCallerHearsTheFailure) {
  const char* const settings[] = {nullptr, R"({"appKey":"20394857"})",
                                  R"({"appSecret":"0123456789abcdef0123456789abcdef"})",
                                  R"({"appKey":"","appSecret":""})"};
  for (const char* json : settings) {
    SCOPED_TRACE(json ? json : "no settings file");
    RestartEngine();
    _host = engine::SceneObject::Create("LoaderHost")->AddComponent<remote_test::LoaderHost>();
    _server.ServeGateway("/items/list", kKey, kSecret);
    _server.Serve("/pictures/a.png", {200, "picture"});
    app::GamePath::SetApiRoot(_server.Url("/items"));
    app::GlobalDef::useAliyun() = true;
    if (json) WriteKeys(json);
    remote::LoaderCluster::Init(*_host, &AliyunUtil::Url2Headers, &AliyunUtil::IsUrlRequireHeader);
    const int before = _server.Count("/items/list");

    std::string text = "?";
    app::Bytes bytes{1};
    int calls = 0;
    remote::LoaderCluster::inst().Load(
        _server.Url("/items/list?a=1"),
        app::DelegateDef::calleeStrBytes2Void(
            [&](const std::string& t, const app::Bytes& b) { text = t, bytes = b, ++calls; }));
    std::string picture;
    remote::LoaderCluster::inst().Load(
        _server.Url("/pictures/a.png"),
        app::DelegateDef::calleeBytes2Void([&](const app::Bytes& b) { picture.assign(b.begin(), b.end()); }));
    EXPECT_EQ(calls, 0);  // heard on a later frame, as any other failure
    ASSERT_TRUE(Await([&] { return calls == 1 && !picture.empty(); }));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(_server.Count("/items/list"), before);
    // Addresses that need no signature still go out.
    EXPECT_EQ(picture, "picture");
    EXPECT_TRUE(
        _log->Contains("can't sign /list: no gateway key and secret are configured", engine::LogLevel::Warning));
  }
}

TEST_F(GatewaySigningTest, SignedRequestsPassTheGatewayAndUnsignedOnesDoNot) {
  _server.ServeGateway("/items/list", kKey, kSecret);
  app::GamePath::SetApiRoot(_server.base());
  app::GlobalDef::useAliyun() = true;
  WriteKeys(std::string(R"({"appKey":")") + kKey + R"(","appSecret":")" + kSecret + "\"}");
  remote::LoaderCluster::Init(*_host, &AliyunUtil::Url2Headers, &AliyunUtil::IsUrlRequireHeader);

  std::string signedAnswer, unsignedAnswer = "?";
  auto& cluster = remote::LoaderCluster::inst();
  const std::string url = _server.Url("/items/list?b=2&a=1&c=&q=a%20b");
  cluster.Load(url, app::DelegateDef::calleeStrBytes2Void(
                        [&](const std::string& text, const app::Bytes&) { signedAnswer = text; }));
  ASSERT_TRUE(Await([&] { return !signedAnswer.empty(); }));
  EXPECT_EQ(signedAnswer, "signed");

  // Without the hooks the same address goes out bare and the gateway refuses it.
  remote::LoaderCluster::Init(*_host, nullptr, nullptr);
  cluster.Load(url, app::DelegateDef::calleeStrBytes2Void(
                        [&](const std::string& text, const app::Bytes&) { unsignedAnswer = text; }));
  ASSERT_TRUE(Await([&] { return unsignedAnswer != "?"; }));
  EXPECT_EQ(unsignedAnswer, "");
  const auto seen = _server.Requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].headers.count("X-Ca-Key"), 0u);
  EXPECT_EQ(seen[1].headers.count("X-Ca-Signature"), 0u);
  // The secret itself never travels.
  for (const auto& [name, value] : seen[0].headers) EXPECT_EQ(value.find(kSecret), std::string::npos) << name;
}

}  // namespace
