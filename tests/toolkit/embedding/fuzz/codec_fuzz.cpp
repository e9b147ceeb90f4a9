// Fuzz target for the standard codec: whatever decodes must encode again and decode to an
// equal value; nothing may read out of bounds, allocate without bound or recurse without end.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "embedding/standard_codec.h"

using namespace quillmark::embedding;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void checkMessage(std::span<const uint8_t> bytes) {
    const auto& codec = StandardMessageCodec::instance();
    auto value = codec.decodeMessage(bytes);
    if (!value) return;
    const auto encoded = codec.encodeMessage(*value);
    auto again = codec.decodeMessage(encoded);
    check(again.has_value() && *again == *value);
    // Our encoding is canonical: a second round gives the same bytes.
    check(codec.encodeMessage(*again) == encoded);
}

void checkMethodCall(std::span<const uint8_t> bytes) {
    const auto& codec = StandardMethodCodec::instance();
    auto call = codec.decodeMethodCall(bytes);
    // Decoding a message it may take apart (its first byte list of more than one byte keeps the
    // message's storage) refuses and answers the same.
    std::vector<uint8_t> owned(bytes.begin(), bytes.end());
    auto taken = codec.decodeMethodCallTaking(owned, 1);
    check(taken.has_value() == call.has_value());
    if (!call) return;
    check(taken->method == call->method && taken->arguments == call->arguments);
    auto again = codec.decodeMethodCall(codec.encodeMethodCall(*call));
    check(again.has_value() && again->method == call->method &&
          again->arguments == call->arguments);
}

void checkEnvelope(std::span<const uint8_t> bytes) {
    const auto& codec = StandardMethodCodec::instance();
    auto response = codec.decodeResponseEnvelope(bytes);
    // Taken apart, with every byte list counted large, it decodes alike.
    std::vector<uint8_t> owned(bytes.begin(), bytes.end());
    const auto taken = codec.decodeResponseEnvelopeTaking(owned, 0);
    check(taken.has_value() == response.has_value());
    if (taken && response) {
        check(taken->kind == response->kind && taken->code == response->code &&
              taken->message == response->message && taken->value == response->value);
    }
    if (!response) return;
    std::vector<uint8_t> encoded;
    switch (response->kind) {
        case MethodResponse::Kind::success: {
            encoded = codec.encodeSuccessEnvelope(response->value);
            // Used up while it is encoded, it gives the same envelope.
            EncodableValue usedUp = response->value;
            check(codec.encodeSuccessEnvelopeConsuming(std::move(usedUp)) == encoded);
            break;
        }
        case MethodResponse::Kind::error:
            encoded =
                codec.encodeErrorEnvelope(response->code, response->message, &response->value);
            break;
        case MethodResponse::Kind::notImplemented:
            check(bytes.empty());
            return;
    }
    auto again = codec.decodeResponseEnvelope(encoded);
    check(again.has_value() && again->kind == response->kind && again->code == response->code &&
          again->message == response->message && again->value == response->value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    checkMessage(bytes);
    checkMethodCall(bytes);
    checkEnvelope(bytes);
    return 0;
}
