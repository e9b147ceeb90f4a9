/*
 * Reads, renews, saves and erases the one login session held in the native store, and runs the
 * sign-out built on these steps. A load checks the expiry first, then hands a stored refresh token
 * to the renewal and saves the renewed session before giving it out. Overlapping loads meet in
 * shared futures for the renewal and its save, and a set of refresh tokens already dealt with lets
 * later loads skip the service. A failed load ends as no session rather than as an error.
 */
#include "services/client/session_service.h"

#include <filesystem>

#include "embedding/encodable_value.h"
#include "maps/base_map/map_hub_service.h"
#include "services/client/account_service.h"
#include "services/client/app_connections_service.h"
#include "services/client/auth_server.h"
#include "services/client/future_steps.h"
#include "services/client/rest_clients.h"
#include "services/updates/push_registration.h"
#include "shell/settings/user_lists_reset.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark {

namespace {

using embedding::EncodableMap;
using embedding::EncodableValue;

constexpr const char* kStore = "quillmark/auth_store";

// Thrown while a stored record is read; the catchError at the end of load turns it into no session
// and leaves the record in the store.
struct MalformedSession : std::runtime_error {
    MalformedSession() : std::runtime_error("the stored session has a value of the wrong type") {}
};

// A missing key and a stored null look the same to callers. The result points into the map and
// must not outlive it.
const EncodableValue* lookup(const EncodableMap& map, const char* key) {
    const auto found = map.find(EncodableValue(std::string(key)));
    if (found == map.end() || found->second.isNull()) return nullptr;
    return &found->second;
}

// A text field: absent gives the empty text, another type is malformed.
std::string textField(const EncodableMap& map, const char* key) {
    const EncodableValue* value = lookup(map, key);
    if (!value) return std::string();
    if (!value->is<std::string>()) throw MalformedSession();
    return value->as<std::string>();
}

// "expiresAtMillis": absent counts as 0 (expired), another type is malformed.
std::int64_t expiryField(const EncodableMap& map) {
    const EncodableValue* value = lookup(map, "expiresAtMillis");
    if (!value) return 0;
    // Either integer width is accepted and read out as 64 bits; a time stored as text or as a
    // floating-point number is malformed.
    if (value->is<int32_t>() || value->is<int64_t>()) return value->longValue();
    throw MalformedSession();
}

}  // namespace

// Defaults fill these three, so the other methods call them without a check. The remaining
// collaborators may be null and are tested at each use.
SessionService::SessionService(Collaborators collaborators) : c_(std::move(collaborators)) {
    if (!c_.native) c_.native = hostNativeCall();
    if (!c_.clock) c_.clock = systemNow;
    if (!c_.authServer) c_.authServer = std::make_shared<UnavailableAuthServer>();
}

SessionService::~SessionService() {
    *alive_ = false;
}

// The returned function holds a plain pointer to this object, so it must not be called once the
// service is gone.
SessionLoader SessionService::loader() {
    return [this] { return loadAuthSession(); };
}

framework::Future<std::optional<AuthSession>> SessionService::loadAuthSession() {
    return load(false);
}

framework::Future<std::optional<AuthSession>> SessionService::loadRenewedSession() {
    return load(true);
}

// Starts a renewal, or joins the one already running for the same token. A failure becomes an
// empty result, so each waiting load goes on with the session it has read.
framework::Future<std::optional<std::string>> SessionService::renew(
    const std::string& refreshToken) {
    if (renewing_ && renewingToken_ == refreshToken) return *renewing_;
    // A new renewal: its session is saved afresh, whatever token it brings.
    savingRenewal_.reset();
    // Marked before the reply is known: after a failed renewal, ordinary loads return the stored
    // session without trying again, and only a forced load makes another attempt.
    fresh_.insert(refreshToken);
    renewingToken_ = refreshToken;
    framework::Future<std::optional<std::string>> renewal =
        c_.authServer->refreshAccessToken(refreshToken).catchError([](std::exception_ptr) {
            return std::optional<std::string>();
        });
    // Stored before the handler below is attached, so that even a handler run at once would find
    // the slot filled and could empty it.
    renewing_ = renewal;
    // The slot is emptied only while this object lives, which the weak pointer tells, and only for
    // the handler's own token. If a renewal for another token has started meanwhile, that one must
    // stay in place to be shared.
    renewal.onComplete([this, alive = std::weak_ptr<bool>(alive_), refreshToken](const auto&) {
        if (!alive.expired() && renewingToken_ == refreshToken) renewing_.reset();
    });
    return renewal;
}

