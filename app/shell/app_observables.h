#pragma once
// App-wide observables of the frame, created on first use and never disposed.

#include <QString>

#include "framework/listenable.h"

namespace quillmark {

// False at start; true (never back) once the first real screen has been shown.
framework::ValueNotifier<bool>& appReady();
// True while the app shell runs past its first-frame step.
framework::ValueNotifier<bool>& mainShellReady();
// The page the app shell shows: "home" at start.
framework::ValueNotifier<QString>& currentMainPage();

}  // namespace quillmark
