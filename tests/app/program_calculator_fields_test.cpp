// The area, ratio and hissa calculators in the assembled program: a notice that appears,
// disappears or changes its text above the fields never moves them, so a click aimed at a box
// lands in that box. Each case clicks and types with real events and then clicks at the place a
// field had before the notice changed.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <functional>
#include <vector>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {
namespace {

class CalculatorFieldsTest : public ProgramTest {
  protected:
    void TearDown() override {
        closeEveryTool();
        EXPECT_FALSE(anyTabCloseButton());
    }
};

// The text box of a shown input keyed `key` (an input row or a number field).
QLineEdit* lineIn(QWidget* holder) {
    if (!holder) return nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(holder)) return line;
    for (QLineEdit* line : holder->findChildren<QLineEdit*>()) {
        if (line->isVisible()) return line;
    }
    return nullptr;
}

QLineEdit* shownLine(const QString& key) {
    return lineIn(waitShown(key));
}

QPoint centreOnScreen(QWidget* w) {
    return w->mapToGlobal(w->rect().center());
}

// A real click at a place of the program's window, delivered to whatever is drawn there now;
// answers the widget that took it.
QWidget* clickAt(const QPoint& global) {
    QWidget* view = programView();
    QWidget* target = view->childAt(view->mapFromGlobal(global));
    if (!target) return nullptr;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFromGlobal(global));
    pumpTurns(4);
    return target;
}

void clearField(QLineEdit* line) {
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    pumpTurns(4);
}

QString noticeText(QWidget* notice) {
    if (!notice || !notice->isVisible()) return QString();
    QWidget* text = notice->findChild<QWidget*>(QStringLiteral("notice-text"));
    return text ? text->property("text").toString() : QString();
}

// The shape (the alpha) of the icon font's glyph `name` drawn in a square of `size` pixels.
QImage glyphShape(const QString& name, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(size);
    font.setStyleStrategy(QFont::NoFontMerging);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
    painter.end();
    return image.convertToFormat(QImage::Format_Alpha8);
}

QImage iconShape(const QIcon& icon, int size) {
    return icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_Alpha8);
}

// The hissa calculator's header, save and restart buttons and its hint carry the icon font's
// history, bookmark, restart and light-bulb glyphs (a drawing of one's own comes out another
// shape), and the dag share's hint and error carry the light bulb and the error mark.
TEST_F(CalculatorFieldsTest, TheShareCalculatorsButtonsCarryTheirNamedIcons) {
    ASSERT_FALSE(glyphShape(QStringLiteral("history"), 24) ==
                 glyphShape(QStringLiteral("bookmark"), 24))
        << "the icon font is missing";
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hissa-calculator")));
    const struct {
        const char* key;
        const char* glyph;
    } buttons[] = {{"hissa-history-button", "history"},
                   {"hissa-save", "bookmark"},
                   {"hissa-new", "restart_alt"}};
    for (const auto& button : buttons) {
        QWidget* shown = waitShown(QString::fromLatin1(button.key));
        ASSERT_NE(shown, nullptr) << button.key;
        const QIcon icon = shown->property("icon").value<QIcon>();
        ASSERT_FALSE(icon.isNull()) << button.key;
        EXPECT_EQ(iconShape(icon, 24), glyphShape(QString::fromLatin1(button.glyph), 24))
            << button.key << " does not show the font's " << button.glyph;
    }

    // The dag share: the light bulb over the sample values, the error mark once the total goes.
    shoot(QStringLiteral("hissa-calculator"));
    closeEveryTool();

    // The ana-ganda converter's add button carries the person with a plus.
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("ana-gonda")));
    QWidget* add = waitShown(QStringLiteral("ana-dist-add"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(iconShape(add->property("icon").value<QIcon>(), 24),
              glyphShape(QStringLiteral("person_add"), 24));
    QWidget* print = waitShown(QStringLiteral("ana-print"));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(iconShape(print->property("icon").value<QIcon>(), 48),
              glyphShape(QStringLiteral("print"), 48));
    shootPage(QStringLiteral("ana-ganda-distribution"), QStringLiteral("ana-dist-add"));
    closeEveryTool();
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("dag-portion")));
    const auto noticePicture = [](const char* key) {
        QWidget* notice = waitShown(QString::fromLatin1(key));
        QImage picture;
        if (!notice) return picture;
        for (QLabel* label : notice->findChildren<QLabel*>())
            if (!label->pixmap().isNull()) picture = label->pixmap().toImage();
        return picture.convertToFormat(QImage::Format_Alpha8);
    };
    const QImage bulb = noticePicture("dag-hint");
    ASSERT_FALSE(bulb.isNull());
    const auto nearest = [](const QImage& shown, std::initializer_list<const char*> glyphs) {
        // The glyph whose shape at the shown size differs least from the shown picture.
        std::string best;
        long bestDifference = -1;
        for (const char* glyph : glyphs) {
            const QImage shape =
                glyphShape(QString::fromLatin1(glyph), 48)
                    .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            long difference = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    difference += std::abs(qAlpha(shown.pixel(x, y)) - qAlpha(shape.pixel(x, y)));
            if (bestDifference < 0 || difference < bestDifference) {
                bestDifference = difference;
                best = glyph;
            }
        }
        return best;
    };
    EXPECT_EQ(nearest(bulb, {"lightbulb", "error", "info"}), "lightbulb");
    // The first click into a field takes the sample values away: the total is then missing.
    click(shownLine(QStringLiteral("dag-total")));
    clearField(shownLine(QStringLiteral("dag-total")));
    const QImage error = noticePicture("dag-error");
    ASSERT_FALSE(error.isNull());
    EXPECT_EQ(nearest(error, {"lightbulb", "error", "info"}), "error");
    shoot(QStringLiteral("dag-share-error"));
}

