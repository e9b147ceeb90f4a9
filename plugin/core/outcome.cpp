/*
 * Builds the four kinds of answer a handler can give. Only withCode sets a code; badArgs and
 * failure leave it empty, because the dispatcher fills in the one declared for the method.
 */
#include "plugin/core/outcome.h"

#include <utility>

namespace quillmark {

Outcome Outcome::success(embedding::EncodableValue value) {
    Outcome o;
    o.kind = kSuccess;
    o.value = std::move(value);
    return o;
}

Outcome Outcome::withCode(std::string code, std::string message) {
    Outcome o;
    o.kind = kWithCode;
    o.code = std::move(code);
    o.message = std::move(message);
    return o;
}

Outcome Outcome::badArgs(std::string message) {
    Outcome o;
    o.kind = kBadArgs;
    o.message = std::move(message);
    return o;
}

Outcome Outcome::failure(std::string message) {
    Outcome o;
    o.kind = kFailure;
    o.message = std::move(message);
    return o;
}

}  // namespace quillmark
