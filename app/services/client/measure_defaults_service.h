#pragma once
// The measure display defaults: how new measuring drawings look. The service's record is fetched
// at most every 30 minutes and cached in "/measure_defaults.json"; the user's own defaults live in
// "/measure_defaults_mine.json" with where they came from. A fresh installation takes the first
// server defaults as the user's; an older one keeps the built-in ones.

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "framework/future.h"
#include "framework/listenable.h"
#include "services/client/future_steps.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/clock.h"

namespace quillmark {

class HttpClient;

struct MeasureDisplayDefaults {
    std::string sideAnnotation = "label";
    std::string labelPosition = "middle";
    std::string dimensionPlacement = "inside";
    double textFtAt16 = 7.0;
    double plotTextFtAt16 = 7.0;
    bool dimTextStroke = false;
    std::string dimTextStrokeColor = "#ffffff";
    std::string dimTextColor = "#2563eb";
    std::string dimLineColor = "#2563eb";
    std::string labelTextColor = "#111827";
    std::string lineColor = "#dc2626";
    double lineWidthScale = 1.0;

    // The values as the easy workspace's display settings keys, in this order: sideAnnotation,
    // segLabelPos, dimensionPlacement, dimTextStroke, dimTextStrokeColor, dimensionColor,
    // textColor, centreTextScale (plot text height over text height), lineColor,
    // lineThicknessScale (line width scale x 2.3).
    nlohmann::ordered_json toSettingsMap() const;

    bool operator==(const MeasureDisplayDefaults&) const = default;
};

// The built-in record.
MeasureDisplayDefaults builtInMeasureDefaults();
// Each key that fails its check takes its default; a value that is not an object gives the
// built-in record.
MeasureDisplayDefaults measureDefaultsFromJson(const nlohmann::ordered_json& value);
// All twelve keys, numbers as reals.
nlohmann::ordered_json measureDefaultsToJson(const MeasureDisplayDefaults& defaults);
// Whether every setting of a stored {"state", "measure"} object reads as it is stored (a known
// setting of the wrong type or out of its range does not; unknown keys are passed over).
bool measureDefaultsReadWhole(const nlohmann::ordered_json& saved);

// Where the user's defaults came from.
enum class DefaultsSeedState { existing, pending, seeded, reset };
const char* defaultsSeedStateName(DefaultsSeedState state);

class MeasureDefaultsService {
  public:
    static constexpr std::chrono::seconds kFreshness{1800};
    static constexpr std::chrono::seconds kRequestLimit{15};

    struct Collaborators {
        std::string webHost;
        std::shared_ptr<HttpClient> http;
        FolderResolver appDataFolder;
        Clock clock;
    };

    explicit MeasureDefaultsService(Collaborators collaborators);
    ~MeasureDefaultsService();
    MeasureDefaultsService(const MeasureDefaultsService&) = delete;
    MeasureDefaultsService& operator=(const MeasureDefaultsService&) = delete;

    // Starts a refresh unless one runs (then gives that one). Never fails.
    framework::Future<void> load();
    // Reads the seed state and the cached server record, once per run.
    framework::Future<void> loadCache();
    // Writes {"state", "measure"} of the user's defaults; failures ignored.
    framework::Future<void> saveUserDefaults();
    // The user takes the server's defaults as their own.
    framework::Future<void> resetUserMeasureDefaults();

    framework::ValueNotifier<MeasureDisplayDefaults>& serverMeasureDefaults() { return server_; }
    framework::ValueNotifier<MeasureDisplayDefaults>& userMeasureDefaults() { return user_; }
    DefaultsSeedState seedState() const { return state_; }
    std::optional<SystemTime> lastFetch() const { return lastFetch_; }

  private:
    framework::Future<void> refresh();
    void restoreSeedState(const std::string& folder);

    Collaborators c_;
    framework::ValueNotifier<MeasureDisplayDefaults> server_{builtInMeasureDefaults()};
    framework::ValueNotifier<MeasureDisplayDefaults> user_{builtInMeasureDefaults()};
    DefaultsSeedState state_ = DefaultsSeedState::existing;
    std::optional<SystemTime> lastFetch_;
    bool cacheRead_ = false;
    SharedRun run_;
};

}  // namespace quillmark
