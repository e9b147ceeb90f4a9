#include "embedding/method_channel.h"

#include <cstdio>
#include <utility>

namespace quillmark::embedding {

// ---- MethodResult ----

void MethodResult::success(const EncodableValue& value) {
    if (answered_) return;
    answered_ = true;
    onSuccess(value);
}

void MethodResult::success(EncodableValue&& value) {
    if (answered_) return;
    answered_ = true;
    onSuccessTaking(std::move(value));
}

void MethodResult::onSuccessTaking(EncodableValue&& value) {
    onSuccess(value);
}

void MethodResult::error(const std::string& code, const std::string& message,
                         const EncodableValue* details) {
    if (answered_) return;
    answered_ = true;
    onError(code, message, details);
}

void MethodResult::notImplemented() {
    if (answered_) return;
    answered_ = true;
    onNotImplemented();
}

// ---- MethodResultFunctions ----

MethodResultFunctions::MethodResultFunctions(SuccessFn onSuccess, ErrorFn onError,
                                             NotImplementedFn onNotImpl)
    : success_(std::move(onSuccess)),
      error_(std::move(onError)),
      notImplemented_(std::move(onNotImpl)) {}

std::unique_ptr<MethodResultFunctions> MethodResultFunctions::taking(TakingSuccessFn onSuccess,
                                                                     ErrorFn onError,
                                                                     NotImplementedFn onNotImpl) {
    auto result =
        std::make_unique<MethodResultFunctions>(nullptr, std::move(onError), std::move(onNotImpl));
    result->takingSuccess_ = std::move(onSuccess);
    return result;
}

void MethodResultFunctions::onSuccess(const EncodableValue& value) {
    if (success_) {
        success_(value);
    } else if (takingSuccess_) {
        takingSuccess_(EncodableValue(value));
    }
}

void MethodResultFunctions::onSuccessTaking(EncodableValue&& value) {
    if (takingSuccess_) {
        takingSuccess_(std::move(value));
    } else if (success_) {
        success_(value);
    }
}

void MethodResultFunctions::onError(const std::string& code, const std::string& message,
                                    const EncodableValue* details) {
    if (error_) error_(code, message, details);
}

void MethodResultFunctions::onNotImplemented() {
    if (notImplemented_) notImplemented_();
}

// ---- MethodChannel ----

namespace {

// Answers a call received over a channel by encoding the outcome into the binary reply.
// Destroyed unanswered, it drops the reply, which makes the messenger log its warning.
class ReplyMethodResult final : public MethodResult {
  public:
    ReplyMethodResult(BinaryReply reply, const StandardMethodCodec* codec)
        : reply_(std::move(reply)), codec_(codec) {}

  protected:
    void onSuccess(const EncodableValue& value) override {
        reply_(codec_->encodeSuccessEnvelope(value));
    }
    // A value handed over is used up while it is encoded: a large answer is not held twice.
    void onSuccessTaking(EncodableValue&& value) override {
        reply_(codec_->encodeSuccessEnvelopeConsuming(std::move(value)));
    }
    void onError(const std::string& code, const std::string& message,
                 const EncodableValue* details) override {
        reply_(codec_->encodeErrorEnvelope(code, message, details));
    }
    void onNotImplemented() override { reply_({}); }

  private:
    BinaryReply reply_;
    const StandardMethodCodec* codec_;
};

}  // namespace

MethodChannel::MethodChannel(BinaryMessenger* messenger, std::string name,
                             const StandardMethodCodec* codec)
    : messenger_(messenger),
      name_(std::move(name)),
      codec_(codec != nullptr ? codec : &StandardMethodCodec::instance()) {}

// The handler stays installed after the channel object goes: it captures nothing of the
// channel, and a channel object is often only a short-lived way to reach the messenger.
MethodChannel::~MethodChannel() = default;

void MethodChannel::invokeMethod(const std::string& method, const EncodableValue& arguments,
                                 std::unique_ptr<MethodResult> result) const {
    auto message = codec_->encodeMethodCall(method, arguments);
    if (!result) {
        messenger_->send(name_, std::move(message));
        return;
    }
    std::shared_ptr<MethodResult> shared(std::move(result));
    const StandardMethodCodec* codec = codec_;
    messenger_->send(name_, std::move(message), [shared, codec](std::vector<uint8_t>& reply) {
        // A large byte list of the answer (a map's preview) keeps the reply's storage, and the
        // value is handed on to be taken: the answer is not held twice on its way.
        auto response = codec->decodeResponseEnvelopeTaking(reply);
        if (!response) {
            shared->error("bad-envelope", "The reply could not be decoded.");
            return;
        }
        switch (response->kind) {
            case MethodResponse::Kind::success:
                shared->success(std::move(response->value));
                break;
            case MethodResponse::Kind::error:
                shared->error(response->code, response->message,
                              response->value.isNull() ? nullptr : &response->value);
                break;
            case MethodResponse::Kind::notImplemented:
                shared->notImplemented();
                break;
        }
    });
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) {
    if (!handler) {
        setTakingMethodCallHandler(nullptr);
        return;
    }
    setTakingMethodCallHandler(
        [handler = std::move(handler)](MethodCall&& call, std::unique_ptr<MethodResult> result) {
            handler(call, std::move(result));
        });
}

void MethodChannel::setTakingMethodCallHandler(TakingMethodCallHandler handler, CallScreen screen) {
    if (!handler) {
        messenger_->setMessageHandler(name_, nullptr);
        return;
    }
    const StandardMethodCodec* codec = codec_;
    std::string name = name_;
    messenger_->setMessageHandler(name_, [handler = std::move(handler), screen = std::move(screen),
                                          codec,
                                          name](std::vector<uint8_t>& message, BinaryReply reply) {
        if (screen) {
            if (std::optional<CallRefusal> refused = screen(message)) {
                reply(codec->encodeErrorEnvelope(refused->code, refused->message, nullptr));
                return;
            }
        }
        // A file carried in the call keeps the message's storage rather than being copied.
        auto call = codec->decodeMethodCallTaking(message);
        if (!call) {
            std::fputs(
                ("Unable to construct method call from message on channel " + name + "\n").c_str(),
                stderr);
            reply({});
            return;
        }
        // The decoded call is this message's own and goes out of scope here: hand it over.
        handler(std::move(*call), std::make_unique<ReplyMethodResult>(std::move(reply), codec));
    });
}

}  // namespace quillmark::embedding
