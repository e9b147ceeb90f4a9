// The tool bar of the offscreen editor page: the dimension, advanced dimension, text, leader,
// font size and style buttons are there in their order, switch tools and open their sheets.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <algorithm>
#include <cstdlib>

#include "framework/navigator.h"
#include "shell/seams/app_folders.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/app/tools/hand_sketch/document/sketch_test_shapes.h"
#include "tools/hand_sketch/editor/hand_sketch_screen.h"
#include "tools/hand_sketch/editor/sketch_canvas_view.h"
#include "tools/hand_sketch/editor/sketch_tool_bar.h"

using quillmark::fixedFolder;
using quillmark::HandSketchStore;
namespace framework = quillmark::framework;
using namespace quillmark::sketch;
using framework::findByKey;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;

namespace {

using quillmark::sketch_testing::u;

// Runs a real HandSketchScreen in an offscreen KitWindow over a store in a temporary folder. Tests
// find widgets by their hs- keys, tap them as a user would and read the outcome from the editor
// behind the screen. Sheets open and close over several event loop turns, so a test waits with
// pumpUntil before it looks at one.
struct StylesScreenPage {
    // Declared before the window, because members are built in this order and destroyed in
    // reverse: the store's folder exists before the screen and outlives it.
    quillmark::testing::TemporaryHome home;
    std::unique_ptr<KitWindow> window;
    // Borrowed from the screen when the page is built and not deleted here, so it must not be used
    // once the window has been reset.
    HandSketchState* state = nullptr;

