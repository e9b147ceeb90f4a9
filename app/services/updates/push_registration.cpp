/*
 * Keeps the device's push registration in step with the session. Registration syncs and
 * withdrawals are queued with appendTask on one chain, so a withdrawal ends before the sync queued
 * after it begins. A change of user clears the session, queues the withdrawal and takes the new
 * session only if generation_ has not moved since. While push is not available the platform calls
 * are skipped, but the session is still tracked and the settings can still be saved.
 */
#include "services/updates/push_registration.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "services/client/future_steps.h"
#include "services/client/service_timers.h"
#include "services/updates/push_messaging.h"
#include "shell/seams/atomic_file.h"

namespace quillmark {

namespace {

// Makes addresses comparable: " Me@Host " becomes "me@host". The casts to unsigned char are needed
// because isspace and tolower are undefined for negative char values, such as UTF-8 bytes.
std::string normalisedEmail(const std::string& email) {
    std::size_t begin = 0;
    std::size_t end = email.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(email[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(email[end - 1]))) --end;
    std::string out = email.substr(begin, end - begin);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Two missing sessions compare equal, so a repeated sign-out counts as no change.
std::optional<std::string> authHeaderOf(const std::optional<AuthSession>& session) {
    if (!session) return std::nullopt;
    return session->authHeader;
}

}  // namespace

// After this, platform and timers are never null. The folder resolver may stay empty, and
// saveSettings checks for that.
PushRegistration::PushRegistration(Collaborators collaborators)
    : c_(std::move(collaborators)), chain_(framework::readyFuture()) {
    if (!c_.platform) c_.platform = std::make_shared<UnavailablePushMessaging>();
    if (!c_.timers) c_.timers = &uiTimers();
}

PushRegistration::~PushRegistration() = default;

// Availability is read on the first call only. Until then available_ is false, so a sync() made
// before ready() does nothing.
framework::Future<void> PushRegistration::ready() {
    if (!ready_) {
        available_ = c_.platform->available();
        ready_ = framework::readyFuture();
    }
    return *ready_;
}

framework::Future<void> PushRegistration::refreshPermission() {
    return ready().then([this]() -> framework::Future<void> {
        if (!available_) return framework::readyFuture();
        // If the query fails, the last known permission stays and neither the notification nor the
        // sync happens.
        return c_.platform->permissionGranted()
            .then([this](bool granted) {
                permissionGranted_ = granted;
                notifyListeners();
                sync();
            })
            .catchError([](std::exception_ptr) {});
    });
}

framework::Future<void> PushRegistration::appendTask(
    std::function<framework::Future<void>()> task) {
    // The new tail replaces the old one, so the returned future completes with this task and the
    // next task waits for it.
    chain_ = afterEither(chain_, std::move(task));
    return chain_;
}

// Completes when the work ends or the limit passes, whichever is first. The work is not stopped by
// the limit, and its error is not passed on.
framework::Future<void> PushRegistration::withLimit(framework::Future<void> work,
                                                    std::chrono::milliseconds limit) {
    framework::Promise<void> done;
    auto timer = std::shared_ptr<ServiceTimer>(c_.timers->once(limit, [done] { done.complete(); }));
    work.onComplete([done, timer](const framework::Future<void>&) {
        timer->cancel();
        done.complete();
    });
    return done.future();
}

void PushRegistration::sync() {
    if (!available_) return;
    appendTask([this] {
        if (!available_) return framework::readyFuture();
        // session_ is read when the task runs and not when it is queued, so a sync that waited
        // behind other tasks sends the session of that moment.
        return c_.platform->syncRegistration(session_);
    });
}

framework::Future<void> PushRegistration::onSessionChanged(std::optional<AuthSession> session) {
    return ready().then([this, session]() -> framework::Future<void> {
        if (authHeaderOf(session) == authHeaderOf(session_)) {
            sync();
            return framework::readyFuture();
        }
        const std::string current = session_ ? normalisedEmail(session_->email) : std::string();
        // A missing session on either side counts as a change of user. A first sign-in therefore
        // also takes the withdrawal path, where there is nobody to unregister but the token is
        // still deleted.
        const bool userChanged =
            current.empty() || !session || current != normalisedEmail(session->email);
        if (!userChanged) {
            // Same user with a new auth header: the session is swapped and synced, with no
            // withdrawal.
            session_ = session;
            sync();
            return framework::readyFuture();
        }
        std::optional<AuthSession> old = session_;
        // Cleared before the withdrawal is queued, so a sync that runs meanwhile does not register
        // the old user again.
        session_.reset();
        // Example: signing in B makes this 1, and signing in C before B's withdrawal ends makes it
        // 2. B's continuation then sees 2 instead of 1 and stops, and C's sets the session.
        const std::uint64_t generation = ++generation_;
        framework::Future<void> withdrawn = appendTask([this, old]() -> framework::Future<void> {
            if (!available_) return framework::readyFuture();
            framework::Future<void> unregistered =
                old ? c_.platform->unregisterDevice(*old) : framework::readyFuture();
            return afterEither(unregistered, [this] {
                // The five-second limit keeps a hanging token deletion from holding up the chain
                // and the new session waiting on it.
                return withLimit(
                    c_.platform->deleteToken(),
                    std::chrono::duration_cast<std::chrono::milliseconds>(kTokenDeleteLimit));
            });
        });
        return withdrawn.then([this, generation, session] {
            // A later change arrived meanwhile: it decides.
            if (generation_ != generation) return;
            session_ = session;
            sync();
        });
    });
}

framework::Future<void> PushRegistration::saveSettings() {
    nlohmann::ordered_json settings = nlohmann::ordered_json::object();
    settings["installation"] = installationId_;
    settings["capability"] = available_ ? "supported" : "unsupported";
    settings["consent"] = consent_;
    settings["first_login_offer_shown"] = offerShown_;
    if (!c_.appDataFolder) return framework::readyFuture();
    // The text is made at the call, before the folder is known, so changes made while the folder
    // is being resolved are not in it.
    return c_.appDataFolder()
        .then([text = settings.dump()](const std::optional<std::string>& folder) {
            if (folder) writeFileAtomically(*folder + kSettingsFile, text);
        })
        .catchError([](std::exception_ptr) {});
}

framework::Future<void> PushRegistration::markOfferShown() {
    offerShown_ = true;
    return saveSettings();
}

framework::Future<void> PushRegistration::allow() {
    return ready().then([this]() -> framework::Future<void> {
        if (!available_) return framework::readyFuture();
        // Consent is saved before the platform is asked, so it stays true even when the request is
        // refused. The request's own answer is ignored, because refreshPermission reads the
        // permission again.
        consent_ = true;
        return saveSettings()
            .then([this] { return c_.platform->requestPermission(); })
            .then([this](bool) { return refreshPermission(); })
            .catchError([this](std::exception_ptr) {
                failureMessage_ = "অনুমতি দেওয়া যায়নি। ফোনের Settings দেখে আবার চেষ্টা করুন।";
                notifyListeners();
            });
    });
}

}  // namespace quillmark
