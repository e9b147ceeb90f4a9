#pragma once
// The diagnostics channel "quillmark/windows": `ping` (liveness, executor, echo, the channel
// listing) and the hooks with which an automation client scripts other channels.

#include <cstdint>
#include <string>

#include "embedding/encodable_value.h"
#include "plugin/core/method_spec.h"

namespace quillmark {

class ChannelRegistry;
struct ExecutorPools;

inline constexpr const char* kDiagnosticsChannel = "quillmark/windows";

// Gathered on the UI thread when ping arrives.
struct PingReport {
    std::string via;
    int32_t uiThreadId = 0;
    embedding::EncodableValue threads;  // {"worker", "tile", "pdf"} thread counts
    embedding::EncodableValue echo;
    embedding::EncodableValue channels;  // describeChannels()
};

// "ping" first, then every hook in its fixed order.
ChannelSpec diagnosticsChannelSpec();

// Answer of ping; compares the calling thread with the report's UI thread.
Outcome buildPingReply(const PingReport& report);
void handlePing(const embedding::EncodableValue& arguments, Reply reply,
                const ChannelRegistry& registry);

void bindPing(ChannelRegistry& registry);
// "surveyHaptic" on "quillmark/native_files": there is no haptic output here; answers null.
void bindSurveyHaptic(ChannelRegistry& registry);

}  // namespace quillmark