framework::Future<std::optional<AuthSession>> SessionService::load(bool forceRenewal) {
    using Answer = std::optional<AuthSession>;
    return c_.native(kStore, "load", EncodableValue())
        .then([this, forceRenewal](const NativeReply& reply) -> framework::Future<Answer> {
            if (!reply || !reply->is<EncodableMap>()) return framework::readyFuture(Answer());
            const EncodableMap& map = reply->as<EncodableMap>();
            // Equal to now is still valid; one millisecond earlier is expired.
            if (expiryField(map) < epochMillis(c_.clock())) {
                // Clearing reads the store again, so a refresh token in the expired record is
                // still used to log out on the service before the record goes.
                return clearAuthSession().then([] { return Answer(); });
            }
            AuthSession session;
            session.authHeader = textField(map, "authHeader");
            if (session.authHeader.empty()) return framework::readyFuture(Answer());
            session.displayName = textField(map, "displayName");
            session.email = textField(map, "email");
            session.avatarUrl = textField(map, "avatarUrl");
            const std::string refresh = textField(map, "refreshToken");
            // With no refresh token there is nothing to renew, and the stored header serves until
            // the stored expiry passes.
            if (refresh.empty()) return framework::readyFuture(Answer(session));
            session.refreshToken = refresh;
            // A renewal under way makes even an ordinary load wait for it. Its token is already in
            // the fresh set, so without this test the load would return the old access token.
            const bool renewing = renewing_ && renewingToken_ == refresh;
            if (!forceRenewal && !renewing && fresh_.count(refresh) > 0) {
                return framework::readyFuture(Answer(session));
            }
            return renew(refresh).then(
                [this,
                 session](const std::optional<std::string>& token) -> framework::Future<Answer> {
                    // The stored session goes on unchanged and is not saved, so its expiry does
                    // not move.
                    if (!token) return framework::readyFuture(Answer(session));
                    AuthSession renewed = session;
                    renewed.authHeader = "Bearer " + *token;
                    // The loads at the start of a run share one renewal; its session is written
                    // once, not once for each of them.
                    if (!savingRenewal_ || savingToken_ != *token) {
                        // Two loads that shared one renewal both get here with the same token: the
                        // first notes it and starts the save, the second finds it noted and waits
                        // for that save.
                        savingToken_ = *token;
                        savingRenewal_ = saveAuthSession(renewed);
                    }
                    return savingRenewal_->then([renewed] { return Answer(renewed); });
                });
        })
        .catchError([](std::exception_ptr) { return Answer(); });
}

framework::Future<void> SessionService::saveAuthSession(const AuthSession& session) {
    EncodableMap map;
    map[EncodableValue("authHeader")] = EncodableValue(session.authHeader);
    map[EncodableValue("displayName")] = EncodableValue(session.displayName);
    map[EncodableValue("email")] = EncodableValue(session.email);
    map[EncodableValue("avatarUrl")] = EncodableValue(session.avatarUrl);
    // An absent refresh token is written as empty text, which a load reads back as none.
    map[EncodableValue("refreshToken")] = EncodableValue(session.refreshToken.value_or(""));
    // The expiry counts from the moment of saving: with the clock at 1,000 the stored value is
    // 2,592,001,000, and each saved renewal moves it on again.
    map[EncodableValue("expiresAtMillis")] =
        EncodableValue(static_cast<int64_t>(epochMillis(c_.clock()) + kSessionLifetime.count()));
    // A session just signed in (or renewed) needs no renewal at its next load.
    if (session.refreshToken && !session.refreshToken->empty())
        fresh_.insert(*session.refreshToken);
    return ignoringFailure(
        c_.native(kStore, "save", EncodableValue(std::move(map))).then([](const NativeReply&) {}));
}

