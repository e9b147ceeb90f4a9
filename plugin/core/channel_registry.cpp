/*
 * Routes method calls arriving on named channels to the handlers bound to them, and sends back the
 * outcome. A channel is registered with its list of methods first; the bind methods then attach
 * handlers to those entries and return false for a name that was not declared. Each channel
 * installs two callbacks, one that may refuse a call from its raw message and one that dispatches
 * the decoded call, on the calling thread or on a pool. Both share the alive flag with the
 * registry, because they can outlive it.
 */
#include "plugin/core/channel_registry.h"

#include <exception>
#include <utility>

#include "embedding/binary_messenger.h"
#include "embedding/method_channel.h"
#include "embedding/standard_codec.h"

namespace quillmark {

using embedding::EncodableMap;
using embedding::EncodableValue;

// The flag is held by shared pointer because every installed callback keeps its own reference and
// may read it after this object is gone.
ChannelRegistry::ChannelRegistry(embedding::BinaryMessenger* messenger,
                                 const PlatformThreadQueue& queue, const ExecutorPools& pools)
    : messenger_(messenger),
      queue_(queue),
      pools_(pools),
      alive_(std::make_shared<std::atomic<bool>>(true)) {}

ChannelRegistry::~ChannelRegistry() {
    // Must come before the channels are cleared: the callbacks hold a raw this and look into
    // channels_ once they have seen the flag set.
    alive_->store(false);
    // Gives up only this object's reference; the copies in the callbacks keep the flag itself
    // allocated.
    alive_.reset();
    // The handlers stay installed in the messenger and find the flag cleared.
    channels_.clear();
}

// The callbacks capture the channel name and look the method up on each call, so handlers bound
// after registration are found. Registering a name again replaces its entry, and the handlers
// bound to the old one go with it.
void ChannelRegistry::registerChannel(ChannelSpec spec) {
    auto channel = std::make_unique<embedding::MethodChannel>(messenger_, spec.name);
    std::string name = spec.name;
    channel->setTakingMethodCallHandler(
        [this, name, alive = alive_](embedding::MethodCall&& call,
                                     std::unique_ptr<embedding::MethodResult> result) {
            // After the registry's destruction has begun the call is dropped unanswered.
            if (!alive->load()) return;
            // An unknown method gives a null spec, which dispatch answers as not implemented.
            dispatchMethodCall(findMethodSpec(name, call.method), std::move(call.arguments),
                               std::move(result));
        },
        [this, name, alive = alive_](
            std::span<const std::uint8_t> message) -> std::optional<embedding::CallRefusal> {
            if (!alive->load()) return std::nullopt;
            const std::optional<std::string> method = embedding::peekMethodName(message);
            const MethodSpec* spec = method ? findMethodSpec(name, *method) : nullptr;
            // No refusal is made for an unreadable name, an undeclared method or one without a
            // screen.
            if (spec == nullptr || !spec->screen) return std::nullopt;
            std::optional<std::string> refused = spec->screen(message);
            if (!refused) return std::nullopt;
            // The refusal carries the method's own failure code, the one its Reply is also built
            // with.
            return embedding::CallRefusal{spec->failureCode, std::move(*refused)};
        });
    channels_.insert_or_assign(name, Entry{std::move(spec), std::move(channel)});
}

// Scans the methods in declared order and returns the first match. The pointer leads into the
// stored entry, so it must not be kept across a new registration of the channel.
MethodSpec* ChannelRegistry::findMutable(const std::string& channel, const std::string& method) {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return nullptr;
    for (MethodSpec& spec : it->second.spec.methods) {
        if (spec.name == method) return &spec;
    }
    return nullptr;
}

const MethodSpec* ChannelRegistry::findMethodSpec(const std::string& channel,
                                                  const std::string& method) const {
    // The cast only shares the lookup: findMutable changes nothing, and the result is const again
    // on return.
    return const_cast<ChannelRegistry*>(this)->findMutable(channel, method);
}

bool ChannelRegistry::hasChannel(const std::string& channel) const {
    return channels_.count(channel) != 0;
}

// Binding again replaces the earlier value handler. A taking or reply handler on the same method
// takes precedence over it in dispatchToSpec.
bool ChannelRegistry::bindValueHandler(const std::string& channel, const std::string& method,
                                       ValueHandler handler) {
    MethodSpec* spec = findMutable(channel, method);
    if (spec == nullptr) return false;
    spec->valueHandler = std::move(handler);
    return true;
}

bool ChannelRegistry::bindTakingValueHandler(const std::string& channel, const std::string& method,
                                             TakingValueHandler handler) {
    MethodSpec* spec = findMutable(channel, method);
    if (spec == nullptr) return false;
    spec->takingHandler = std::move(handler);
    return true;
}

// The screen is consulted by the refusal callback set up in registerChannel; dispatchMethodCall
// does not run it.
bool ChannelRegistry::bindCallScreen(const std::string& channel, const std::string& method,
                                     CallScreenHandler screen) {
    MethodSpec* spec = findMutable(channel, method);
    if (spec == nullptr) return false;
    spec->screen = std::move(screen);
    return true;
}

// A reply handler is called on the dispatching thread whatever executor the method declares, and
// it answers through the Reply it is given.
bool ChannelRegistry::bindReplyHandler(const std::string& channel, const std::string& method,
                                       ReplyHandler handler) {
    MethodSpec* spec = findMutable(channel, method);
    if (spec == nullptr) return false;
    spec->replyHandler = std::move(handler);
    return true;
}

// Builds a map from channel name to a map from method name to a bool, false where a method is
// declared but has nothing bound.
EncodableValue ChannelRegistry::describeChannels() const {
    EncodableMap channels;
    for (const auto& [name, entry] : channels_) {
        EncodableMap methods;
        for (const MethodSpec& spec : entry.spec.methods) {
            methods.insert_or_assign(EncodableValue(spec.name), EncodableValue(spec.bound()));
        }
        channels.emplace(EncodableValue(name), EncodableValue(std::move(methods)));
    }
    return EncodableValue(std::move(channels));
}

namespace {

// Turns an exception into a failed Outcome, so the caller has something to send. bad_alloc is
// caught before std::exception, its base, which would otherwise take it and report what() instead
// of the fixed message.
template <typename Run>
Outcome runGuarded(const Run& run) {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        return Outcome::failure(kBadAllocationMessage);
    } catch (const std::exception& e) {
        return Outcome::failure(e.what());
    } catch (...) {
        return Outcome::failure("native error");
    }
}

}  // namespace

