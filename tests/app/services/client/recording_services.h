#pragma once
// App-wide services whose operations the app frame calls are logged by name into a shared list,
// so that tests check which steps ran and in which order.

#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "maps/base_map/map_hub_service.h"
#include "services/client/app_connections_service.h"
#include "services/client/auth_server.h"
#include "services/updates/push_registration.h"
#include "shell/seams/release_status.h"
#include "shell/seams/update_check.h"
#include "shell/settings/user_lists_reset.h"

namespace quillmark::testing {

using CallLog = std::vector<std::string>;

// The base class gets empty collaborators, which is enough because the overrides below never call
// into it. An operation that is not overridden here would run the real code with nothing behind
// it.
class RecordingAppConnections final : public AppConnectionsService {
  public:
    explicit RecordingAppConnections(CallLog& log)
        : AppConnectionsService(Collaborators{}), log_(log) {}
    framework::Future<void> load(bool force) override {
        // A forced load gets its own entry, so a test can tell the two kinds apart.
        log_.push_back(force ? "appConnections.load(force)" : "appConnections.load");
        return framework::readyFuture();
    }
    void restartRefreshTimer() override { log_.push_back("appConnections.restartRefreshTimer"); }
    void stopRefreshTimer() override { log_.push_back("appConnections.stopRefreshTimer"); }

  private:
    CallLog& log_;
};

class RecordingMapHub final : public MapHubService {
  public:
    explicit RecordingMapHub(CallLog& log) : MapHubService(Collaborators{}), log_(log) {}
    // The future is already complete, so code waiting for the refresh goes on without a real
    // configuration being fetched.
    framework::Future<void> refreshConfig() override {
        log_.push_back("mapHub.refreshConfig");
        return framework::readyFuture();
    }
    void restartMaintenanceTimer() override { log_.push_back("mapHub.restartMaintenanceTimer"); }
    void pause() override { log_.push_back("mapHub.pause"); }
    void reset() override { log_.push_back("mapHub.reset"); }

  private:
    CallLog& log_;
};

// Records the calls and otherwise behaves as the real registration; `holdSessionChanges` makes
// onSessionChanged wait until the test completes it.
class RecordingPush final : public PushRegistration {
  public:
    // Collaborators matter here, unlike in the other recorders, because the overrides go on into
    // the real registration.
    RecordingPush(CallLog& log, Collaborators collaborators = {})
        : PushRegistration(std::move(collaborators)), log_(log) {}
    framework::Future<void> refreshPermission() override {
        log_.push_back("push.refreshPermission");
        return PushRegistration::refreshPermission();
    }
    framework::Future<void> onSessionChanged(std::optional<AuthSession> session) override {
        // The email is read for the entry before the session is moved into the base call further
        // down.
        log_.push_back(session ? "push.onSessionChanged(" + session->email + ")"
                               : std::string("push.onSessionChanged(none)"));
        // A held call never reaches the real registration, even after the test completes it; the
        // session passed in is dropped. Only the waiting of the caller is under test then.
        if (holdSessionChanges) {
            held.emplace_back();
            return held.back().future();
        }
        return PushRegistration::onSessionChanged(std::move(session));
    }
    framework::Future<void> allow() override {
        log_.push_back("push.allow");
        return PushRegistration::allow();
    }

    bool holdSessionChanges = false;
    // One promise for each held call, in call order, so held[0] belongs to the first one.
    std::vector<framework::Promise<void>> held;

  private:
    CallLog& log_;
};

class RecordingUserLists final : public UserListsReset {
  public:
    explicit RecordingUserLists(CallLog& log) : log_(log) {}
    framework::Future<void> resetMouzaFavorites() override { return step("lists.mouza"); }
    framework::Future<void> resetPinnedTools() override { return step("lists.pinned"); }
    framework::Future<void> resetRecentTools() override { return step("lists.recent"); }
    // The named step fails (its failure must not stop the others).
    std::string failing;

  private:
    // Shared by the three resets. The entry is written before the outcome is chosen, so a failing
    // step still appears in the log. With failing set to "lists.pinned", only resetPinnedTools
    // fails, and it does so through its future instead of throwing at the caller.
    framework::Future<void> step(const std::string& name) {
        log_.push_back(name);
        if (name == failing) {
            return framework::Future<void>::failed(
                std::make_exception_ptr(std::runtime_error("x")));
        }
        return framework::readyFuture();
    }
    CallLog& log_;
};

class RecordingAuthServer final : public AuthServer {
  public:
    explicit RecordingAuthServer(CallLog& log) : log_(log) {}
    framework::Future<std::optional<std::string>> refreshAccessToken(
        const std::string& refreshToken) override {
        log_.push_back("auth.refresh(" + refreshToken + ")");
        return framework::readyFuture(renewedToken);
    }
    framework::Future<void> logout(const std::string& refreshToken) override {
        log_.push_back("auth.logout(" + refreshToken + ")");
        return framework::readyFuture();
    }
    // While this is unset, a refresh completes normally but without a token; it does not fail.
    std::optional<std::string> renewedToken;

  private:
    CallLog& log_;
};

// Answers each check with the next scripted answer, or holds it when `hold` is set.
class ScriptedUpdateChecker final : public UpdateChecker {
  public:
    explicit ScriptedUpdateChecker(CallLog& log) : log_(log) {}
    framework::Future<std::optional<UpdateCheckResult>> checkForUpdate() override {
        log_.push_back("updates.check");
        // Holding wins over failing: with both set, the check stays open until the test settles
        // its promise.
        if (hold) {
            held.emplace_back();
            return held.back().future();
        }
        if (failing) {
            return framework::Future<std::optional<UpdateCheckResult>>::failed(
                std::make_exception_ptr(std::runtime_error("manifest")));
        }
        // The answer stays in place, so further checks give the same result until the test changes
        // it. Left unset, it means a check that completes without a result.
        return framework::readyFuture(answer);
    }
    std::optional<UpdateCheckResult> answer;
    bool hold = false;
    bool failing = false;
    std::vector<framework::Promise<std::optional<UpdateCheckResult>>> held;

  private:
    CallLog& log_;
};

class RecordingReleaseStatus final : public ReleaseStatusChecker {
  public:
    explicit RecordingReleaseStatus(CallLog& log) : log_(log) {}
    // Always succeeds at once; only the fact and the position of the call can be checked.
    framework::Future<void> checkReleaseStatus() override {
        log_.push_back("release.check");
        return framework::readyFuture();
    }

  private:
    CallLog& log_;
};

}  // namespace quillmark::testing