    explicit StylesScreenPage(QSize size = QSize(480, 900)) {
        window = std::make_unique<KitWindow>(size);
        auto* screen = window->place(
            new HandSketchScreen(nullptr, HandSketchStore(fixedFolder(home.path() + "/app"))),
            true);
        state = screen->sketchState();
        pumpTurns();
        // The tool bar tests need an open sketch, so the start page's button is pressed here. The
        // turns pumped before it let the screen build that button first.
        tap(find("hs-start-new"));
    }
    ~StylesScreenPage() {
        // The window goes first, and the turns after it let work queued by its teardown run while
        // the temporary folder is still there.
        window.reset();
        pumpTurns();
    }
    SketchEditor& editor() { return state->editor(); }
    template <class W = QWidget>
    W* find(const QString& key) const {
        return findByKey<W>(window->window.get(), key);
    }
    QWidget* tool(const char* id) const { return find(u("hs-tool-") + u(id)); }
    // A missing button and a button without the property both read as not active, because an unset
    // QVariant converts to false.
    bool active(const char* id) const { return tool(id) && tool(id)->property("active").toBool(); }
    QString sheetTitle() const {
        auto* title = find<QLabel>("hs-sheet-title");
        // A title label that exists but is hidden counts as no title, so a test can use the empty
        // string to mean that no sheet is showing.
        return title && title->isVisible() ? title->text() : QString();
    }
    void click(QPoint at) {
        // The position is in the canvas's own pixels, the same coordinates that the tests pass to
        // screenToWorld when they work out where a tap landed in the drawing.
        QTest::mouseClick(state->canvas(), Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns();
    }
    void closeSheet() {
        tap(find("hs-sheet-close"));
        pumpUntil([&] { return !editor().sheetOpen; });
        pumpTurns();
    }
};

// Takes the order from the button list that describes the bar, not from widget positions; the
// lookups by key in the test check that the widgets themselves exist.
std::vector<std::string> ids(SketchEditor& editor) {
    std::vector<std::string> out;
    for (const auto& b : sketchToolButtons(editor)) out.push_back(b.id);
    return out;
}

}  // namespace

TEST(SketchStylesToolBar, ButtonsStandInTheirPlacesAndOpenTheirSheets) {
    StylesScreenPage page;
    const auto order = ids(page.editor());
    const std::vector<std::string> expected = {
        "select",   "pan",   "plot",    "aids",   "precision", "points", "split",
        "edge",     "curve", "hatch",   "side",   "dimension", "advdim", "autodim",
        "diagonal", "line",  "text",    "leader", "modify",    "check",  "font",
        "style",    "solve", "compare", "marks",  "photo",     "layers"};
    EXPECT_EQ(order, expected);

    // These three ids double as the document's tool names, so one tap must both set the tool and
    // light its button. The font, advdim and style buttons open a sheet instead and are checked
    // one by one below.
    for (const char* tool : {"dimension", "text", "leader"}) {
        ASSERT_NE(page.tool(tool), nullptr) << tool;
        tap(page.tool(tool));
        pumpTurns();
        EXPECT_EQ(page.editor().document.tool, tool);
        EXPECT_TRUE(page.active(tool)) << tool;
    }

    tap(page.tool("font"));
    ASSERT_TRUE(pumpUntil([&] { return page.sheetTitle() == u("লেখার সাইজ"); }));
    page.closeSheet();

    tap(page.tool("advdim"));
    ASSERT_TRUE(pumpUntil([&] { return page.sheetTitle() == u("Advanced Dimension"); }));
    // The menu entry is keyed by its label, Radius, while the tool it sets is the lower case
    // radius.
    tap(page.find(u("hs-menu-Radius")));
    ASSERT_TRUE(pumpUntil([&] { return page.editor().document.tool == "radius"; }));
    pumpTurns();
    // "Dim +" is highlighted while one of its tools is in use.
    EXPECT_TRUE(page.active("advdim"));

    // Style needs a selection; with a plot selected it opens the colour sheet.
    tap(page.tool("style"));
    pumpTurns();
    // Nothing has been selected so far, so an empty title shows that the tap was turned away
    // without a sheet.
    EXPECT_TRUE(page.sheetTitle().isEmpty());
    // The plot is put straight into the document, and as its first plot it has the index 0 that
    // the selection below names.
    page.editor().document.plots.push_back(SketchPlot::make(
        "P", {SketchVertex::make(0, 0), SketchVertex::make(50, 0), SketchVertex::make(0, 50)}));
    page.editor().selection = EditorSelection{"plot", 0, -1};
    tap(page.tool("style"));
    ASSERT_TRUE(pumpUntil([&] { return page.sheetTitle() == u("রং ও রেখা"); }));
    ASSERT_NE(page.find("hs-style-ok"), nullptr);
    page.closeSheet();

    // The dimension sheet's preview strip draws the dimension in its colour.
    page.editor().setTool("dimension");
    // Hands over both end points directly instead of tapping the canvas. They lie 80 apart on one
    // horizontal line, and completing the segment opens the dimension sheet.
    page.editor().completeStyledSegment(SketchPoint{10, 10, {}, {}, {}, {}},
                                        SketchPoint{90, 10, {}, {}, {}, {}});
    ASSERT_TRUE(pumpUntil([&] { return page.sheetTitle() == u("Dimension সেটিংস"); }));
    QWidget* preview = page.find("hs-dim-preview");
    ASSERT_NE(preview, nullptr);
    // The strip has no useful size until the sheet is laid out; grabbing it earlier would give a
    // picture too small to count pixels in.
    ASSERT_TRUE(pumpUntil([&] { return preview->width() > 100; }));
    const QImage strip = preview->grab().toImage();
    int blue = 0;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x) {
            const QColor c = strip.pixelColor(x, y);
            // Blue must lead red by more than 80 and green by more than 40, so white, grey and
            // black, whose channels are equal, do not count. A pixel of (37, 99, 235) does: 235 is
            // above both 117 and 139.
            if (c.blue() > c.red() + 80 && c.blue() > c.green() + 40) ++blue;
        }
    EXPECT_GT(blue, 20);
    page.closeSheet();
    // The dimension is already in the document while its sheet is open, as the canvas test below
    // shows, so closing without saving has to take it out again.
    EXPECT_TRUE(page.editor().document.dims.empty());
}

// Types characters one key press each, as a keyboard with a Bengali layout would.
static void typeKeys(QWidget* field, const QString& text) {
    for (const QChar ch : text) {
        // The character travels as the event's text with no key code, since Bengali letters have
        // no Qt key of their own. Sending the event straight to the field delivers it before the
        // call returns.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(field, &press);
    }
}

