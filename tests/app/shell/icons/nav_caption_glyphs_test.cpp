#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "render_probe.h"
#include "shell/icons/shell_glyphs.h"

using namespace quillmark;
using namespace quillmark::test;

namespace {

QImage renderNav(DockGlyphKind kind, double stroke = 1.9) {
    return render(QSize(240, 240), [&](QPainter& p) {
        paintNavGlyph(p, kind, QRectF(0, 0, 240, 240), kMain, kAccent, stroke);
    });
}

struct NavProbe {
    DockGlyphKind kind;
    QPointF grid;
    Ink expected;
};

// The device rows a caption glyph covers in the column through `deviceX`.
std::set<int> paintedRows(const QImage& image, int deviceX) {
    std::set<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixelColor(deviceX, y).alpha() > 0) rows.insert(y);
    }
    return rows;
}

QImage renderCaption(TitleBarButton kind, bool maximized, qreal ratio,
                     QRectF button = QRectF(0, 0, 46, 40), QSize size = QSize(46, 40)) {
    return render(
        size, [&](QPainter& p) { paintCaptionGlyph(p, kind, maximized, button, kMain, ratio); },
        ratio);
}

}  // namespace

TEST(NavGlyphTest, EachDestinationDrawsItsShapeInLineAndAccent) {
    const std::vector<NavProbe> probes = {
        {DockGlyphKind::home, {12, 17}, Ink::accent},       // door
        {DockGlyphKind::home, {7.75, 8}, Ink::main},        // roof
        {DockGlyphKind::home, {12, 11}, Ink::none},         // above the door
        {DockGlyphKind::tools, {16.5, 16.5}, Ink::accent},  // filled fourth square
        {DockGlyphKind::tools, {7.5, 7.5}, Ink::none},      // the others are outlines
        {DockGlyphKind::tools, {7.5, 4}, Ink::main},
        {DockGlyphKind::search, {8.98, 7.46}, Ink::accent},  // glint on the upper left
        {DockGlyphKind::search, {13.63, 11.82}, Ink::none},  // none on the lower right
        {DockGlyphKind::search, {10.5, 4.2}, Ink::main},     // lens
        {DockGlyphKind::search, {18, 18}, Ink::main},        // handle
        {DockGlyphKind::tabs, {8.2, 18.1}, Ink::accent},     // lower chevron
        {DockGlyphKind::tabs, {8.2, 14.25}, Ink::main},      // upper chevron
        {DockGlyphKind::tabs, {16.1, 6}, Ink::main},         // diamond
        {DockGlyphKind::services, {12, 13.2}, Ink::accent},  // clasp
        {DockGlyphKind::services, {6.5, 13.2}, Ink::main},   // belt
        {DockGlyphKind::services, {12, 4.4}, Ink::main},     // handle
        {DockGlyphKind::services, {12, 17}, Ink::none},
        {DockGlyphKind::profile, {12, 17.4}, Ink::accent},  // dot
        {DockGlyphKind::profile, {12, 4.7}, Ink::main},     // head
        {DockGlyphKind::profile, {12, 14.3}, Ink::main},    // shoulders
    };
    for (const NavProbe& probe : probes) {
        const Ink ink = inkAt(renderNav(probe.kind), probe.grid * 10);
        EXPECT_EQ(ink, probe.expected) << enumName(probe.kind) << " at (" << probe.grid.x() << ", "
                                       << probe.grid.y() << ") is " << inkName(ink);
    }
}

TEST(NavGlyphTest, StrokeWidthWidensTheLines) {
    for (DockGlyphKind kind : {DockGlyphKind::home, DockGlyphKind::search}) {
        EXPECT_GT(paintedPixels(renderNav(kind, 3.8), 128),
                  paintedPixels(renderNav(kind, 1.9), 128) + 500)
            << enumName(kind);
    }
}

