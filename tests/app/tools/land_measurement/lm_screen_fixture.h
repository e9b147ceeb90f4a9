/*
 * Opens a real land measurement screen in a test window and gives tests handles to its state,
 * widgets and files. The constructor scripts the app folder answer, pushes the screen as a route
 * and returns once start-up has finished, so a test can act straight away. Edits go through the
 * state's change protocol and then let the event loop turn, because widgets follow the state only
 * after a rebuild. The window owns the screen, so the screen and state pointers die with the
 * route. A separate helper compares painted icons with font glyphs.
 */
#pragma once
// The land measurement screen on its own route of a kit window, with an app data folder in a
// temporary home (or a failing folder answer).

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "shell/icons/font_icon.h"
#include "storage/files/storage_folders.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tools/land_measurement/lm_autosave.h"
#include "tools/land_measurement/lm_screen.h"

namespace quillmark::landmeasure::testing {

using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

inline QString u(const char* text) {
    return QString::fromUtf8(text);
}

struct LandScreenPage {
    // Declared before the window so that it outlives it: members are destroyed in reverse order,
    // and the screen may still write into this folder while it closes.
    quillmark::testing::TemporaryHome home;
    quillmark::testing::ScriptedNative native;
    std::string appData;
    std::unique_ptr<KitWindow> window;
    LandMeasureScreen* screen = nullptr;
    LandMeasureState* state = nullptr;

    // `prepare` runs on the tool's folder before the screen opens.
    explicit LandScreenPage(bool withFolder = true,
                            const std::function<void(const std::string&)>& prepare = {},
                            LandMeasureStart start = {}, QSize size = QSize(480, 1200)) {
        // Drops the folder remembered from an earlier page, so that start-up asks again and gets
        // the answer scripted below.
        storage::forgetAppDataFolder();
        appData = home.path() + "/app";
        if (prepare) prepare(landMeasureFolder(appData));
        if (withFolder) {
            native.reply("quillmark/app_dir", "getFilesDir",
                         quillmark::testing::EncodableValue(appData));
        } else {
            native.fail("quillmark/app_dir", "getFilesDir", "native-file-error", "no folder");
        }
        window = std::make_unique<KitWindow>(size);
        // A plain pointer, because the route's builder gives the screen its parent and the widget
        // tree then owns it. Do not delete it or use it after the route has gone.
        auto* built = new LandMeasureScreen(std::move(start));
        screen = built;
        window->navigator->push(std::make_shared<framework::PageRoute>([built](QWidget* parent) {
            built->setParent(parent);
            return built;
        }));
        // The first turns let the route build the screen; the last ones, after start-up, let it
        // show what start-up put into the state.
        pumpTurns();
        state = screen->pageState();
        EXPECT_TRUE(pumpUntil([&] { return state->startedUp(); }));
        pumpTurns();
    }
    ~LandScreenPage() {
        // The window goes first, while the temporary folder and the scripted answers still exist
        // for whatever the screen does on leaving.
        window.reset();
        storage::forgetAppDataFolder();
    }

    std::string folder() const { return landMeasureFolder(appData); }
    std::string autosavePath() const { return folder() + "/autosave.json"; }

    template <class W = QWidget>
    W* find(const QString& key) const {
        // Searches from the window, not the screen, so that sheets and guides shown above the page
        // are found too. The result is null when nothing has the key.
        return framework::findByKey<W>(window->window.get(), key);
    }
    QWidget* canvas() const { return find(QStringLiteral("lm-canvas")); }
    QString toast() const {
        auto* pill = find<QLabel>(QStringLiteral("lm-toast"));
        // A hidden pill may still hold its old text, so it counts as no message.
        return pill && pill->isVisible() ? pill->text() : QString();
    }
    // Runs a document change through the change protocol and lets the screen rebuild.
    void edit(const LandMeasureState::Edit& change) {
        state->applyEdit(change);
        pumpTurns();
    }
    void setCorners(const std::vector<LandPoint>& corners) {
        // Goes through the edit protocol, so setting the corners also records an undo step.
        edit([corners](LandMeasureDocument& d) -> std::optional<std::string> {
            d.points = corners;
            return std::nullopt;
        });
    }
};

// How closely what `widget` paints in the `size` square about its centre matches the icon-font
// glyph `name` (pixels in common over pixels in either, best over one-pixel shifts): ink is any
// pixel far from the colour at the square's corner.
inline double glyphLikeness(QWidget* widget, const char* name, int size) {
    // A missing widget scores 0, so the test's comparison fails instead of crashing.
    if (!widget) return 0;
    const QImage frame = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage shape = namedFontIcon(name, Qt::black, size)
                             .pixmap(size, size)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    const QPoint centre = widget->rect().center();
    // Places the square about the centre for odd and even sizes: in a widget 40 wide the centre is
    // 19, and a glyph of 19 starts at 19 + 1 - 10 = 10.
    const int left = centre.x() + 1 - (size + 1) / 2;
    const int top = centre.y() + 1 - (size + 1) / 2;
    // The background is taken one pixel outside the square, where the glyph should not reach, and
    // is held inside the image when the square starts at the edge.
    const QRgb bg = frame.pixel(std::max(0, left - 1), std::max(0, top - 1));
    const auto ink = [&](int x, int y) {
        // The shifts can reach past the image; such pixels count as background.
        if (x < 0 || y < 0 || x >= frame.width() || y >= frame.height()) return false;
        const QRgb c = frame.pixel(x, y);
        return std::abs(qRed(c) - qRed(bg)) + std::abs(qGreen(c) - qGreen(bg)) +
                   std::abs(qBlue(c) - qBlue(bg)) >
               120;
    };
    double best = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int both = 0;
            int either = 0;
            for (int y = 0; y < size && y < shape.height(); ++y) {
                for (int x = 0; x < size && x < shape.width(); ++x) {
                    // Faint edge pixels from smoothing are left out, as they vary with the
                    // position of the glyph.
                    const bool painted = qAlpha(shape.pixel(x, y)) > 110;
                    const bool seen = ink(left + x + dx, top + y + dy);
                    both += painted && seen;
                    either += painted || seen;
                }
            }
            // With 60 pixels in common and 80 in either the score is 0.75. When neither has ink
            // the division is skipped and the score stays 0.
            if (either > 0) best = std::max(best, double(both) / either);
        }
    }
    return best;
}

}  // namespace quillmark::landmeasure::testing
