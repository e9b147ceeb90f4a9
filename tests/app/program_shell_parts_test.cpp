// The home shell's frame, navigation, tool search and the tool page kit as the program assembles
// them, driven with real mouse events and read from what is painted.
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSize>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <QVariantAnimation>
#include <QWidget>
#include <cstdlib>
#include <optional>
#include <set>
#include <tuple>

#include "framework/keys.h"
#include "tests/app/program_fixture.h"
#include "tests/app/program_glyph.h"
#include "tests/app/program_painted_text.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class ShellPartsTest : public ProgramTest {};

// Gives the window back its size when a case ends.
struct WindowSizeKeeper {
    QSize before = programView()->size();
    ~WindowSizeKeeper() {
        programView()->resize(before);
        pumpTurns(10);
    }
};

// The navigation follows each change of the window's width at once, the first change included:
// the floating dock below 600, the narrow rail from 600, the wide rail from 1024 and from 1440,
// whichever width the window had before.
TEST_F(ShellPartsTest, TheNavigationFollowsEveryChangeOfTheWindowsWidthAtOnce) {
    WindowSizeKeeper keeper;
    ASSERT_NE(waitShown(QStringLiteral("home-header")), nullptr);
    struct Case {
        int width;
        int rail;  // 0: the dock shows instead
    };
    for (const Case& c : {Case{599, 0}, Case{600, 96}, Case{1024, 232}, Case{599, 0},
                          Case{1440, 232}, Case{600, 96}, Case{1280, 232}}) {
        SCOPED_TRACE(c.width);
        programView()->resize(c.width, 800);
        pumpTurns(4);
        QWidget* rail = findKeyed(QStringLiteral("adaptive-rail"));
        ASSERT_NE(rail, nullptr);
        const bool railShown = rail->isVisible() && rail->width() > 0;
        if (c.rail == 0) {
            EXPECT_FALSE(railShown) << rail->width();
            EXPECT_NE(findShown(QStringLiteral("desk-dock")), nullptr);
        } else {
            EXPECT_TRUE(railShown);
            EXPECT_EQ(rail->width(), c.rail);
            EXPECT_EQ(findShown(QStringLiteral("desk-dock")), nullptr);
            QWidget* body = findShown(QStringLiteral("adaptive-body"));
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(body->x(), c.rail);
        }
    }
}

// The largest step between two neighbouring pixels of a row in `rows` of `picture` (in
// logical pixels), from `left` to `right`: the sum of the three channels' differences.
int largestStep(const QImage& picture, int left, int right, int top, int bottom) {
    const qreal ratio = picture.devicePixelRatio();
    int largest = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const QColor a = picture.pixelColor(QPoint(x, y) * ratio);
            const QColor b = picture.pixelColor(QPoint(x + 1, y) * ratio);
            largest =
                std::max(largest, std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                                      std::abs(a.blue() - b.blue()));
        }
    }
    return largest;
}

// The columns of a picture's band (logical pixels) that hold ink: pixels that differ from the
// band's first pixel by more than 90 over the three channels; the width from the first to the
// last such column.
int inkWidth(const QImage& picture, const QRect& band) {
    const qreal ratio = picture.devicePixelRatio();
    const QColor ground = picture.pixelColor(band.topLeft() * ratio);
    int first = -1;
    int last = -1;
    for (int x = band.left() * ratio; x <= band.right() * ratio; ++x) {
        for (int y = band.top() * ratio; y <= band.bottom() * ratio; ++y) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                    std::abs(c.blue() - ground.blue()) >
                90) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? 0 : static_cast<int>(std::lround((last - first + 1) / ratio));
}

// The ink width of `text` drawn in the app's family at `pixels` and `weight`, with `spacing`
// between letters. A fraction of a pixel is kept: the text is laid out at 100 pixels and scaled
// (the font engine rounds a font's own size to whole pixels).
int referenceInkWidth(const QString& text, double pixels, QFont::Weight weight, double spacing) {
    QImage picture(640, 60, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(100);
    font.setWeight(weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing * 100 / pixels);
    painter.translate(20, 40);
    painter.scale(pixels / 100, pixels / 100);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(0, 0), text);
    painter.end();
    return inkWidth(picture, QRect(0, 0, 640, 60));
}

// The home greeting's letters stand 0.1 apart (at the whole-pixel size its label takes).
TEST_F(ShellPartsTest, TheGreetingsLettersStandATenthOfAPixelApart) {
    auto* greeting = qobject_cast<QLabel*>(waitShown(QStringLiteral("home-greeting")));
    ASSERT_NE(greeting, nullptr);
    ASSERT_TRUE(waitRested(greeting));
    pumpTurns(4);
    const QImage shown = greeting->grab().toImage();
    const int painted = inkWidth(shown, QRect(QPoint(0, 0), greeting->size()));
    const int spaced = referenceInkWidth(greeting->text(), 13, QFont::DemiBold, 0.1);
    const int plain = referenceInkWidth(greeting->text(), 13, QFont::DemiBold, 0);
    ASSERT_GE(spaced - plain, 3) << greeting->text().toStdString();
    EXPECT_LE(std::abs(painted - spaced), 1) << painted << " " << spaced << " " << plain;
}

// The floating dock of a compact window at full motion shows what lies under it blurred, not
// sharp, through its surface, and casts a shadow on the page below it.
TEST_F(ShellPartsTest, TheFloatingDockBlursWhatLiesUnderItAndCastsAShadow) {
    WindowSizeKeeper keeper;
    programView()->resize(480, 800);
    QWidget* dock = waitShown(QStringLiteral("desk-dock"));
    ASSERT_NE(dock, nullptr);
    auto* page = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("home-workspace")));
    ASSERT_NE(page, nullptr);
    QWidget* body = waitShown(QStringLiteral("adaptive-body"));
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(waitRested(dock));
    const QRect inView(dock->mapTo(programView(), QPoint(0, 0)), dock->size());
    const QPoint bodyAt = body->mapTo(programView(), QPoint(0, 0));
    // The band above the dock's items, clear of its rounded ends.
    const int left = inView.left() + 30;
    const int right = inView.right() - 30;
    const int top = inView.top() + 2;
    const int bottom = inView.top() + 8;
    // Scrolled to where the page has sharp detail under that band.
    QImage behind;
    bool found = false;
    for (int offset = 0; offset <= page->verticalScrollBar()->maximum() && !found; offset += 30) {
        page->verticalScrollBar()->setValue(offset);
        pumpTurns(4);
        ASSERT_TRUE(waitRested(page));
        behind = body->grab().toImage();
        found = largestStep(behind, left - bodyAt.x(), right - bodyAt.x(), top - bodyAt.y(),
                            bottom - bodyAt.y()) > 120;
    }
    ASSERT_TRUE(found) << "no detail under the dock";
    pumpTurns(4);
    const QImage shown = programView()->grab().toImage();
    shoot(QStringLiteral("dock-over-detail"));
    EXPECT_LE(largestStep(shown, left, right, top, bottom), 6);
    // Below the dock (10 pixels above the window's edge) the page is darker than without it.
    const qreal ratio = shown.devicePixelRatio();
    double darker = 0;
    int count = 0;
    for (int y = inView.bottom() + 2; y <= inView.bottom() + 6; ++y) {
        for (int x = inView.center().x() - 60; x <= inView.center().x() + 60; ++x) {
            darker += behind.pixelColor((QPoint(x, y) - bodyAt) * behind.devicePixelRatio())
                          .lightnessF() -
                      shown.pixelColor(QPoint(x, y) * ratio).lightnessF();
            ++count;
        }
    }
    EXPECT_GT(darker / count, 0.02);
    page->verticalScrollBar()->setValue(0);
}

// The selected filter chip of the tools page casts a shadow tinted with the theme's primary
// colour: the gap after it is darker than the gap after a chip that is not selected.
TEST_F(ShellPartsTest, TheSelectedFilterChipCastsAPrimaryTintedShadow) {
    WindowSizeKeeper keeper;
    programView()->resize(480, 800);
    click(waitShown(QStringLiteral("dock-tools")));
    QWidget* all = waitShown(QStringLiteral("tools-chip-all"));
    ASSERT_NE(all, nullptr);
    QWidget* next = nullptr;
    for (QWidget* w : all->parentWidget()->findChildren<QWidget*>()) {
        if (w != all && w->isVisible() &&
            w->objectName().startsWith(QStringLiteral("tools-chip-")) && w->x() > all->x() &&
            (!next || w->x() < next->x())) {
            next = w;
        }
    }
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(waitRested(all));
    pumpTurns(20);
    const QImage shown = programView()->grab().toImage();
    shoot(QStringLiteral("tools-chips"));
    const qreal ratio = shown.devicePixelRatio();
    // The mean lightness of the 8-pixel gap after `chip`, over its middle rows.
    const auto gap = [&](QWidget* chip) {
        const QPoint at = chip->mapTo(programView(), QPoint(chip->width(), chip->height() / 2));
        double sum = 0;
        int count = 0;
        for (int x = at.x() + 1; x <= at.x() + 6; ++x) {
            for (int y = at.y() - 4; y <= at.y() + 4; ++y) {
                sum += shown.pixelColor(QPoint(x, y) * ratio).lightnessF();
                ++count;
            }
        }
        return sum / count;
    };
    EXPECT_GT(gap(next) - gap(all), 0.02) << gap(next) << " " << gap(all);
    // The shadow is tinted: in the gap after the selected chip green leads red.
    const QPoint at = all->mapTo(programView(), QPoint(all->width() + 2, all->height() / 2 + 3));
    const QColor tinted = shown.pixelColor(at * ratio);
    EXPECT_GT(tinted.green() - tinted.red(), 3) << tinted.name().toStdString();
}

// The dock's labels are drawn at 10.5 pixels with 0.1 between letters, not at the nearest
// whole size: the labels of the sections not shown are as wide together as at that size.
TEST_F(ShellPartsTest, TheDocksLabelsTakeTheirFractionalSize) {
    WindowSizeKeeper keeper;
    programView()->resize(480, 800);
    QWidget* dock = waitShown(QStringLiteral("desk-dock"));
    ASSERT_NE(dock, nullptr);
    ASSERT_TRUE(waitRested(dock));
    pumpTurns(10);
    const QImage shown = programView()->grab().toImage();
    int painted = 0;
    int exact = 0;
    int whole = 0;
    for (const auto& [key, label] : {std::pair{"dock-home", "হোম"},
                                     {"dock-tools", "টুলস"},
                                     {"dock-search", "খুঁজুন"},
                                     {"dock-tabs", "ট্যাব"},
                                     {"dock-services", "কাজ দিন"},
                                     {"dock-profile", "প্রোফাইল"}}) {
        auto* item = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(item, nullptr) << key;
        // The section shown is written bolder; it is left out.
        if (item->isChecked()) continue;
        const QPoint at = item->mapTo(programView(), QPoint(0, 0));
        // Under the glyph's pill (6 + 30 from the item's top, and 3 pixels more).
        painted += inkWidth(shown, QRect(at.x() + 3, at.y() + 39, item->width() - 6, 15));
        exact += referenceInkWidth(QString::fromUtf8(label), 10.5, QFont::Medium, 0.1);
        whole += referenceInkWidth(QString::fromUtf8(label), 11, QFont::Medium, 0);
    }
    ASSERT_GE(std::abs(exact - whole), 2);
    EXPECT_LE(std::abs(painted - exact), 1) << painted << " " << exact << " " << whole;
}

// The mean x of the pixels of a picture that `wanted` picks, or -1 when none.
template <typename Pick>
double meanXOf(const QImage& picture, Pick wanted) {
    double sum = 0;
    int hits = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (wanted(picture.pixelColor(x, y))) {
                sum += x;
                ++hits;
            }
        }
    }
    return hits ? sum / hits : -1;
}

bool near(const QColor& a, const QColor& b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           tolerance;
}

// The running-tools panel's choice of running several tools is a switch: a dark green track
// wider than high with its white thumb at the right while on, and a pale track with the thumb
// at the left once a click has turned it off (with no tool running nothing is asked).
TEST_F(ShellPartsTest, TheLiveToolsChoiceIsASwitchWhoseThumbFollowsItsState) {
    click(waitShown(QStringLiteral("dock-tabs")));
    QWidget* dialog = waitShown(QStringLiteral("tabs-panel"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitRested(dialog));
    auto* live = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("tabs-live-switch")));
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(live->isChecked());
    shoot(QStringLiteral("tabs-panel-switch"));
    EXPECT_GE(live->width(), live->height() * 3 / 2);
    const QColor green(0x10, 0x3D, 0x32);
    const auto thumbX = [&] {
        const QImage picture = live->grab().toImage();
        return meanXOf(picture,
                       [](const QColor& c) { return c.alpha() > 200 && near(c, Qt::white, 12); }) /
               picture.devicePixelRatio();
    };
    const auto greenShare = [&] {
        const QImage picture = live->grab().toImage();
        int hits = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (near(picture.pixelColor(x, y), green)) ++hits;
            }
        }
        return double(hits) / (picture.width() * picture.height());
    };
    EXPECT_GT(greenShare(), 0.3);
    EXPECT_GT(thumbX(), live->width() / 2.0);
    click(live);
    ASSERT_TRUE(pumpUntil([&] { return !live->isChecked(); }));
    pumpTurns(4);
    EXPECT_LT(greenShare(), 0.05);
    click(live);
    ASSERT_TRUE(pumpUntil([&] { return live->isChecked(); }));
    pumpTurns(4);
    EXPECT_GT(thumbX(), live->width() / 2.0);
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("tabs-panel")));
}

// The tool search opens, on a window wide enough, as a dialog 840 wide (32 from the window's
// edges where it is narrower) and as high as its limit, its grid as many square tiles across as
// the window's width gives, each tile with room for its title, subtitle and "খুলুন" apart.
TEST_F(ShellPartsTest, TheSearchDialogTakesItsWholeWidthAndItsTilesTheirWholeSquare) {
    WindowSizeKeeper keeper;
    struct Case {
        int width;
        int dialogWidth;
        int columns;
    };
    for (const Case& c :
         {Case{1280, 840, 4}, Case{1000, 840, 4}, Case{800, 736, 3}, Case{640, 576, 2}}) {
        SCOPED_TRACE(c.width);
        programView()->resize(c.width, 800);
        pumpTurns(4);
        click(waitShown(QStringLiteral("dock-search")));
        QWidget* dialog = waitShown(QStringLiteral("search-panel"));
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(waitRested(dialog));
        if (c.width == 1280) shoot(QStringLiteral("search-dialog"));
        EXPECT_EQ(dialog->width(), c.dialogWidth);
        {
            // The tiles lie on the dialog's own surface: beside the grid, the colour of the
            // dialog's head; the foot keeps its rounded corners (the page behind shows there).
            QWidget* top = programView()->window();
            const QImage seen = top->grab().toImage();
            const double r = top->devicePixelRatioF();
            const auto at = [&](QPoint p) { return seen.pixelColor(dialog->mapTo(top, p) * r); };
            QWidget* results = findShown(QStringLiteral("tool-search-results"));
            ASSERT_NE(results, nullptr);
            const QPoint besideGrid = results->mapTo(dialog, QPoint(8, results->height() / 2));
            EXPECT_EQ(at(besideGrid).name(), at(QPoint(dialog->width() / 2, 6)).name());
            EXPECT_NE(at(QPoint(2, dialog->height() - 2)).name(),
                      at(QPoint(dialog->width() / 2, 6)).name());
        }
        // 0.85 of the window's height, within 360..760, where the window leaves room for it.
        QWidget* panel = findShown(QStringLiteral("tool-search-panel"));
        ASSERT_NE(panel, nullptr);
        const int room = dialog->parentWidget()->height() - 64;
        EXPECT_EQ(dialog->height(), std::min(680, room));
        QWidget* grid = findShown(QStringLiteral("tool-search-grid"));
        ASSERT_NE(grid, nullptr);
        std::set<int> lefts;
        for (QWidget* tile : grid->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!tile->isVisible() || !tile->objectName().startsWith("search-tool-")) continue;
            lefts.insert(tile->x());
            EXPECT_EQ(tile->width(), tile->height());
            QWidget* title = nullptr;
            QWidget* open = nullptr;
            for (QWidget* w : tile->findChildren<QWidget*>()) {
                if (w->objectName() == QStringLiteral("tool-tile-title")) title = w;
                if (w->objectName() == QStringLiteral("tool-tile-open")) open = w;
            }
            if (!title || !open) continue;
            const int titleBottom = title->mapTo(tile, QPoint(0, title->height())).y();
            const int openTop = open->mapTo(tile, QPoint(0, 0)).y();
            EXPECT_GE(openTop - titleBottom, 15) << tile->objectName().toStdString();
        }
        EXPECT_EQ(static_cast<int>(lefts.size()), c.columns);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog,
                        Qt::Key_Escape);
        ASSERT_TRUE(waitGone(QStringLiteral("search-panel")));
    }
}

