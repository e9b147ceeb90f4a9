#pragma once
// The channels whose methods the application library calls, in registration order.

#include "plugin/core/method_spec.h"

namespace quillmark {

MethodTable buildMethodTable();

// Channels that declare their methods in their own binders.
ChannelSpec windowChannelSpec();
ChannelSpec updaterChannelSpec();

}  // namespace quillmark
