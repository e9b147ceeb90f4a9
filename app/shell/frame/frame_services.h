#pragma once
// What the frame's own services contribute to the root element: the appearance preference, the
// motion settings, and the caption colour follower, start-up veil and focus ring layers.

#include "shell/frame/preference_files.h"
#include "shell/root_app_services.h"

namespace quillmark {

// Fills the appearance and motion slots and the caption, veil and focus-ring layers of
// `services`. The preference files live in the app data folder that `appFolder` answers (asked
// of the native side when empty).
void installFrameServices(RootAppServices& services, AppFolderSource appFolder = {});

}  // namespace quillmark
