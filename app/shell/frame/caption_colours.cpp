/*
 * Turns a theme brightness into caption colours and sends them over the window channel.
 * CaptionColourFollower listens to the theme and to the app-ready flag; both paths end in
 * syncCaption(), which decides whether anything needs sending.
 */
#include "shell/frame/caption_colours.h"

#include <QWidget>

#include "shell/app_observables.h"
#include "shell/frame/window_channel.h"

namespace quillmark {

CaptionColours captionColoursFor(framework::Brightness brightness) {
    const framework::AppPalette& palette = framework::AppPalette::forBrightness(brightness);
    return {static_cast<std::uint32_t>(palette.cardSurface.rgba()),
            static_cast<std::uint32_t>(palette.ink.rgba())};
}

embedding::EncodableValue captionArguments(framework::Brightness brightness) {
    const CaptionColours colours = captionColoursFor(brightness);
    embedding::EncodableMap map;
    map[embedding::EncodableValue("dark")] =
        embedding::EncodableValue(brightness == framework::Brightness::dark);
    map[embedding::EncodableValue("caption")] =
        embedding::EncodableValue(static_cast<std::int64_t>(colours.caption));
    // Widened to 64 bits because an opaque ARGB value exceeds the signed 32-bit range: 0xFFFFFFFF
    // has to arrive as 4294967295, not -1.
    map[embedding::EncodableValue("text")] =
        embedding::EncodableValue(static_cast<std::int64_t>(colours.text));
    return embedding::EncodableValue(std::move(map));
}

framework::Future<embedding::EncodableValue> sendCaptionColours(
    framework::Brightness brightness, embedding::BinaryMessenger* messenger) {
    return invokeWindowChannel("setCaption", captionArguments(brightness), kWindowChannel,
                               messenger);
}

CaptionColourFollower::CaptionColourFollower(QWidget* host, embedding::BinaryMessenger* messenger)
    : QObject(host), host_(host), messenger_(messenger) {
    setObjectName(QStringLiteral("caption-colour-follower"));
    if (framework::ThemeHost* theme = framework::themeHostOf(host_)) {
        themeListener_ = theme->listen([this] { readTheme(); });
    }
    readyListener_ = appReady().listen([this] { syncCaption(); });
    // Listeners report only later changes, so the present theme is read once here.
    readTheme();
}

CaptionColourFollower::~CaptionColourFollower() = default;

void CaptionColourFollower::readTheme() {
    // Without a theme host brightness_ stays empty and syncCaption() sends nothing.
    if (framework::themeHostOf(host_)) brightness_ = framework::themeOf(host_).brightness;
    syncCaption();
}

void CaptionColourFollower::syncCaption() {
    // Returning before lastSent_ is set leaves the colours pending, so the ready listener can send
    // them later.
    if (!brightness_ || brightness_ == lastSent_ || !appReady().value()) return;
    // Recorded before the outcome is known, so a failed send is not repeated for the same
    // brightness.
    lastSent_ = brightness_;
    // The caption is cosmetic: a failure to colour it must not reach the screens.
    sendCaptionColours(*brightness_, messenger_).catchError([](std::exception_ptr) {
        return embedding::EncodableValue();
    });
}

}  // namespace quillmark