// The tofsil division's owner name box, clicked and typed into with real events: its caret is
// drawn in the kit's accent (#4F46E5) while the typed text stays ink, and the caret goes with the
// focus.
TEST_F(CalculatorFieldsTest, TheNameBoxShowsItsCaretInTheAccent) {
    programView()->activateWindow();
    pumpTurns(2);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("tofasil-division")));
    QWidget* box = waitShown(QStringLiteral("tofsil-owner-name"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(waitRested(box));
    QLineEdit* line = lineIn(box);
    ASSERT_NE(line, nullptr);
    // The first-start question about notices may come up over the page; it is answered as a
    // user would before the box is clicked.
    QWidget* window = programView()->window();
    ASSERT_TRUE(pumpUntil(
        [&] {
            pumpTurns(2);
            if (QWidget* deny = findShown(QStringLiteral("page-notice-deny"))) click(deny);
            QWidget* hit = window->childAt(line->mapTo(window, line->rect().center()));
            return hit && (hit == line || line->isAncestorOf(hit));
        },
        60000));
    const auto pixelsNear = [&](const QColor& colour) {
        const QImage picture = box->grab().toImage();
        int hits = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                        std::abs(c.blue() - colour.blue()) <
                    40)
                    ++hits;
            }
        return hits;
    };
    const QColor accent(0x4F, 0x46, 0xE5);
    EXPECT_EQ(pixelsNear(accent), 0) << "an accent mark before the box has the focus";
    ASSERT_NO_FATAL_FAILURE(clickOnTop(line, line->rect().center()));
    ASSERT_TRUE(pumpUntil([&] { return line->hasFocus(); }));
    QTest::keyClicks(line, QStringLiteral("Rahim"));
    pumpTurns(4);
    EXPECT_EQ(line->text(), QStringLiteral("Rahim"));
    // A caret two pixels wide about as tall as the line.
    EXPECT_GE(pixelsNear(accent), 2 * (line->fontMetrics().height() / 2));
    EXPECT_GT(pixelsNear(QColor(0x0F, 0x1B, 0x2D)), 20) << "the typed text is not ink";
    shoot(QStringLiteral("owner-name-caret"));
    line->clearFocus();
    ASSERT_TRUE(pumpUntil([&] { return !line->hasFocus(); }));
    pumpTurns(2);
    EXPECT_EQ(pixelsNear(accent), 0);
}

