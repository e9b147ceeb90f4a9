#pragma once
// Asking the service for its verdict on the installed build and putting it in force: the soft
// warning, the disable verdict and its file, which keeps a disabled build disabled across
// restarts. Also the 426 "APP_RELEASE_DISABLED" answers any service call may bring.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "framework/future.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/release_status.h"
#include "shell/settings/release_control_restore.h"

namespace quillmark {

class HttpClient;
struct AppServiceSeams;
struct HttpResponse;

// "[release] ..." diagnostic lines.
using ReleaseLog = std::function<void(const std::string& line)>;

// True when `verdict` names this installation: its "package" is the installed package and its
// "platform" is absent or "windows". A refused verdict that would disable the build leaves a
// log line.
bool filterReleaseVerdict(const nlohmann::ordered_json& verdict, const InstalledPackage& installed,
                          const ReleaseLog& log = ReleaseLog());

// The warning of a release-status answer: one when "enabled" is true and "warn" is an object with
// a non-empty "rule"; none otherwise.
std::optional<ReleaseWarning> releaseWarningOf(const nlohmann::ordered_json& answer);
// Sets the warning holder from a release-status answer (releaseWarningOf).
void applyReleaseWarning(const nlohmann::ordered_json& answer);

// What the body of a release-status answer (status 200) says to the installed build: none when
// it is no JSON object, names another build, has no boolean "enabled" or does not name this
// installation (filterReleaseVerdict).
struct ReleaseStatusReading {
    // The answer as read, for applyReleaseWarning.
    nlohmann::ordered_json answer;
    bool enabled = true;
    // The verdict's "message", the update hint when it has none; none when it holds another type
    // (nothing is then put in force).
    std::optional<std::string> message;
    std::optional<UpdateAction> card;
};
std::optional<ReleaseStatusReading> readReleaseStatusAnswer(const std::string& body,
                                                            std::int64_t build,
                                                            const InstalledPackage& installed,
                                                            const ReleaseLog& log = ReleaseLog());

// The "error" object of a 426 answer's body when its code is "APP_RELEASE_DISABLED"; none for any
// other body.
std::optional<nlohmann::ordered_json> readReleaseDisabledError(const std::string& body);

// The card as the release control file keeps it: "action", "title", "message", "whats_new",
// "button", "url", "block_at" (whole seconds, 0 without a time).
nlohmann::ordered_json updateActionToJson(const UpdateAction& card);

// The release control file's text: {"build", "enabled", "message", "card", "package"}.
std::string releaseControlFileText(std::int64_t build, bool enabled, const std::string& message,
                                   const InstalledPackage& installed,
                                   const std::optional<UpdateAction>& card);

// Puts the verdict in force (none while enabled) and rewrites the release control file in
// `appDataFolder` atomically; a write failure is ignored.
framework::Future<void> applyReleaseControl(std::int64_t build, bool enabled,
                                            const std::string& message,
                                            const InstalledPackage& installed,
                                            const std::optional<UpdateAction>& card,
                                            FolderResolver appDataFolder);

class ServiceReleaseStatusChecker final : public ReleaseStatusChecker {
  public:
    using PackageSource = std::function<framework::Future<std::optional<InstalledPackage>>()>;
    // The Authorization value to send, or none; a failure counts as none.
    using AuthorizationSource = std::function<framework::Future<std::optional<std::string>>()>;

    struct Collaborators {
        // Scheme and host of the service; the app-wide setting when empty.
        std::string webHost;
        // The app-wide network client when empty (looked up at each check).
        std::shared_ptr<HttpClient> http;
        PackageSource packageInfo;
        AuthorizationSource authorization;
        FolderResolver appDataFolder;
        ReleaseLog log;
    };

    // Every empty collaborator takes the app-wide one.
    explicit ServiceReleaseStatusChecker(Collaborators collaborators = Collaborators());
    ~ServiceReleaseStatusChecker() override;

    // GET "/wp-json/quillmark/v1/app-release-status" {build, package, platform "windows"}
    // within 12 s; applies the warning and the verdict of a matching answer. One at a time;
    // never fails and never reports.
    framework::Future<void> checkReleaseStatus() override;

    // Disables the build for a 426 answer whose error has the code "APP_RELEASE_DISABLED" and
    // names this installation; every other answer is left alone. Never fails.
    framework::Future<void> handleReleaseDisabledAnswer(const HttpResponse& response);

    bool checking() const { return *inProgress_; }

  private:
    std::shared_ptr<HttpClient> http() const;
    std::string webHost() const;

    Collaborators c_;
    std::shared_ptr<bool> inProgress_;
};

// A network client that hands every answer of `inner` to the checker's
// handleReleaseDisabledAnswer before passing it on unchanged, so a disable answer to any call of
// the service takes effect at once.
std::shared_ptr<HttpClient> watchReleaseDisabledAnswers(
    std::shared_ptr<HttpClient> inner, std::shared_ptr<ServiceReleaseStatusChecker> checker);

// Wraps the seams' network client (installed first when missing) with the watch above, using the
// app-wide checker (installed into the seams when none is there). Call after the service client
// is installed and before the first service is used.
void installReleaseDisabledWatch(AppServiceSeams& seams);

// The app-wide checker over the app-wide services.
std::shared_ptr<ServiceReleaseStatusChecker> makeAppReleaseStatusChecker();

}  // namespace quillmark
