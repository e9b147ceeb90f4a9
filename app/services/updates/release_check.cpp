/*
 * Finds out whether the installed build is still allowed and publishes the result in two shared
 * holders, one for a warning and one for a block, with a control file that repeats the verdict.
 * checkReleaseStatus goes from package information through an optional authorization and one GET
 * to the parsed answer, which must fit the build and the package before it is applied. A 426
 * answer seen by the watching client takes a shorter way into the same applyReleaseControl.
 * Failures are swallowed on both ways, so an earlier verdict stays in force until a readable one
 * replaces it.
 */
#include "services/updates/release_check.h"

#include <QDebug>
#include <QString>
#include <charconv>
#include <chrono>
#include <nlohmann/json.hpp>

#include "services/client/http_client.h"
#include "services/client/service_endpoints.h"
#include "shell/app_services.h"
#include "shell/common/json_limits.h"
#include "shell/common/json_text.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/update_action_reader.h"
#include "shell/settings/platform_wording.h"
#include "shell/settings/safe_links.h"

namespace quillmark {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kReleaseStatusPath = "/wp-json/quillmark/v1/app-release-status";
constexpr const char* kDisabledCode = "APP_RELEASE_DISABLED";

// The whole text must be one decimal number that fits: "412" gives 412, while "", "412a" and an
// overflowing number give 0, which checkReleaseStatus treats as no build.
std::int64_t buildOf(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end) return 0;
    return value;
}

// A value as text, the way the service's values print (null and absent give the empty text).
std::string textOf(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::string();
    if (it->is_string()) return it->get<std::string>();
    return encodeJsonText(*it);
}

