#pragma once
// Sends the user to the store or download page of a new build.

#include <string>

class QWidget;

#include "framework/future.h"

namespace quillmark {

// Opens `url` in the external application when it is an update link for this platform; when it
// is empty, not such a link, or does not open, opens the service's download page instead.
// Answers whether either page opened (false also while no web host is configured).
framework::Future<bool> openUpdateLink(const std::string& url);

// openUpdateLink for an update button on `context`: when neither page opens, a 4-second message
// bar above the context ("release-open-failed") says where to download the new build, while the
// context is still shown.
void openUpdateLinkFrom(QWidget* context, const std::string& url);

}  // namespace quillmark
