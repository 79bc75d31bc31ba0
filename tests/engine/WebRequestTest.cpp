// Downloads against a local server, driven by the frame loop.

#include <chrono>
#include <thread>

#include "engine/WebRequest.h"
#include "support/EngineFixture.h"
#include "support/HttpServer.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::HttpServer;

namespace {

class WebRequestTest : public EngineTest {
 protected:
  // Steps frames until the request ends, for at most ten seconds of real time
  // (generous, so a loaded machine does not fail the test).
  void Await(const WebRequest& r) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!r.isDone() && std::chrono::steady_clock::now() < until) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};

TEST_F(WebRequestTest, GetWithHeadersDeliversBodyOnTheMainLoop) {
  HttpServer server;
  server.Serve("/rodido/Illustrate/1.jpg", {200, std::string("\xff\xd8jpegbytes", 11)});
  auto r = WebRequest::Get(server.Url("/rodido/Illustrate/1.jpg"));
  r->SetRequestHeader("X-Ca-Key", "k1");
  int calls = 0;
  r->Send([&](WebRequest& done) {
    ++calls;
    EXPECT_TRUE(done.error().empty());
  });
  EXPECT_FALSE(r->isDone());
  Await(*r);
  ASSERT_TRUE(r->isDone());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->bytes(), std::string("\xff\xd8jpegbytes", 11));
  EXPECT_FLOAT_EQ(r->downloadProgress(), 1.0f);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_NE(server.Requests()[0].find("X-Ca-Key: k1"), std::string::npos);
}

TEST_F(WebRequestTest, HttpErrorsAndRefusedSchemesAreReported) {
  HttpServer server;
  auto missing = WebRequest::Get(server.Url("/nothing"));
  missing->Send();
  Await(*missing);
  EXPECT_EQ(missing->error(), "HTTP 404");
  auto file = WebRequest::Get("file:///etc/hostname");
  file->Send();
  Await(*file);
  EXPECT_FALSE(file->error().empty());
  EXPECT_TRUE(file->bytes().empty());
}

}  // namespace