framework::Future<void> SessionService::saveSignedInSession(const AuthSession& session) {
    // The previous account's session may still be held, if it ended without a sign-out (it
    // expired).
    if (c_.community) c_.community->clearCaches();
    return saveAuthSession(session);
}

framework::Future<void> SessionService::clearAuthSession() {
    // The refresh token has to be read before the store is cleared, because the service needs it
    // to end the session. The clearing follows through afterEither, so a failed logout does not
    // leave the session behind.
    framework::Future<void> logout =
        c_.native(kStore, "load", EncodableValue())
            .then([this](const NativeReply& reply) -> framework::Future<void> {
                if (!reply || !reply->is<EncodableMap>()) return framework::readyFuture();
                const EncodableValue* token = lookup(reply->as<EncodableMap>(), "refreshToken");
                if (!token || !token->is<std::string>() || token->as<std::string>().empty()) {
                    return framework::readyFuture();
                }
                return c_.authServer->logout(token->as<std::string>());
            });
    return afterEither(logout, [this] {
        return c_.native(kStore, "clear", EncodableValue()).then([](const NativeReply&) {});
    });
}

framework::Future<void> SessionService::updateAvatarUrl(const std::string& address) {
    EncodableMap arguments;
    arguments[EncodableValue("avatarUrl")] = EncodableValue(address);
    return ignoringFailure(
        c_.native(kStore, "updateAvatarUrl", EncodableValue(std::move(arguments)))
            .then([](const NativeReply&) {}));
}

framework::Future<void> SessionService::removeLocalAvatar() {
    return ignoringFailure(c_.native("quillmark/avatar", "removeAvatar", EncodableValue())
                               .then([](const NativeReply&) {}));
}

framework::Future<std::optional<std::string>> SessionService::localAvatarFile() {
    return c_.native("quillmark/avatar", "getAvatarPath", EncodableValue())
        .then([](const NativeReply& reply) -> std::optional<std::string> {
            if (!reply || !reply->is<std::string>() || reply->as<std::string>().empty()) {
                return std::nullopt;
            }
            std::error_code error;
            const std::string& path = reply->as<std::string>();
            // With an error code passed in, a path that cannot be examined counts as no file
            // instead of throwing.
            if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
            return path;
        })
        .catchError([](std::exception_ptr) { return std::optional<std::string>(); });
}

framework::Future<void> SessionService::signOut(std::function<void()> cancelGateTimer) {
    // The three synchronous steps: a failure of one does not keep the others from running.
    auto step = [](const std::function<void()>& run) {
        try {
            if (run) run();
        } catch (...) {
        }
    };
    step(cancelGateTimer);
    // Nobody's per-account marks apply once signed out.
    step([] { signedInAccountId().setValue(0); });
    step([this] {
        if (c_.appConnections) c_.appConnections->stopRefreshTimer();
    });
    step([this] {
        if (c_.mapHub) c_.mapHub->reset();
    });
    // Nothing of this account stays with the community client: not its session (which the
    // next account's requests would otherwise carry for a while), its unread counts, its expert
    // listing or the directory it read.
    step([this] {
        if (c_.community) c_.community->clearCaches();
    });
    // From here on each step starts when the future of the one before has ended. The push
    // registration is therefore told while the store still holds the session.
    framework::Future<void> chain = afterEither(framework::readyFuture(), [this] {
        return c_.push ? c_.push->onSessionChanged(std::nullopt) : framework::readyFuture();
    });
    chain = afterEither(chain, [this] { return clearAuthSession(); });
    chain = afterEither(chain, [this] { return removeLocalAvatar(); });
    chain = afterEither(chain, [this] {
        return c_.userLists ? c_.userLists->resetMouzaFavorites() : framework::readyFuture();
    });
    chain = afterEither(chain, [this] {
        return c_.userLists ? c_.userLists->resetPinnedTools() : framework::readyFuture();
    });
    chain = afterEither(chain, [this] {
        return c_.userLists ? c_.userLists->resetRecentTools() : framework::readyFuture();
    });
    // Closing the tool sessions comes last, so the returned future ends only after the stored data
    // and the user's lists have been dealt with.
    return afterEither(chain, [this] {
        if (c_.toolSessions) c_.toolSessions->closeAll();
        return framework::readyFuture();
    });
}

}  // namespace quillmark
