#include "embedding/binary_messenger.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

#include "embedding/standard_codec.h"

namespace quillmark::embedding {

// ---- BinaryReply ----

struct BinaryReply::State {
    explicit State(std::function<void(std::vector<uint8_t>)> d) : deliver(std::move(d)) {}
    ~State() {
        if (!called.load()) {
            std::fputs("Warning: Failed to respond to a message. This is a memory leak.\n", stderr);
        }
    }
    std::function<void(std::vector<uint8_t>)> deliver;
    std::atomic<bool> called{false};
};

BinaryReply::BinaryReply(std::function<void(std::vector<uint8_t>)> deliver)
    : state_(std::make_shared<State>(std::move(deliver))) {}

void BinaryReply::operator()(std::vector<uint8_t> bytes) const {
    if (!state_) return;
    if (state_->called.exchange(true)) {
        std::fputs("Error: a message was answered more than once; the later answer is dropped.\n",
                   stderr);
        return;
    }
    if (state_->deliver) state_->deliver(std::move(bytes));
}

// ---- UI thread poster ----

UiTaskPoster qtUiTaskPoster() {
    return [](std::function<void()> task) {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr) {
            std::fputs("Error: no application event loop; a message could not be delivered.\n",
                       stderr);
            return;
        }
        QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
    };
}

// ---- MessageHub ----

struct MessageHub::Impl : std::enable_shared_from_this<MessageHub::Impl> {
    explicit Impl(UiTaskPoster p);

    // Posts a task that runs only while the hub is alive and not shut down.
    void post(std::function<void()> task);
    void deliver(int toSide, const std::string& channel, std::vector<uint8_t> message,
                 BinaryReplyCallback onReply);

    UiTaskPoster poster;
    std::mutex mutex;
    bool stopped = false;
    std::map<std::string, BinaryMessageHandler> handlers[2];

    class Side;
    std::unique_ptr<Side> sides[2];
};

// One end of the hub: sends to the other end, keeps the handlers of its own.
class MessageHub::Impl::Side final : public BinaryMessenger {
  public:
    Side(MessageHub::Impl* hub, int index) : hub_(hub), index_(index) {}

    void send(const std::string& channel, std::vector<uint8_t> message,
              BinaryReplyCallback onReply) const override {
        hub_->deliver(1 - index_, channel, std::move(message), std::move(onReply));
    }

    void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) override {
        BinaryMessageHandler old;  // destroyed outside the lock: it may own objects that send
        std::lock_guard lock(hub_->mutex);
        auto& table = hub_->handlers[index_];
        auto it = table.find(channel);
        if (it != table.end()) {
            old = std::move(it->second);
            table.erase(it);
        }
        if (handler && !hub_->stopped) table.emplace(channel, std::move(handler));
    }

  private:
    MessageHub::Impl* hub_;
    int index_;
};

MessageHub::Impl::Impl(UiTaskPoster p) : poster(std::move(p)) {
    sides[0] = std::make_unique<Side>(this, 0);
    sides[1] = std::make_unique<Side>(this, 1);
}

void MessageHub::Impl::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex);
        if (stopped) return;
    }
    std::weak_ptr<Impl> weak = weak_from_this();
    poster([weak, task = std::move(task)] {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->mutex);
            if (self->stopped) return;
        }
        task();
    });
}

void MessageHub::Impl::deliver(int toSide, const std::string& channel, std::vector<uint8_t> message,
                               BinaryReplyCallback onReply) {
    std::weak_ptr<Impl> weak = weak_from_this();
    // std::function needs copyable captures, so the bytes travel in a shared buffer.
    auto bytes = std::make_shared<std::vector<uint8_t>>(std::move(message));
    auto callback = std::make_shared<BinaryReplyCallback>(std::move(onReply));
    post([weak, toSide, channel, bytes, callback] {
        auto self = weak.lock();
        if (!self) return;
        BinaryMessageHandler handler;
        {
            std::lock_guard lock(self->mutex);
            auto& table = self->handlers[toSide];
            auto it = table.find(channel);
            if (it != table.end()) handler = it->second;
        }
        if (!handler) {
            // Nobody listens on this channel: the sender hears an empty answer.
            std::vector<uint8_t> none;
            if (*callback) (*callback)(none);
            return;
        }
        BinaryReply reply([weak, callback](std::vector<uint8_t> answer) {
            if (!*callback) return;
            auto hub = weak.lock();
            if (!hub) return;
            auto shared = std::make_shared<std::vector<uint8_t>>(std::move(answer));
            hub->post([callback, shared] {
                (*callback)(*shared);
                // The answer is the callback's to read, not to keep: its buffer serves again.
                MessageBuffers::give(std::move(*shared));
            });
        });
        handler(*bytes, std::move(reply));
        // A handler reads the message during the call and keeps what it needs: the buffer
        // serves the next message, unless the handler took it.
        MessageBuffers::give(std::move(*bytes));
    });
}

MessageHub::MessageHub(UiTaskPoster post) : impl_(std::make_shared<Impl>(std::move(post))) {}

MessageHub::~MessageHub() {
    shutdown();
}

BinaryMessenger& MessageHub::platformSide() {
    return *impl_->sides[0];
}

BinaryMessenger& MessageHub::appSide() {
    return *impl_->sides[1];
}

void MessageHub::shutdown() {
    std::map<std::string, BinaryMessageHandler> dropped[2];
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopped = true;
        dropped[0].swap(impl_->handlers[0]);
        dropped[1].swap(impl_->handlers[1]);
    }
    // The handlers (and whatever they own) go here, outside the lock.
}

}  // namespace quillmark::embedding
