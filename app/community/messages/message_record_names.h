#pragma once
// The service client's messaging records and calls, under the names the community's screens use.

#include "services/client/message_records.h"

namespace quillmark::community {

using messaging::CommunityMessage;
using messaging::CommunityUser;
using messaging::loadThreadMessages;
using messaging::loadThreads;
using messaging::MessageThread;
using messaging::postMessage;
using messaging::ThreadList;
using messaging::ThreadMessages;

}  // namespace quillmark::community
