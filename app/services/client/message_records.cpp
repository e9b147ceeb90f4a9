/*
 * Builds the messaging records from the service's JSON and makes the three requests that deliver
 * them. The fromJson functions nest: a thread list builds threads, a thread builds its two users,
 * and a conversation builds one thread and its messages. The load and post functions pass the
 * reply through jsonBodyMap and then to these builders. loadThreads also publishes the unread
 * total on the client.
 */
#include "services/client/message_records.h"

#include <string>

#include "services/client/community_rest_client.h"

namespace quillmark::messaging {

CommunityUser CommunityUser::fromJson(const CommunityJson& value) {
    CommunityUser user;
    user.name = jsonString(jsonAt(value, "name"), "ব্যবহারকারী");
    const CommunityJson& photo = jsonAt(value, "photo_url");
    // avatar_url is looked at only when photo_url is null. An empty photo_url is not null, so it
    // does not lead to the second key.
    user.photoUrl = jsonString(photo.is_null() ? jsonAt(value, "avatar_url") : photo, "");
    user.designation = jsonString(jsonAt(value, "designation"), "");
    user.isAdmin = jsonBool(jsonAt(value, "is_admin"), false);
    return user;
}

MessageThread MessageThread::fromJson(const CommunityJson& value) {
    MessageThread thread;
    thread.id = jsonInt(jsonAt(value, "id"), 0);
    thread.expert = CommunityUser::fromJson(jsonMap(jsonAt(value, "expert")));
    thread.visitor = CommunityUser::fromJson(jsonMap(jsonAt(value, "visitor")));
    thread.lastMessage = jsonString(jsonAt(value, "last_message"), "");
    thread.lastAt = jsonDate(jsonAt(value, "last_at"));
    thread.unread = jsonInt(jsonAt(value, "unread"), 0);
    return thread;
}

// Works on a copy and leaves the original thread as it was. The text is replaced even when it is
// empty, but without a time the earlier lastAt stays; the unread count is not touched.
MessageThread MessageThread::withLastMessage(const std::optional<QDateTime>& time,
                                             const std::string& text) const {
    MessageThread copy = *this;
    copy.lastMessage = text;
    if (time) copy.lastAt = time;
    return copy;
}

ThreadList ThreadList::fromJson(const CommunityJson& value) {
    ThreadList list;
    list.role = jsonString(jsonAt(value, "role"), "visitor");
    // Threads keep the order in which the service sent them.
    for (const auto& item : jsonMapList(jsonAt(value, "threads"))) {
        list.threads.push_back(MessageThread::fromJson(item));
    }
    return list;
}

// Adds up the counts of the listed threads only: 2, 0 and 3 give 5.
std::int64_t ThreadList::totalUnread() const {
    std::int64_t total = 0;
    for (const auto& thread : threads) total += thread.unread;
    return total;
}

// The pending and failed marks are not read from the reply and keep their initial values; they
// describe a message on this side, as asFailed shows.
CommunityMessage CommunityMessage::fromJson(const CommunityJson& value) {
    CommunityMessage message;
    message.id = jsonInt(jsonAt(value, "id"), 0);
    message.mine = jsonBool(jsonAt(value, "mine"), false);
    message.senderName = jsonString(jsonAt(value, "sender_name"), "");
    message.body = jsonString(jsonAt(value, "body"), "");
    message.msgType = jsonString(jsonAt(value, "msg_type"), "text");
    message.attachmentUrl = jsonString(jsonAt(value, "attachment_url"), "");
    message.attachmentName = jsonString(jsonAt(value, "attachment_name"), "");
    message.createdAt = jsonDate(jsonAt(value, "created_at"));
    message.read = jsonBool(jsonAt(value, "read"), false);
    return message;
}

// Both marks change together, so a message is not left pending and failed at once. The id, the
// text and the attachment fields are carried over.
CommunityMessage CommunityMessage::asFailed() const {
    CommunityMessage copy = *this;
    copy.pending = false;
    copy.failed = true;
    return copy;
}

ThreadMessages ThreadMessages::fromJson(const CommunityJson& value) {
    ThreadMessages answer;
    answer.thread = MessageThread::fromJson(jsonMap(jsonAt(value, "thread")));
    for (const auto& item : jsonMapList(jsonAt(value, "messages"))) {
        answer.messages.push_back(CommunityMessage::fromJson(item));
    }
    return answer;
}

framework::Future<ThreadList> loadThreads(CommunityRestClient& client) {
    // The callback keeps this bare pointer, so the client must outlive the request.
    CommunityRestClient* owner = &client;
    return client.getJson(communityAddress(client, "/messages/threads"), {}, RestAuthMode::required)
        .then([owner](const std::optional<CommunityJson>& body) {
            ThreadList list = ThreadList::fromJson(jsonBodyMap(body));
            // The total is set before the list is handed on, so a caller that receives the list
            // finds the client's unread count already in step with it.
            owner->unreadMessages().setValue(static_cast<int>(list.totalUnread()));
            return list;
        });
}

// Thread 12 with afterId 40 asks for "/messages/threads/12" with the query after=40. Unlike
// loadThreads, this leaves the client's unread count alone.
framework::Future<ThreadMessages> loadThreadMessages(CommunityRestClient& client,
                                                     std::int64_t threadId, std::int64_t afterId) {
    return client
        .getJson(communityAddress(client, "/messages/threads/" + std::to_string(threadId)),
                 {{"after", std::to_string(afterId)}}, RestAuthMode::required)
        .then([](const std::optional<CommunityJson>& body) {
            return ThreadMessages::fromJson(jsonBodyMap(body));
        });
}

// Posts to the same path that loadThreadMessages reads. The text goes in the field "body" either
// way; a picked file only changes the form of the request, from JSON to multipart with the file
// under the name "file".
framework::Future<CommunityMessage> postMessage(CommunityRestClient& client, std::int64_t threadId,
                                                const std::string& body,
                                                const std::optional<storage::PickedFile>& file) {
    const std::string address =
        communityAddress(client, "/messages/threads/" + std::to_string(threadId));
    framework::Future<std::optional<CommunityJson>> answer =
        file ? uploadMultipart(client, address, {{"body", body}}, *file, "file")
             : postJson(client, address, RestAuthMode::required, CommunityFields{{"body", body}});
    return answer.then([](const std::optional<CommunityJson>& reply) {
        const CommunityJson map = jsonBodyMap(reply);
        const CommunityJson& inner = jsonAt(map, "message");
        // The reply may wrap the message, as {"message": {"id": 7}}, or be the message itself, as
        // {"id": 7}; both give id 7. If "message" is something other than an object, the outer map
        // is read.
        return CommunityMessage::fromJson(inner.is_object() ? inner : map);
    });
}

}  // namespace quillmark::messaging
