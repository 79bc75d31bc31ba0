#pragma once
// The general loader of engine resources (audio clips and the like) by path,
// synchronously or in a later frame.

#include <functional>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace app {

class AssetManager {
 public:
  template <class T>
  static void LoadResource(const std::string& url, std::function<void(std::shared_ptr<T>)> callback, bool isAysnc) {
    LoadResource<T>(
        url,
        [callback](std::shared_ptr<T> res, const std::string&) {
          if (callback) callback(std::move(res));
        },
        isAysnc);
  }
  // The same, with the url handed back to the callback.
  template <class T>
  static void LoadResource(const std::string& url, std::function<void(std::shared_ptr<T>, const std::string&)> callback,
                           bool isAysnc) {
    if (!isAysnc) {
      auto res = engine::Resources::Load<T>(url);
      if (!res) engine::Log::Warning("Failed to load resource   " + url);
      if (callback) callback(std::move(res), url);
      return;
    }
    engine::Resources::LoadAsync<T>(url, [url, callback](std::shared_ptr<T> res) {
      if (!res) engine::Log::Warning("Failed to load resource   " + url);
      if (callback) callback(std::move(res), url);
    });
  }
};

}  // namespace app
