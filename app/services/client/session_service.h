#pragma once
// The login session: loading it from the native session store (expiry check and token renewal),
// saving and clearing it, the stored avatar, and the complete sign-out of the application.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "framework/future.h"
#include "shell/seams/auth_session.h"
#include "shell/seams/clock.h"
#include "shell/seams/native_call.h"

namespace quillmark {

class AppConnectionsService;
class CommunityRestClient;
class AuthServer;
class MapHubService;
class PushRegistration;
class ToolSessionManager;
class UserListsReset;

class SessionService {
  public:
    // Every save moves the stored expiry this far ahead.
    static constexpr std::chrono::milliseconds kSessionLifetime{2'592'000'000};

    struct Collaborators {
        NativeCall native;
        Clock clock;
        std::shared_ptr<AuthServer> authServer;
        // Reset at sign-out, in the order of the sequence; any may be missing.
        AppConnectionsService* appConnections = nullptr;
        MapHubService* mapHub = nullptr;
        PushRegistration* push = nullptr;
        std::shared_ptr<UserListsReset> userLists;
        ToolSessionManager* toolSessions = nullptr;
        // Its record of the signed-in user's own expert listing belongs to that account.
        CommunityRestClient* community = nullptr;
    };

    explicit SessionService(Collaborators collaborators);
    virtual ~SessionService();
    SessionService(const SessionService&) = delete;
    SessionService& operator=(const SessionService&) = delete;

    // The stored session, or none: none when the store is missing, fails or holds nothing or a
    // malformed record; an expired one is cleared. With a refresh token the access token is
    // renewed (and the renewed session saved) once per run and refresh token: at the first load
    // of a session that was not signed in or renewed in this run. Later loads give the stored
    // session as it stands, so that the many loads of a run (every poll, every request of the
    // simple client, every return to the window) do not each cost a renewal; a token the service
    // has stopped taking is renewed through `loadRenewedSession`, when the service says so. A
    // failed renewal keeps the stored one.
    virtual framework::Future<std::optional<AuthSession>> loadAuthSession();
    // The same, renewing the access token whatever happened before in the run: for a caller whose
    // request the service refused with 401 (the access token has expired). Loads that overlap
    // share one renewal.
    framework::Future<std::optional<AuthSession>> loadRenewedSession();
    // Saves the session with an expiry 30 days ahead; failures are ignored.
    framework::Future<void> saveAuthSession(const AuthSession& session);
    // Saves the session of an account that has just signed in, after the community client has
    // forgotten what the previous account left there (its session among them).
    framework::Future<void> saveSignedInSession(const AuthSession& session);
    // Ends the session on the service when a refresh token is stored, then deletes it locally.
    // Never fails.
    framework::Future<void> clearAuthSession();
    // Stores a new avatar address in the saved session.
    framework::Future<void> updateAvatarUrl(const std::string& address);
    // Removes the stored avatar picture.
    framework::Future<void> removeLocalAvatar();
    // The stored avatar picture's path when the native side names one and a file is there.
    framework::Future<std::optional<std::string>> localAvatarFile();

    // The sign-out of the application, each step after the previous one, failures ignored:
    // `cancelGateTimer` (the root gate's update-check timer, when given), the app connections
    // refresh timer, the map hub reset, no session for the push registration, the logout, the
    // stored avatar, the mouza favourites, the pinned tools, the recent tools, and all tool
    // sessions.
    virtual framework::Future<void> signOut(std::function<void()> cancelGateTimer = {});

    SessionLoader loader();

  private:
    framework::Future<std::optional<AuthSession>> load(bool forceRenewal);
    framework::Future<std::optional<std::string>> renew(const std::string& refreshToken);

    Collaborators c_;
    // The refresh tokens whose session was renewed, or signed in, in this run.
    std::set<std::string> fresh_;
    // The renewal under way, and its refresh token.
    std::optional<framework::Future<std::optional<std::string>>> renewing_;
    std::string renewingToken_;
    // The save of the session with the last renewed access token: loads that shared that
    // renewal share its one save too.
    std::optional<framework::Future<void>> savingRenewal_;
    std::string savingToken_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillmark
