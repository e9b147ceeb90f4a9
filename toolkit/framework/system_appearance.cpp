/*
 * Keeps one brightness value in step with the desktop by two D-Bus routes: a single Read call for
 * the starting value and a signal subscription for later changes. Both unwrap the payload, convert
 * it and end in setBrightness(), which notifies listeners only when the value differs. The first
 * instance() call starts it all; answers arrive later through the event loop, so the brightness
 * begins as light and may switch soon after.
 */
#include "framework/system_appearance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QObject>
#include <QVariant>

namespace quillmark::framework {

namespace {

const char* const kPortalService = "org.freedesktop.portal.Desktop";
const char* const kPortalPath = "/org/freedesktop/portal/desktop";
const char* const kSettingsInterface = "org.freedesktop.portal.Settings";
const char* const kAppearanceNamespace = "org.freedesktop.appearance";
const char* const kColorSchemeKey = "color-scheme";

// The portal wraps the value in one or two variants depending on its version.
QVariant unwrap(QVariant v) {
    // A plain number passes through untouched; the bound of three ends the loop if the nesting
    // goes deeper.
    for (int i = 0; i < 3 && v.metaType() == QMetaType::fromType<QDBusVariant>(); ++i) {
        v = v.value<QDBusVariant>().variant();
    }
    return v;
}

// Receives the portal's change signal.
class PortalListener : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  public slots:
    void settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value) {
        if (nameSpace != QLatin1String(kAppearanceNamespace) ||
            key != QLatin1String(kColorSchemeKey)) {
            return;
        }
        bool ok = false;
        const uint scheme = unwrap(value.variant()).toUInt(&ok);
        if (ok) SystemAppearance::instance().setBrightness(brightnessFromColorScheme(scheme));
    }
};

}  // namespace

Brightness brightnessFromColorScheme(std::uint32_t colorScheme) {
    return colorScheme == 1 ? Brightness::dark : Brightness::light;
}

SystemAppearance& SystemAppearance::instance() {
    // Runs once, so a QCoreApplication must exist by the first call, or the portal is not asked
    // for the rest of the run. The object is never deleted, so it outlives widgets torn down at
    // exit.
    static SystemAppearance* appearance = [] {
        auto* a = new SystemAppearance();
        a->startPortalRead();
        return a;
    }();
    return *appearance;
}

SystemAppearance::SystemAppearance() = default;

void SystemAppearance::setBrightness(Brightness brightness) {
    if (brightness == brightness_) return;
    brightness_ = brightness;
    notifyListeners();
}

void SystemAppearance::startPortalRead() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;  // no session bus: light, quietly
    auto* listener = new PortalListener(app);
    // Subscribed before the Read goes out, so a change made while the reply is under way is still
    // heard.
    bus.connect(QLatin1String(kPortalService), QLatin1String(kPortalPath),
                QLatin1String(kSettingsInterface), QStringLiteral("SettingChanged"), listener,
                SLOT(settingChanged(QString, QString, QDBusVariant)));

    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(kPortalService), QLatin1String(kPortalPath),
                                       QLatin1String(kSettingsInterface), QStringLiteral("Read"));
    call << QLatin1String(kAppearanceNamespace) << QLatin1String(kColorSchemeKey);
    // The call waits at most 2000 ms; an error or a timeout leaves the brightness as it is.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), app);
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, app, [](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            QDBusPendingReply<QVariant> reply = *w;
            if (reply.isError()) return;
            bool ok = false;
            const uint scheme = unwrap(reply.value()).toUInt(&ok);
            if (ok) {
                SystemAppearance::instance().setBrightness(brightnessFromColorScheme(scheme));
            }
        });
}

}  // namespace quillmark::framework

#include "system_appearance.moc"
