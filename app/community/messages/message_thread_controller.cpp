/*
 * Holds the messages of one thread and keeps them in step with the service through loads, a poll
 * timer and optimistic sends. Confirmed messages have ids above 0 and local ones count down from
 * -1, and merging, sorting and matching of answers rest on that split. One flag lets a single load
 * run at a time, while sends are not held back by it. Answers first test whether the controller
 * still exists, then whether it was disposed, before they change anything that is shown.
 */
#include "community/messages/message_thread_controller.h"

#include <QString>
#include <algorithm>
#include <set>

#include "services/client/community_rest_client.h"
#include "services/client/service_timers.h"

namespace quillmark::community {

namespace {

// Blanks of every script are trimmed, as the composer does before it sends: a no-break space
// typed around a word must not reach the service, nor make a blank text count as one.
std::string trimmedText(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

// The failure of a finished future: its CommunityRestError, or none for any other failure.
std::optional<CommunityRestError> threadRestError(std::exception_ptr error) {
    // Rethrowing is how the type of a stored exception is found. The pointer must not be null, so
    // callers ask hasError first.
    try {
        std::rethrow_exception(error);
    } catch (const CommunityRestError& rest) {
        return rest;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

MessageThreadController::MessageThreadController(MessageThread thread)
    : MessageThreadController(std::move(thread), Options()) {}

MessageThreadController::MessageThreadController(MessageThread thread, Options options)
    : thread_(std::move(thread)), options_(options) {}

MessageThreadController::~MessageThreadController() {
    *alive_ = false;
    cancelPolling();
}

CommunityRestClient& MessageThreadController::client() {
    // The client from the options is borrowed, not owned, and has to outlive the controller.
    return options_.client ? *options_.client : serviceRestClientOf();
}

bool MessageThreadController::polling() const {
    return pollTimer_ && pollTimer_->isActive();
}

std::int64_t MessageThreadController::lastServerId() const {
    std::int64_t highest = 0;
    for (const auto& message : messages_) highest = std::max(highest, message.id);
    return highest;
}

void MessageThreadController::sortMessages(std::vector<CommunityMessage>& messages) {
    std::stable_sort(messages.begin(), messages.end(),
                     [](const CommunityMessage& a, const CommunityMessage& b) {
                         const bool aServer = a.id > 0;
                         const bool bServer = b.id > 0;
                         // Ids -2, 7, -1, 3 end up as 3, 7, -1, -2: confirmed messages first, then
                         // local ones in the order they were added, since later ones have lower
                         // ids.
                         if (aServer != bServer) return aServer;
                         return aServer ? a.id < b.id : a.id > b.id;
                     });
}

framework::Future<void> MessageThreadController::start() {
    std::weak_ptr<bool> alive = alive_;
    return loadMessages(true, false).then([this, alive] {
        // The load can end after the controller is gone, and schedulePolling would then touch dead
        // members. If the load found the service without this route, schedulePolling declines to
        // start the timer.
        if (alive.expired()) return;
        schedulePolling();
    });
}

framework::Future<void> MessageThreadController::loadMessages(bool full, bool silent) {
    // The caller gets a finished future at once, which does not mean that the running load has
    // ended.
    if (loadInFlight_) return framework::readyFuture();
    loadInFlight_ = true;
    if (!silent) {
        initialLoading_ = messages_.empty();
        error_.reset();
        notifyListeners();
    }
    // Taken before the request goes out. A message confirmed while the request is under way can
    // therefore be in the answer as well, which is why the merge below checks for ids already
    // held.
    const std::int64_t after = full ? 0 : lastServerId();
    std::weak_ptr<bool> alive = alive_;
    framework::Promise<void> done;
    loadThreadMessages(client(), thread_.id, after)
        .onComplete([this, alive, full, silent, done](const framework::Future<ThreadMessages>& f) {
            if (alive.expired()) {
                done.complete();
                return;
            }
            if (disposed()) {
                // The flag is released even after dispose, but listeners are not told.
                loadInFlight_ = false;
                done.complete();
                return;
            }
            if (!f.hasError()) {
                const ThreadMessages& answer = f.value();
                // An answer without a thread has id 0 there; the thread already held then stays.
                if (answer.thread.id != 0) thread_ = answer.thread;
                if (full) {
                    // Confirmed messages are replaced outright, so ones deleted at the service
                    // disappear. Pending and failed ones are unknown to the service and would be
                    // lost if they were not carried over.
                    std::vector<CommunityMessage> kept;
                    for (const auto& message : messages_) {
                        if (message.id < 1) kept.push_back(message);
                    }
                    messages_ = answer.messages;
                    messages_.insert(messages_.end(), kept.begin(), kept.end());
                } else {
                    // If the load asked for messages after 7 and a send was confirmed as 8
                    // meanwhile, the answer may bring 8 again; the set keeps it from showing
                    // twice.
                    std::set<std::int64_t> held;
                    for (const auto& message : messages_) held.insert(message.id);
                    for (const auto& message : answer.messages) {
                        if (!held.count(message.id)) messages_.push_back(message);
                    }
                }
                sortMessages(messages_);
                initialLoading_ = false;
                error_.reset();
                notAvailable_ = false;
            } else if (auto rest = threadRestError(f.error())) {
                initialLoading_ = false;
                if (isRestNoRoute(*rest)) {
                    // Asking again on the timer would meet the same missing route, so polling
                    // stops here.
                    notAvailable_ = true;
                    cancelPolling();
                }
                if (!silent || messages_.empty()) error_ = rest->message;
            } else {
                initialLoading_ = false;
                if (!silent || messages_.empty()) error_ = kMessagesLoadFailedText;
            }
            loadInFlight_ = false;
            notifyListeners();
            done.complete();
        });
    return done.future();
}

void MessageThreadController::pollTick() {
    if (loadInFlight_ || disposed() || !foreground_) return;
    ++pollCount_;
    // With the default of 6, polls 6, 12, 18 and so on are full. The divisor must not be 0. An
    // empty list also asks for everything, as there is no confirmed id to continue from.
    const bool full = pollCount_ % options_.fullReloadEvery == 0 || messages_.empty();
    loadMessages(full, true);
}

void MessageThreadController::cancelPolling() {
    if (pollTimer_) pollTimer_->cancel();
    pollTimer_.reset();
}

void MessageThreadController::schedulePolling() {
    cancelPolling();
    if (!foreground_ || disposed() || notAvailable_) return;
    TimerFactory& timers = options_.timers ? *options_.timers : uiTimers();
    // The callback holds a bare this, so the timer must be cancelled before the controller goes;
    // both dispose and the destructor do that.
    pollTimer_ = timers.periodic(options_.pollInterval, [this] { pollTick(); });
}

void MessageThreadController::setForeground(bool value) {
    if (value == foreground_) return;
    foreground_ = value;
    if (value) {
        // Polling at once shows what arrived in the background without waiting a whole interval.
        // foreground_ is set beforehand because pollTick declines while it is false.
        pollTick();
        schedulePolling();
    } else {
        cancelPolling();
    }
}

framework::Future<bool> MessageThreadController::sendText(const std::string& text) {
    const std::string body = trimmedText(text);
    if (body.empty()) return framework::readyFuture(false);
    return send(body);
}

framework::Future<bool> MessageThreadController::sendAttachment(const storage::PickedFile& file,
                                                                const std::string& caption) {
    // Unlike typed text, a blank caption is no reason to refuse: the file is the message.
    return send(trimmedText(caption), file);
}

void MessageThreadController::markFailed(std::int64_t localId) {
    for (auto& message : messages_) {
        if (message.id == localId) message = message.asFailed();
    }
}

framework::Future<bool> MessageThreadController::send(
    const std::string& body, const std::optional<storage::PickedFile>& file,
    const std::optional<std::string>& fileName) {
    // The id is the handle by which the answer finds this message again, since the list may be
    // sorted or reloaded in between.
    const std::int64_t localId = nextLocalId_--;
    CommunityMessage local;
    local.id = localId;
    local.mine = true;
    local.body = body;
    local.msgType = file ? "attachment" : "text";
    local.attachmentName = file ? file->name : fileName.value_or(std::string());
    local.createdAt = QDateTime::currentDateTime();
    local.pending = true;
    messages_.push_back(local);
    sending_ = true;
    notifyListeners();

    std::weak_ptr<bool> alive = alive_;
    framework::Promise<bool> done;
    postMessage(client(), thread_.id, body, file)
        .onComplete([this, alive, localId, done](const framework::Future<CommunityMessage>& f) {
            if (alive.expired()) {
                done.complete(false);
                return;
            }
            // Any answer clears the flag, also while another send is still under way: it only
            // holds the composer back until the service has answered.
            sending_ = false;
            if (disposed()) {
                done.complete(!f.hasError());
                return;
            }
            if (!f.hasError()) {
                const CommunityMessage& confirmed = f.value();
                auto local =
                    std::find_if(messages_.begin(), messages_.end(),
                                 [&](const CommunityMessage& m) { return m.id == localId; });
                if (local != messages_.end()) {
                    // A poll can deliver the sent message before the post itself is answered. The
                    // local copy is then dropped instead of becoming a second message with the
                    // same id.
                    const bool alreadyHeld =
                        confirmed.id > 0 && std::any_of(messages_.begin(), messages_.end(),
                                                        [&](const CommunityMessage& m) {
                                                            return m.id == confirmed.id;
                                                        });
                    if (alreadyHeld) {
                        messages_.erase(local);
                    } else {
                        *local = confirmed;
                    }
                    sortMessages(messages_);
                }
                // The thread's last message is the text, or the file name when a file went without
                // a caption.
                thread_ = thread_.withLastMessage(
                    confirmed.createdAt,
                    confirmed.body.empty() ? confirmed.attachmentName : confirmed.body);
                notifyListeners();
                done.complete(true);
                return;
            }
            markFailed(localId);
            if (auto rest = threadRestError(f.error())) {
                error_ = rest->message;
                if (isRestNoRoute(*rest)) notAvailable_ = true;
            } else {
                error_ = kMessageSendFailedText;
            }
            notifyListeners();
            done.complete(false);
        });
    return done.future();
}

framework::Future<bool> MessageThreadController::resend(const CommunityMessage& failed) {
    // The failed entry goes first, and send then adds a new one with a fresh local id, so the
    // message moves to the end of the list.
    messages_.erase(std::remove_if(messages_.begin(), messages_.end(),
                                   [&](const CommunityMessage& m) { return m.id == failed.id; }),
                    messages_.end());
    notifyListeners();
    return send(failed.body, std::nullopt, failed.attachmentName);
}

void MessageThreadController::clearError() {
    if (!error_) return;
    error_.reset();
    notifyListeners();
}

void MessageThreadController::dispose() {
    // The timer is stopped before the base class marks the notifier as disposed, so no tick
    // follows.
    cancelPolling();
    framework::ChangeNotifier::dispose();
}

}  // namespace quillmark::community