Outcome runValueHandler(const ValueHandler& handler, const EncodableValue& arguments) {
    return runGuarded([&] { return handler(arguments); });
}

Outcome runValueHandler(const TakingValueHandler& handler, EncodableValue&& arguments) {
    // Moving inside the lambda is right only because runGuarded calls it exactly once.
    return runGuarded([&] { return handler(std::move(arguments)); });
}

namespace {

// One body for both ways of dispatching: read-only arguments are copied where a handler or its
// task must own them, arguments handed over are moved there.
template <typename Arguments>
void dispatchToSpec(const MethodSpec* spec, Arguments&& arguments,
                    std::unique_ptr<embedding::MethodResult> result,
                    const PlatformThreadQueue& queue, const ExecutorPools& pools) {
    if (spec == nullptr || !spec->bound()) {
        result->notImplemented();
        return;
    }
    // The result goes into shared state because Reply is copied, into pool tasks among others,
    // while the result itself has a single owner.
    Reply reply(
        std::make_shared<Reply::State>(std::move(result), spec->failureCode, spec->badArgsCode),
        queue);
    // Tried first, and not through runGuarded, since this kind of handler returns no Outcome. It
    // may return before it has answered if it keeps a copy of the reply.
    if (spec->replyHandler) {
        try {
            spec->replyHandler(arguments, reply);
        } catch (const std::bad_alloc&) {
            reply.send(Outcome::failure(kBadAllocationMessage));
        } catch (const std::exception& e) {
            reply.send(Outcome::failure(e.what()));
        } catch (...) {
            reply.send(Outcome::failure("native error"));
        }
        return;
    }
    // A null pool means the handler runs right here, before dispatch returns.
    ExecutorPool* pool = pools.forExecutor(spec->executor);
    if (spec->takingHandler) {
        // A taking handler needs a value it may empty, so read-only arguments are copied here and
        // handed-over ones are moved.
        EncodableValue owned(std::forward<Arguments>(arguments));
        if (pool == nullptr) {
            reply.send(runValueHandler(spec->takingHandler, std::move(owned)));
            return;
        }
        const bool queued =
            pool->post([handler = spec->takingHandler, owned = std::move(owned), reply]() mutable {
                // The task is mutable so that it can move its arguments on to the handler; it can
                // therefore run only once.
                reply.send(runValueHandler(handler, std::move(owned)));
            });
        // The task holds a copy of the reply, so this one can still answer when the pool does not
        // accept the work.
        if (!queued) reply.send(Outcome::failure("shutting down"));
        return;
    }
    if (pool == nullptr) {
        // No copy is needed, as the arguments outlive a call made in place.
        reply.send(runValueHandler(spec->valueHandler, arguments));
        return;
    }
    // The task may run after this function has returned, so it owns the arguments and a copy of
    // the handler and keeps no pointer to the spec.
    const bool queued = pool->post([handler = spec->valueHandler,
                                    owned = EncodableValue(std::forward<Arguments>(arguments)),
                                    reply] { reply.send(runValueHandler(handler, owned)); });
    if (!queued) reply.send(Outcome::failure("shutting down"));
}

}  // namespace

void ChannelRegistry::dispatchMethodCall(const MethodSpec* spec, const EncodableValue& arguments,
                                         std::unique_ptr<embedding::MethodResult> result) const {
    dispatchToSpec(spec, arguments, std::move(result), queue_, pools_);
}

void ChannelRegistry::dispatchMethodCall(const MethodSpec* spec, EncodableValue&& arguments,
                                         std::unique_ptr<embedding::MethodResult> result) const {
    // A named rvalue reference is an lvalue, so without this move the template would copy the
    // arguments.
    dispatchToSpec(spec, std::move(arguments), std::move(result), queue_, pools_);
}

}  // namespace quillmark
