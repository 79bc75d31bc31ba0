// The download queue against a local server: order, merging, cancellation,
// failures, limits and the header hooks.

#include "RemoteFixture.h"
#include "engine/WebRequest.h"
#include "game/remote/ClusterLoader.h"

using app::Bytes;
using app::DelegateDef;
using remote::LoaderCluster;

namespace {

// Makes the expected bytes from a text, one byte for each character.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Answers are collected in the order the callbacks run, which lets a test check both content and
// sequence. The recorders hold a pointer to the fixture, so they must not outlive it.
class LoaderClusterTest : public remote_test::RemoteTest {
 protected:
  LoaderCluster& cluster() { return LoaderCluster::inst(); }
  // A bytes callback that records what it got under `name`.
  DelegateDef::calleeBytes2Void Recorder(const std::string& name) {
    return DelegateDef::calleeBytes2Void([this, name](const Bytes& bytes) { _heard.push_back({name, bytes}); });
  }
  std::vector<std::pair<std::string, Bytes>> _heard;
};

TEST_F(LoaderClusterTest, TwoTransfersRunAtOnceAndTextRequestsJumpTheQueue) {
  // B answers later than A, so the worker A frees takes D and B's takes C:
  // the order the server sees does not hang on which transfer ends first.
  _server.Serve("/A", {200, "/A", 150});
  _server.Serve("/B", {200, "/B", 400});
  for (const char* p : {"/C", "/D"}) _server.Serve(p, {200, p, 150});
  // With nothing to load the progress is 0, and it returns to 0 once the queue is empty, not to 1.
  EXPECT_FLOAT_EQ(cluster().CurProgress(), 0.0f);
  cluster().Load(_server.Url("/A"), Recorder("A"));
  cluster().Load(_server.Url("/B"), Recorder("B"));
  cluster().Load(_server.Url("/C"), Recorder("C"));
  std::string textD;
  cluster().Load(_server.Url("/D"),
                 DelegateDef::calleeStrBytes2Void([&](const std::string& text, const Bytes&) { textD = text; }));
  // Both are running as soon as Load returns, with no frame in between.
  EXPECT_TRUE(cluster().IsLoading(_server.Url("/A")));
  EXPECT_TRUE(cluster().IsLoading(_server.Url("/B")));
  // D was asked for last but stands first, because its callback wants text.
  EXPECT_EQ(cluster().pendingUrls(), (std::vector<std::string>{_server.Url("/D"), _server.Url("/C")}));

  // D's answer goes to its own variable, so three recorded answers and one text make up the four.
  ASSERT_TRUE(Await([&] { return _heard.size() == 3 && !textD.empty(); }));
  EXPECT_EQ(textD, "/D");
  const auto seen = _server.Requests();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[2].path, "/D");
  EXPECT_EQ(seen[3].path, "/C");
  // Workers are reused: never more than two exist.
  EXPECT_EQ(cluster().loadingCount() + cluster().idleCount(), 2u);
  EXPECT_FLOAT_EQ(cluster().CurProgress(), 0.0f);
}

TEST_F(LoaderClusterTest, CallbacksForOneAddressShareOneTransferInRegistrationOrder) {
  _server.Serve("/pic", {200, "picture-bytes"});
  _server.Serve("/busy", {200, "b", 150});
  // Both workers busy, so /pic waits in the queue while its callbacks gather.
  cluster().Load(_server.Url("/busy"), Recorder("busy"));
  // The query makes this a different address, so it is not merged with the first one and holds the
  // second worker.
  cluster().Load(_server.Url("/busy?2"), Recorder("busy"));
  // Kept in a variable because a repeat is recognised by the callback itself; a new
  // Recorder("first") would count as another one.
  auto first = Recorder("first");
  cluster().Load(_server.Url("/pic"), first);
  cluster().Load(_server.Url("/pic"), Recorder("second"));
  cluster().Load(_server.Url("/pic"), first);  // the same callback again is not added
  ASSERT_TRUE(Await([&] { return _heard.size() >= 4; }));
  // Waits on after the fourth answer, so that a wrongly added fifth one would still be caught by
  // the exact count.
  Settle();
  ASSERT_EQ(_heard.size(), 4u);
  // /pic may end before the second busy transfer does; only the order of its own callbacks is fixed.
  std::vector<std::pair<std::string, Bytes>> pic;
  for (const auto& h : _heard)
    if (h.first != "busy") pic.push_back(h);
  ASSERT_EQ(pic.size(), 2u);
  EXPECT_EQ(pic[0], std::make_pair(std::string("first"), B("picture-bytes")));
  EXPECT_EQ(pic[1], std::make_pair(std::string("second"), B("picture-bytes")));
  EXPECT_EQ(_server.Count("/pic"), 1);
}

TEST_F(LoaderClusterTest, CancellingBeforeTheStartDropsTheAddressAndAfterItSilencesTheCallback) {
  _server.Serve("/slow1", {200, "1", 200});
  _server.Serve("/slow2", {200, "2", 200});
  _server.Serve("/queued", {200, "q"});
  // Cancel needs the very callback that was registered, so these two are kept.
  auto c1 = Recorder("slow1"), cq = Recorder("queued");
  cluster().Load(_server.Url("/slow1"), c1);
  cluster().Load(_server.Url("/slow2"), Recorder("slow2"));
  cluster().Load(_server.Url("/queued"), cq);
  cluster().Cancel(_server.Url("/queued"), cq);
  // That was the only callback for the address, so the address leaves the queue with it.
  EXPECT_TRUE(cluster().pendingUrls().empty());
  cluster().Cancel(_server.Url("/slow1"), c1);  // already running: it ends and tells nobody
  ASSERT_TRUE(Await([&] { return !_heard.empty(); }));
  // Longer than the 200 ms answers, so a callback from /slow1 that was not silenced would show up
  // here.
  Settle(300);
  ASSERT_EQ(_heard.size(), 1u);
  EXPECT_EQ(_heard[0].first, "slow2");
  // The running transfer did reach the server, while the one cancelled in the queue was never
  // sent.
  EXPECT_EQ(_server.Count("/slow1"), 1);
  EXPECT_EQ(_server.Count("/queued"), 0);
}

