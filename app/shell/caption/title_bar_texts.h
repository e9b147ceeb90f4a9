#pragma once
// What the title bar says and in which colours, and the two calls it makes to the window: the
// window title and the caption commands.

#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "framework/future.h"
#include "framework/theme.h"
#include "shell/enums/home_enums.h"

namespace quillmark {

class ToolSessionManager;

inline constexpr const char* kProgramName = "Quillmark";
// The program's name is drawn in two runs: this many leading letters in the text colour, the
// rest in the accent colour.
inline constexpr int kProgramNameFirstRun = 5;

// The title a tool's slug is shown under (the catalogue's, or a fallback for unknown slugs).
using ToolTitleLookup = std::function<QString(const std::string& slug)>;
// The catalogue title of the slug, else the fallback title the tool tabs show for it.
QString catalogueToolTitle(const std::string& slug);

// None when no session is in front; else the title of its tool, followed by " — " and the
// session's published title when it has one.
std::optional<QString> titleBarPageText(const ToolSessionManager& manager,
                                        const ToolTitleLookup& toolTitle);
// "Quillmark", or "Quillmark — " and the page text.
QString windowTitleFor(const std::optional<QString>& pageText);

// The pixel size of the window's chrome texts (the title and the desktop tab labels): 13 scaled
// by the system text scale held to 1.0 … 1.2, so the bar's 40 pixels always hold it.
double titleBarTextPixelSize(double textScale);

struct TitleBarColours {
    QColor background;
    QColor text;
    QColor accent;
    QColor page;
    QColor bottomLine;
    bool operator==(const TitleBarColours&) const = default;
};
// The start-up scheme (dark green and sand) until the first screen is ready; the theme's
// colours after that.
TitleBarColours titleBarColours(bool startupFinished, const framework::ThemeData& theme);

// Sets the main window's title ("setTitle" on the window channel); a missing native side gives
// nothing.
framework::Future<void> setWindowTitle(const QString& title);
// Sends the caption command of `kind` ("minimize", "toggleMaximize", "close") to the runner.
framework::Future<void> sendTitleBarCommand(TitleBarButton kind);

}  // namespace quillmark