// The ana-ganda converter opened from the catalogue: clicking a co-sharer's ganda cell opens its
// number picker, a clicked number lands in that cell, and a click beside the sheet closes it
// without changing the cell.
TEST_F(CalculatorFieldsTest, AnaGandaCellTakesTheNumberPickedInItsSheet) {
    programView()->activateWindow();
    pumpTurns(2);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("ana-gonda")));
    QWidget* card = waitShown(QStringLiteral("co-sharer-card-0"));
    ASSERT_NE(card, nullptr);
    auto* tile = card->findChild<QWidget*>(QStringLiteral("ana-unit-tile-1"));
    ASSERT_NE(tile, nullptr);
    QWidget* box = tile->findChild<QWidget*>(QStringLiteral("ana-unit-box"));
    QWidget* count = tile->findChild<QWidget*>(QStringLiteral("ana-unit-count"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->property("text").toString(), QStringLiteral("০"));
    // Opens the sheet with a real click once the cell lies on top, answering the first-start
    // question about notices (which may come up while the page opens) as a user would. The cell
    // and its place are looked up afresh each time: the page moves while it comes in (later when
    // the machine is busy) and may build its cards again.
    const auto openSheet = [&] {
        QWidget* window = programView()->window();
        std::string covering;
        ASSERT_TRUE(pumpUntil(
            [&] {
                pumpTurns(2);
                if (QWidget* deny = findShown(QStringLiteral("page-notice-deny"))) click(deny);
                QWidget* shownCard = findShown(QStringLiteral("co-sharer-card-0"));
                QWidget* shownTile =
                    shownCard ? shownCard->findChild<QWidget*>(QStringLiteral("ana-unit-tile-1"))
                              : nullptr;
                box = shownTile ? shownTile->findChild<QWidget*>(QStringLiteral("ana-unit-box"))
                                : nullptr;
                if (!box || !box->isVisible()) return false;
                // Not while a page or dialog above it still moves in or out.
                if (!isRested(box)) return false;
                for (QWidget* up = box; up; up = up->parentWidget()) {
                    if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                        scroll->ensureWidgetVisible(box, 0, 120);
                        break;
                    }
                }
                QWidget* hit = window->childAt(box->mapTo(window, box->rect().center()));
                covering = hit ? hit->objectName().toStdString() : std::string("nothing");
                return hit && (hit == box || box->isAncestorOf(hit));
            },
            60000))
            << "the cell is covered by " << covering;
        ASSERT_NO_FATAL_FAILURE(clickOnTop(box, box->rect().center()));
        ASSERT_NE(waitShown(QStringLiteral("share-unit-picker")), nullptr);
    };
    ASSERT_NO_FATAL_FAILURE(openSheet());
    QWidget* title = findShown(QStringLiteral("ana-unit-picker-title"));
    ASSERT_NE(title, nullptr);
    QStringList titleTexts;
    for (QWidget* part : title->findChildren<QWidget*>()) {
        if (part->property("text").isValid()) titleTexts << part->property("text").toString();
    }
    EXPECT_EQ(titleTexts, QStringList{QStringLiteral("কত গণ্ডা?")});
    EXPECT_NE(findShown(QStringLiteral("ana-pick-19")), nullptr);
    EXPECT_EQ(findShown(QStringLiteral("ana-pick-20")), nullptr);
    // The cells stand four to a row, 8 apart, each 1.35 times as wide as it is high.
    {
        QWidget* view = programView();
        QRect cells[6];
        for (int n = 0; n < 6; ++n) {
            QWidget* cell = findKeyed(QStringLiteral("ana-pick-%1").arg(n));
            ASSERT_NE(cell, nullptr) << n;
            cells[n] = QRect(cell->mapTo(view, QPoint(0, 0)), cell->size());
        }
        for (int n = 0; n < 6; ++n) {
            EXPECT_NEAR(double(cells[n].width()) / cells[n].height(), 1.35, 0.03)
                << n << ": " << cells[n].width() << " × " << cells[n].height();
        }
        EXPECT_EQ(cells[1].left() - cells[0].right() - 1, 8);
        EXPECT_EQ(cells[4].left(), cells[0].left());
        EXPECT_EQ(cells[4].top() - cells[0].bottom() - 1, 8);
        EXPECT_EQ(cells[3].top(), cells[0].top());
    }
    QWidget* twelve = findShown(QStringLiteral("ana-pick-12"));
    ASSERT_NE(twelve, nullptr);
    // Cells of that size run past the sheet's height: the grid is wheeled to the cell.
    for (QWidget* up = twelve; up; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            wheelUntilShown(scroll, twelve);
            break;
        }
    }
    ASSERT_NO_FATAL_FAILURE(clickOnTop(twelve, twelve->rect().center()));
    ASSERT_TRUE(waitGone(QStringLiteral("share-unit-picker")));
    ASSERT_TRUE(pumpUntil([&] {
        tile = findShown(QStringLiteral("co-sharer-card-0"))
                   ->findChild<QWidget*>(QStringLiteral("ana-unit-tile-1"));
        count = tile ? tile->findChild<QWidget*>(QStringLiteral("ana-unit-count")) : nullptr;
        return count && count->property("text").toString() == QStringLiteral("১২");
    })) << (count ? count->property("text").toString().toStdString() : std::string("no cell"));

    // A click on the dimmed page above the sheet closes it and leaves the cell as it was.
    ASSERT_NO_FATAL_FAILURE(openSheet());
    QWidget* view = programView();
    QWidget* sheet = findShown(QStringLiteral("share-unit-picker"));
    ASSERT_NE(sheet, nullptr);
    const QPoint above = sheet->mapTo(view, QPoint(sheet->width() / 2, -24));
    QWidget* barrier = view->childAt(above);
    ASSERT_NE(barrier, nullptr);
    QTest::mouseClick(barrier, Qt::LeftButton, Qt::NoModifier, barrier->mapFrom(view, above));
    ASSERT_TRUE(waitGone(QStringLiteral("share-unit-picker")));
    pumpTurns(6);
    tile = findShown(QStringLiteral("co-sharer-card-0"))
               ->findChild<QWidget*>(QStringLiteral("ana-unit-tile-1"));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(
        tile->findChild<QWidget*>(QStringLiteral("ana-unit-count"))->property("text").toString(),
        QStringLiteral("১২"));
}