// The entries of the menu that a right click opens in a text field, as the menu shows them (the
// label before the shortcut beside it), with the menu closed again.
QStringList editMenuEntries(QLineEdit* line, const QString& shot) {
    if (!line) return {};
    QContextMenuEvent request(QContextMenuEvent::Mouse, line->rect().center(),
                              line->mapToGlobal(line->rect().center()));
    QApplication::sendEvent(line, &request);
    QMenu* menu = nullptr;
    pumpUntil([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr && menu->isVisible();
    });
    if (!menu) return {};
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (!dir.isEmpty()) menu->grab().save(dir + "/" + shot + ".png");
    QStringList entries;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) entries << action->text().section(QLatin1Char('\t'), 0, 0);
    }
    menu->close();
    pumpTurns(4);
    // The program's window takes the keyboard back, as it does on a desktop once a menu closes
    // (the offscreen platform leaves no window active).
    QWidget* window = programView()->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) ADD_FAILURE() << "the window stays inactive";
    return entries;
}

// A text field's own menu names its cut, copy, paste and select-all entries in Bengali, in the
// tool search's one-line field and in a calculator's number field alike; the entries the
// program gives no label of its own keep the toolkit's.
TEST_F(ShellPartsTest, ATextFieldsMenuNamesItsEditEntriesInBengali) {
    const QStringList bengali = {QStringLiteral("কাট"), QStringLiteral("কপি"),
                                 QStringLiteral("পেস্ট"), QStringLiteral("সব সিলেক্ট")};
    const QStringList toolkit = {QStringLiteral("Cu&t"), QStringLiteral("&Copy"),
                                 QStringLiteral("&Paste"), QStringLiteral("Select All")};
    const auto lineIn = [](QWidget* holder) -> QLineEdit* {
        if (auto* line = qobject_cast<QLineEdit*>(holder)) return line;
        for (QLineEdit* line : holder ? holder->findChildren<QLineEdit*>() : QList<QLineEdit*>()) {
            if (line->isVisible()) return line;
        }
        return nullptr;
    };

    click(waitShown(QStringLiteral("dock-search")));
    QLineEdit* search = lineIn(waitShown(QStringLiteral("tool-search-field")));
    ASSERT_NE(search, nullptr) << shownKeys();
    const QStringList searchEntries = editMenuEntries(search, QStringLiteral("search-field-menu"));
    ASSERT_FALSE(searchEntries.isEmpty()) << "no menu opened";
    for (const QString& label : bengali)
        EXPECT_TRUE(searchEntries.contains(label)) << label.toStdString();
    for (const QString& label : toolkit)
        EXPECT_FALSE(searchEntries.contains(label)) << label.toStdString();
    EXPECT_TRUE(searchEntries.contains(QStringLiteral("&Undo")));
    QTest::keyClick(search, Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("search-panel")));

    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hissa-calculator")));
    QLineEdit* number = lineIn(waitShown(QStringLiteral("hissa-share-row")));
    ASSERT_NE(number, nullptr) << shownKeys();
    const QStringList numberEntries = editMenuEntries(number, QStringLiteral("number-field-menu"));
    ASSERT_FALSE(numberEntries.isEmpty()) << "no menu opened";
    for (const QString& label : bengali)
        EXPECT_TRUE(numberEntries.contains(label)) << label.toStdString();
    for (const QString& label : toolkit)
        EXPECT_FALSE(numberEntries.contains(label)) << label.toStdString();
    closeEveryTool();
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
}

// How many pixels of a widget's picture lie near a colour.
int pixelsNear(QWidget* widget, const QColor& colour, int tolerance = 24) {
    const QImage picture = widget->grab().toImage();
    int hits = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.alpha() > 200 && near(c, colour, tolerance)) ++hits;
        }
    }
    return hits;
}

// The advanced measuring editor's start page as its kit draws it: the header's buttons are the
// standard 40-pixel squares, each section's gold accent bar stands 4 wide and 16 high, and the
// saved-projects list leads with its icon tile. A second project opened from the header's
// new-tab action shows the project tabs: 12-pixel labels and the new-tab button outlined in the
// bar's line colour.
TEST_F(ShellPartsTest, ThePrimerStartPageAndItsProjectTabsStandAsTheKitDrawsThem) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
    QWidget* back = waitShown(QStringLiteral("tool-header-back"));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(waitShown(QStringLiteral("start-section-title")), nullptr);
    EXPECT_EQ(back->size(), QSize(40, 40));
    for (const char* key :
         {"tool-header-minimize", "tool-header-more", "tool-guide-button", "tool-header-new-tab"}) {
        QWidget* button = waitShown(QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_EQ(button->size(), QSize(40, 40)) << key;
    }
    // The new-tab action is drawn as the others: a white square outlined in #E0E3DE.
    QWidget* newTab = findShown(QStringLiteral("tool-header-new-tab"));
    EXPECT_GT(pixelsNear(newTab, QColor(0xE0, 0xE3, 0xDE), 12), 60);
    int bars = 0;
    for (QWidget* bar :
         programView()->findChildren<QWidget*>(QStringLiteral("start-section-bar"))) {
        if (!bar->isVisible()) continue;
        ++bars;
        EXPECT_EQ(bar->size(), QSize(4, 16));
    }
    EXPECT_GE(bars, 2);
    QWidget* tile = waitShown(QStringLiteral("saved-projects-icon"));
    ASSERT_NE(tile, nullptr);
    EXPECT_GT(pixelsNear(tile, QColor(0xE4, 0xF0, 0xEA), 8), 200);
    EXPECT_GT(pixelsNear(tile, QColor(0x10, 0x3D, 0x32), 60), 10);
    // The map quality choice shows its options' icons, never their names as text, and their
    // labels whole where they fit.
    // (The thin strokes of "speed" keep less of their antialiased ink at 16 pixels.)
    for (const auto& [key, glyph, least] : {std::tuple{"map-quality-full", "hd", 0.6},
                                            std::tuple{"map-quality-fast", "speed", 0.4}}) {
        QWidget* option = waitShown(QString::fromLatin1(key));
        ASSERT_NE(option, nullptr) << key;
        bool label = false;
        for (const PaintedText& run : paintedTexts(option)) {
            if (run.text == option->accessibleName()) label = true;
        }
        EXPECT_TRUE(label) << key;
        const QRect iconSide(0, 0, option->width() / 2, option->height());
        EXPECT_GT(materialGlyphBestMatch(option, QPoint(12, option->height() / 2),
                                         QString::fromLatin1(glyph), 16, iconSide),
                  least)
            << key;
    }
    EXPECT_GT(materialGlyphMatch(newTab, QPoint(4, 20), QStringLiteral("add_to_photos"), 20), 0.6);
    shoot(QStringLiteral("primer-start"));

    click(newTab);
    QWidget* strip = waitShown(QStringLiteral("tool-project-tabs"));
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(waitShown(QStringLiteral("tool-project-tab-1")), nullptr);
    pumpTurns(10);
    shoot(QStringLiteral("primer-project-tabs"));
    for (const char* key : {"tool-project-tab-label-0", "tool-project-tab-label-1"}) {
        auto* label = qobject_cast<QLabel*>(findShown(QString::fromLatin1(key)));
        ASSERT_NE(label, nullptr) << key;
        EXPECT_EQ(label->font().pixelSize(), 12) << key;
    }
    QWidget* add = findShown(QStringLiteral("tool-project-tab-new"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->width(), 34);
    EXPECT_GT(pixelsNear(add, QColor(0xE0, 0xE3, 0xDE), 12), 40);
    closeEveryToolDiscardingWork();
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
}

// A start card as the kit lays it out and presses it: the icon box stands 12 from the card's left,
// the arrow circle 12 from its right; a press lays a light highlight over the whole card at once
// and a splash that spreads from the press point to the far side, and the ink fades once released.
// The hand sketch tool's start page stands under the shared tool header as every tool's does:
// its back button, the tool's minimise button and guide, and its one action, the help button,
// a 40-pixel square like the others, which opens the how-to sheet.
TEST_F(ShellPartsTest, TheHandSketchStartPageHasTheSharedToolHeader) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
    ASSERT_NE(waitShown(QStringLiteral("hs-start-new")), nullptr);
    QWidget* back = waitShown(QStringLiteral("tool-header-back"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->size(), QSize(40, 40));
    EXPECT_EQ(back->toolTip(), QStringLiteral("ফিরে যান"));
    for (const char* key : {"tool-header-minimize", "tool-guide-button", "hs-start-help"}) {
        QWidget* button = waitShown(QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_EQ(button->size(), QSize(40, 40)) << key;
    }
    QWidget* help = findShown(QStringLiteral("hs-start-help"));
    EXPECT_EQ(help->toolTip(), QStringLiteral("সাহায্য"));
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        findShown(QStringLiteral("hs-start-page"))
            ->grab()
            .save(dir + QStringLiteral("/hand-sketch-start.png"));
    click(help);
    ASSERT_NE(waitShown(QStringLiteral("how-to-step-6")), nullptr);
    click(waitShown(QStringLiteral("how-to-ok")));
    closeEveryToolDiscardingWork();
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
}

TEST_F(ShellPartsTest, AStartCardKeepsItsMarginsAndRipplesUnderAPress) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
    QWidget* card = waitShown(QStringLiteral("measure-start-dxf"));
    ASSERT_NE(card, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(card));
    pumpTurns(10);
    QLabel* iconBox = nullptr;
    QLabel* arrow = nullptr;
    for (QLabel* label : card->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->size() == QSize(48, 48)) iconBox = label;
        if (label->size() == QSize(28, 28)) arrow = label;
    }
    ASSERT_NE(iconBox, nullptr);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(iconBox->x(), 12);
    EXPECT_EQ(card->width() - (arrow->x() + arrow->width()), 12);
    // Cards flow in rows, each as tall as its own content: beside the card with a badge over
    // its title, the one without stands from the same top and ends sooner.
    QWidget* badged = findShown(QStringLiteral("measure-start-survey"));
    ASSERT_NE(badged, nullptr);
    ASSERT_NE(findShown(QStringLiteral("start-action-badge")), nullptr);
    EXPECT_EQ(badged->y(), card->y());
    EXPECT_LT(card->height(), badged->height());

    const double ratio = card->devicePixelRatioF();
    const QPoint press(16, card->height() - 5);
    const QPoint far(card->width() - 30, card->height() - 4);
    const auto redAt = [&](QPoint at) {
        return card->grab().toImage().pixelColor(at * ratio).red();
    };
    const int rest = redAt(far);
    QTest::mousePress(card, Qt::LeftButton, Qt::NoModifier, press);
    // At once: only the light highlight reaches the far side.
    const int first = rest - redAt(far);
    EXPECT_GT(first, 4);
    EXPECT_LT(first, 18);
    // Held: the splash has spread over it.
    QTest::qWait(600);
    pumpTurns(4);
    const int held = rest - redAt(far);
    EXPECT_GT(held, first + 8) << first << " then " << held;
    // Released off the card (no tap): the ink fades away.
    QTest::mouseMove(card, QPoint(-40, -40));
    QTest::mouseRelease(card, Qt::LeftButton, Qt::NoModifier, QPoint(-40, -40));
    EXPECT_TRUE(pumpUntil([&] { return std::abs(redAt(far) - rest) <= 1; }, 3000));
    closeEveryToolDiscardingWork();
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
}

