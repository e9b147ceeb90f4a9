#pragma once
// Shared by the archive tests: the archive service's base path, waiting for a future, a folder
// listing as the service sends it, and a fixed motion level.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/motion.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

// A motion level that stays as given.
class FixedMotion : public framework::MotionSource {
  public:
    explicit FixedMotion(framework::MotionLevel level) : level_(level) {}
    framework::MotionLevel motionLevel() const override { return level_; }

  private:
    framework::MotionLevel level_;
};

inline const std::string kArchiveBase = "/wp-json/quillmark/v1/mouza";

template <class T>
bool settled(const framework::Future<T>& future) {
    return pumpUntil([&] { return future.isCompleted(); }, 10000);
}

// Names without a full stop are folders; the others are JPEG images without a preview.
inline std::string listingJson(const std::string& folder, const std::vector<std::string>& names) {
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    for (const std::string& name : names) {
        const bool folderEntry = name.find('.') == std::string::npos;
        files.push_back({{"name", name},
                         {"isFolder", folderEntry},
                         {"mimeType", folderEntry ? "" : "image/jpeg"},
                         {"token", "t-" + name}});
    }
    return nlohmann::ordered_json{{"folder_token", folder}, {"files", files}}.dump();
}

}  // namespace quillmark::testing