// Every text the widget and its shown children draw: labels, boxes and kit texts.
QString drawnTexts(QWidget* root) {
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            out << line->text();
        } else if (w->property("text").isValid()) {
            out << w->property("text").toString();
        }
    }
    return out.join(QStringLiteral(" | "));
}

bool holdsLatinDigit(const QString& text) {
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
    }
    return false;
}

// Types `text` as key presses: Latin keys as the keyboard's own keys, Bengali digits and the
// danda as a Bengali keyboard layout sends them (a key event that carries the character).
void typeKeys(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClicks(target, QString(c));
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
    }
}

struct DigitCase {
    const char* name;
    const char* slug;
    // The keyed inputs typed into, in order, and what is typed into each (Latin digits, a
    // point, the danda).
    std::vector<std::pair<const char*, const char*>> typed;
    // What each box then shows.
    std::vector<const char*> shown;
    // A keyed result and a text it holds once the typed values count.
    const char* resultKey;
    const char* resultText;
};

class CalculatorDigitsTest : public CalculatorFieldsTest,
                             public ::testing::WithParamInterface<DigitCase> {};

// Digits typed with the keyboard's Latin keys show as Bengali digits in the box, as every number
// the calculator shows does, and count as the same number; Bengali digits typed stay as they are.
TEST_P(CalculatorDigitsTest, TypedDigitsShowInBengaliAndCountAsTyped) {
    const DigitCase& c = GetParam();
    programView()->activateWindow();
    pumpTurns(2);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QString::fromLatin1(c.slug)));
    ASSERT_TRUE(pumpUntil(
        [] {
            if (QWidget* deny = findShown(QStringLiteral("page-notice-deny"))) click(deny);
            QWidget* veil = findShown(QStringLiteral("startup-veil"));
            return !veil || veil->testAttribute(Qt::WA_TransparentForMouseEvents);
        },
        60000));
    std::vector<QLineEdit*> boxes;
    for (const auto& [key, keys] : c.typed) {
        QLineEdit* box = shownLine(QString::fromLatin1(key));
        ASSERT_NE(box, nullptr) << key;
        for (QWidget* up = box; up; up = up->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                scroll->ensureWidgetVisible(box, 0, 120);
                break;
            }
        }
        pumpTurns(4);
        ASSERT_NO_FATAL_FAILURE(clickOnTop(box, box->rect().center()));
        box->selectAll();
        typeKeys(box, QString::fromUtf8(keys));
        pumpTurns(4);
        boxes.push_back(box);
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i]->text(), QString::fromUtf8(c.shown[i])) << "box " << i;
    }
    QWidget* result = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        result = findShown(QString::fromLatin1(c.resultKey));
        return result && drawnTexts(result).contains(QString::fromUtf8(c.resultText));
    })) << (result ? drawnTexts(result).toStdString() : std::string("no result shown"));
    // No box of the screen shows a Latin digit.
    for (QLineEdit* line : programView()->findChildren<QLineEdit*>()) {
        if (!line->isVisible()) continue;
        EXPECT_FALSE(holdsLatinDigit(line->text())) << line->text().toStdString();
    }
    shoot(QStringLiteral("digits-") + QString::fromLatin1(c.name));
}