// The tools tab on a wide window: the side pane's last category tile is followed by 6 and then 12
// before the update card; a query that matches nothing shows the empty state centred in the grid
// pane, and its "ফিল্টার মুছুন" brings every group back.
TEST_F(ShellPartsTest, TheToolsTabsSidePaneGapsAndCentredEmptyState) {
    click(waitShown(QStringLiteral("dock-tools")));
    QWidget* screen = waitShown(QStringLiteral("all-tools-screen"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitRested(screen));
    QWidget* pane = waitShown(QStringLiteral("tools-category-pane"));
    ASSERT_NE(pane, nullptr) << "not the wide layout";
    QWidget* last = nullptr;
    for (QWidget* w : pane->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->objectName().startsWith(QStringLiteral("tools-category-")) ||
            w == pane) {
            continue;
        }
        if (!last || w->mapTo(pane, QPoint()).y() > last->mapTo(pane, QPoint()).y()) last = w;
    }
    ASSERT_NE(last, nullptr);
    QWidget* card = findShown(QStringLiteral("update-check-card"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->mapTo(pane, QPoint()).y() - (last->mapTo(pane, QPoint()).y() + last->height()),
              18);

    auto* field = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("tools-search-field")));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("zzqx"));
    QWidget* empty = waitShown(QStringLiteral("tools-empty"));
    ASSERT_NE(empty, nullptr);
    pumpTurns(10);
    shoot(QStringLiteral("tools-empty-state"));
    auto* grid = qobject_cast<QScrollArea*>(findShown(QStringLiteral("tools-grid-pane")));
    ASSERT_NE(grid, nullptr);
    const int middle = empty->mapTo(grid->viewport(), empty->rect().center()).y();
    // The view less its gaps of 16 above and 32 below.
    const int rest = 16 + (grid->viewport()->height() - 16 - 32) / 2;
    EXPECT_LE(std::abs(middle - rest), 4) << middle << " vs " << rest;
    click(findShown(QStringLiteral("tools-clear-filters")));
    EXPECT_TRUE(waitGone(QStringLiteral("tools-empty")));
    EXPECT_TRUE(field->text().isEmpty());
    click(waitShown(QStringLiteral("dock-home")));
}

// Typing in the search narrows the tiles, and each redraw starts them at the top of the results
// (12 below their top edge): on the page of a compact window and in the dialog, for a query
// typed letter by letter with spaces around it, which finds the PDF tools in any letter case.
TEST_F(ShellPartsTest, SearchResultsStayAtTheTopAsTheQueryIsTyped) {
    WindowSizeKeeper keeper;
    for (const int width : {500, 1280}) {
        SCOPED_TRACE(width);
        programView()->resize(width, 800);
        pumpTurns(10);
        click(waitShown(QStringLiteral("dock-search")));
        QWidget* panel = waitShown(QStringLiteral("tool-search-panel"));
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(waitRested(panel));
        auto* field = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("tool-search-field")));
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, QStringLiteral("  PDF "));
        pumpTurns(10);
        auto* results =
            qobject_cast<QScrollArea*>(findShown(QStringLiteral("tool-search-results")));
        ASSERT_NE(results, nullptr);
        QWidget* grid = findShown(QStringLiteral("tool-search-grid"));
        ASSERT_NE(grid, nullptr);
        int tiles = 0;
        int top = -1;
        for (QWidget* tile : grid->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!tile->isVisible()) continue;
            ++tiles;
            const int y = tile->mapTo(results->widget(), QPoint()).y();
            top = top < 0 ? y : std::min(top, y);
        }
        ASSERT_GT(tiles, 0);
        EXPECT_EQ(top, 12);
        auto* count = qobject_cast<QLabel*>(findShown(QStringLiteral("tool-search-count")));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->text(), QString::number(tiles) + QStringLiteral("টি পাওয়া গেছে"));
        if (width == 500) shoot(QStringLiteral("search-page-typed"));
        QTest::keyClick(field, Qt::Key_Escape);
        if (!waitGone(QStringLiteral("tool-search-panel"), 2000)) {
            QTest::keyClick(
                QApplication::focusWidget() ? QApplication::focusWidget() : programView(),
                Qt::Key_Escape);
        }
        ASSERT_TRUE(waitGone(QStringLiteral("tool-search-panel")));
    }
}

// The help card's text lies on the card's own surface: beside it, the colour of the card's head.
TEST_F(ShellPartsTest, TheHelpCardLiesOnItsOwnSurface) {
    click(waitShown(QStringLiteral("home-how-to")));
    QWidget* card = waitShown(QStringLiteral("help-card"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitRested(card));
    pumpTurns(10);
    shoot(QStringLiteral("help-card"));
    QWidget* dialog = waitShown(QStringLiteral("adaptive-sheet-dialog"));
    ASSERT_NE(dialog, nullptr);
    QWidget* text = findShown(QStringLiteral("help-card-text"));
    ASSERT_NE(text, nullptr);
    QWidget* top = programView()->window();
    const QImage seen = top->grab().toImage();
    const double r = top->devicePixelRatioF();
    const auto at = [&](QWidget* w, QPoint p) { return seen.pixelColor(w->mapTo(top, p) * r); };
    // In the card's left margin of 24, beside the text; and the dialog's inner margin above it.
    EXPECT_EQ(at(card, QPoint(10, text->mapTo(card, QPoint(0, text->height() / 2)).y())).name(),
              at(dialog, QPoint(dialog->width() / 2, 6)).name());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : programView(),
                    Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("help-card")));
}

// The widget keyed `key` that lies on top where it stands (the projects of a tool each hold a
// strip; the one of the project in front is the one seen).
QWidget* topmostKeyed(const QString& key) {
    for (QWidget* w : programView()->findChildren<QWidget*>(key)) {
        if (!w->isVisible()) continue;
        QWidget* under = QApplication::widgetAt(w->mapToGlobal(w->rect().center()));
        if (under && (under == w || w->isAncestorOf(under))) return w;
    }
    return nullptr;
}

