#pragma once
// Byte messages between the application library and the native side, by channel name.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillmark::embedding {

// Answers one message. Call at most once (a second answer is dropped with an error line on
// standard error); an empty byte list means "no handler". Callable from any thread: the answer
// reaches the sender on the UI thread.
// Dropping the last copy of a reply without calling it logs
// "Warning: Failed to respond to a message. This is a memory leak."
class BinaryReply {
  public:
    BinaryReply() = default;
    explicit BinaryReply(std::function<void(std::vector<uint8_t>)> deliver);
    void operator()(std::vector<uint8_t> bytes) const;
    explicit operator bool() const { return state_ != nullptr; }

  private:
    struct State;
    std::shared_ptr<State> state_;
};

// The message is the delivery's own: a handler may take its storage (it is not read after the
// handler returns).
using BinaryMessageHandler = std::function<void(std::vector<uint8_t>& message, BinaryReply reply)>;
// Receives the answer to a sent message (empty when nobody handles the channel). The answer is
// the callback's own: it may take its storage (it is not read after the callback returns).
using BinaryReplyCallback = std::function<void(std::vector<uint8_t>& reply)>;

class BinaryMessenger {
  public:
    virtual ~BinaryMessenger() = default;
    // Sends a message; callable from any thread. The receiver's handler and the reply callback
    // both run on the UI thread.
    virtual void send(const std::string& channel, std::vector<uint8_t> message,
                      BinaryReplyCallback onReply = nullptr) const = 0;
    // Installs (or with an empty function removes) the handler of a channel on this side.
    virtual void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) = 0;
};

// Runs a task on the UI thread, later (never inline).
using UiTaskPoster = std::function<void(std::function<void()>)>;
// The Qt main-thread poster used by the program; tests may install their own.
UiTaskPoster qtUiTaskPoster();

// In-process hub that joins the two sides: what the native side sends reaches the
// application library's handler of that channel and the other way round.
class MessageHub {
  public:
    explicit MessageHub(UiTaskPoster post = qtUiTaskPoster());
    ~MessageHub();
    BinaryMessenger& platformSide();
    BinaryMessenger& appSide();
    // After shutdown no message is delivered any more.
    void shutdown();

  private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace quillmark::embedding
