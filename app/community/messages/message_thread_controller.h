#pragma once
// The state of one open conversation. The conversation screen makes one controller from the
// thread it was opened with and keeps it exactly as long as it is shown: the controller loads the
// messages, keeps them fresh by polling every 5 s while the app is in the foreground (every 6th
// poll reloads the whole thread so read marks and deletions catch up), and sends messages
// optimistically: a local message shows at once as pending, becomes the service's message when
// confirmed, or stays as failed until it is sent again.
//
// Listeners are told after every visible change. After `dispose` requests that are under way
// finish but change nothing and tell nobody.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "community/messages/message_record_names.h"
#include "framework/future.h"
#include "framework/listenable.h"

namespace quillmark {
class CommunityRestClient;
class ServiceTimer;
class TimerFactory;
}  // namespace quillmark

namespace quillmark::community {

inline constexpr const char* kMessagesLoadFailedText = "বার্তা আনা যায়নি";
inline constexpr const char* kMessageSendFailedText = "পাঠানো যায়নি";

class MessageThreadController : public framework::ChangeNotifier {
  public:
    struct Options {
        // The shared community client when none.
        CommunityRestClient* client = nullptr;
        // The UI thread's timers when none.
        TimerFactory* timers = nullptr;
        std::chrono::milliseconds pollInterval{5000};
        int fullReloadEvery = 6;
    };

    explicit MessageThreadController(MessageThread thread);
    MessageThreadController(MessageThread thread, Options options);
    ~MessageThreadController() override;

    // A full, shown load; polling starts when it has ended.
    framework::Future<void> start();
    // Loads the thread: all of it (local unsent messages kept at the end), or only the messages
    // after the highest confirmed id. Does nothing while another load runs. A silent load never
    // raises the loading state and shows its failure only when no message is held. Never fails.
    framework::Future<void> loadMessages(bool full, bool silent = false);
    // One poll: skipped while a load runs, after dispose and in the background.
    void pollTick();
    // The app went to (false) or came back from (true) the background.
    void setForeground(bool value);
    // Restarts the poll timer unless in the background, disposed or not available.
    void schedulePolling();

    // Sends a message (the text trimmed; blank text sends nothing and answers false).
    framework::Future<bool> sendText(const std::string& text);
    // Sends a file with the trimmed caption as its text.
    framework::Future<bool> sendAttachment(const storage::PickedFile& file,
                                           const std::string& caption);
    // Adds a pending local message, posts it, and replaces it by the confirmed one (or marks it
    // failed). Answers whether it was sent.
    framework::Future<bool> send(const std::string& body,
                                 const std::optional<storage::PickedFile>& file = std::nullopt,
                                 const std::optional<std::string>& fileName = std::nullopt);
    // Takes a failed message out and sends its text again (an attachment's name is kept, its file
    // is not sent again).
    framework::Future<bool> resend(const CommunityMessage& failed);
    // Forgets the shown error (tells listeners only when there was one).
    void clearError();
    // The screen has gone: no timer, no listeners, no change from now on.
    void dispose() override;

    const MessageThread& thread() const { return thread_; }
    std::vector<CommunityMessage> messages() const { return messages_; }
    bool initialLoading() const { return initialLoading_; }
    bool sending() const { return sending_; }
    const std::optional<std::string>& error() const { return error_; }
    bool notAvailable() const { return notAvailable_; }
    bool foreground() const { return foreground_; }
    bool loadInFlight() const { return loadInFlight_; }
    int pollCount() const { return pollCount_; }
    std::int64_t nextLocalId() const { return nextLocalId_; }
    std::chrono::milliseconds pollInterval() const { return options_.pollInterval; }
    // Whether the poll timer runs.
    bool polling() const;
    // The largest confirmed id held, 0 when none.
    std::int64_t lastServerId() const;

    // Confirmed messages by ascending id, then local ones by descending id (-1, -2, ...).
    static void sortMessages(std::vector<CommunityMessage>& messages);

  private:
    CommunityRestClient& client();
    void cancelPolling();
    void markFailed(std::int64_t localId);

    MessageThread thread_;
    Options options_;
    std::vector<CommunityMessage> messages_;
    bool initialLoading_ = true;
    bool sending_ = false;
    // Sends under way; the composer stays disabled until the last one ends.
    std::optional<std::string> error_;
    bool notAvailable_ = false;
    std::unique_ptr<ServiceTimer> pollTimer_;
    bool foreground_ = true;
    bool loadInFlight_ = false;
    int pollCount_ = 0;
    std::int64_t nextLocalId_ = -1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillmark::community
