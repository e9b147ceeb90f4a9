/*
 * Loads a thread's messages, merges each reply into one sorted list and repeats this on a timer.
 * Opening, poll ticks and a return to the foreground all end in loadMessages, which lets one
 * request run at a time; its reply handler updates list, error and availability, then notifies the
 * listeners. Callbacks hold a weak reference to alive_ and test it before they touch the
 * controller, since a reply or tick may come after its destruction. The shared flags have no lock,
 * so calls, replies and ticks must arrive on one thread.
 */
#include "shell/tool_stores/message_thread_controller.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "shell/home_panels/community_records.h"
#include "shell/services/app_services.h"
#include "shell/services/rest_clients.h"
#include "shell/services/service_errors.h"
#include "shell/services/service_timers.h"

namespace quillmark {

using Json = nlohmann::ordered_json;

namespace {

// Gives 0 for a missing or unusable id, which the callers take as "no id". A text must be a number
// to its last character: "42" gives 42, while "42a", an empty text and a number too large for long
// long give 0.
long long idOf(const Json& object) {
    const auto it = object.find("id");
    if (it == object.end()) return 0;
    if (it->is_number_integer()) return it->get<long long>();
    if (it->is_string()) {
        const std::string text = it->get<std::string>();
        long long value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size()) return value;
    }
    return 0;
}

}  // namespace

ThreadMessages readThreadMessages(const Json& value) {
    ThreadMessages answer;
    if (!value.is_object()) return answer;
    if (const auto it = value.find("thread"); it != value.end() && it->is_object())
        answer.thread = MessageThread{idOf(*it), *it};
    if (const auto it = value.find("messages"); it != value.end() && it->is_array()) {
        for (const Json& message : *it) {
            if (message.is_object()) answer.messages.push_back({idOf(message), message});
        }
    }
    return answer;
}

framework::Future<ThreadMessages> CommunityThreadSource::fetchMessages(long long threadId,
                                                                       long long after) {
    return client_
        .getJson(client_.communityBase() + "/messages/threads/" + std::to_string(threadId),
                 {{"after", std::to_string(after)}}, RestAuthMode::required)
        .then([](const std::optional<Json>& body) {
            // An absent body counts as a successful answer with no messages and thread id 0, not
            // as a failure.
            return body ? readThreadMessages(*body) : ThreadMessages{};
        });
}

PollingThreadController::PollingThreadController(MessageThread thread,
                                                 std::shared_ptr<MessageThreadSource> source,
                                                 Options options)
    : thread_(std::move(thread)), source_(std::move(source)), options_(options) {
    // Both constructors pass through here, so startPolling can use the pointer without a null
    // check.
    if (!options_.timers) options_.timers = &uiTimers();
}

PollingThreadController::PollingThreadController(MessageThread thread,
                                                 std::shared_ptr<MessageThreadSource> source)
    : PollingThreadController(std::move(thread), std::move(source), Options{}) {}

// The flag is cleared first: a callback that can still lock it before the members are released
// then sees false.
PollingThreadController::~PollingThreadController() {
    *alive_ = false;
    cancelPolling();
}

bool PollingThreadController::polling() const {
    return pollTimer_ && pollTimer_->isActive();
}

void PollingThreadController::cancelPolling() {
    if (pollTimer_) pollTimer_->cancel();
    pollTimer_.reset();
}

framework::Future<void> PollingThreadController::open() {
    std::weak_ptr<bool> alive = alive_;
    // The load's future completes after a failed load too, so polling also starts then, unless the
    // failure marked the thread not available.
    return loadMessages(true).then([this, alive] {
        if (auto token = alive.lock(); token && *token) startPolling();
    });
}

