#pragma once
// The home shell's three actions (the tool search, the help card, the settings page), built
// once when the shell starts and kept for its keyboard shortcuts, the dock and the home screen.

#include <functional>

#include "framework/future.h"
#include "framework/listenable.h"

class QWidget;

namespace quillmark {

class ToolSessionManager;

using ShellAction = std::function<framework::Future<void>(QWidget* context)>;

struct HomeShellActions {
    ShellAction openToolSearch;
    ShellAction openHelpCard;
    ShellAction openSettingsPage;
};

// The actions as this build provides them.
HomeShellActions homeShellActions();

}  // namespace quillmark
