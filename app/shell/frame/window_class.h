#pragma once
// The four window size classes every screen adapts its layout to, from the logical width of the
// window (not of the element asking).

#include "framework/media_settings.h"
#include "shell/enums/frame_enums.h"

class QObject;

namespace quillmark {

// The framework's class for an app class, and back.
framework::AppWindowClass toFrameworkWindowClass(AppWindowClass windowClass);
AppWindowClass fromFrameworkWindowClass(framework::AppWindowClass windowClass);

// ≥ 1440 large, ≥ 1024 expanded, ≥ 600 medium, otherwise compact.
AppWindowClass windowClassForWidth(double logicalWidth);
// The class of the window that holds `context`.
AppWindowClass windowClassOf(const QObject* context);

// True in this build (the desktop program); code paths of the mobile build test it.
constexpr bool isDesktopBuild() {
    return true;
}

}  // namespace quillmark