// The text field of the text sheet is labelled "Enter দিয়ে নতুন লাইন দিন" as the sheet's other
// fields carry their labels: the label stays over the text once something is typed, not only as
// a hint that the first key hides, and the box has room for four lines.
TEST(SketchStylesToolBar, TheTextFieldKeepsItsLabelAboveFourLinesOfText) {
    StylesScreenPage page;
    tap(page.tool("text"));
    page.click({150, 150});
    ASSERT_TRUE(pumpUntil([&] { return page.sheetTitle() == u("লেখা / Annotation"); }));
    auto* field = page.find<QPlainTextEdit>("hs-text-field");
    ASSERT_NE(field, nullptr);
    // Nothing clicks the field: the sheet itself has to give it the focus when it opens.
    ASSERT_TRUE(pumpUntil([&] { return field->hasFocus(); }));
    typeKeys(field, u("উত্তর সীমানা"));
    pumpTurns(4);
    EXPECT_EQ(field->toPlainText(), u("উত্তর সীমানা"));
    const QString label = u("Enter দিয়ে নতুন লাইন দিন");
    QWidget* box = field->parentWidget();
    ASSERT_NE(box, nullptr);
    const QLabel* shown = nullptr;
    // The search covers nested children of the box and skips hidden labels, so a label that
    // disappears with the first key would leave the pointer null.
    for (const QLabel* l : box->findChildren<QLabel*>())
        if (l->text() == label && l->isVisible()) shown = l;
    ASSERT_NE(shown, nullptr);
    // QRect::bottom() is the last row inside the rectangle, so a label 20 high at the top of the
    // box ends at 19 and a field starting at 20 passes.
    EXPECT_LE(shown->geometry().bottom(), field->geometry().top());
    EXPECT_EQ(field->accessibleName(), label);
    // The viewport is measured rather than the field, because the frame around it holds no text.
    // With a line spacing of 20 it must be at least 80 high.
    EXPECT_GE(field->viewport()->height(), 4 * field->fontMetrics().lineSpacing());
    // Enter still starts a new line.
    QTest::keyClick(field, Qt::Key_Return);
    typeKeys(field, u("পুকুর"));
    EXPECT_EQ(field->toPlainText(), u("উত্তর সীমানা\nপুকুর"));
    // Saves a picture for looking at by eye when the variable names a folder; without it no file
    // is written and the checks are the same.
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        box->window()->grab().save(dir + "/hand-sketch-text-field.png");
}

TEST(SketchStylesToolBar, CanvasTapsOfTheTextLeaderAndDimensionToolsReachTheirSheets) {
    StylesScreenPage page;
    SketchEditor& editor = page.editor();

    tap(page.tool("text"));
    page.click({150, 150});
    ASSERT_TRUE(pumpUntil([&] { return page.sheetTitle() == u("লেখা / Annotation"); }));
    // Worked out with the view as it stands now, so it matches the tap as long as opening the
    // sheet neither pans nor zooms the drawing.
    const Vec2 textAt = editor.screenToWorld(QPointF(150, 150));
    page.find<QPlainTextEdit>("hs-text-field")->setPlainText(u("উত্তর"));
    tap(page.find("hs-text-save"));
    ASSERT_TRUE(pumpUntil([&] { return editor.document.texts.size() == 1; }));
    EXPECT_NEAR(editor.document.texts[0].x, textAt.x, 1e-6);
    EXPECT_NEAR(editor.document.texts[0].y, textAt.y, 1e-6);
    // The leader's sheet below has the same title, so this one must be gone first; otherwise the
    // next title check could be met by the old sheet.
    pumpUntil([&] { return !editor.sheetOpen; });

    tap(page.tool("leader"));
    // The first tap is the spot the leader points at and the second is where the text stands,
    // which is why x is compared with 220 and leader->x with 100.
    page.click({100, 300});
    page.click({220, 360});
    ASSERT_TRUE(pumpUntil([&] { return page.sheetTitle() == u("লেখা / Annotation"); }));
    page.find<QPlainTextEdit>("hs-text-field")->setPlainText(u("পুকুর"));
    tap(page.find("hs-text-save"));
    ASSERT_TRUE(pumpUntil([&] { return editor.document.texts.size() == 2; }));
    ASSERT_TRUE(editor.document.texts[1].leader.has_value());
    EXPECT_NEAR(editor.document.texts[1].leader->x, editor.screenToWorld(QPointF(100, 300)).x,
                1e-6);
    EXPECT_NEAR(editor.document.texts[1].x, editor.screenToWorld(QPointF(220, 360)).x, 1e-6);
    pumpUntil([&] { return !editor.sheetOpen; });

    tap(page.tool("dimension"));
    page.click({100, 500});
    page.click({300, 500});
    ASSERT_TRUE(pumpUntil([&] { return page.sheetTitle() == u("Dimension সেটিংস"); }));
    // The dimension joins the document as soon as the second point is set, before the sheet is
    // saved, unlike a text, which is added on save.
    ASSERT_EQ(editor.document.dims.size(), 1u);
    page.find<QLineEdit>("hs-dim-text")->setText(QStringLiteral("10"));
    tap(page.find("hs-dim-save"));
    ASSERT_TRUE(pumpUntil([&] { return !editor.sheetOpen; }));
    // Still one: saving fills in the dimension that is already there and does not append a second.
    ASSERT_EQ(editor.document.dims.size(), 1u);
    EXPECT_EQ(editor.document.dims[0].kind, "dimension");
    EXPECT_FALSE(editor.document.dims[0].text.empty());
    // With no first point left over, the next tap of the tool starts a new dimension instead of
    // continuing this one.
    EXPECT_FALSE(editor.document.pending.has_value());
}