// A project tab that is not selected ripples under a press and switches on release; the selected
// one shows no ink. The close mark of a tab shows no hover text.
TEST_F(ShellPartsTest, AProjectTabRipplesUnderAPressUnlessItIsSelected) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
    QWidget* newTab = waitShown(QStringLiteral("tool-header-new-tab"));
    ASSERT_NE(newTab, nullptr);
    ASSERT_TRUE(waitRested(newTab));
    click(newTab);
    ASSERT_NE(waitShown(QStringLiteral("tool-project-tab-1")), nullptr);
    pumpTurns(10);
    {
        // The action takes a header action's room: the next action stands 6 to its right, and
        // the count badge reaches 3 past the button's top-right corner, over that gap.
        // Each project's header shows them; those of one header are read together.
        QWidget* button = findShown(QStringLiteral("tool-header-new-tab"));
        ASSERT_NE(button, nullptr);
        QWidget* badge = nullptr;
        QWidget* style = nullptr;
        for (QWidget* up = button->parentWidget(); up && !(badge && style);
             up = up->parentWidget()) {
            badge = up->findChild<QWidget*>(QStringLiteral("tool-header-new-tab-badge"));
            style = up->findChild<QWidget*>(QStringLiteral("measure-app-style"));
        }
        ASSERT_NE(badge, nullptr);
        ASSERT_NE(style, nullptr);
        ASSERT_TRUE(badge->isVisible());
        const QPoint corner = button->mapToGlobal(QPoint(button->width(), 0));
        const QPoint badgeCorner = badge->mapToGlobal(QPoint(badge->width(), 0));
        EXPECT_EQ(badgeCorner, corner + QPoint(3, -3));
        EXPECT_EQ(style->mapToGlobal(QPoint()).x() - corner.x(), 6);
    }
    for (const char* key : {"tool-project-tab-close-0", "tool-project-tab-close-1"}) {
        QWidget* close = findShown(QString::fromLatin1(key));
        ASSERT_NE(close, nullptr) << key;
        EXPECT_TRUE(close->toolTip().isEmpty()) << key;
    }
    struct Case {
        const char* key;
        bool ripples;
    };
    for (const Case& c : {Case{"tool-project-tab-1", false}, Case{"tool-project-tab-0", true}}) {
        SCOPED_TRACE(c.key);
        QWidget* tab = topmostKeyed(QString::fromLatin1(c.key));
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(waitRested(tab));
        // In the left margin, clear of the label.
        const QPoint at(5, tab->height() / 2);
        const QImage before = tab->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QTest::mousePress(tab, Qt::LeftButton, Qt::NoModifier, at);
        bool inked = false;
        for (int i = 0; i < 12 && !inked; ++i) {
            pumpTurns(2);
            QTest::qWait(10);
            const QImage pressed = tab->grab().toImage().convertToFormat(QImage::Format_RGB32);
            inked = pressed.pixel(at * tab->devicePixelRatioF()) !=
                    before.pixel(at * tab->devicePixelRatioF());
        }
        EXPECT_EQ(inked, c.ripples);
        QTest::mouseRelease(tab, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(10);
    }
    // The released press on the other tab brought its project to front: its label is bold.
    EXPECT_TRUE(pumpUntil([] {
        auto* label =
            qobject_cast<QLabel*>(topmostKeyed(QStringLiteral("tool-project-tab-label-0")));
        return label && label->font().weight() == QFont::ExtraBold;
    }));
    closeEveryToolDiscardingWork();
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
}

// In the tools tab each catalogue card shows its subtitle under the title wherever the card has
// room for it: every card whose title takes one line shows it, whole inside the card and clear
// of the title above and of "খুলুন" below.
TEST_F(ShellPartsTest, CatalogueCardsShowTheirSubtitleUnderAOneLineTitle) {
    click(waitShown(QStringLiteral("dock-tools")));
    QWidget* screen = waitShown(QStringLiteral("all-tools-screen"));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(waitShown(QStringLiteral("catalogue-card-title")), nullptr);
    ASSERT_TRUE(waitRested(screen));
    int shown = 0;
    int oneLine = 0;
    for (QWidget* title : screen->findChildren<QWidget*>(QStringLiteral("catalogue-card-title"))) {
        if (!title->isVisible()) continue;
        QWidget* card = title->parentWidget();
        SCOPED_TRACE(card->toolTip().toStdString());
        QWidget* subtitle = nullptr;
        QWidget* open = nullptr;
        for (QWidget* w : card->findChildren<QWidget*>()) {
            if (w->objectName() == QStringLiteral("catalogue-card-subtitle")) subtitle = w;
            if (w->objectName() == QStringLiteral("catalogue-card-open")) open = w;
        }
        ASSERT_NE(subtitle, nullptr);
        const int line = title->minimumSizeHint().height();
        const bool single = title->heightForWidth(title->width()) <= line + 1;
        if (single) {
            ++oneLine;
            EXPECT_TRUE(subtitle->isVisible());
        }
        if (!subtitle->isVisible()) continue;
        ++shown;
        const QRect box(subtitle->mapTo(card, QPoint(0, 0)), subtitle->size());
        EXPECT_TRUE(card->rect().contains(box));
        const int titleBottom = title->mapTo(card, QPoint(0, title->height())).y();
        EXPECT_GE(box.top(), titleBottom);
        if (open) {
            EXPECT_LE(box.bottom(), open->mapTo(card, QPoint(0, 0)).y());
        }
    }
    EXPECT_GE(oneLine, 4);
    EXPECT_GE(shown, oneLine);
    click(waitShown(QStringLiteral("dock-home")));
}

// Map Splice and the Rescaler open on the tool start page: the recent projects, then the section
// "নতুন কাজ শুরু করুন" with its gold bar and its two start cards side by side (the page is wider
// than 550), each at least 74 high, the new-project card first.
TEST_F(ShellPartsTest, TheSheetToolsLandOnTheToolStartPageWithTheirTwoStartCards) {
    struct Case {
        const char* slug;
        const char* create;
        const char* open;
    };
    for (const Case& c : {Case{"map-splice", "spl-start-create", "spl-start-open"},
                          Case{"comparative-rescaler", "resc-start-create", "resc-start-open"}}) {
        SCOPED_TRACE(c.slug);
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QString::fromLatin1(c.slug)));
        ASSERT_NE(waitShown(QString::fromLatin1(c.create)), nullptr);
        // The landing is built again once the tool knows whether autosaved work waits: read it
        // once its cards have stayed the same widgets for a while.
        QPointer<QWidget> settled;
        int steady = 0;
        ASSERT_TRUE(pumpUntil([&] {
            QWidget* now = findShown(QString::fromLatin1(c.create));
            steady = (now && now == settled) ? steady + 1 : 0;
            settled = now;
            return steady >= 20;
        }));
        shoot(QStringLiteral("landing-") + QString::fromLatin1(c.slug));
        QWidget* create = findShown(QString::fromLatin1(c.create));
        QWidget* open = findShown(QString::fromLatin1(c.open));
        ASSERT_TRUE(create && open);
        QWidget* page = create->parentWidget();
        while (page && page->objectName() != QStringLiteral("tool-start-page")) {
            page = page->parentWidget();
        }
        ASSERT_NE(page, nullptr);
        const QRect a(create->mapTo(page, QPoint(0, 0)), create->size());
        const QRect b(open->mapTo(page, QPoint(0, 0)), open->size());
        EXPECT_EQ(a.top(), b.top());
        EXPECT_LT(a.left(), b.left());
        EXPECT_EQ(a.width(), b.width());
        EXPECT_GE(a.height(), 74);
        bool bar = false;
        for (QWidget* w : page->findChildren<QWidget*>(QStringLiteral("start-section-bar"))) {
            bar = bar || (w->isVisible() && w->size() == QSize(4, 16));
        }
        EXPECT_TRUE(bar);
        QWidget* saved = findShown(QStringLiteral("saved-projects"));
        ASSERT_NE(saved, nullptr);
        EXPECT_TRUE(page->isAncestorOf(saved));
        EXPECT_LT(saved->mapTo(page, QPoint(0, 0)).y(), a.top());
        closeEveryToolDiscardingWork();
        ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
    }
}

// The share of a widget's pixels in the chips' selected green (#2E7D32 to #1B5E20).
double greenShare(QWidget* widget) {
    const QImage picture = widget->grab().toImage();
    int hits = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (near(c, QColor(0x2E, 0x7D, 0x32), 40) || near(c, QColor(0x1B, 0x5E, 0x20), 40)) {
                ++hits;
            }
        }
    }
    return double(hits) / std::max(1, picture.width() * picture.height());
}

