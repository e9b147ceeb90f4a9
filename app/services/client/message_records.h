#pragma once
// The records of community messaging as the service sends them, and the three calls that list
// the threads, fetch a thread's messages and post a message. A conversation is a thread between
// one expert and one visitor; the service's administrators may take part too. Every record is a
// plain value read with the forgiving readers: a missing or malformed field takes its fallback.
//
// These live in the client's own namespace: the tool stores keep a thinner record of the same
// names for their thread opening.

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "services/client/community_json.h"
#include "storage/files/file_picking.h"

namespace quillmark {
class CommunityRestClient;
}

namespace quillmark::messaging {

struct CommunityUser {
    std::string name = "ব্যবহারকারী";
    std::string photoUrl;
    std::string designation;
    bool isAdmin = false;

    static CommunityUser fromJson(const CommunityJson& value);
    bool operator==(const CommunityUser&) const = default;
};

struct MessageThread {
    std::int64_t id = 0;
    CommunityUser expert;
    CommunityUser visitor;
    std::string lastMessage;
    std::optional<QDateTime> lastAt;
    // Messages the viewer has not read.
    std::int64_t unread = 0;

    static MessageThread fromJson(const CommunityJson& value);
    // A copy with the last message replaced; the old time stays when `time` is none.
    MessageThread withLastMessage(const std::optional<QDateTime>& time,
                                  const std::string& text) const;
};

struct ThreadList {
    // "expert" when the signed-in user answers as an expert, else "visitor".
    std::string role = "visitor";
    std::vector<MessageThread> threads;

    static ThreadList fromJson(const CommunityJson& value);
    std::int64_t totalUnread() const;
};

struct CommunityMessage {
    // Above 0 once the service has it; messages made here and not yet confirmed are negative.
    std::int64_t id = 0;
    bool mine = false;
    std::string senderName;
    std::string body;
    // "text", "attachment" or "task".
    std::string msgType = "text";
    std::string attachmentUrl;
    std::string attachmentName;
    std::optional<QDateTime> createdAt;
    // The other side has read it.
    bool read = false;
    // Local messages only: being sent, or the sending failed.
    bool pending = false;
    bool failed = false;

    static CommunityMessage fromJson(const CommunityJson& value);
    CommunityMessage asFailed() const;
};

struct ThreadMessages {
    MessageThread thread;
    std::vector<CommunityMessage> messages;

    static ThreadMessages fromJson(const CommunityJson& value);
};

// GET "/messages/threads" signed in; sets the client's unread-messages counter to the sum of the
// threads' unread counts.
framework::Future<ThreadList> loadThreads(CommunityRestClient& client);
// GET "/messages/threads/<id>" signed in with "after" (0: all messages).
framework::Future<ThreadMessages> loadThreadMessages(CommunityRestClient& client,
                                                     std::int64_t threadId, std::int64_t afterId);
// POST to "/messages/threads/<id>": the form field "body", or with a file a multipart upload of
// "body" and "file". Gives the confirmed message (the answer's "message" map, else the answer).
framework::Future<CommunityMessage> postMessage(CommunityRestClient& client, std::int64_t threadId,
                                                const std::string& body,
                                                const std::optional<storage::PickedFile>& file);

}  // namespace quillmark::messaging
