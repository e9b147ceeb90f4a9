#pragma once
// Media settings: what a subtree knows about its window (size, text scale, whether animations
// are disabled), and the window size classes screens adapt their layout to.

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include "framework/listenable.h"

namespace quillmark::framework {

enum class AppWindowClass { compact, medium, expanded, large };

// "AppWindowClass.compact" and so on.
const char* appWindowClassName(AppWindowClass windowClass);
// From a logical window width: ≥ 1440 large, ≥ 1024 expanded, ≥ 600 medium, else compact.
AppWindowClass windowClassForWidth(double logicalWidth);

struct MediaSettings {
    QSizeF size;             // logical size of the window (the application's view)
    double textScale = 1.0;  // factor applied to text sizes
    bool disableAnimations = false;
    bool accessibleNavigation = false;
    double devicePixelRatio = 1.0;

    bool operator==(const MediaSettings&) const = default;
};

// Publishes media settings to a subtree (provided at its root through the scope).
class MediaSettingsHost : public ChangeNotifier {
  public:
    explicit MediaSettingsHost(QWidget* root, MediaSettings value = MediaSettings());
    ~MediaSettingsHost() override;

    const MediaSettings& value() const { return value_; }
    void setValue(const MediaSettings& value);

  private:
    QPointer<QWidget> root_;
    MediaSettings value_;
};

// The media settings in force at `widget`: the nearest host's, else those of its window with
// the platform's flags.
MediaSettings mediaSettingsOf(const QObject* widget);
// The nearest host above `widget`, or null.
MediaSettingsHost* mediaSettingsHostOf(const QObject* widget);
// The window size class at `widget`, from the logical width of its window.
AppWindowClass windowClassOf(const QObject* widget);

// Keeps `onChange` listening to the media settings host above `widget`: it attaches at once and
// moves to the new host whenever the widget is re-parented or shown under another one, so a
// widget that reacts to the text scale or the window size needs no host bookkeeping of its own.
// Owned by the widget (a member); `onChange` runs for changes of the host's settings only, not
// for the move to another host.
class MediaSettingsListener : public QObject {
  public:
    MediaSettingsListener(QWidget* widget, Listener onChange);
    ~MediaSettingsListener() override;

    // Attaches to the nearest host above the widget now (also for an ancestor re-parented
    // meanwhile); answers whether the host changed.
    bool follow();
    const MediaSettingsHost* host() const { return host_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> widget_;
    Listener onChange_;
    const MediaSettingsHost* host_ = nullptr;
    ListenerHandle handle_;
};

// The platform's request to disable animations (process-wide; off unless set).
bool platformDisableAnimations();
void setPlatformDisableAnimations(bool disable);

}  // namespace quillmark::framework