// On a narrow window the catalogue's category chips change their look over a moment: a chip
// just chosen starts from the plain look and turns green, and "সব" starts green and turns plain.
TEST_F(ShellPartsTest, ACategoryChipChangesToItsChosenLookOverAMoment) {
    WindowSizeKeeper keeper;
    programView()->resize(560, 800);
    pumpTurns(4);
    click(waitShown(QStringLiteral("dock-tools")));
    QWidget* all = waitShown(QStringLiteral("tools-chip-all"));
    ASSERT_NE(all, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return greenShare(all) > 0.5; }));
    QString key;
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        if (w->isVisible() && w->objectName().startsWith(QStringLiteral("tools-chip-")) &&
            w != all) {
            key = w->objectName();
            break;
        }
    }
    ASSERT_FALSE(key.isEmpty());
    QWidget* chip = findShown(key);
    ASSERT_LT(greenShare(chip), 0.05);
    // No timer runs between the click and the pictures (only the posted events that show the
    // new chips): the new chips as they start.
    QTest::mouseClick(chip, Qt::LeftButton, Qt::NoModifier, chip->rect().center());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    QWidget* chosen = findShown(key);
    QWidget* plain = findShown(QStringLiteral("tools-chip-all"));
    ASSERT_TRUE(chosen && plain);
    EXPECT_LT(greenShare(chosen), 0.05);
    EXPECT_GT(greenShare(plain), 0.5);
    QPointer<QWidget> watchedChosen(chosen);
    QPointer<QWidget> watchedPlain(plain);
    ASSERT_TRUE(pumpUntil([&] {
        return watchedChosen && watchedPlain && greenShare(watchedChosen) > 0.5 &&
               greenShare(watchedPlain) < 0.05;
    }));
    click(waitShown(QStringLiteral("tools-chip-all")));
    click(waitShown(QStringLiteral("dock-home")));
}

// On a wide window the catalogue's category rows stand at least 48 high, tell assistive tools
// that they are selectable buttons and which one is selected, and change their look over a
// moment: the row just chosen starts plain and turns green, "সব" starts green and turns plain.
TEST_F(ShellPartsTest, ACategoryRowIsASelectableButtonThatChangesItsLookOverAMoment) {
    WindowSizeKeeper keeper;
    programView()->resize(1280, 800);
    pumpTurns(4);
    click(waitShown(QStringLiteral("dock-tools")));
    QWidget* all = waitShown(QStringLiteral("tools-category-all"));
    ASSERT_NE(all, nullptr) << shownKeys();
    ASSERT_TRUE(pumpUntil([&] { return greenShare(all) > 0.5; }));
    QString key;
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        if (w->isVisible() && w->objectName().startsWith(QStringLiteral("tools-category-")) &&
            w != all && w->objectName() != QStringLiteral("tools-category-pane")) {
            EXPECT_GE(w->height(), 48) << w->objectName().toStdString();
            if (key.isEmpty()) key = w->objectName();
        }
    }
    ASSERT_FALSE(key.isEmpty());
    EXPECT_GE(all->height(), 48);
    const auto stateOf = [](QWidget* row) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(row);
        return node ? std::optional(std::pair(node->role(), node->state())) : std::nullopt;
    };
    const auto allNode = stateOf(all);
    ASSERT_TRUE(allNode);
    EXPECT_EQ(allNode->first, QAccessible::Button);
    EXPECT_TRUE(allNode->second.checkable);
    EXPECT_TRUE(allNode->second.checked);
    QWidget* row = findShown(key);
    const auto rowNode = stateOf(row);
    ASSERT_TRUE(rowNode);
    EXPECT_EQ(rowNode->first, QAccessible::Button);
    EXPECT_TRUE(rowNode->second.checkable);
    EXPECT_FALSE(rowNode->second.checked);
    ASSERT_LT(greenShare(row), 0.05);

    // No timer runs between the click and the pictures: the new rows as they start.
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    QWidget* chosen = findShown(key);
    QWidget* plain = findShown(QStringLiteral("tools-category-all"));
    ASSERT_TRUE(chosen && plain);
    EXPECT_LT(greenShare(chosen), 0.05);
    EXPECT_GT(greenShare(plain), 0.5);
    QPointer<QWidget> watchedChosen(chosen);
    QPointer<QWidget> watchedPlain(plain);
    ASSERT_TRUE(pumpUntil([&] {
        return watchedChosen && watchedPlain && greenShare(watchedChosen) > 0.5 &&
               greenShare(watchedPlain) < 0.05;
    }));
    const auto chosenNode = stateOf(watchedChosen);
    ASSERT_TRUE(chosenNode);
    EXPECT_TRUE(chosenNode->second.checked);
    // Its label ends in white on the green.
    auto* label = watchedChosen->findChild<QLabel*>(QStringLiteral("category-tile-label"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(pumpUntil(
        [&] {
            return label->palette().color(QPalette::WindowText) == QColor(Qt::white) &&
                   greenShare(watchedPlain) < 0.01;
        },
        3000))
        << label->palette().color(QPalette::WindowText).name().toStdString() << " "
        << greenShare(watchedPlain);
    // And it is painted so: white ink where the label stands on the row.
    const QImage rowPicture = watchedChosen->grab().toImage();
    const QRect labelBox(label->mapTo(watchedChosen.data(), QPoint(0, 0)), label->size());
    int whiteInk = 0;
    for (int y = labelBox.top(); y <= labelBox.bottom(); ++y) {
        for (int x = labelBox.left(); x <= labelBox.right(); ++x) {
            if (near(rowPicture.pixelColor(x, y), QColor(Qt::white), 40)) ++whiteInk;
        }
    }
    EXPECT_GT(whiteInk, 40);
    shootPage(QStringLiteral("category-rows"), QStringLiteral("tools-category-pane"));
    click(waitShown(QStringLiteral("tools-category-all")));
    click(waitShown(QStringLiteral("dock-home")));
}

// The settings page follows the window while it is open: two panes side by side on a wide
// window, one list no wider than 640 on a narrower one, and back again.
TEST_F(ShellPartsTest, TheSettingsPageFollowsTheWindowBetweenTwoPanesAndOneList) {
    WindowSizeKeeper keeper;
    programView()->resize(1280, 800);
    pumpTurns(4);
    click(waitShown(QStringLiteral("dock-profile")));
    click(waitShown(QStringLiteral("quick-settings")));
    ASSERT_NE(waitShown(QStringLiteral("settings-pane-start")), nullptr) << shownKeys();
    ASSERT_NE(findShown(QStringLiteral("settings-pane-end")), nullptr);
    EXPECT_EQ(findShown(QStringLiteral("settings-list")), nullptr);

    programView()->resize(800, 800);
    EXPECT_TRUE(pumpUntil(
        [] {
            return findShown(QStringLiteral("settings-list")) &&
                   !findShown(QStringLiteral("settings-pane-start")) &&
                   !findShown(QStringLiteral("settings-pane-end"));
        },
        5000))
        << shownKeys();
    QWidget* unit = waitShown(QStringLiteral("settings-unit"));
    ASSERT_NE(unit, nullptr);
    EXPECT_LE(unit->width(), 640);
    // The column stands in the middle of the list.
    auto* list = qobject_cast<QScrollArea*>(findShown(QStringLiteral("settings-list")));
    ASSERT_NE(list, nullptr);
    QWidget* column = list->widget();
    ASSERT_NE(column, nullptr);
    EXPECT_LE(column->width(), 640);
    const int left = column->mapTo(list->viewport(), QPoint(0, 0)).x();
    const int right = list->viewport()->width() - (left + column->width());
    EXPECT_LE(std::abs(left - right), 2) << left << " " << right;
    shoot(QStringLiteral("settings-one-list"));

    programView()->resize(1280, 800);
    EXPECT_TRUE(pumpUntil(
        [] {
            return findShown(QStringLiteral("settings-pane-start")) &&
                   findShown(QStringLiteral("settings-pane-end")) &&
                   !findShown(QStringLiteral("settings-list"));
        },
        5000))
        << shownKeys();
    shoot(QStringLiteral("settings-two-panes"));
    // The pages under it followed the window too, and nothing of theirs stood as a window of its
    // own meanwhile: the program's window is still the active one, so its shortcuts still work.
    pumpTurns(10);
    EXPECT_EQ(QApplication::activeWindow(), programView()->window());
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != programView()->window() && top->isVisible()) {
            ADD_FAILURE() << "a window of its own: " << top->metaObject()->className() << " "
                          << top->objectName().toStdString();
        }
    }
    click(waitShown(QStringLiteral("tool-header-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("settings-page")));
    click(waitShown(QStringLiteral("dock-home")));
}

// F1 opens the getting-started card: on a wide window a dialog no wider than 560, whose
// "সহায়তা নিন" button leads with the support-agent icon at a size that reads.
TEST_F(ShellPartsTest, TheHelpCardsSupportButtonShowsTheSupportAgentIcon) {
    ASSERT_NE(waitShown(QStringLiteral("home-header")), nullptr);
    QTest::keyClick(programView(), Qt::Key_F1);
    QWidget* dialog = waitShown(QStringLiteral("adaptive-sheet-dialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitRested(dialog));
    EXPECT_LE(dialog->width(), 560);
    QWidget* support = waitShown(QStringLiteral("help-card-support"));
    ASSERT_NE(support, nullptr);
    EXPECT_GT(materialGlyphBestMatch(support, QPoint(6, support->height() / 2),
                                     QStringLiteral("support_agent"), 20),
              0.6);
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("adaptive-sheet-dialog")));
}

// The time from a pointer coming to rest on the middle of `widget` until the tooltip `tip`
// shows, in milliseconds, or -1 when it has not shown within `limitMs`. The pointer first rests
// on `away` (no tooltip there) until any tip has gone and the application's short wait after a
// tip (2 seconds) has passed, so that this tip waits its full time.
qint64 tipWait(QWidget* away, QPoint awayAt, QWidget* widget, const QString& tip, int limitMs) {
    QTest::mouseMove(away, awayAt);
    pumpUntil([] { return !QToolTip::isVisible(); }, 5000);
    QTest::qWait(2500);
    QElapsedTimer rested;
    QTest::mouseMove(widget, widget->rect().center());
    rested.start();
    const bool shown =
        pumpUntil([&] { return QToolTip::isVisible() && QToolTip::text() == tip; }, limitMs);
    const qint64 waited = rested.elapsed();
    QTest::mouseMove(away, awayAt);
    pumpUntil([] { return !QToolTip::isVisible(); }, 5000);
    return shown ? waited : -1;
}

// A point of `area` where no widget, from the one under it up to `area`, has a tooltip; null when
// there is none.
std::optional<QPoint> pointWithoutTip(QWidget* area) {
    for (int y = 2; y < area->height(); y += 6) {
        for (int x = 2; x < area->width(); x += 6) {
            bool tip = false;
            QWidget* hit = area->childAt(x, y);
            for (QWidget* w = hit ? hit : area; w; w = w == area ? nullptr : w->parentWidget()) {
                tip = tip || !w->toolTip().isEmpty();
            }
            if (!tip) return QPoint(x, y);
        }
    }
    return std::nullopt;
}

int toolTipWaitOf(const QWidget* widget) {
    return widget->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, widget);
}

// The pointer rests on `widget` after a tip-free point of `area`; its tooltip shows not well
// before `waitMs` (timers may come a little early) and by `latestMs`.
void expectTipShownAfter(QWidget* area, QWidget* widget, int waitMs, int latestMs) {
    const std::optional<QPoint> plain = pointWithoutTip(area);
    ASSERT_TRUE(plain);
    const qint64 waited = tipWait(area, *plain, widget, widget->toolTip(), 3000);
    EXPECT_GE(waited, waitMs * 9 / 10)
        << "shown well before the pointer rested " << waitMs << " ms";
    EXPECT_NE(waited, -1) << "never shown";
    EXPECT_LE(waited, latestMs);
}

// Tooltips come after the pointer rests 400 ms, a session tab's after 500 ms (the platform's
// own wait is 700): the wait the program's style answers for the home header's profile button,
// a session tab and its close button, and a real rest of the pointer on the button and the tab
// that brings up each tip not well before that wait (timers may come 5 % early) and well
// within a second and a half.
TEST_F(ShellPartsTest, TooltipsShowAfterTheProgramsWaitAndSessionTabsAfterTheirOwn) {
    click(waitShown(QStringLiteral("dock-home")));
    QWidget* avatar = waitShown(QStringLiteral("home-avatar"));
    ASSERT_NE(avatar, nullptr);
    ASSERT_TRUE(waitRested(avatar));
    EXPECT_EQ(toolTipWaitOf(avatar), 400);
    QWidget* header = waitShown(QStringLiteral("home-header"));
    ASSERT_NE(header, nullptr);
    ASSERT_NO_FATAL_FAILURE(expectTipShownAfter(header, avatar, 400, 1200));

    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-measurement")));
    QWidget* tab = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        for (QWidget* w : programView()->findChildren<QWidget*>()) {
            const QString key = w->objectName();
            if (w->isVisible() && key.startsWith(QStringLiteral("desktop-tab-")) &&
                !key.startsWith(QStringLiteral("desktop-tab-close-")) &&
                key != QStringLiteral("desktop-tab-home")) {
                tab = w;
                return true;
            }
        }
        return false;
    }));
    QWidget* close = findShown(QStringLiteral("desktop-tab-close-") +
                               tab->objectName().mid(QStringLiteral("desktop-tab-").size()));
    ASSERT_NE(close, nullptr);
    ASSERT_FALSE(tab->toolTip().isEmpty());
    EXPECT_EQ(toolTipWaitOf(tab), 500);
    // The close button's own tip waits the program's time.
    EXPECT_EQ(toolTipWaitOf(close), 400);
    QWidget* strip = waitShown(QStringLiteral("desktop-tool-tabs"));
    ASSERT_NE(strip, nullptr);
    ASSERT_NO_FATAL_FAILURE(expectTipShownAfter(strip, tab, 500, 1500));
    closeEveryTool();
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
}