INSTANTIATE_TEST_SUITE_P(
    EveryNumberCalculator, CalculatorDigitsTest,
    ::testing::Values(
        // 66 by 33 feet is 2,178 square feet; the second side typed in Bengali digits.
        DigitCase{"area",
                  "area-calculator",
                  {{"area-input-l", "66"}, {"area-input-w", "৩৩"}},
                  {"৬৬", "৩৩"},
                  "area-total",
                  "২,১৭৮"},
        // A width with a danda as its decimal mark: 40 by 10.89 feet is 435.6 square feet.
        DigitCase{"area-danda",
                  "area-calculator",
                  {{"area-input-l", "40"}, {"area-input-w", "10।89"}},
                  {"৪০", "১০.৮৯"},
                  "area-total",
                  "৪৩৫.৬"},
        // 100 given to one row of 25: it takes the whole 100.
        DigitCase{"ratio",
                  "ratio-calculator",
                  {{"proportion-total", "100"}, {"row-amount", "25"}},
                  {"১০০", "২৫"},
                  "proportion-rows",
                  "১০০"},
        // 50 shatak of a dag of 200: a quarter.
        DigitCase{"dag",
                  "dag-portion",
                  {{"dag-total", "200"}, {"dag-yours", "50"}},
                  {"২০০", "৫০"},
                  "dag-result",
                  "২৫"},
        // The ana-ganda converter's total land.
        DigitCase{"ana-gonda",
                  "ana-gonda",
                  {{"ana-total-land", "120.5"}},
                  {"১২০.৫"},
                  "ana-total-land",
                  "১২০.৫"}),
    [](const ::testing::TestParamInfo<DigitCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// Where a widget lies on the screen.
QRect onScreen(QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The window sizes a user works at: the program's first size and the smallest the frame allows.
const QSize kWindowSizes[] = {QSize(1280, 800), QSize(1024, 680)};

// Restores the program's window size when a case ends, however it ends.
struct WindowSizeKeeper {
    QSize before = programView()->size();
    ~WindowSizeKeeper() {
        programView()->resize(before);
        pumpTurns(10);
    }
};

// The scrolling list the widget lies in.
QScrollArea* scrollOf(QWidget* w) {
    for (QWidget* up = w ? w->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) return scroll;
    }
    return nullptr;
}

// The ratio calculator scrolled to its end: its total bar floats over the page, and the inline
// calculator's keys, the last thing on the page, all lie clear of it and take a click.
TEST_F(CalculatorFieldsTest, TheRatioTotalBarLeavesTheInlineCalculatorsKeysClear) {
    WindowSizeKeeper keeper;
    for (const QSize size : kWindowSizes) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        programView()->resize(size);
        pumpTurns(10);
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("ratio-calculator")));
        QWidget* calculator = waitShown(QStringLiteral("proportion-inline-calculator"));
        ASSERT_NE(calculator, nullptr);
        QWidget* bar = waitShown(QStringLiteral("tool-page-bottom-bar"));
        ASSERT_NE(bar, nullptr);
        QScrollArea* list = scrollOf(calculator);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitRested(list));
        pumpTurns(10);
        QList<QWidget*> keys;
        for (QWidget* w : calculator->findChildren<QWidget*>()) {
            if (w->isVisible() && w->objectName().startsWith(QStringLiteral("inline-calc-key-")))
                keys << w;
        }
        ASSERT_FALSE(keys.isEmpty());
        QWidget* lowest = keys.front();
        for (QWidget* key : keys) {
            if (onScreen(key).bottom() > onScreen(lowest).bottom()) lowest = key;
        }
        // Scrolled down from the top just until the keys come into sight, as a user stops
        // scrolling once they show; and scrolled to the very end.
        const auto bringIntoSight = [&] {
            list->verticalScrollBar()->setValue(0);
            pumpTurns(4);
            list->ensureWidgetVisible(lowest, 0, 0);
        };
        const auto toTheEnd = [&] {
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        };
        for (const auto& scrollThere :
             {std::function<void()>(bringIntoSight), std::function<void()>(toTheEnd)}) {
            scrollThere();
            pumpTurns(10);
            for (QWidget* key : keys) {
                EXPECT_FALSE(onScreen(key).intersects(onScreen(bar)))
                    << key->objectName().toStdString() << " lies under the total bar at scroll "
                    << list->verticalScrollBar()->value();
            }
            // The lowest key takes a click there.
            QWidget* view = programView();
            QWidget* top = view->childAt(view->mapFromGlobal(onScreen(lowest).center()));
            EXPECT_TRUE(top == lowest || lowest->isAncestorOf(top))
                << (top ? top->objectName().toStdString() : std::string("nothing"));
            shoot(QStringLiteral("ratio-keys-%1-at-%2")
                      .arg(size.width())
                      .arg(list->verticalScrollBar()->value()));
        }
        closeEveryTool();
    }
}

