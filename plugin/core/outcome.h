#pragma once
// What a native handler answers: a value, or an error the dispatcher turns into an envelope.

#include <cstdint>
#include <string>

#include "embedding/encodable_value.h"

namespace quillmark {

class Outcome {
  public:
    enum Kind : int32_t {
        kSuccess = 0,
        kWithCode = 1,  // error with its own code
        kBadArgs = 2,   // error with the method's bad-arguments code
        kFailure = 3,   // error with the method's failure code
    };

    static Outcome success(embedding::EncodableValue value = embedding::EncodableValue());
    static Outcome withCode(std::string code, std::string message);
    static Outcome badArgs(std::string message);
    static Outcome failure(std::string message);

    int32_t kind = kSuccess;
    embedding::EncodableValue value;
    std::string code;
    std::string message;
};

}  // namespace quillmark
