#include "program/install_home_shell.h"

#include "program/gate/root_gate_environment.h"
#include "shell/home/app_theme.h"
#include "shell/home/main_navigation_shell.h"
#include "shell/root_app_services.h"

namespace quillmark {

void installHomeShell(RootGateEnvironment& gate) {
    gate.shellBuilder = [](QWidget* parent, std::function<void()> signOut) -> QWidget* {
        return new MainNavigationShell(std::move(signOut), mainShellPages(), parent);
    };
}

void installAppTheme(RootAppServices& services) {
    services.buildTheme = [](framework::Brightness brightness) {
        return buildAppTheme(brightness, true);
    };
    // The frame carries the desktop extras (slim scroll bars, tooltips); buttons and fields keep
    // the looks their screens give them.
    services.buildStyleSheet = [](framework::Brightness brightness) {
        return appDesktopExtrasStyleSheet(brightness);
    };
    services.toolTipDelayMs = appThemeDetails(framework::Brightness::light, true).tooltipDelayMs;
}

}  // namespace quillmark