// The colour of a widget's own picture at a point.
QColor paintedAt(QWidget* widget, QPoint at) {
    return widget->grab().toImage().pixelColor(at * widget->devicePixelRatioF());
}

int colourDistance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// The simple workspace's project tabs follow its dark mode, and each tab changes its look over a
// moment: with two projects open, the theme button turns the selected tab's white fill to the
// dark one (#1E293B) through colours between the two, and the bar under the tabs dark.
TEST_F(ShellPartsTest, TheProjectTabsGlideToTheWorkspacesDarkLook) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer-easy")));
    QWidget* newTab = waitShown(QStringLiteral("tool-header-new-tab"));
    ASSERT_NE(newTab, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(newTab));
    click(newTab);
    QWidget* tab = waitShown(QStringLiteral("tool-project-tab-1"));
    ASSERT_NE(tab, nullptr) << shownKeys();
    // The new project comes to front by itself, a moment after its tab is first shown (the first
    // project's strip shows both tabs meanwhile, its own selected). The strip builds its tabs anew
    // for every change: wait for the one shown in the new project's strip, where the second tab
    // is the selected one and paints the white fill.
    const auto inTabMargin = [](QWidget* shown) { return QPoint(5, shown->height() / 2); };
    const bool newProjectInFront = pumpUntil([&] {
        tab = findShown(QStringLiteral("tool-project-tab-1"));
        if (!tab || !isRested(tab)) return false;
        return colourDistance(paintedAt(tab, inTabMargin(tab)), QColor(Qt::white)) <= 6;
    });
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(newProjectInFront)
        << "the new project's selected tab paints "
        << paintedAt(tab, inTabMargin(tab)).name(QColor::HexArgb).toStdString();
    QWidget* strip = tab->parentWidget();
    while (strip && strip->objectName() != QStringLiteral("easy-project-tabs")) {
        strip = strip->parentWidget();
    }
    ASSERT_NE(strip, nullptr);
    // Inside the tab's left margin, clear of its label and its rounded corners.
    const QPoint inside = inTabMargin(tab);
    const QColor light(Qt::white);
    const QColor dark(0x1E, 0x29, 0x3B);
    // The tab lies whole in its bar, 5 below its top.
    const QRect inStrip(tab->mapTo(strip, QPoint(0, 0)), tab->size());
    EXPECT_EQ(inStrip.top(), 5);
    EXPECT_LE(inStrip.bottom(), strip->height() - 2);
    shoot(QStringLiteral("easy-project-tabs-light"));

    click(waitShown(QStringLiteral("easy-theme")));
    // The glide is held at its middle, so that what it paints there is read however slowly the
    // machine draws its frames.
    QPointer<QVariantAnimation> glide;
    ASSERT_TRUE(pumpUntil([&] {
        QWidget* shown = findShown(QStringLiteral("tool-project-tab-1"));
        glide = shown ? shown->findChild<QVariantAnimation*>(
                            QStringLiteral("tool-project-tab-glide"), Qt::FindDirectChildrenOnly)
                      : nullptr;
        return glide != nullptr;
    })) << "the tab took its dark look without a glide";
    EXPECT_EQ(glide->duration(), 200);
    glide->pause();
    glide->setCurrentTime(100);
    const QColor middle = paintedAt(findShown(QStringLiteral("tool-project-tab-1")), inside);
    EXPECT_GT(colourDistance(middle, light), 40) << middle.name().toStdString();
    EXPECT_GT(colourDistance(middle, dark), 40) << middle.name().toStdString();
    if (glide) glide->resume();
    QColor last;
    const bool arrived = pumpUntil(
        [&] {
            QWidget* shown = findShown(QStringLiteral("tool-project-tab-1"));
            if (!shown) return false;
            last = paintedAt(shown, inside);
            return colourDistance(last, dark) <= 6;
        },
        5000);
    EXPECT_TRUE(arrived) << "the selected tab stayed " << last.name().toStdString();
    EXPECT_LE(
        colourDistance(paintedAt(strip, QPoint(strip->width() - 4, 4)), QColor(0x0B, 0x12, 0x20)),
        6);
    shoot(QStringLiteral("easy-project-tabs-dark"));
    click(waitShown(QStringLiteral("easy-theme")));
    closeEveryToolDiscardingWork();
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
}

