#pragma once
// Declarations of channel methods: where each runs and which error codes its failures carry.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"
#include "plugin/core/outcome.h"
#include "plugin/core/reply.h"

namespace quillmark {

// Takes the call's argument value (null when the call has none) and returns the answer.
using ValueHandler = std::function<Outcome(const embedding::EncodableValue& arguments)>;
// The same, for a handler that takes its arguments apart (a file's bytes moved into what it keeps):
// the dispatcher hands it the call's arguments to own.
using TakingValueHandler = std::function<Outcome(embedding::EncodableValue&& arguments)>;
// Answers through the Reply, at once or later from any thread.
using ReplyHandler = std::function<void(const embedding::EncodableValue& arguments, Reply reply)>;

// Looks at a call before it is decoded and answers the failure message it is refused with, or
// nullopt to let it through (see embedding::peekMapArgument).
using CallScreenHandler =
    std::function<std::optional<std::string>(std::span<const std::uint8_t> message)>;

// Common error codes of the method table.
inline constexpr const char* kNativeFileError = "native-file-error";
inline constexpr const char* kBadArgsCode = "bad-args";

struct MethodSpec {
    std::string name;
    int32_t executor = 0;  // see Executor; unknown numbers run inline
    std::string failureCode;
    std::string badArgsCode;
    ValueHandler valueHandler;
    TakingValueHandler takingHandler;
    ReplyHandler replyHandler;
    // Refused calls are answered with `failureCode` and never reach the handlers.
    CallScreenHandler screen;

    bool bound() const {
        return static_cast<bool>(valueHandler) || static_cast<bool>(takingHandler) ||
               static_cast<bool>(replyHandler);
    }
};

MethodSpec methodSpec(std::string name, int32_t executor, std::string failureCode,
                      std::string badArgsCode);

struct ChannelSpec {
    std::string name;
    std::vector<MethodSpec> methods;
};

using MethodTable = std::vector<ChannelSpec>;

}  // namespace quillmark