// The shown toast bar of the program, or null.
QWidget* shownToastBar() {
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->isVisible() && w->objectName() == QStringLiteral("app-toast")) return w;
    }
    return nullptr;
}

// The converter's copy and share buttons near the foot of the window: the toast that copying
// shows rises above them, so that the share button beside takes the next click.
TEST_F(CalculatorFieldsTest, TheConvertersToastLeavesItsCopyAndShareButtonsClear) {
    WindowSizeKeeper keeper;
    for (const QSize size : kWindowSizes) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        programView()->resize(size);
        pumpTurns(10);
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-unit-converter")));
        QWidget* actions = waitShown(QStringLiteral("converter-output-actions"));
        ASSERT_NE(actions, nullptr);
        QScrollArea* list = scrollOf(actions);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitRested(list));
        ASSERT_TRUE(waitGone(QStringLiteral("app-toast"), 20000));
        pumpUntil([] { return shownToastBar() == nullptr; }, 20000);
        // From the top, the buttons come into sight at the foot of the list.
        list->verticalScrollBar()->setValue(0);
        pumpTurns(4);
        list->ensureWidgetVisible(actions, 0, 4);
        pumpTurns(10);
        QWidget* copy = actions->findChild<QWidget*>(QStringLiteral("action-tile-0"));
        QWidget* share = actions->findChild<QWidget*>(QStringLiteral("action-tile-1"));
        ASSERT_TRUE(copy && share);
        ASSERT_NO_FATAL_FAILURE(clickOnTop(copy, copy->rect().center()));
        QWidget* toast = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return (toast = shownToastBar()) != nullptr; }));
        pumpTurns(20);
        for (QWidget* button : {copy, share}) {
            EXPECT_FALSE(onScreen(toast).intersects(onScreen(button)))
                << button->objectName().toStdString() << " lies under the toast";
        }
        // The window the toast is drawn in, while the toast shows.
        if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
            toast->window()->grab().save(
                dir + QStringLiteral("/converter-toast-%1.png").arg(size.width()));
        QWidget* view = programView();
        QWidget* top = view->childAt(view->mapFromGlobal(onScreen(share).center()));
        EXPECT_TRUE(top == share || share->isAncestorOf(top))
            << (top ? top->objectName().toStdString() : std::string("nothing"));
        closeEveryTool();
    }
}