// The text sheet's four style switches stand side by side and start a new line only when the
// sheet is too narrow for them.
TEST(SketchStylesToolBar, TheTextSheetsSwitchesStandSideBySideAndWrapWhenNarrow) {
    // One sheet with ample room and one on a narrow window. Each width gets its own page, so no
    // layout carries over from the other.
    for (const int width : {1200, 360}) {
        SCOPED_TRACE(width);
        StylesScreenPage page(QSize(width, 900));
        tap(page.tool("text"));
        page.click({150, 150});
        ASSERT_TRUE(pumpUntil([&] { return page.sheetTitle() == u("লেখা / Annotation"); }));
        pumpTurns();
        std::vector<QRect> rows;
        for (const char* label : {"Bold", "Italic", "Underline", "Background"}) {
            auto* row = page.find(u("hs-switch-") + u(label));
            ASSERT_NE(row, nullptr) << label;
            ASSERT_TRUE(row->isVisible()) << label;
            // Positions are mapped to the window, so the switches and their holder can be compared
            // in one coordinate system however deeply they are nested.
            rows.push_back(QRect(row->mapTo(row->window(), QPoint(0, 0)), row->size()));
        }
        QWidget* holder = page.find(u("hs-switch-Bold"))->parentWidget();
        const QRect room(holder->mapTo(holder->window(), QPoint(0, 0)), holder->size());
        for (const QRect& r : rows) EXPECT_TRUE(room.contains(r)) << r.x() << "," << r.y();
        if (const char* dir = std::getenv("QM_SHOT_DIR"))
            page.window->window->grab().save(QString::fromUtf8(dir) +
                                             QStringLiteral("/text-sheet-%1.png").arg(width));
        const bool oneLine = std::all_of(rows.begin(), rows.end(),
                                         [&](const QRect& r) { return r.y() == rows[0].y(); });
        // Starts at minus one gap because four switches have three gaps of 8 between them. Four
        // switches 80 wide give -8 + 4 * 88 = 344, so they fit in 344 and wrap in 343.
        int needed = -8;
        for (const QRect& r : rows) needed += r.width() + 8;
        // Checked in both directions: wrapping although there is room fails just as a line that is
        // too long does. Text widths depend on the fonts at hand, so the result is computed rather
        // than fixed for the narrow window.
        EXPECT_EQ(oneLine, needed <= room.width()) << needed << " of " << room.width();
        if (width == 1200) {
            EXPECT_TRUE(oneLine);
        }
        for (std::size_t i = 1; i < rows.size(); ++i) {
            if (rows[i].y() == rows[i - 1].y()) {
                // Neighbours on one line must not overlap; pairs that a wrap has put on different
                // lines are left out.
                EXPECT_GT(rows[i].x(), rows[i - 1].right());
            }
        }
    }
}

