#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "embedding/binary_messenger.h"
#include "embedding/encodable_value.h"
#include "embedding/standard_codec.h"

namespace quillmark::embedding {

// The answer to one method call. Exactly one of success, error or notImplemented should be
// called; later calls are ignored. A result destroyed unanswered leaves the call unanswered,
// and the messenger logs its warning.
class MethodResult {
  public:
    virtual ~MethodResult() = default;
    void success(const EncodableValue& value = EncodableValue());
    // The same with a value the result may keep (moved on rather than copied).
    void success(EncodableValue&& value);
    void error(const std::string& code, const std::string& message = std::string(),
               const EncodableValue* details = nullptr);
    void notImplemented();
    bool answered() const { return answered_; }

  protected:
    virtual void onSuccess(const EncodableValue& value) = 0;
    // Given a value to keep; onSuccess unless a result takes it.
    virtual void onSuccessTaking(EncodableValue&& value);
    virtual void onError(const std::string& code, const std::string& message,
                         const EncodableValue* details) = 0;
    virtual void onNotImplemented() = 0;

  private:
    bool answered_ = false;
};

// A result whose three outcomes are plain functions (any may be empty).
class MethodResultFunctions : public MethodResult {
  public:
    using SuccessFn = std::function<void(const EncodableValue&)>;
    using ErrorFn =
        std::function<void(const std::string&, const std::string&, const EncodableValue*)>;
    using NotImplementedFn = std::function<void()>;
    using TakingSuccessFn = std::function<void(EncodableValue&&)>;
    MethodResultFunctions(SuccessFn onSuccess, ErrorFn onError, NotImplementedFn onNotImpl);
    // A result whose success takes the answer: an answer carrying tens of megabytes (a map's
    // preview) is moved to its keeper instead of being copied once more.
    static std::unique_ptr<MethodResultFunctions> taking(TakingSuccessFn onSuccess, ErrorFn onError,
                                                         NotImplementedFn onNotImpl);

  protected:
    void onSuccess(const EncodableValue& value) override;
    void onSuccessTaking(EncodableValue&& value) override;
    void onError(const std::string& code, const std::string& message,
                 const EncodableValue* details) override;
    void onNotImplemented() override;

  private:
    SuccessFn success_;
    TakingSuccessFn takingSuccess_;
    ErrorFn error_;
    NotImplementedFn notImplemented_;
};

using MethodCallHandler =
    std::function<void(const MethodCall& call, std::unique_ptr<MethodResult> result)>;
// The same, given the decoded call to keep: its arguments can be moved on rather than copied,
// which matters for calls that carry a whole file.
using TakingMethodCallHandler =
    std::function<void(MethodCall&& call, std::unique_ptr<MethodResult> result)>;

// A refusal of a call before it is decoded: the error the caller hears.
struct CallRefusal {
    std::string code;
    std::string message;
};
// Looks at a call still encoded (see peekMapArgument) and refuses it, or lets it through with
// nullopt. A call that must be refused for what it carries (a file too large to take) is answered
// without its arguments ever being copied out of the message.
using CallScreen = std::function<std::optional<CallRefusal>(std::span<const uint8_t> message)>;

class MethodChannel {
  public:
    MethodChannel(BinaryMessenger* messenger, std::string name,
                  const StandardMethodCodec* codec = &StandardMethodCodec::instance());
    ~MethodChannel();
    MethodChannel(const MethodChannel&) = delete;
    MethodChannel& operator=(const MethodChannel&) = delete;

    const std::string& name() const { return name_; }

    // Calls a method on the other side; `result` (may be null) gets the answer on the UI thread.
    void invokeMethod(const std::string& method, const EncodableValue& arguments = EncodableValue(),
                      std::unique_ptr<MethodResult> result = nullptr) const;

    // Installs the handler for calls from the other side; an empty function removes it. The
    // handler stays installed when this object is destroyed (it holds nothing of the channel);
    // remove it explicitly, or let the engine's shutdown drop it.
    // A message that does not decode as a method call is answered not-implemented after
    // "Unable to construct method call from message on channel <name>" on standard error.
    void setMethodCallHandler(MethodCallHandler handler);
    // As setMethodCallHandler, for a handler that takes the decoded call over.
    // With `screen`, every message is shown to it first, and one it refuses is answered with
    // its error without being decoded.
    void setTakingMethodCallHandler(TakingMethodCallHandler handler, CallScreen screen = {});

  private:
    BinaryMessenger* messenger_;
    std::string name_;
    const StandardMethodCodec* codec_;
};

}  // namespace quillmark::embedding
