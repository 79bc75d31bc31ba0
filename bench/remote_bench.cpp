// Remote files: downloads over loopback through the loader cluster against the
// curl command fetching the same files in one run, and decryption of a marked
// file against `openssl enc -d` on the same ciphertext.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "BenchSupport.h"
#include "JojoPack.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "game/remote/JojoSishimi.h"
#include "game/remote/LoaderCluster.h"

namespace {

// Both download benches move 200 * 262,144 = 52,428,800 bytes per iteration, so their throughput
// figures can be compared directly.
constexpr int kFiles = 200;
constexpr size_t kFileBytes = 256 * 1024;

// 200 files of 256 KB on 127.0.0.1, served from memory.
class FileServer {
 public:
  // The port is bound before the thread starts, so it is already known when Url is first called.
  // The wait at the end holds the constructor until the server is running; no request can come too
  // early, and the destructor's stop meets a server that is listening.
  FileServer() {
    _server.Get(R"(/f/(\d+)\.bin)", [this](const httplib::Request&, httplib::Response& res) {
      // The number in the path is not used: each address gets the same body, and the numbers only
      // make the addresses differ.
      res.set_content(_body, "application/octet-stream");
    });
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // stop ends listen_after_bind, which lets the thread finish. The join must follow, since
  // destroying a thread that is still joinable terminates the process.
  ~FileServer() {
    _server.stop();
    _thread.join();
  }
  std::string Url(int i) const {
    return "http://127.0.0.1:" + std::to_string(_port) + "/f/" + std::to_string(i) + ".bin";
  }

 private:
  std::string _body = std::string(kFileBytes, 'v');
  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
};

class Host final : public engine::Behaviour {};

// The folder is declared before the engine, so the engine is destroyed first and its data folder
// outlives it.
struct BenchEngine {
  bench_support::TempDir dir{"remote"};
  std::unique_ptr<engine::Engine> engine;
  BenchEngine() {
    engine::EngineOptions o;
    o.dataDir = dir.path();
    o.seed = 7;
    o.logToStderr = false;
    engine = std::make_unique<engine::Engine>(o);
  }
  engine::Engine* operator->() const { return engine.get(); }
};

// The server is created first and so goes last, after the engine. Each iteration queues all 200
// loads at once, then steps frames until every callback has run; the callbacks hold references to
// this iteration's done, so it must not end sooner.
void BM_ClusterDownloads200x256KB(benchmark::State& state) {
  FileServer server;
  BenchEngine engine;
  auto* host = engine::SceneObject::Create("Host")->AddComponent<Host>();
  remote::LoaderCluster::Init(*host, nullptr, nullptr);
  size_t received = 0;
  for (auto _ : state) {
    int done = 0;
    for (int i = 0; i < kFiles; ++i)
      remote::LoaderCluster::inst().Load(server.Url(i), app::DelegateDef::calleeBytes2Void([&](const app::Bytes& b) {
                                           received += b.size();
                                           ++done;
                                         }));
    // Frames back to back: the loop stands for a game that is never short of frames.
    while (done < kFiles) engine->Step(1.0f / 60.0f);
  }
  // This total comes from the sizes the callbacks really received, summed over all iterations.
  state.SetBytesProcessed(static_cast<int64_t>(received));
  state.SetLabel("cluster, 2 transfers at a time");
}
// Wall time is what counts here, because the server works on other threads whose CPU time would
// not show in this thread's figure.
BENCHMARK(BM_ClusterDownloads200x256KB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlCommand200x256KB(benchmark::State& state) {
  FileServer server;
  bench_support::TempDir dir("curl");
  const std::string config = dir.File("curl.cfg");
  {
    // The inner block closes the stream, so the whole config is on disk before curl reads it.
    std::ofstream cfg(config);
    for (int i = 0; i < kFiles; ++i) cfg << "url = \"" << server.Url(i) << "\"\noutput = \"/dev/null\"\n";
  }
  // With -f an HTTP error status counts as a failure instead of its error page being taken as the
  // file.
  const std::string command = "curl -s -f -K '" + config + "'";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * static_cast<int64_t>(kFileBytes));
  state.SetLabel("curl command, one run, one file after another");
}
BENCHMARK(BM_CurlCommand200x256KB)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 4 MB file packed with a 16-byte key; the bench's own throwaway key.
struct Packed {
  std::string key = "bench-key-16-byt", iv = "bench-iv-16-byte", marker = "JOJO", plain, file;
  Packed() : plain(4 << 20, 'p') {
    std::string error;
    jojopack::Pack(plain, key, iv, marker, file, &error);
  }
  static std::string Hex(const std::string& s) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) out += {kHex[c >> 4], kHex[c & 15]};
    return out;
  }
};

void BM_JojoDecrypt4MB(benchmark::State& state) {
  BenchEngine engine;
  Packed packed;
  // The key, IV and marker must be set before Cuisine runs, and must be the ones the file was
  // packed with.
  remote::JojoSishimi::InitSushi(packed.key, packed.iv, packed.marker);
  const app::Bytes raw(packed.file.begin(), packed.file.end());
  for (auto _ : state) {
    app::Bytes plain = remote::JojoSishimi::Cuisine(raw);
    benchmark::DoNotOptimize(plain.data());
  }
  // Throughput is counted in plain bytes, as in the openssl bench, so the marker and padding do
  // not skew the comparison.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(packed.plain.size()));
}
BENCHMARK(BM_JojoDecrypt4MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpensslEncDecrypt4MB(benchmark::State& state) {
  Packed packed;
  bench_support::TempDir dir("openssl");
  const std::string file = dir.File("cipher.bin");
  // The four marker bytes are cut off because openssl expects bare ciphertext. The temporary
  // stream closes at the end of this statement, so the file is complete before the command runs.
  std::ofstream(file, std::ios::binary) << packed.file.substr(packed.marker.size());
  const std::string command = "openssl enc -d -aes-128-cbc -K " + Packed::Hex(packed.key) + " -iv " +
                              Packed::Hex(packed.iv) + " -in '" + file + "' -out /dev/null";
  // Each iteration starts a shell and a new openssl process, so their start-up is part of the
  // measured time.
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("openssl failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(packed.plain.size()));
}
BENCHMARK(BM_OpensslEncDecrypt4MB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
