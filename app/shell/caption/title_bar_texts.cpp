/*
 * Composes the title bar's texts and colours from the active session, the start-up state and the
 * theme, and sends window requests over the platform channel. The text and colour functions keep
 * no state, so the bar calls them again on every rebuild; the page text feeds both the bar and the
 * window title.
 */
#include "shell/caption/title_bar_texts.h"

#include <algorithm>

#include "shell/frame/window_channel.h"
#include "shell/registry/tool_catalog.h"
#include "shell/settings/title_bar.h"
#include "shell/tabs/desktop_tab_strip.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark {

using embedding::EncodableMap;
using embedding::EncodableValue;

QString catalogueToolTitle(const std::string& slug) {
    // The tab strip's title for the slug: the catalogue's, or its fallback for unknown slugs.
    return catalogEntryOrFallback(slug).title;
}

std::optional<QString> titleBarPageText(const ToolSessionManager& manager,
                                        const ToolTitleLookup& toolTitle) {
    const std::shared_ptr<ToolSession> active = manager.activeSession();
    if (!active) return std::nullopt;
    // An empty lookup function is allowed and selects the catalogue's title.
    QString text = toolTitle ? toolTitle(active->slug) : catalogueToolTitle(active->slug);
    const std::optional<QString>& document = active->title.value();
    if (document) text += QStringLiteral(" — ") + *document;
    return text;
}

double titleBarTextPixelSize(double textScale) {
    return 13 * std::clamp(textScale, 1.0, 1.2);
}

QString windowTitleFor(const std::optional<QString>& pageText) {
    const QString name = QString::fromLatin1(kProgramName);
    return pageText ? name + QStringLiteral(" — ") + *pageText : name;
}

TitleBarColours titleBarColours(bool startupFinished, const framework::ThemeData& theme) {
    if (!startupFinished) {
        const QColor green(0x0B, 0x2B, 0x1F);
        const QColor sand(0xE9, 0xD9, 0xB0);
        // The values are matched to the fields of TitleBarColours by position, and all are QColor,
        // so reordering the fields would swap colours without an error. Here the bottom line
        // equals the background and is therefore invisible.
        return {green, sand, sand, sand, green};
    }
    const framework::AppPalette& p = theme.palette;
    const bool dark = theme.brightness == framework::Brightness::dark;
    return {p.cardSurface, p.ink, dark ? p.gold : theme.primary, p.mutedText, p.border};
}

framework::Future<void> setWindowTitle(const QString& title) {
    // The empty continuation drops the reply's value, turning the result into a Future of void.
    return invokeWindowChannel("setTitle",
                               EncodableValue(EncodableMap{
                                   {EncodableValue("title"), EncodableValue(title.toStdString())}}))
        .then([](const EncodableValue&) {});
}

framework::Future<void> sendTitleBarCommand(TitleBarButton kind) {
    // The method name comes from the data attached to the enumerator. Unlike the title, the
    // command names its channel explicitly and carries a null argument.
    return invokeWindowChannel(std::string(dataOf(kind).channelMethod), EncodableValue(),
                               kTitleBarChannel)
        .then([](const EncodableValue&) {});
}

}  // namespace quillmark