struct FieldCase {
    const char* name;
    const char* slug;
    const char* noticeKey;
    // The fields to watch, in order, as the case finds them once the screen shows.
    std::function<std::vector<QLineEdit*>()> fields;
    // What is done before the positions are taken.
    std::function<void()> prepare;
    // Steps that each change the notice: the field to click (an index into the fields), the
    // keys typed there ("" for none, "\b" to empty it), the notice text expected after.
    struct Step {
        int field;
        const char* keys;
        const char* notice;
    };
    std::vector<Step> steps;
};

class CalculatorFieldsCaseTest : public CalculatorFieldsTest,
                                 public ::testing::WithParamInterface<FieldCase> {};

TEST_P(CalculatorFieldsCaseTest, FieldsStayUnderThePointerWhileTheNoticeChanges) {
    const FieldCase& c = GetParam();
    // Focus follows the clicks as in a window the user works in.
    programView()->activateWindow();
    pumpTurns(2);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QString::fromLatin1(c.slug)));
    const QString noticeKey = QString::fromLatin1(c.noticeKey);
    ASSERT_TRUE(pumpUntil([&] { return findKeyed(noticeKey) != nullptr; }));
    pumpTurns(6);
    if (c.prepare) {
        ASSERT_NO_FATAL_FAILURE(c.prepare());
    }
    // The start-up veil over the window has gone: what stays of it lets clicks through.
    ASSERT_TRUE(pumpUntil(
        [] {
            QWidget* veil = findShown(QStringLiteral("startup-veil"));
            return !veil || veil->testAttribute(Qt::WA_TransparentForMouseEvents);
        },
        60000));
    std::vector<QLineEdit*> fields = c.fields();
    ASSERT_FALSE(fields.empty());
    // The fields in sight, as the user scrolls to them.
    for (QWidget* up = fields.back(); up; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(fields.back(), 0, 120);
            scroll->ensureWidgetVisible(fields.front(), 0, 120);
            break;
        }
    }
    pumpTurns(4);
    for (QLineEdit* field : fields) ASSERT_NE(field, nullptr);
    // Where the fields are once the page has settled after opening.
    const auto placesNow = [&] {
        std::vector<QPoint> out;
        for (QLineEdit* field : fields) out.push_back(centreOnScreen(field));
        return out;
    };
    std::vector<QPoint> places = placesNow();
    int still = 0;
    ASSERT_TRUE(pumpUntil([&] {
        // The opening transition runs by the clock.
        QTest::qWait(150);
        // The first-start question about notices is answered as a user would.
        if (QWidget* deny = findShown(QStringLiteral("page-notice-deny"))) {
            QTest::mouseClick(deny, Qt::LeftButton, Qt::NoModifier, deny->rect().center());
            still = 0;
        }
        const std::vector<QPoint> now = placesNow();
        still = now == places ? still + 1 : 0;
        bool settled = still >= 3;
        places = now;
        // And nothing of the opening is drawn over them any more.
        QWidget* view = programView();
        for (std::size_t i = 0; settled && i < fields.size(); ++i) {
            QWidget* top = view->childAt(view->mapFromGlobal(places[i]));
            settled = top == fields[i] || fields[i]->isAncestorOf(top);
        }
        return settled;
    })) <<
        [&] {
            std::string over;
            QWidget* view = programView();
            for (std::size_t i = 0; i < fields.size(); ++i) {
                QWidget* top = view->childAt(view->mapFromGlobal(places[i]));
                over += "field " + std::to_string(i) + " under " +
                        (top ? std::string(top->metaObject()->className()) + " " +
                                   top->objectName().toStdString() + " " +
                                   top->property("text").toString().toStdString()
                             : std::string("nothing")) +
                        "; ";
            }
            return over;
        }();
    QString before = noticeText(findKeyed(noticeKey));
    for (const FieldCase::Step& step : c.steps) {
        SCOPED_TRACE(step.notice);
        // The click goes to the place the field had: it must land in that field.
        QLineEdit* field = fields[step.field];
        QWidget* hit = clickAt(places[step.field]);
        ASSERT_TRUE(hit == field || field->isAncestorOf(hit))
            << "the click landed in "
            << (hit ? std::string(hit->metaObject()->className()) + " " +
                          hit->objectName().toStdString() + " of " +
                          (hit->parentWidget() ? hit->parentWidget()->objectName().toStdString()
                                               : std::string())
                    : std::string("nothing"));
        const QString keys = QString::fromUtf8(step.keys);
        if (keys == QStringLiteral("\b")) {
            clearField(field);
        } else if (!keys.isEmpty()) {
            QTest::keyClicks(field, keys);
            pumpTurns(4);
        }
        pumpTurns(6);
        const QString after = noticeText(findKeyed(noticeKey));
        EXPECT_EQ(after, QString::fromUtf8(step.notice));
        // The notice did change: otherwise this step shows nothing.
        EXPECT_NE(after, before);
        before = after;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(centreOnScreen(fields[i]), places[i]) << "field " << i << " moved";
        }
    }
}

