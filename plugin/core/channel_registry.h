#pragma once
// Turns declared channels into method channels with one shared call handler that finds the
// method's declaration and runs its handler inline, on a pool or as a reply handler. Every call
// is answered at most once, on the UI thread.

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "embedding/encodable_value.h"
#include "plugin/core/executor_pool.h"
#include "plugin/core/method_spec.h"
#include "plugin/core/platform_thread_queue.h"

namespace quillmark {

namespace embedding {
class BinaryMessenger;
class MethodChannel;
class MethodResult;
}  // namespace embedding

class ChannelRegistry {
  public:
    // Nothing is owned: the messenger, queue and pools outlive the registry.
    ChannelRegistry(embedding::BinaryMessenger* messenger, const PlatformThreadQueue& queue,
                    const ExecutorPools& pools);
    // Clears the alive flag first, so handlers still installed in the messenger drop every
    // further call unanswered; then drops the channels.
    ~ChannelRegistry();
    ChannelRegistry(const ChannelRegistry&) = delete;
    ChannelRegistry& operator=(const ChannelRegistry&) = delete;

    // Creates the method channel and installs the call handler; replaces an earlier entry of
    // the same name.
    void registerChannel(ChannelSpec spec);
    // False (and the handler dropped) when the channel or method is not declared.
    bool bindValueHandler(const std::string& channel, const std::string& method,
                          ValueHandler handler);
    bool bindTakingValueHandler(const std::string& channel, const std::string& method,
                                TakingValueHandler handler);
    bool bindReplyHandler(const std::string& channel, const std::string& method,
                          ReplyHandler handler);
    // Shows every call of the method to `screen` before it is decoded (see CallScreenHandler).
    bool bindCallScreen(const std::string& channel, const std::string& method,
                        CallScreenHandler screen);
    const MethodSpec* findMethodSpec(const std::string& channel, const std::string& method) const;
    bool hasChannel(const std::string& channel) const;
    // channel name -> {method name -> handler bound}, channels in byte-wise name order.
    embedding::EncodableValue describeChannels() const;

    // Arguments given as an rvalue are moved to a taking handler (or its task), not copied.
    void dispatchMethodCall(const MethodSpec* spec, embedding::EncodableValue&& arguments,
                            std::unique_ptr<embedding::MethodResult> result) const;
    void dispatchMethodCall(const MethodSpec* spec, const embedding::EncodableValue& arguments,
                            std::unique_ptr<embedding::MethodResult> result) const;

    const PlatformThreadQueue& queue() const { return queue_; }
    const ExecutorPools& pools() const { return pools_; }
    embedding::BinaryMessenger* messenger() const { return messenger_; }

  private:
    struct Entry {
        ChannelSpec spec;
        std::unique_ptr<embedding::MethodChannel> channel;
    };
    MethodSpec* findMutable(const std::string& channel, const std::string& method);

    embedding::BinaryMessenger* messenger_;
    const PlatformThreadQueue& queue_;
    const ExecutorPools& pools_;
    std::map<std::string, Entry> channels_;
    std::shared_ptr<std::atomic<bool>> alive_;
};

// What a call that ran out of memory answers (the standard library's own text differs between
// platforms, and callers match this one).
inline constexpr const char* kBadAllocationMessage = "bad allocation";

// Runs a value handler, turning exceptions into failures: "bad allocation" when memory ran out,
// a standard exception's text, or "native error" for anything else.
Outcome runValueHandler(const ValueHandler& handler, const embedding::EncodableValue& arguments);
Outcome runValueHandler(const TakingValueHandler& handler, embedding::EncodableValue&& arguments);

}  // namespace quillmark
