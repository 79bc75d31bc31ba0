/*
 * Turns analytics events and screen views into one-line JSON records and appends them to a log
 * file, keeping one older file beside it. WriteEvent and WriteScreen stamp a record with the
 * current UTC second and pass it to WriteLine, which creates the folder, moves a full file aside
 * and appends. The file is opened anew for each line, so no stream stays open between calls.
 */
#include "game/services/LocalAnalyticsSink.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Log.h"
#include "game/app/TimeUtils.h"
#include "game/services/ParamJson.h"

namespace ThirdSdk {

namespace fs = std::filesystem;

LocalAnalyticsSink::LocalAnalyticsSink(std::string folder, uintmax_t maxBytes)
    : _folder(std::move(folder)), _maxBytes(maxBytes) {}

std::string LocalAnalyticsSink::FilePath() const {
  const std::string& folder = _folder.empty() ? engine::Application::persistentDataPath() : _folder;
  return (fs::path(folder) / FILE_NAME).string();
}

std::string LocalAnalyticsSink::PreviousFilePath() const {
  return (fs::path(FilePath()).parent_path() / PREVIOUS_FILE_NAME).string();
}

void LocalAnalyticsSink::WriteEvent(const std::string& eventName, const ObjectMap* params) {
  nlohmann::json line = {{"time", app::TimeUtils::UtcSecond()}, {"event", eventName}};
  // The conversion may throw, so it runs before WriteLine has touched the folder or moved a file.
  line["params"] = params ? ParamsToJson(*params) : nlohmann::json(nullptr);
  WriteLine(line.dump());
}

void LocalAnalyticsSink::WriteScreen(const std::string& screenName, const std::string& screenClass) {
  nlohmann::json line = {{"time", app::TimeUtils::UtcSecond()}, {"screen", screenName}, {"screenClass", screenClass}};
  WriteLine(line.dump());
}

void LocalAnalyticsSink::WriteLine(const std::string& line) {
  const std::string path = FilePath();
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  uintmax_t size = fs::exists(path, ec) ? fs::file_size(path, ec) : 0;
  // On an error file_size returns the largest uintmax_t, which would look like a full file and
  // force a move.
  if (ec) size = 0;
  // A file that already holds lines moves aside before it would pass the
  // limit; a single line longer than the limit still gets a file of its own.
  if (size > 0 && size + line.size() + 1 > _maxBytes) {
    // The 1 counts the line feed: with a limit of 100, a 90-byte file still takes a 9-byte line
    // (90 + 9 + 1 = 100), but a 10-byte line moves it aside.
    fs::rename(path, PreviousFilePath(), ec);
    if (ec) fs::remove(path, ec);
  }
  std::ofstream out(path, std::ios::app | std::ios::binary);
  out << line << '\n';
  // Flushed before the test below, so that a failed write of buffered data already shows in the
  // stream's state.
  out.flush();
  if (!out && !_reportedFailure) {
    _reportedFailure = true;
    engine::Log::Warning("@LocalAnalyticsSink can't write " + path);
  }
}

}  // namespace ThirdSdk
