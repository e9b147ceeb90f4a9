/*
 * Points the shared appearance and motion stores at their files, then hands them and three layer
 * factories to the root's services.
 */
#include "shell/frame/frame_services.h"

#include "shell/frame/appearance_store.h"
#include "shell/frame/caption_colours.h"
#include "shell/frame/focus_ring.h"
#include "shell/frame/motion_settings.h"
#include "shell/frame/splash_overlay.h"

namespace quillmark {

void installFrameServices(RootAppServices& services, AppFolderSource appFolder) {
    // Resolved once up front, since both files below are placed by the same source.
    if (!appFolder) appFolder = channelAppFolder();
    appearanceStore().setStorage(appearanceFile(appFolder));
    motionSettings().setStorage(motionPreferenceFile(appFolder));
    // Storage is set before the slots are filled, so whoever reaches the stores through them finds
    // their files already assigned.
    services.appearance = &appearanceStore();
    services.motion = &motionSettings();
    services.layers.captionFollower = [](QWidget* layers) -> QObject* {
        return new CaptionColourFollower(layers);
    };
    services.layers.startupVeil = [](QWidget* parent) -> QWidget* {
        return new SplashOverlay(splashOverlayState(), parent);
    };
    services.layers.focusRing = [](QWidget* parent) -> QWidget* {
        return new FocusRingLayer(parent);
    };
}

}  // namespace quillmark
