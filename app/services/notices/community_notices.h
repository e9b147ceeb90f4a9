#pragma once
// The personal notices inbox a signed-in user has on the community service (messages from the
// administrators, requests to update the expert categories or upload a certificate), its three
// requests, and the unread summary that feeds the app-wide unread counters of the client.
//
//   fetchNotices(client)              GET "/notices": the list; sets the unread-notices counter
//   markNoticeRead(client, id)        POST "/notices/<id>/read"; the counter goes down by one
//   fetchNotificationSummary(client)  GET "/notifications/summary"; sets both counters
//
// All three need a signed-in user and fail with CommunityRestError.

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "services/client/community_json.h"

namespace quillmark {

class CommunityRestClient;

struct CommunityNotice {
    std::int64_t id = 0;
    std::string title = "নোটিশ";
    std::string body;
    // "categories", "certificate", or anything else for an ordinary notice.
    std::string action = "none";
    std::optional<QDateTime> created_at;
    bool read = false;

    static CommunityNotice fromJson(const CommunityJson& value);
    // The same notice marked read.
    CommunityNotice markedRead() const;
};

struct NoticesPage {
    std::vector<CommunityNotice> notices;
    std::int64_t unread = 0;

    static NoticesPage fromJson(const CommunityJson& value);
};

struct NotificationSummary {
    int unread_messages = 0;
    int unread_notices = 0;
    int total() const { return unread_messages + unread_notices; }

    static NotificationSummary fromJson(const CommunityJson& value);
};

framework::Future<NoticesPage> fetchNotices(CommunityRestClient& client);
framework::Future<void> markNoticeRead(CommunityRestClient& client, std::int64_t noticeId);
framework::Future<NotificationSummary> fetchNotificationSummary(CommunityRestClient& client);

}  // namespace quillmark