// How near the nearest mostly opaque pixel a widget paints comes to `colour` (the sum of the
// channel differences): a thin glyph's strokes are mostly edges, so no count of exact pixels.
int closestPaintedTo(QWidget* widget, const QColor& colour) {
    const QImage picture = widget->grab().toImage();
    int best = 3 * 255;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.alpha() < 160) continue;
            best = std::min(best, std::abs(c.red() - colour.red()) +
                                      std::abs(c.green() - colour.green()) +
                                      std::abs(c.blue() - colour.blue()));
        }
    }
    return best;
}

// The control keyed `key` inside the header bar keyed `bar`.
QWidget* headerPart(const QString& bar, const QString& key) {
    QWidget* header = findShown(bar);
    return header ? framework::findByKey<QWidget>(header, key) : nullptr;
}

// The header bars of the tools draw in their preset: the advanced editor's subtitle in the
// standard muted colour, and the simple workspace's header follows its own dark mode, its title
// and buttons turning white on the dark band and back again.
TEST_F(ShellPartsTest, ToolHeadersDrawTheirPresetAndTheSimpleWorkspaceFollowsItsDarkMode) {
    const QColor ink(0x0F, 0x1B, 0x2D);
    const QColor muted(0x4A, 0x5A, 0x70);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
    ASSERT_NE(waitShown(QStringLiteral("measure-app-bar")), nullptr) << shownKeys();
    pumpTurns(10);
    QWidget* subtitle =
        headerPart(QStringLiteral("measure-app-bar"), QStringLiteral("tool-header-subtitle"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_GT(pixelsNear(subtitle, muted, 12), 20);
    EXPECT_EQ(pixelsNear(subtitle, QColor(0x8B, 0x98, 0xAC), 12), 0);
    closeEveryToolDiscardingWork();

    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer-easy")));
    QWidget* theme = waitShown(QStringLiteral("easy-theme"));
    ASSERT_NE(theme, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(theme));
    pumpTurns(10);
    const QString bar = QStringLiteral("easy-header-bar");
    struct Look {
        const char* name;
        QColor title;
        QColor icon;
        QColor other;  // never in the title
    };
    const Look light{"light", ink, ink, Qt::white};
    const Look dark{"dark", Qt::white, Qt::white, ink};
    for (const Look& look : {light, dark, light}) {
        SCOPED_TRACE(look.name);
        QWidget* title = headerPart(bar, QStringLiteral("tool-header-title"));
        QWidget* back = headerPart(bar, QStringLiteral("tool-header-back"));
        QWidget* minimise = headerPart(bar, QStringLiteral("tool-header-minimize"));
        ASSERT_NE(title, nullptr);
        ASSERT_NE(back, nullptr);
        ASSERT_NE(minimise, nullptr);
        EXPECT_GT(pixelsNear(title, look.title, 12), 20);
        EXPECT_EQ(pixelsNear(title, look.other, 12), 0);
        for (QWidget* button : {back, minimise}) {
            // The glyph's strokes in the look's icon colour; on the dark band no ink at all (the
            // light look's square itself is white).
            EXPECT_LE(closestPaintedTo(button, look.icon), 60)
                << framework::keyOf(button).toStdString();
            if (look.icon == QColor(Qt::white)) {
                EXPECT_GT(closestPaintedTo(button, ink), 200) << framework::keyOf(button).toStdString();
            }
        }
        shoot(QStringLiteral("easy-header-") + QString::fromLatin1(look.name));
        // The next look through the theme button.
        click(waitShown(QStringLiteral("easy-theme")));
        pumpTurns(10);
    }
    // Back to the light look the workspace keeps for the next case.
    click(waitShown(QStringLiteral("easy-theme")));
    closeEveryToolDiscardingWork();
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
}

// Taps the digits choice of the settings page: 0 Bengali, 1 English.
void chooseDigits(int choice) {
    click(waitShown(QStringLiteral("dock-profile")));
    click(waitShown(QStringLiteral("quick-settings")));
    QWidget* chip = waitShown(QStringLiteral("settings-digits-") + QString::number(choice));
    ASSERT_NE(chip, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(chip));
    ASSERT_NO_FATAL_FAILURE(clickOnTop(chip, chip->rect().center()));
    click(waitShown(QStringLiteral("tool-header-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("settings-page")));
    click(waitShown(QStringLiteral("dock-home")));
}

// The lines of text a widget paints: the distinct baselines of its runs.
std::set<int> paintedLines(QWidget* widget, QString* spelled = nullptr) {
    std::set<int> lines;
    for (const PaintedText& run : paintedTexts(widget)) {
        if (run.text.trimmed().isEmpty()) continue;
        lines.insert(qRound(run.baseline.y()));
        if (spelled) *spelled += run.text;
    }
    return lines;
}

// A saved project in a start panel's list keeps its name and its second line to one line each,
// cut short with an ellipsis, and tells its saved time in Bengali digits even when the screens
// show English ones. Where the list needs the storage folder, its button is the plain text button
// of the empty state.
TEST_F(ShellPartsTest, SavedProjectRowsKeepToOneLineAndTellTheirTimeInBengali) {
    const QString folder = appDataFolder() + QStringLiteral("/mouza-gmap-projects");
    ASSERT_TRUE(QDir().mkpath(folder));
    QString name;
    for (int i = 0; i < 16; ++i) name += QStringLiteral("উত্তর পাড়ার বড় জমির মাপ ");
    name = name.trimmed();
    const qint64 savedAt = QDateTime(QDate(2026, 3, 5), QTime(9, 7)).toMSecsSinceEpoch();
    {
        QFile index(folder + QStringLiteral("/4242.json"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write(QStringLiteral("{\"name\":\"%1\",\"modified\":%2,\"draft\":false}")
                        .arg(name)
                        .arg(savedAt)
                        .toUtf8());
    }
    ASSERT_NO_FATAL_FAILURE(chooseDigits(1));
    struct DigitsBack {
        ~DigitsBack() {
            closeEveryToolDiscardingWork();
            chooseDigits(0);
        }
    } digitsBack;

    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map-on-google-map")));
    QWidget* row = waitShown(QStringLiteral("saved-project-") + name, 60000);
    ASSERT_NE(row, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(row));
    shoot(QStringLiteral("saved-project-row-one-line"));
    auto* nameText = row->findChild<QWidget*>(QStringLiteral("saved-project-name"));
    auto* detail = row->findChild<QWidget*>(QStringLiteral("saved-project-detail"));
    ASSERT_NE(nameText, nullptr);
    ASSERT_NE(detail, nullptr);
    QString shownName;
    EXPECT_EQ(paintedLines(nameText, &shownName).size(), 1u) << shownName.toStdString();
    EXPECT_TRUE(shownName.endsWith(QChar(0x2026))) << shownName.toStdString();
    QString shownTime;
    EXPECT_EQ(paintedLines(detail, &shownTime).size(), 1u);
    EXPECT_EQ(shownTime, QStringLiteral("৫ মার্চ ২০২৬, ০৯:০৭"));
    closeEveryToolDiscardingWork();
    QFile::remove(folder + QStringLiteral("/4242.json"));

    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
    auto* choose =
        qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("saved-projects-folder")));
    ASSERT_NE(choose, nullptr) << shownKeys();
    EXPECT_EQ(findShown(QStringLiteral("saved-projects-choose-folder")), nullptr);
    ASSERT_TRUE(waitRested(choose));
    shoot(QStringLiteral("saved-projects-needs-folder"));
    // A text button: its label on the card's own white, no filled pill behind it.
    const QImage face = choose->grab().toImage();
    int dark = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            if (qGray(face.pixel(x, y)) < 90) ++dark;
    EXPECT_LT(dark, face.width() * face.height() / 6) << "a filled button";
    closeEveryToolDiscardingWork();
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
}

}  // namespace
}  // namespace quillmark::program_test
