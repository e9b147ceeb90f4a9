#pragma once
// The tool status record of the service: which tools are enabled, hidden, removed, under
// maintenance or new, and their order. Fetched at most once a minute (one fetch at a time, later
// callers share it), cached in "/tool-status.json" of the app data folder and handed to the tool
// status holder through `publish`. The same refresh uploads the built-in tool catalogue once per
// run for a signed-in user.

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "services/client/future_steps.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/auth_session.h"
#include "shell/seams/clock.h"

namespace quillmark {

class HttpClient;

// One status record in its JSON form: "enabled" (true unless exactly false), "maintenance",
// "hidden", "removed", "is_new" (each true only when exactly true), "order" only when an integer
// of at least 0. None for a value that is not an object.
std::optional<nlohmann::ordered_json> normalizedToolStatus(const nlohmann::ordered_json& value);
// Every entry of an object whose value is an object, normalized, by its key; anything else gives
// an empty object.
nlohmann::ordered_json normalizedToolStatuses(const nlohmann::ordered_json& tools);

class ToolStatusRecords {
  public:
    static constexpr std::chrono::seconds kFreshness{60};
    static constexpr std::chrono::seconds kRequestLimit{15};
    static constexpr const char* kCacheFile = "/tool-status.json";

    struct CatalogueEntry {
        std::string slug;
        std::string title;
    };

    struct Collaborators {
        // Scheme and host of the service.
        std::string webHost;
        // The service's persistent client.
        std::shared_ptr<HttpClient> http;
        FolderResolver appDataFolder;
        SessionLoader loadSession;
        Clock clock;
        // The built-in catalogue, groups and entries in order.
        std::function<std::vector<CatalogueEntry>()> catalogue;
        // Receives the normalized records by slug whenever they change.
        std::function<void(const nlohmann::ordered_json&)> publish;
    };

    explicit ToolStatusRecords(Collaborators collaborators);
    ~ToolStatusRecords();
    ToolStatusRecords(const ToolStatusRecords&) = delete;
    ToolStatusRecords& operator=(const ToolStatusRecords&) = delete;

    // Starts a refresh unless one runs (then gives that one). Never fails.
    framework::Future<void> load();
    // Sends the catalogue once per run (a failure lets the next refresh try again). Never fails.
    framework::Future<void> uploadToolCatalog();

    const nlohmann::ordered_json& tools() const { return tools_; }
    std::optional<SystemTime> lastFetch() const { return lastFetch_; }
    bool catalogueUploaded() const { return uploadDone_; }

  private:
    framework::Future<void> refresh();
    framework::Future<void> loadCache();
    framework::Future<void> writeCache();

    Collaborators c_;
    nlohmann::ordered_json tools_ = nlohmann::ordered_json::object();
    std::optional<SystemTime> lastFetch_;
    bool cacheRead_ = false;
    SharedRun run_;
    bool uploadDone_ = false;
    bool uploadRunning_ = false;
};

}  // namespace quillmark