std::vector<QLineEdit*> proportionFields() {
    std::vector<QLineEdit*> out{shownLine(QStringLiteral("proportion-total"))};
    QWidget* rows = waitShown(QStringLiteral("proportion-rows"));
    if (!rows) return out;
    for (QWidget* row : rows->findChildren<QWidget*>(QStringLiteral("proportion-row")))
        out.push_back(lineIn(row->findChild<QWidget*>(QStringLiteral("row-amount"))));
    return out;
}

std::vector<QLineEdit*> hissaFields() {
    return {shownLine(QStringLiteral("hissa-share-row")), shownLine(QStringLiteral("hissa-row-0"))};
}

std::vector<QLineEdit*> areaFields() {
    return {shownLine(QStringLiteral("area-input-l")), shownLine(QStringLiteral("area-input-w"))};
}

// The area calculator's second mode, chosen with a click on its half of the switch.
void chooseUnknownSide() {
    QWidget* mode = waitShown(QStringLiteral("area-mode"));
    ASSERT_NE(mode, nullptr);
    QTest::mouseClick(mode, Qt::LeftButton, Qt::NoModifier,
                      QPoint(mode->width() * 3 / 4, mode->height() / 2));
    ASSERT_NE(waitShown(QStringLiteral("area-hint")), nullptr);
    pumpTurns(6);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCalculatorWithANoticeAboveItsFields, CalculatorFieldsCaseTest,
    ::testing::Values(
        // The share notice goes when a share is typed and comes back when it is emptied.
        FieldCase{"hissa",
                  "hissa-calculator",
                  "hissa-share-notice",
                  hissaFields,
                  nullptr,
                  {{0, "0.5", ""},
                   {0, "\b", "উপরের ঘরে অংশের সংখ্যাটি লিখলে নিচের হিসাব আসবে।"},
                   {0, "0.25", ""}}},
        // The unknown-side hint counts the empty inputs as the samples go and a length comes.
        FieldCase{"area",
                  "area-calculator",
                  "area-hint",
                  areaFields,
                  chooseUnknownSide,
                  {{0, "", "একটির বেশি ঘর খালি আছে। শুধু একটি ঘর খালি রাখুন।"},
                   {1, "33", "ঠিক আছে — খালি ঘরটির মাপ নিচে বের হয়ে আসবে।"},
                   {0, "66", "যে মাপটি জানেন না, তার ঘরটি খালি করে দিন।"}}},
        // The first click into a row empties the samples: the missing total shows above the
        // rows; then the total, then an amount, take the notices away in turn.
        FieldCase{"ratio",
                  "ratio-calculator",
                  "proportion-message",
                  proportionFields,
                  nullptr,
                  {{2, "", "যত ভাগ করতে চান সেই মোট সংখ্যাটি লিখুন।"},
                   {0, "100", "অন্তত একটি ঘরে বর্তমান পরিমাণ লিখুন।"},
                   {1, "30", ""},
                   {0, "\b", "যত ভাগ করতে চান সেই মোট সংখ্যাটি লিখুন।"}}}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillmark::program_test
