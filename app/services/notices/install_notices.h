#pragma once
// Puts the notices into the app: the page-notice host as the frame's notice layer, the
// notification bell in the home header, the notices entry's sources (unread count, inbox), and
// the unread-messages counter and count refresh the messages button reads. Call once before the
// root application mounts, after the service client is installed.

#include <QWidget>
#include <any>
#include <functional>

#include "framework/future.h"

namespace quillmark {

struct RootAppServices;

void installNotices(RootAppServices& services);

// Pushes the notifications page as the app shows it wherever it is opened (the bell, the
// profile page): the app notices entry at the top, and the expert listing's category editor and
// certificate upload behind the notices that ask for them.
framework::Future<std::any> openAppNotificationsPage(QWidget* context);

// The expert listing's sheets that a notice opens, put in by the expert directory when it is
// installed; each answers whether something was saved. The notifications page takes them as they
// are when it opens (a missing one leaves its notices without an action).
struct NoticeEditorLinks {
    std::function<framework::Future<bool>(QWidget* context)> openCategoryEditor;
    std::function<framework::Future<bool>(QWidget* context)> openCertificateUpload;
};
NoticeEditorLinks& noticeEditorLinks();

}  // namespace quillmark
