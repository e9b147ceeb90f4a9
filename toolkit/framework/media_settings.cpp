/*
 * Answers which media settings hold at a widget and tells listeners when they change. A host
 * provides itself at its root through the scope; a lookup takes the nearest host, or else builds
 * settings from the widget's window and the process-wide animation flag. MediaSettingsListener
 * subscribes to the host it finds and looks again when its widget is shown or re-parented.
 */
#include "framework/media_settings.h"

#include <QEvent>
#include <QWidget>

#include "framework/scope.h"

namespace quillmark::framework {

namespace {
// Read only where no host is found: a host's value is returned as it stands. Changing the flag
// notifies nobody.
bool platformDisable = false;
}

const char* appWindowClassName(AppWindowClass windowClass) {
    switch (windowClass) {
        case AppWindowClass::compact:
            return "AppWindowClass.compact";
        case AppWindowClass::medium:
            return "AppWindowClass.medium";
        case AppWindowClass::expanded:
            return "AppWindowClass.expanded";
        case AppWindowClass::large:
            return "AppWindowClass.large";
    }
    return "AppWindowClass.compact";
}

AppWindowClass windowClassForWidth(double logicalWidth) {
    // Tested from the widest down, each bound belonging to the larger class: 1024 is expanded,
    // 1023.5 is medium.
    if (logicalWidth >= 1440) return AppWindowClass::large;
    if (logicalWidth >= 1024) return AppWindowClass::expanded;
    if (logicalWidth >= 600) return AppWindowClass::medium;
    return AppWindowClass::compact;
}

MediaSettingsHost::MediaSettingsHost(QWidget* root, MediaSettings value)
    : root_(root), value_(value) {
    provide<MediaSettingsHost>(root_, this);
}

MediaSettingsHost::~MediaSettingsHost() {
    // Withdraws the provision only while the root still resolves to this host, so a host provided
    // there later stays in place.
    if (root_ && Scope<MediaSettingsHost>::maybeOf(root_) == this) {
        provide<MediaSettingsHost>(root_, nullptr);
    }
}

void MediaSettingsHost::setValue(const MediaSettings& value) {
    if (value == value_) return;
    value_ = value;
    notifyListeners();
}

MediaSettingsHost* mediaSettingsHostOf(const QObject* widget) {
    return Scope<MediaSettingsHost>::maybeOf(widget);
}

MediaSettings mediaSettingsOf(const QObject* widget) {
    if (MediaSettingsHost* host = mediaSettingsHostOf(widget)) return host->value();
    MediaSettings m;
    m.disableAnimations = platformDisable;
    // The object need not be a widget: the walk goes up to the first one that is and uses its
    // window. Without any, the size stays at its default.
    for (const QObject* o = widget; o; o = o->parent()) {
        if (o->isWidgetType()) {
            const QWidget* window = static_cast<const QWidget*>(o)->window();
            m.size = QSizeF(window->size());
            m.devicePixelRatio = window->devicePixelRatioF();
            break;
        }
    }
    return m;
}

AppWindowClass windowClassOf(const QObject* widget) {
    return windowClassForWidth(mediaSettingsOf(widget).size.width());
}

MediaSettingsListener::MediaSettingsListener(QWidget* widget, Listener onChange)
    : widget_(widget), onChange_(std::move(onChange)) {
    if (widget_) widget_->installEventFilter(this);
    follow();
}

MediaSettingsListener::~MediaSettingsListener() {
    if (widget_) widget_->removeEventFilter(this);
}

bool MediaSettingsListener::follow() {
    MediaSettingsHost* host = widget_ ? mediaSettingsHostOf(widget_) : nullptr;
    if (host == host_) return false;
    host_ = host;
    // The old subscription ends before the new one starts; with no host above, the listener stays
    // unsubscribed until a later follow finds one.
    handle_.reset();
    if (host) {
        handle_ = host->listen([this] {
            if (onChange_) onChange_();
        });
    }
    return true;
}

bool MediaSettingsListener::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget_ &&
        (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) {
        follow();
    }
    // The events are only observed; the widget still handles them itself.
    return false;
}

bool platformDisableAnimations() {
    return platformDisable;
}

void setPlatformDisableAnimations(bool disable) {
    platformDisable = disable;
}

}  // namespace quillmark::framework