TEST(CaptionGlyphTest, MinimizeLineSnapsToWholeDevicePixels) {
    struct Case {
        qreal ratio;
        std::set<int> rows;  // device rows of the line: one device pixel at least, no blur
    };
    const std::vector<Case> cases = {
        {1.0, {20}},      // 1 px wide, centred on a half pixel
        {1.25, {24}},     // 0.8 logical px = 1 device px, on a half pixel
        {1.5, {28, 29}},  // 4/3 logical px = 2 device px, not offset
        {2.0, {39, 40}},  // 1 logical px = 2 device px, not offset
    };
    for (const Case& c : cases) {
        const QImage image = renderCaption(TitleBarButton::minimize, false, c.ratio);
        const int column = int(23 * c.ratio);
        EXPECT_EQ(paintedRows(image, column), c.rows) << "ratio " << c.ratio;
        for (int row : c.rows) {
            EXPECT_EQ(image.pixelColor(column, row).alpha(), 255) << "ratio " << c.ratio;
        }
    }
}

TEST(CaptionGlyphTest, GlyphIsCentredInItsButton) {
    const QImage shifted =
        renderCaption(TitleBarButton::minimize, false, 1.0, QRectF(100, 0, 46, 40), QSize(146, 40));
    EXPECT_EQ(paintedRows(shifted, 123), std::set<int>({20}));
    EXPECT_TRUE(paintedRows(shifted, 23).empty());
    // Ten logical pixels wide: from 18.5 to 28.5 inside the button.
    EXPECT_EQ(shifted.pixelColor(100 + 17, 20).alpha(), 0);
    EXPECT_EQ(shifted.pixelColor(100 + 19, 20).alpha(), 255);
    EXPECT_EQ(shifted.pixelColor(100 + 27, 20).alpha(), 255);
    EXPECT_EQ(shifted.pixelColor(100 + 29, 20).alpha(), 0);
}

TEST(CaptionGlyphTest, MaximizeShowsTheRestoreGlyphWhileMaximized) {
    struct Case {
        QPoint device;
        std::optional<bool> inMaximize;  // none: on an anti-aliased corner, not checked
        bool inRestore;
    };
    // Box (18.5, 15.5)-(28.5, 25.5) at ratio 1; the restore offset d is 2.
    const std::vector<Case> cases = {
        {{18, 17}, true, false},          // left edge / above the front window's corner
        {{25, 15}, true, true},           // top edge / back window's top edge
        {{22, 17}, false, true},          // front window's top edge
        {{26, 20}, false, true},          // front window's right edge
        {{28, 20}, true, true},           // right edge / back window's right edge
        {{28, 24}, std::nullopt, false},  // the back window stops at bottom - d
        {{23, 20}, false, false},         // inside
    };
    const QImage square = renderCaption(TitleBarButton::maximize, false, 1.0);
    const QImage restore = renderCaption(TitleBarButton::maximize, true, 1.0);
    for (const Case& c : cases) {
        if (c.inMaximize) {
            EXPECT_EQ(square.pixelColor(c.device).alpha() > 100, *c.inMaximize)
                << c.device.x() << "," << c.device.y();
        }
        EXPECT_EQ(restore.pixelColor(c.device).alpha() > 100, c.inRestore)
            << c.device.x() << "," << c.device.y();
    }
    // The other buttons do not change with the window state.
    for (TitleBarButton kind : {TitleBarButton::minimize, TitleBarButton::close}) {
        EXPECT_EQ(renderCaption(kind, true, 1.25), renderCaption(kind, false, 1.25));
    }
}

TEST(CaptionGlyphTest, CloseDrawsBothDiagonalsOfTheBox) {
    for (qreal ratio : {1.0, 1.25, 2.0}) {
        const QImage image = renderCaption(TitleBarButton::close, false, ratio);
        const auto alphaAt = [&](double x, double y) {
            return image.pixelColor(int(x * ratio), int(y * ratio)).alpha();
        };
        EXPECT_GT(alphaAt(23.5, 20.5), 100) << ratio;  // the crossing
        EXPECT_EQ(alphaAt(23.5, 16.5), 0) << ratio;    // top middle stays empty
        EXPECT_EQ(alphaAt(18.5, 20.5), 0) << ratio;    // left middle stays empty
        // Each diagonal reaches into every corner quarter of the box.
        for (QPointF corner :
             {QPointF(19, 16), QPointF(24, 16), QPointF(19, 21), QPointF(24, 21)}) {
            int strong = 0;
            for (double y = corner.y(); y < corner.y() + 4; y += 0.25) {
                for (double x = corner.x(); x < corner.x() + 4; x += 0.25) {
                    strong += alphaAt(x, y) > 100;
                }
            }
            EXPECT_GT(strong, 8) << ratio << " " << corner.x() << "," << corner.y();
        }
    }
}