// Accepts 412 and 412.0 for 412, but not the string "412". The unsigned case comes first because
// is_number_integer is also true for unsigned values, and one above the int64 range would change
// its value in that conversion.
bool numberEquals(const Json& value, std::int64_t expected) {
    if (value.is_number_unsigned()) {
        return expected >= 0 && value.get<std::uint64_t>() == std::uint64_t(expected);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>() == expected;
    if (value.is_number_float()) return value.get<double>() == double(expected);
    return false;
}

// The verdict's own "message" when it is text, the update hint when it has none; none when it
// holds another type.
std::optional<std::string> verdictMessage(const Json& verdict) {
    auto it = verdict.find("message");
    if (it == verdict.end() || it->is_null()) return PlatformWording::updateChannelHint();
    if (!it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

void defaultLog(const std::string& line) {
    qInfo().noquote() << QString::fromStdString(line);
}

}  // namespace

// The package must be named and match exactly. The platform may be left out, but when present it
// must be "windows": a matching package with platform "android" is refused. A refused verdict is
// logged only when it would have disabled the app.
bool filterReleaseVerdict(const Json& verdict, const InstalledPackage& installed,
                          const ReleaseLog& log) {
    if (!verdict.is_object()) return false;
    auto package = verdict.find("package");
    auto platform = verdict.find("platform");
    const bool namesPackage = package != verdict.end() && package->is_string() &&
                              package->get<std::string>() == installed.packageName;
    const bool namesPlatform = platform == verdict.end() ||
                               (platform->is_string() && platform->get<std::string>() == "windows");
    if (namesPackage && namesPlatform) return true;
    auto enabled = verdict.find("enabled");
    auto code = verdict.find("code");
    // Either sign is enough, because the two sources differ: a status answer carries "enabled",
    // while the error object of a 426 answer is recognised by its "code".
    const bool disables =
        (enabled != verdict.end() && enabled->is_boolean() && !enabled->get<bool>()) ||
        (code != verdict.end() && code->is_string() && code->get<std::string>() == kDisabledCode);
    if (disables) {
        const std::string line = "[release] ignored a disable verdict that does not name " +
                                 installed.packageName + " (log-only)";
        if (log)
            log(line);
        else
            defaultLog(line);
    }
    return false;
}

std::optional<ReleaseWarning> releaseWarningOf(const Json& answer) {
    // On a JSON value that is not an object, find returns end(), so these lookups may stand before
    // the is_object test.
    auto enabled = answer.find("enabled");
    auto warn = answer.find("warn");
    if (!answer.is_object() || enabled == answer.end() || !enabled->is_boolean() ||
        !enabled->get<bool>() || warn == answer.end() || !warn->is_object()) {
        return std::nullopt;
    }
    const std::string rule = textOf(*warn, "rule");
    // A warning without a rule is dropped whole, whereas a missing message only leaves that text
    // empty.
    if (rule.empty()) return std::nullopt;
    ReleaseWarning w;
    w.rule = rule;
    w.message = textOf(*warn, "message");
    const std::string url = textOf(*warn, "url");
    // A link that is not allowed is blanked, and the rest of the warning is kept.
    w.url = isAllowedUpdateLink(url) ? url : std::string();
    if (auto card = warn->find("card"); card != warn->end()) w.card = readUpdateAction(*card);
    return w;
}

// The holder is set even when there is no warning, so an answer without one, or one that disables
// the build, clears an earlier warning.
void applyReleaseWarning(const Json& answer) {
    releaseWarningHolder().setValue(releaseWarningOf(answer));
}

std::optional<ReleaseStatusReading> readReleaseStatusAnswer(const std::string& body,
                                                            std::int64_t build,
                                                            const InstalledPackage& installed,
                                                            const ReleaseLog& log) {
    Json answer = parseJsonLimited<Json>(body, nullptr, /*allow_exceptions=*/false);
    if (answer.is_discarded() || !answer.is_object()) return std::nullopt;
    auto answerBuild = answer.find("build");
    auto enabled = answer.find("enabled");
    // The answer has to repeat the build that was asked about: with 412 installed, an answer for
    // 411 is dropped. This runs before the package filter, so an answer for another build does not
    // reach the log.
    if (answerBuild == answer.end() || !numberEquals(*answerBuild, build) ||
        enabled == answer.end() || !enabled->is_boolean()) {
        return std::nullopt;
    }
    if (!filterReleaseVerdict(answer, installed, log)) return std::nullopt;
    ReleaseStatusReading reading;
    reading.enabled = enabled->get<bool>();
    reading.message = verdictMessage(answer);
    if (auto found = answer.find("card"); found != answer.end()) {
        reading.card = readUpdateAction(*found);
    }
    // Moved last, because the reads above go through `answer` and iterators into it.
    reading.answer = std::move(answer);
    return reading;
}

// Expects {"error": {"code": "APP_RELEASE_DISABLED", ...}} and returns the inner object.
// filterReleaseVerdict and verdictMessage look for their keys at the top level, so they can read
// it like a status answer.
std::optional<Json> readReleaseDisabledError(const std::string& body) {
    const Json answer = parseJsonLimited<Json>(body, nullptr, /*allow_exceptions=*/false);
    if (answer.is_discarded() || !answer.is_object()) return std::nullopt;
    auto errorIt = answer.find("error");
    if (errorIt == answer.end() || !errorIt->is_object()) return std::nullopt;
    auto code = errorIt->find("code");
    if (code == errorIt->end() || !code->is_string() || code->get<std::string>() != kDisabledCode)
        return std::nullopt;
    return *errorIt;
}

Json updateActionToJson(const UpdateAction& card) {
    Json out = Json::object();
    out["action"] = card.action;
    out["title"] = card.title;
    out["message"] = card.message;
    out["whats_new"] = card.whatsNew;
    out["button"] = card.button;
    out["url"] = card.url;
    // Milliseconds become whole seconds, so 5999 is written as 5; 0 stands for no blocking time.
    out["block_at"] = card.blockAt ? epochMillis(*card.blockAt) / 1000 : std::int64_t(0);
    return out;
}

std::string releaseControlFileText(std::int64_t build, bool enabled, const std::string& message,
                                   const InstalledPackage& installed,
                                   const std::optional<UpdateAction>& card) {
    Json file = Json::object();
    file["build"] = build;
    file["enabled"] = enabled;
    file["message"] = message;
    // Without a card the key is still written, with null as its value.
    file["card"] = card ? updateActionToJson(*card) : Json(nullptr);
    file["package"] = installed.packageName;
    return encodeJsonText(file);
}

framework::Future<void> applyReleaseControl(std::int64_t build, bool enabled,
                                            const std::string& message,
                                            const InstalledPackage& installed,
                                            const std::optional<UpdateAction>& card,
                                            FolderResolver appDataFolder) {
    // The holder is set before any file work, so the running app has the verdict even if there is
    // no folder or the write fails. An enabled verdict clears the holder but is still written,
    // which replaces a disable verdict left in the file.
    if (enabled) {
        releaseControlHolder().setValue(std::nullopt);
    } else {
        releaseControlHolder().setValue(ReleaseControl{build, message, card});
    }
    if (!appDataFolder) return framework::readyFuture();
    const std::string text = releaseControlFileText(build, enabled, message, installed, card);
    return appDataFolder()
        .then([text](const std::optional<std::string>& folder) {
            // Written whole and renamed into place, so a crash never leaves half a verdict.
            if (folder) writeFileAtomically(*folder + releaseControlFile, text);
        })
        .catchError([](std::exception_ptr) {});
}

// The progress flag sits behind a shared pointer so that the end of a check can lower it without
// touching the checker, which may be gone by then. After this the package, folder and log
// functions are set.
ServiceReleaseStatusChecker::ServiceReleaseStatusChecker(Collaborators collaborators)
    : c_(std::move(collaborators)), inProgress_(std::make_shared<bool>(false)) {
    if (!c_.packageInfo) c_.packageInfo = [] { return installedPackageInfo(); };
    if (!c_.appDataFolder) c_.appDataFolder = [] { return appDataFolderResolver()(); };
    if (!c_.log) c_.log = defaultLog;
}

ServiceReleaseStatusChecker::~ServiceReleaseStatusChecker() = default;

// Looked up for each check, so a client put into the seam after construction is used by the next
// one. The fallback is not stored in the seam.
std::shared_ptr<HttpClient> ServiceReleaseStatusChecker::http() const {
    if (c_.http) return c_.http;
    if (appServiceSeams().http) return appServiceSeams().http;
    return std::make_shared<UnavailableHttpClient>();
}

std::string ServiceReleaseStatusChecker::webHost() const {
    return c_.webHost.empty() ? appServiceSeams().webHost : c_.webHost;
}

framework::Future<void> ServiceReleaseStatusChecker::checkReleaseStatus() {
    // A call during a running check returns a completed future at once; it does not wait for that
    // check.
    if (*inProgress_) return framework::readyFuture();
    *inProgress_ = true;
    std::shared_ptr<bool> mark = inProgress_;
    // The steps below work on copies and do not capture `this`, so a check can finish after the
    // checker is destroyed.
    const Collaborators c = c_;
    const std::shared_ptr<HttpClient> client = http();
    const std::string endpoint = serviceAddress(webHost(), kReleaseStatusPath);

    framework::Future<void> run;
    // packageInfo may throw before it returns a future. Uncaught, that would leave the progress
    // flag raised, and every later check would return at the top.
    try {
        run = c.packageInfo().then([c, client,
                                    endpoint](const std::optional<InstalledPackage>& package) {
            if (!package) return framework::readyFuture();
            const InstalledPackage installed = *package;
            const std::int64_t build = buildOf(installed.buildNumber);
            if (build < 1) return framework::readyFuture();

            framework::Future<std::optional<std::string>> authorization =
                framework::readyFuture(std::optional<std::string>());
            if (c.authorization) {
                // A failed authorization, whether thrown or delivered through the future, leaves
                // the empty value in place, and the request goes out without the header.
                try {
                    authorization = c.authorization().catchError(
                        [](std::exception_ptr) { return std::optional<std::string>(); });
                } catch (...) {
                }
            }
            return authorization
                .then([client, endpoint, installed, build](const std::optional<std::string>& auth) {
                    HttpRequest request;
                    request.method = "GET";
                    request.url = endpoint;
                    request.query = {{"build", std::to_string(build)},
                                     {"package", installed.packageName},
                                     {"platform", "windows"}};
                    if (auth && !auth->empty())
                        request.headers.emplace_back("Authorization", *auth);
                    request.timeout = std::chrono::seconds(12);
                    return client->send(std::move(request));
                })
                .then([c, installed, build](const HttpResponse& response) {
                    // With no answer or another status, both holders and the file stay as they
                    // are, so an outage neither blocks a build nor lifts a block.
                    if (!response.arrived() || response.status != 200)
                        return framework::readyFuture();
                    std::optional<ReleaseStatusReading> reading =
                        readReleaseStatusAnswer(response.body, build, installed, c.log);
                    if (!reading) return framework::readyFuture();
                    // The warning is applied before the message is looked at. An answer whose
                    // "message" is not text therefore still updates the warning, but leaves the
                    // control holder and the file alone.
                    applyReleaseWarning(reading->answer);
                    if (!reading->message) return framework::readyFuture();
                    return applyReleaseControl(build, reading->enabled, *reading->message,
                                               installed, reading->card, c.appDataFolder);
                });
        });
    } catch (...) {
        run = framework::readyFuture();
    }
    // Errors are turned into normal completion first and the flag is lowered after that, so
    // callers see no failure and the next check can start.
    return run.catchError([](std::exception_ptr) {}).whenComplete([mark] { *mark = false; });
}

framework::Future<void> ServiceReleaseStatusChecker::handleReleaseDisabledAnswer(
    const HttpResponse& response) {
    // Status 426 alone is not enough: the body must also carry the disable code, and the verdict
    // must name this package.
    if (!response.arrived() || response.status != 426) return framework::readyFuture();
    const std::optional<Json> disabled = readReleaseDisabledError(response.body);
    if (!disabled) return framework::readyFuture();
    const Json error = *disabled;
    const Collaborators c = c_;
    try {
        return c.packageInfo()
            .then([c, error](const std::optional<InstalledPackage>& package) {
                if (!package || !filterReleaseVerdict(error, *package, c.log))
                    return framework::readyFuture();
                const std::int64_t build = buildOf(package->buildNumber);
                const std::optional<std::string> message = verdictMessage(error);
                if (!message) return framework::readyFuture();
                // A disable answer carries no card of its own: keep the one the status check
                // gave for this build.
                std::optional<UpdateAction> card;
                const std::optional<ReleaseControl>& current = releaseControlHolder().value();
                // The build is compared so that a card given for build 411 is not shown on a block
                // of build 412.
                if (current && current->build == build) card = current->card;
                return applyReleaseControl(build, false, *message, *package, card, c.appDataFolder);
            })
            .catchError([](std::exception_ptr) {});
    } catch (...) {
        return framework::readyFuture();
    }
}

namespace {

// Passes each response on unchanged and reports those with status 426 to the checker. The client
// owns the checker, so the checker must not own this client in return.
class ReleaseWatchingHttpClient final : public HttpClient {
  public:
    ReleaseWatchingHttpClient(std::shared_ptr<HttpClient> inner,
                              std::shared_ptr<ServiceReleaseStatusChecker> checker)
        : inner_(std::move(inner)), checker_(std::move(checker)) {}

    framework::Future<HttpResponse> send(HttpRequest request) override {
        // The callback holds only a weak pointer, so a pending request does not keep the checker
        // alive. If the checker is gone when the answer comes, the verdict is skipped and the
        // caller still gets the response.
        std::weak_ptr<ServiceReleaseStatusChecker> checker = checker_;
        return inner_->send(std::move(request)).then([checker](const HttpResponse& response) {
            if (response.status == 426) {
                // The returned future is not awaited, so the caller's response is not delayed by
                // writing the control file.
                if (auto alive = checker.lock()) alive->handleReleaseDisabledAnswer(response);
            }
            return response;
        });
    }

  private:
    std::shared_ptr<HttpClient> inner_;
    std::shared_ptr<ServiceReleaseStatusChecker> checker_;
};

}  // namespace

std::shared_ptr<HttpClient> watchReleaseDisabledAnswers(
    std::shared_ptr<HttpClient> inner, std::shared_ptr<ServiceReleaseStatusChecker> checker) {
    if (!inner) inner = std::make_shared<UnavailableHttpClient>();
    return std::make_shared<ReleaseWatchingHttpClient>(std::move(inner), std::move(checker));
}

// Run this once, before services take their client from the seam: those built earlier keep the
// unwrapped one. A second run would wrap the wrapper, and one 426 answer would then be handled
// twice.
void installReleaseDisabledWatch(AppServiceSeams& seams) {
    auto checker = std::dynamic_pointer_cast<ServiceReleaseStatusChecker>(seams.releaseStatus);
    if (!checker) {
        if (seams.releaseStatus) return;  // another checker was chosen; leave it alone
        checker = makeAppReleaseStatusChecker();
        seams.releaseStatus = checker;
    }
    std::shared_ptr<HttpClient> inner = seams.http;
    if (!inner) inner = std::make_shared<UnavailableHttpClient>();
    seams.http = watchReleaseDisabledAnswers(inner, checker);
}

std::shared_ptr<ServiceReleaseStatusChecker> makeAppReleaseStatusChecker() {
    // No client is passed in, so http() takes the one in the seam at each check, which is the
    // watching client once that is installed. Storing that client here would form an ownership
    // cycle, and neither object would be freed.
    return std::make_shared<ServiceReleaseStatusChecker>();
}

}  // namespace quillmark
