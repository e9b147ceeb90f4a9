#pragma once
// One open conversation of the community messaging. The thread screen holds one controller: it
// brings the conversation in once and keeps it fresh by polling the service every 5 s while the
// app is in the foreground. The screen sees the controller through MessageThreadController (what
// its set-up and tear-down call); PollingThreadController is the controller itself.

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/app_lifecycle.h"
#include "framework/future.h"
#include "framework/listenable.h"

namespace quillmark {

class CommunityRestClient;
class ServiceTimer;
class TimerFactory;

// A conversation; the fields the messaging screens read beyond the id are kept as the service
// sent them.
struct MessageThread {
    long long id = 0;
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
};

// One message: an id above 0 once the service has it; the user's own messages that the service
// has not confirmed yet carry 0 or below.
struct CommunityMessage {
    long long id = 0;
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
};

// The service's answer for a thread: the thread (id 0 when it sent none) and its messages.
struct ThreadMessages {
    MessageThread thread;
    std::vector<CommunityMessage> messages;
};

// Reads {"thread": {...}, "messages": [...]} leniently: ids as integers or digit texts; entries
// that are not objects are skipped.
ThreadMessages readThreadMessages(const nlohmann::ordered_json& value);

// Where a controller gets the messages of a thread after a message id (0: from the start). Fails
// with CommunityRestError for the service's answers.
class MessageThreadSource {
  public:
    virtual ~MessageThreadSource() = default;
    virtual framework::Future<ThreadMessages> fetchMessages(long long threadId,
                                                            long long after) = 0;
};

// The community service: a signed-in GET of "/messages/threads/" + id with "after".
class CommunityThreadSource final : public MessageThreadSource {
  public:
    explicit CommunityThreadSource(CommunityRestClient& client) : client_(client) {}
    framework::Future<ThreadMessages> fetchMessages(long long threadId, long long after) override;

  private:
    CommunityRestClient& client_;
};

inline constexpr const char* kMessagesLoadFailed = "বার্তা আনা যায়নি";

// What the thread screen's set-up and tear-down use of its controller.
class MessageThreadController : public framework::ChangeNotifier {
  public:
    // Reloads the conversation from the start (shown, not forced) and then starts polling.
    // Completes when the reload has ended and polling was started or refused; never fails.
    virtual framework::Future<void> open() = 0;
    // The app's lifecycle changed (resumed: in the foreground; anything else: not).
    virtual void appLifecycleChanged(framework::AppLifecycleState state) = 0;
    // The screen closes: no reload changes the list from now on and no timer runs.
    virtual void close() = 0;
};

class PollingThreadController final : public MessageThreadController {
  public:
    struct Options {
        std::chrono::milliseconds pollPeriod{5000};
        // The UI thread's timers when none.
        TimerFactory* timers = nullptr;
    };

    PollingThreadController(MessageThread thread, std::shared_ptr<MessageThreadSource> source,
                            Options options);
    PollingThreadController(MessageThread thread, std::shared_ptr<MessageThreadSource> source);
    ~PollingThreadController() override;

    framework::Future<void> open() override;
    void appLifecycleChanged(framework::AppLifecycleState state) override;
    void close() override;

    // Loads the thread's messages: from the start, or only those after the newest known id.
    // Does nothing while another load runs. Unless `quiet`, shows the loading state and clears
    // the error first. Handles its own failures; never fails.
    framework::Future<void> loadMessages(bool fromStart, bool quiet = false);
    // Cancels the polling timer and starts a new one only while in the foreground, not closed
    // and not marked not available.
    void startPolling();
    // Adds one of the user's own messages before the service confirms it (id 0 or below).
    void addPendingMessage(CommunityMessage message);

    const MessageThread& thread() const { return thread_; }
    const std::vector<CommunityMessage>& messages() const { return messages_; }
    bool loading() const { return loading_; }
    const std::optional<std::string>& errorText() const { return error_; }
    bool notAvailable() const { return notAvailable_; }
    bool inForeground() const { return inForeground_; }
    bool closed() const { return closed_; }
    bool loadRunning() const { return loadRunning_; }
    int pollTicks() const { return pollTicks_; }
    bool polling() const;

  private:
    void pollTick();
    void cancelPolling();
    void sortMessages();

    MessageThread thread_;
    std::shared_ptr<MessageThreadSource> source_;
    Options options_;
    std::vector<CommunityMessage> messages_;
    bool loading_ = true;
    std::optional<std::string> error_;
    bool notAvailable_ = false;
    bool inForeground_ = true;
    bool closed_ = false;
    bool loadRunning_ = false;
    int pollTicks_ = 0;
    std::unique_ptr<ServiceTimer> pollTimer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The controller a thread screen makes for its thread, over the app's shared community client.
std::unique_ptr<PollingThreadController> makeThreadController(MessageThread thread);

}  // namespace quillmark
