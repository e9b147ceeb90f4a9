/*
 * Wires the notice widgets, the inbox and the notifications page to the app's services by filling
 * in callbacks that those parts call later. Most callbacks look their service up when they run,
 * while the unread-messages counter is taken by address at once, so the service client must exist
 * before installNotices runs. Opening the notifications page combines the app entry's sources with
 * the editor links held in one shared object.
 */
#include "services/notices/install_notices.h"

#include <memory>

#include "framework/theme.h"
#include "services/client/account_service.h"
#include "services/client/community_rest_client.h"
#include "services/client/service_client.h"
#include "services/client/tool_status_records.h"
#include "services/notices/notification_bell.h"
#include "services/notices/notifications_page.h"
#include "services/notices/page_notice_host.h"
#include "services/notices/page_notice_inbox.h"
#include "services/notices/page_notice_service.h"
#include "services/notices/unread_counts_poller.h"
#include "services/objects/app_service_objects.h"
#include "services/updates/notification_settings.h"
#include "shell/app_services.h"
#include "shell/home/main_navigation_shell.h"
#include "shell/kits/messages_entry_button.h"
#include "shell/root_app_services.h"

namespace quillmark {

namespace {

NoticesEntrySources appNoticesEntrySources() {
    NoticesEntrySources sources;
    sources.notices = &pageNoticeService();
    sources.unreadCount = [] { return pageNoticeService().unreadCount(); };
    // The inbox's desktop card opens the desktop's notification settings.
    sources.openInbox = [](QWidget* context) {
        openPageNoticeInbox(context, nullptr, [] { openNotificationSettings(); });
    };
    sources.openNotificationSettings = [] { openNotificationSettings(); };
    return sources;
}

}  // namespace

// One object for the whole process, made on first use; whoever fills it and the page that reads it
// get the same instance.
NoticeEditorLinks& noticeEditorLinks() {
    static NoticeEditorLinks links;
    return links;
}

framework::Future<std::any> openAppNotificationsPage(QWidget* context) {
    NotificationsPageSources page;
    page.entry = appNoticesEntrySources();
    // Copies the links as they stand now, so a link set after this call reaches only pages opened
    // later.
    page.openCategoryEditor = noticeEditorLinks().openCategoryEditor;
    page.openCertificateUpload = noticeEditorLinks().openCertificateUpload;
    return openNotificationsPage(context, std::move(page));
}

void installNotices(RootAppServices& services) {
    services.layers.pageNoticeHost = [](QWidget* parent) -> QWidget* {
        PageNoticeHostSources sources;
        sources.refreshToolStatus = [] { toolStatusRecords().load(); };
        sources.refreshAccountId = [] { accountService().refreshAccountId(appSessionLoader()); };
        return new PageNoticeHost(std::move(sources), parent);
    };

    HomeHeaderSlots& header = mainShellPages().home.header;
    header.noticeBell = [](QWidget* parent) -> QWidget* {
        NotificationBellSources sources;
        sources.openNotifications = [](QWidget* context) {
            // A default QColor is invalid, which stands for "no fixed colour" here.
            return openAppNotificationsPage(context);
        };
        // In the header's ink, whichever theme is in force.
        return new NotificationBell(QColor(), std::move(sources), parent);
    };

    CommunityInboxLinks& inbox = communityInboxLinks();
    inbox.unreadMessages = &serviceRestClientOf().unreadMessages();
    // The counter's address is kept, not its value, so the button reads changes as they happen.
    inbox.refreshUnreadCounts = [] { unreadCountsPoller().refresh(); };
    // The messages button holds the poller while it is shown.
    inbox.holdUnreadCounts = []() -> std::shared_ptr<void> {
        // The shared_ptr<void> hides the type but still destroys an UnreadCountsHold properly,
        // when the last copy is dropped.
        return std::make_shared<UnreadCountsHold>();
    };
}

}  // namespace quillmark
