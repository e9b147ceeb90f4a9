#pragma once
// Puts the notices into the app: the page-notice host as the frame's notice layer, the
// notification bell in the home header, the notices entry's sources (unread count, inbox), and
// the unread-messages counter and count refresh the messages button reads. Call once before the
// root application mounts, after the service client is installed.

namespace quillmark {

struct RootAppServices;

void installNotices(RootAppServices& services);

}  // namespace quillmark