framework::Future<void> PollingThreadController::loadMessages(bool fromStart, bool quiet) {
    // A second call is dropped, not queued: its future is complete at once, although the running
    // load has not ended.
    if (loadRunning_) return framework::readyFuture();
    loadRunning_ = true;
    if (!quiet) {
        loading_ = messages_.empty();
        error_.reset();
        notifyListeners();
    }
    // Unconfirmed messages never raise this value: ids 7, 12 and -1 give 12, and a list of only
    // unconfirmed ones gives 0, a request from the start.
    long long after = 0;
    if (!fromStart) {
        for (const CommunityMessage& message : messages_) after = std::max(after, message.id);
    }
    framework::Future<ThreadMessages> answer;
    // A source that throws at once is turned into a failed future, so the one handler below also
    // resets loadRunning_ in that case. Otherwise the flag would stay set and block every later
    // load.
    try {
        answer = source_->fetchMessages(thread_.id, after);
    } catch (...) {
        answer = framework::Future<ThreadMessages>::failed(std::current_exception());
    }

    std::weak_ptr<bool> alive = alive_;
    framework::Promise<void> ended;
    answer.onComplete(
        [this, alive, ended, fromStart, quiet](const framework::Future<ThreadMessages>& reply) {
            if (auto token = alive.lock(); !token || !*token) {
                ended.complete();
                return;
            }
            // A load still running at close() ends here: its reply is dropped and no listener is
            // called.
            if (closed_) {
                loadRunning_ = false;
                ended.complete();
                return;
            }
            const bool listed = !messages_.empty();
            if (!reply.hasError()) {
                const ThreadMessages& got = reply.value();
                if (got.thread.id != 0) thread_ = got.thread;
                if (fromStart) {
                    // The reply replaces the confirmed messages, so those gone from the service
                    // disappear, while unconfirmed ones are carried over. Held 5, 6, -1 and a
                    // reply of 5, 7 give 5, 7, -1.
                    std::vector<CommunityMessage> next = got.messages;
                    for (const CommunityMessage& own : messages_) {
                        if (own.id <= 0) next.push_back(own);
                    }
                    messages_ = std::move(next);
                } else {
                    // A message already held keeps its present copy; changed content comes in only
                    // with a reload from the start.
                    std::set<long long> held;
                    for (const CommunityMessage& message : messages_) held.insert(message.id);
                    for (const CommunityMessage& message : got.messages) {
                        if (!held.count(message.id)) messages_.push_back(message);
                    }
                }
                sortMessages();
                loading_ = false;
                error_.reset();
                notAvailable_ = false;
            } else {
                loading_ = false;
                try {
                    std::rethrow_exception(reply.error());
                } catch (const CommunityRestError& error) {
                    // The mark makes startPolling refuse as well. A later successful load clears
                    // it but does not start the timer itself.
                    if (communityRouteNotEnabled(error)) {
                        notAvailable_ = true;
                        cancelPolling();
                    }
                    // A failed background poll leaves a filled list without a new error; with an
                    // empty list the error is set even when quiet.
                    if (!(quiet && listed)) error_ = error.message;
                } catch (...) {
                    if (!(quiet && listed)) error_ = kMessagesLoadFailed;
                }
            }
            // Cleared before notifying, so that a listener may start another load. Waiters on the
            // future come last and see the finished state.
            loadRunning_ = false;
            notifyListeners();
            ended.complete();
        });
    return ended.future();
}

// Confirmed messages come first by rising id, then unconfirmed ones by falling id: 3, -2, 9, 0, -1
// becomes 3, 9, 0, -1, -2. The stable sort keeps entries with equal ids in their present order.
void PollingThreadController::sortMessages() {
    std::stable_sort(messages_.begin(), messages_.end(),
                     [](const CommunityMessage& a, const CommunityMessage& b) {
                         const bool aKnown = a.id > 0;
                         const bool bKnown = b.id > 0;
                         if (aKnown != bKnown) return aKnown;
                         return aKnown ? a.id < b.id : a.id > b.id;
                     });
}

void PollingThreadController::startPolling() {
    // Cancelling before the test means that a refused start also leaves no timer running.
    cancelPolling();
    if (!inForeground_ || closed_ || notAvailable_) return;
    std::weak_ptr<bool> alive = alive_;
    pollTimer_ = options_.timers->periodic(options_.pollPeriod, [this, alive] {
        if (auto token = alive.lock(); token && *token) pollTick();
    });
}

void PollingThreadController::pollTick() {
    if (loadRunning_ || closed_ || !inForeground_) return;
    ++pollTicks_;
    // Every sixth counted tick reloads from the start, about every 30 s at the default period; the
    // others ask only for newer messages. Ticks refused above are not counted.
    loadMessages(pollTicks_ % 6 == 0 || messages_.empty(), true);
}

void PollingThreadController::appLifecycleChanged(framework::AppLifecycleState state) {
    const bool foreground = state == framework::AppLifecycleState::resumed;
    // Changes between two background states do nothing, nor does a first "resumed", because the
    // controller starts out as in the foreground.
    if (foreground == inForeground_) return;
    inForeground_ = foreground;
    if (foreground) {
        // Polls at once on return, so the user does not wait a full period for what arrived
        // meanwhile.
        pollTick();
        startPolling();
    } else {
        cancelPolling();
    }
}

void PollingThreadController::close() {
    closed_ = true;
    cancelPolling();
}

void PollingThreadController::addPendingMessage(CommunityMessage message) {
    // May be called during a load: the reply handler reads messages_ only when the reply arrives,
    // so a reload carries this entry over.
    messages_.push_back(std::move(message));
    sortMessages();
    notifyListeners();
}

std::unique_ptr<PollingThreadController> makeThreadController(MessageThread thread) {
    // The source keeps a reference to the client, so the shared client must outlive the
    // controller.
    return std::make_unique<PollingThreadController>(
        std::move(thread), std::make_shared<CommunityThreadSource>(communityRestClient()));
}

}  // namespace quillmark
