/*
 * Turns the JSON of the community service's notice endpoints into value types and keeps the
 * client's unread counters in step with the replies. Each request goes out through the client, and
 * its continuation parses the body and then writes the shared counters, so a counter moves only
 * once a reply has been handled. The continuations hold the client by plain pointer, so the client
 * has to outlive its requests.
 */
#include "services/notices/community_notices.h"

#include <algorithm>
#include <limits>

#include "services/client/community_rest_client.h"

namespace quillmark {

namespace {

// Clamps in 64 bits before narrowing to int, so a huge number cannot wrap: 12000 becomes 9999, -3
// becomes 0.
int clampedCount(const CommunityJson& value) {
    return static_cast<int>(std::clamp<std::int64_t>(jsonInt(value, 0), 0, 9999));
}

}  // namespace

CommunityNotice CommunityNotice::fromJson(const CommunityJson& value) {
    CommunityNotice notice;
    notice.id = jsonInt(jsonAt(value, "id"), 0);
    notice.title = jsonString(jsonAt(value, "title"), "নোটিশ");
    notice.body = jsonString(jsonAt(value, "body"), "");
    notice.action = jsonString(jsonAt(value, "action"), "none");
    notice.created_at = jsonDate(jsonAt(value, "created_at"));
    notice.read = jsonBool(jsonAt(value, "read"), false);
    return notice;
}

CommunityNotice CommunityNotice::markedRead() const {
    CommunityNotice copy = *this;
    copy.read = true;
    return copy;
}

NoticesPage NoticesPage::fromJson(const CommunityJson& value) {
    NoticesPage page;
    for (const CommunityJson& item : jsonMapList(jsonAt(value, "notices"))) {
        page.notices.push_back(CommunityNotice::fromJson(item));
    }
    // Fallback for a reply without a usable "unread": three notices of which one is read give 2. A
    // number sent by the service wins over this count.
    const auto unread = std::count_if(page.notices.begin(), page.notices.end(),
                                      [](const CommunityNotice& n) { return !n.read; });
    page.unread = jsonInt(jsonAt(value, "unread"), static_cast<std::int64_t>(unread));
    return page;
}

NotificationSummary NotificationSummary::fromJson(const CommunityJson& value) {
    NotificationSummary summary;
    summary.unread_messages = clampedCount(jsonAt(value, "unread_messages"));
    summary.unread_notices = clampedCount(jsonAt(value, "unread_notices"));
    return summary;
}

framework::Future<NoticesPage> fetchNotices(CommunityRestClient& client) {
    CommunityRestClient* target = &client;
    return communityGetJson(client, communityAddress(client, "/notices"), {},
                            RestAuthMode::required)
        .then([target](const std::optional<CommunityJson>& body) {
            NoticesPage page = NoticesPage::fromJson(jsonBodyMap(body));
            // Only the counter is clamped to the int range; the page returned keeps the 64-bit
            // number as it came. An unread of -3 shows as 0 on the counter.
            target->unreadNotices().setValue(static_cast<int>(
                std::clamp<std::int64_t>(page.unread, 0, std::numeric_limits<int>::max())));
            return page;
        });
}

framework::Future<void> markNoticeRead(CommunityRestClient& client, std::int64_t noticeId) {
    CommunityRestClient* target = &client;
    return postJson(client,
                    communityAddress(client, "/notices/" + std::to_string(noticeId) + "/read"),
                    RestAuthMode::required)
        .then([target](const std::optional<CommunityJson>&) {
            auto& counter = target->unreadNotices();
            // Stops at zero, so marking a notice while the counter is still unset or already 0
            // cannot make it negative.
            if (counter.value() > 0) counter.setValue(counter.value() - 1);
        });
}

framework::Future<NotificationSummary> fetchNotificationSummary(CommunityRestClient& client) {
    CommunityRestClient* target = &client;
    return communityGetJson(client, communityAddress(client, "/notifications/summary"), {},
                            RestAuthMode::required)
        .then([target](const std::optional<CommunityJson>& body) {
            const NotificationSummary summary = NotificationSummary::fromJson(jsonBodyMap(body));
            target->unreadMessages().setValue(summary.unread_messages);
            target->unreadNotices().setValue(summary.unread_notices);
            return summary;
        });
}

}  // namespace quillmark
