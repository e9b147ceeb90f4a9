#pragma once
// What the root application element starts and stops, as interfaces that the parts of the program
// owning them implement: the appearance preference, the motion settings, the release status
// polling and the push registration's platform set-up; plus the theme builder, the home and the
// layers of the frame. An empty slot is skipped.

#include <functional>

#include "framework/listenable.h"
#include "framework/motion.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "shell/app_layers.h"

namespace quillmark {

// The user's appearance choice; notifies when it changes.
class AppearanceSource : public framework::ChangeNotifier {
  public:
    virtual framework::ThemeMode mode() const = 0;
    // Starts loading the stored choice (notifies when loaded).
    virtual void load() = 0;
};

// The process-wide motion settings: the motion level, plus observation of the application and
// its frame timings between attach and detach.
class MotionSettingsSource : public framework::MotionSource {
  public:
    virtual void attach() = 0;
    virtual void detach() = 0;
};

// The release status polling (its stored verdict first, then a check at once and periodically).
class ReleaseStatusPolling {
  public:
    virtual ~ReleaseStatusPolling() = default;
    virtual void start() = 0;
    // Stops the periodic check; a start still in progress is abandoned.
    virtual void stop() = 0;
};

// The push registration's platform initialisation.
class PushPlatformSetup {
  public:
    virtual ~PushPlatformSetup() = default;
    virtual void ready() = 0;
};

struct RootAppServices {
    AppearanceSource* appearance = nullptr;
    MotionSettingsSource* motion = nullptr;
    ReleaseStatusPolling* releasePolling = nullptr;
    PushPlatformSetup* pushRegistration = nullptr;
    // Builds the frame's theme for a brightness; the palette theme when empty.
    std::function<framework::ThemeData(framework::Brightness)> buildTheme;
    // The style sheet of the frame's scroll bars and tooltips for a brightness; none when empty.
    std::function<QString(framework::Brightness)> buildStyleSheet;
    // The home route's page; the program-name page when empty.
    framework::PageRoute::Builder home;
    AppLayerSlots layers;
    // How long the pointer rests before a tooltip shows; the platform's wait when 0.
    int toolTipDelayMs = 0;
};

// The process-wide slots, filled before the root element mounts.
RootAppServices& rootAppServices();

}  // namespace quillmark