TEST_F(LoaderClusterTest, AFailureGivesEveryCallbackEmptyBytesAndEmptyText) {
  // The error page has a body, which must not be passed on as if it were the content.
  _server.Serve("/broken", {500, "server error page"});
  // Both results start filled, so the empty ones seen later must have come from the callback.
  std::string text = "?";
  Bytes both{1};
  cluster().Load(_server.Url("/broken"), Recorder("bytes"));
  cluster().Load(_server.Url("/broken"), DelegateDef::calleeStrBytes2Void([&](const std::string& t, const Bytes& b) {
                   text = t;
                   both = b;
                 }));
  // Nothing is expected to listen on port 1, so this fails without any HTTP answer, unlike the 500
  // above. Both kinds must look the same to the caller.
  cluster().Load("http://127.0.0.1:1/refused", Recorder("refused"));
  ASSERT_TRUE(Await([&] { return _heard.size() == 2 && text != "?"; }));
  EXPECT_TRUE(_heard[0].second.empty());
  EXPECT_TRUE(_heard[1].second.empty());
  EXPECT_EQ(text, "");
  EXPECT_TRUE(both.empty());
}

TEST_F(LoaderClusterTest, BodiesOverTheCapAndStalledAnswersEndAsFailures) {
  engine::WebRequest::limits().maxBodyBytes = 10000;
  engine::WebRequest::limits().timeoutSeconds = 1;
  _server.Serve("/declared", {200, std::string(20000, 'x')});
  _server.Serve("/chunked", {200, std::string(20000, 'y'), 0, true});
  _server.Serve("/small", {200, std::string(10000, 'z'), 0, true});
  _server.Serve("/hangs", {200, "late", 1500});
  for (const char* p : {"/declared", "/chunked", "/small", "/hangs"}) cluster().Load(_server.Url(p), Recorder(p));
  ASSERT_TRUE(Await([&] { return _heard.size() == 4; }));
  std::map<std::string, size_t> sizes;
  for (const auto& [name, bytes] : _heard) sizes[name] = bytes.size();
  EXPECT_EQ(sizes["/declared"], 0u);
  EXPECT_EQ(sizes["/chunked"], 0u);
  EXPECT_EQ(sizes["/small"], 10000u);
  EXPECT_EQ(sizes["/hangs"], 0u);
}

TEST_F(LoaderClusterTest, TheDecisionHookAddsExactlyTheSuppliersHeaders) {
  _server.Serve("/plain", {200, "p"});
  _server.Serve("/api", {200, "a"});
  // The supplier returns the same headers for any address, so the difference between the two
  // requests can come only from the decision hook.
  LoaderCluster::Init(
      *_host,
      [](const std::string&) {
        return LoaderCluster::StrMap{{"X-Test-One", "1"}, {"X-Test-Two", "two"}};
      },
      [](const std::string& url) { return url.find("/api") != std::string::npos; });
  cluster().Load(_server.Url("/plain"), Recorder("plain"));
  cluster().Load(_server.Url("/api"), Recorder("api"));
  ASSERT_TRUE(Await([&] { return _heard.size() == 2; }));
  for (const auto& seen : _server.Requests()) {
    const bool api = seen.path == "/api";
    EXPECT_EQ(seen.headers.count("X-Test-One"), api ? 1u : 0u) << seen.path;
    // at() would throw for /plain, which has no such header.
    if (api) {
      EXPECT_EQ(seen.headers.at("X-Test-Two"), "two");
    }
  }
}

TEST_F(LoaderClusterTest, RequestsWaitForTheHostAndACallbackMayAskForItsAddressAgain) {
  _server.Serve("/again", {200, "again"});
  // The server is outside the engine and keeps its answers, but the cluster has to be given a host
  // again.
  RestartEngine();  // a fresh session: no host yet
  auto* host = engine::SceneObject::Create("LoaderHost")->AddComponent<remote_test::LoaderHost>();
  int calls = 0;
  // Declared before it is assigned, because the lambda refers to this variable to register itself
  // again.
  DelegateDef::calleeBytes2Void again;
  again = DelegateDef::calleeBytes2Void([&](const Bytes& bytes) {
    EXPECT_EQ(bytes, B("again"));
    // This runs while the finished transfer is still reporting. The request has to become a new
    // transfer and must not be lost or merged with the ending one; the counter stops it after the
    // second round.
    if (++calls == 1) cluster().Load(_server.Url("/again"), again);
  });
  cluster().Load(_server.Url("/again"), again);
  Settle(50);
  // The request is kept and not sent; the later Init releases it without another Load.
  EXPECT_EQ(_server.Count("/again"), 0);
  LoaderCluster::Init(*host, nullptr, nullptr);
  ASSERT_TRUE(Await([&] { return calls == 2; }));
  // Two calls and two requests: the second answer came from the server again and was not a replay
  // of the first.
  EXPECT_EQ(_server.Count("/again"), 2);
}

}  // namespace
