#pragma once
// The "quillmark/titlebar" method channel: the application library sends its title-bar layout
// and the button actions; the runner sends the frame's state.

#include <memory>
#include <optional>
#include <string>

#include "embedding/encodable_value.h"
#include "embedding/method_channel.h"
#include "runner/custom_frame.h"

namespace quillmark::runner {

inline constexpr const char* kTitleBarChannel = "quillmark/titlebar";

// "minimize", "maximize", "close", or null for none.
embedding::EncodableValue buttonName(TitleBarButton button);
embedding::EncodableValue encodeTitleBarState(const CustomFrame::State& state);
// A list of exactly four numbers (64-bit float, 32- or 64-bit integer) under `key`.
std::optional<LayoutRect> readLayoutRect(const embedding::EncodableValue& arguments,
                                         const std::string& key);

// The channel's method-call handler.
void titleBarHandler(CustomFrame& frame, const embedding::MethodCall& call,
                     std::unique_ptr<embedding::MethodResult> result);
// Sends "state" without waiting for an answer.
void sendTitleBarState(const embedding::MethodChannel& channel, const CustomFrame::State& state);

}  // namespace quillmark::runner