// The photo sheet's note is written with its lines one and a half apart.
TEST(SketchStylesToolBar, ThePhotoSheetsNoteKeepsItsLinesApart) {
    StylesScreenPage page(QSize(420, 900));
    tap(page.tool("photo"));
    ASSERT_TRUE(pumpUntil([&] { return page.sheetTitle() == u("কাগজের নকশার ছবি"); }));
    pumpTurns();
    if (const char* dir = std::getenv("QM_SHOT_DIR")) {
        // The long wait is spent only when a picture is wanted and gives the sheet time to settle
        // before it is grabbed.
        QTest::qWait(2500);
        page.window->window->grab().save(QString::fromUtf8(dir) +
                                         QStringLiteral("/photo-sheet.png"));
    }
    auto* note = page.find<QLabel>("hs-photo-note");
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->isVisible());
    // A yardstick with the same words, font and wrapping but without the note's markup, so a
    // difference in height at equal width comes from the line spacing.
    QLabel plain(QTextDocumentFragment::fromHtml(note->text()).toPlainText());
    plain.setFont(note->font());
    plain.setWordWrap(true);
    const int width = note->width();
    const int lines = plain.heightForWidth(width) / QFontMetrics(note->font()).lineSpacing();
    // The spacing can only be judged on a note that wraps, so a window or text that leaves it on
    // one line stops the test here.
    ASSERT_GE(lines, 2) << "the note takes more than one line at this width";
    // The bar is 1.3 times the plain height, below the nominal 1.5, to leave room for font
    // metrics. A plain height of 40 asks for at least 52; multiplying before dividing keeps the
    // integer rounding under one pixel.
    EXPECT_GE(note->heightForWidth(width), plain.heightForWidth(width) * 13 / 10)
        << note->heightForWidth(width) << " against " << plain.heightForWidth(width);
    // The sheet's body lies on the card's white: the gap under the note is not the window's grey.
    QWidget* card = page.find("hs-sheet");
    ASSERT_NE(card, nullptr);
    const QImage painted = card->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A point 4 pixels below the note's lower edge and halfway along it, expressed in the card's
    // coordinates because the card is what was grabbed.
    const QPoint gap = note->mapTo(card, QPoint(note->width() / 2, note->height() + 4));
    // The grabbed image is in device pixels while widget positions are logical: at a ratio of 2
    // the point (100, 50) is found at (200, 100).
    const qreal ratio = painted.devicePixelRatio();
    EXPECT_EQ(painted.pixelColor(QPoint(qRound(gap.x() * ratio), qRound(gap.y() * ratio))),
              QColor(Qt::white));
}

TEST(SketchSectionHeaders, TitlesOfASheetTakeOneAndAThirdTheirTypeSizePerLine) {
    // The "Drawing unit" title of the aids sheet: 12 px type, letter spacing 0.4, each line 1.3
    // times the type size (15.6), with 6 above and 4 below.
    StylesScreenPage page;
    tap(page.tool("aids"));
    ASSERT_TRUE(pumpUntil([&] { return page.sheetTitle() == u("Drawing Aid ও Snap"); }));
    pumpTurns();
    QLabel* header = nullptr;
    for (QLabel* label : page.window->window->findChildren<QLabel*>())
        if (label->text() == u("Drawing unit") && label->isVisible()) header = label;
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->font().pixelSize(), 12);
    EXPECT_TRUE(header->font().bold());
    // Letter spacing is held in 64ths of a pixel.
    EXPECT_NEAR(header->font().letterSpacing(), 0.4, 1 / 64.0);
    EXPECT_EQ(header->font().letterSpacingType(), QFont::AbsoluteSpacing);
    // 6 + 15.6 + 4 makes 25.6, which takes 26 whole pixels.
    EXPECT_EQ(header->height(), 26);
    // The words are drawn inside the line box, in the header's slate.
    const QImage shot = header->grab().toImage();
    // The bounds start inverted, so a header without any pixel darker than grey 160 leaves bottom
    // at -1 and is caught before the bounds are compared.
    int top = shot.height(), bottom = -1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 160) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, 0);
    EXPECT_GE(top, 6);
    // The line box begins under the 6 pixels of space above and its 15.6 take up to 16 rows, so no
    // ink may lie below row 22.
    EXPECT_LE(bottom, 6 + 16);
}
