#pragma once
// The app-wide layers that wrap every route of the root navigator.
//
// From bottom to top, each filling the window: the route content with the tool session host
// above it (one inner stack), the start-up veil, the page notice host, the keyboard focus ring.
// Below them all, the media settings are published with animations disabled when the platform
// asks for it or the motion level is off.

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>

#include "framework/listenable.h"
#include "framework/media_settings.h"

namespace quillmark::framework {
class OverlayStack;
}

namespace quillmark {

// The builders of the layers that other parts of the program contribute. An empty builder
// leaves an empty layer that paints nothing and lets input through.
struct AppLayerSlots {
    std::function<QWidget*(QWidget* parent)> toolSessionHost;
    // Wraps the routes and the tool sessions together (the desktop tab band and the window's
    // keyboard shortcuts); answers the widget to place instead of `content`.
    std::function<QWidget*(QWidget* content)> contentFrame;
    // Wraps every layer in the window's own frame (the title bar with the caption buttons);
    // answers the widget to place instead of `layers`.
    std::function<QWidget*(QWidget* layers)> windowFrame;
    // Covers the routes and the tools while the service has disabled this build.
    std::function<QWidget*(QWidget* parent)> releaseOverlay;
    // Keeps the window caption in the theme's colours; an object owned by the layers.
    std::function<QObject*(QWidget* layers)> captionFollower;
    std::function<QWidget*(QWidget* parent)> startupVeil;
    std::function<QWidget*(QWidget* parent)> pageNoticeHost;
    std::function<QWidget*(QWidget* parent)> focusRing;
};

class AppLayers : public QWidget {
    Q_OBJECT
  public:
    AppLayers(QWidget* parent, QWidget* routeContent, const AppLayerSlots& layerSlots);
    ~AppLayers() override;

    // The media settings published below the layers.
    const framework::MediaSettings& media() const;
    framework::OverlayStack* layers() const { return outer_; }
    framework::OverlayStack* routeStack() const { return inner_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void refreshMedia();

    framework::MediaSettingsHost host_;
    framework::OverlayStack* outer_;
    framework::OverlayStack* inner_;
    QPointer<QWidget> placed_;
    framework::ListenerHandle motionListener_;
};

// Builds the layers around `routeContent` (an empty box when null) under `context`.
AppLayers* buildAppLayers(QWidget* context, QWidget* routeContent, const AppLayerSlots& layerSlots);

}  // namespace quillmark
