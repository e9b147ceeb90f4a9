#pragma once
// The two messages screens: the inbox (the threads list the messages button opens) and the
// conversation with its composer.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "community/messages/message_record_names.h"
#include "community/messages/message_thread_controller.h"
#include "framework/future.h"
#include "framework/listenable.h"

class QAbstractButton;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;

namespace quillmark {
class CommunityRestClient;
class TimerFactory;
}  // namespace quillmark

namespace quillmark::community {

// What the messages screens use from elsewhere; empty members take the app's own.
struct MessagesScreenLinks {
    // The shared community client when none.
    CommunityRestClient* client = nullptr;
    // The poll timers of conversations (the UI thread's when none).
    TimerFactory* timers = nullptr;
    // Lets the user pick one file for the MIME patterns (the native chooser by default).
    std::function<framework::Future<std::optional<storage::PickedFile>>(
        std::vector<std::string> mimeTypes)>
        pickFile;
    // Opens the expert directory without filters (no button when empty).
    std::function<void(QWidget* context)> openExpertDirectory;
    // The maker's support phone number (the support setting when empty).
    std::string supportPhone;
};

// The process-wide links, filled at start-up (tests replace them).
MessagesScreenLinks& messagesScreenLinks();

// The maker's support phone number the community's WhatsApp buttons chat with: the links' own
// when set, else the support setting.
std::string makerSupportPhone();

// Pushes the inbox on the nearest navigator; completes when it is closed.
framework::Future<std::any> openMessageThreads(QWidget* context);

class MessageThreadsScreen : public QWidget {
    Q_OBJECT
  public:
    explicit MessageThreadsScreen(QWidget* parent = nullptr);
    ~MessageThreadsScreen() override;

    // Loads the threads; a silent load never shows the loading placeholders.
    framework::Future<void> load(bool silent = false);
    // Opens a conversation; a silent reload follows when it closes while the inbox is shown.
    framework::Future<std::any> openThread(const MessageThread& thread);

    const std::optional<ThreadList>& list() const { return list_; }
    bool loading() const { return loading_; }
    bool notSignedIn() const { return notSignedIn_; }
    bool notAvailable() const { return notAvailable_; }
    const std::optional<QString>& error() const { return error_; }
    // The role of the held list, "visitor" when none.
    std::string role() const;

  protected:
    void showEvent(QShowEvent* event) override;
    // F5 refreshes quietly, as pulling the list down does on touch screens.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void rebuild();
    QWidget* buildBody();
    QWidget* buildThreadRow(const MessageThread& thread, int position);

    std::optional<ThreadList> list_;
    bool loading_ = true;
    bool notSignedIn_ = false;
    bool notAvailable_ = false;
    std::optional<QString> error_;
    bool started_ = false;
    QScrollArea* scroll_ = nullptr;
    framework::ListenerHandle lifecycle_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class ConversationScreen : public QWidget {
    Q_OBJECT
  public:
    ConversationScreen(MessageThread thread, std::string role, QWidget* parent = nullptr);
    ~ConversationScreen() override;

    MessageThreadController& controller();
    const std::string& role() const { return role_; }
    bool hasText() const { return hasText_; }

    // Sends the composer's text (nothing for blank text).
    void sendTyped();
    // Picks a picture or PDF, checks it and sends it with the composer's text as caption.
    framework::Future<void> attachFile();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void rebuild();
    void rebuildTitle();
    QWidget* buildBody();
    void updateComposer();
    void reportSendResult(bool sent);
    void scrollToNewest();

    MessageThread openedWith_;
    std::string role_;
    std::unique_ptr<MessageThreadController> controller_;
    bool started_ = false;
    bool hasText_ = false;
    std::size_t seenCount_ = 0;
    QWidget* title_ = nullptr;
    QVBoxLayout* bodyHolder_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* composer_ = nullptr;
    QAbstractButton* attach_ = nullptr;
    QPlainTextEdit* input_ = nullptr;
    QAbstractButton* send_ = nullptr;
    QWidget* sendRing_ = nullptr;
    QScrollArea* chatList_ = nullptr;
    // Brings the list to its newest message; it outlives the list's rebuilds.
    QVariantAnimation* toNewest_ = nullptr;
    int toNewestFrom_ = 0;
    framework::ListenerHandle lifecycle_;
    framework::ListenerHandle controllerListener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillmark::community
