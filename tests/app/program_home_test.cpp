// The home screen as the program assembles it: its sections, its entrance and its hero, driven with
// real mouse events.
#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "tests/app/program_fixture.h"
#include "tests/app/program_glyph.h"
#include "tests/app/program_painted_text.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class HomeProgramTest : public ProgramTest {};

// The icon's place in a tab segment: 20 square, left of the label, the pair centred.
QRect iconBox(QWidget* segment) {
    auto* button = qobject_cast<QAbstractButton*>(segment);
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(14);
    font.setBold(true);
    const double label = QFontMetricsF(font).horizontalAdvance(button->text());
    const int x = static_cast<int>((segment->width() - (28 + label)) / 2);
    return {x, (segment->height() - 20) / 2, 20, 20};
}

// The pixels of `box` that differ from the picture's colour at the box's left edge outside it.
int inkIn(const QImage& picture, const QRect& box) {
    const qreal ratio = picture.devicePixelRatio();
    const QRgb ground = picture.pixelColor(QPoint(box.left() - 3, box.center().y()) * ratio).rgb();
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (picture.pixelColor(QPoint(x, y) * ratio).rgb() != ground) ++ink;
        }
    }
    return ink;
}

// The centre of the first mark, about `size` wide, painted from the left of `region` of `host`
// across the region's middle band: the columns of ink from the first one up to the first clear
// column once half the size is covered (a label may follow two pixels after it).
QPoint firstMarkCentre(QWidget* host, const QRect& region, QPoint background, int size) {
    const QImage frame = host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = frame.devicePixelRatio();
    const QRgb bg = frame.pixel(background * ratio);
    const int mid = region.center().y();
    const auto inkColumn = [&](int x) {
        for (int y = mid - 9; y <= mid + 9; ++y) {
            const QRgb c = frame.pixel(QPoint(x, y) * ratio);
            if (std::abs(qRed(c) - qRed(bg)) + std::abs(qGreen(c) - qGreen(bg)) +
                    std::abs(qBlue(c) - qBlue(bg)) >
                120) {
                return true;
            }
        }
        return false;
    };
    int first = -1;
    int last = -1;
    for (int x = region.left() + 2; x < region.right() - 2; ++x) {
        if (inkColumn(x)) {
            if (first < 0) first = x;
            last = x;
        } else if (first >= 0 && x - first >= size / 2) {
            break;
        }
    }
    return {(first + last + 1) / 2, mid};
}

// The home page's sections stand from top to bottom in their order, and once the entrance has
// played none of them, nor any tile, is still drawn through its entrance.
TEST_F(HomeProgramTest, TheHomeSectionsStandInTheirOrderOnceTheEntranceHasPlayed) {
    auto* page = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("home-workspace")));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(waitShown(QStringLiteral("home-measure-hero")), nullptr);
    shoot(QStringLiteral("home-top"));
    int previous = -1;
    for (const char* key : {"home-header", "home-measure-hero", "home-tool-tabs", "home-tool-grid",
                            "home-community", "home-how-to", "home-tagline"}) {
        QWidget* section = findShown(QString::fromLatin1(key));
        ASSERT_NE(section, nullptr) << key;
        const int top = section->mapTo(page->widget(), QPoint(0, 0)).y();
        EXPECT_GT(top, previous) << key;
        previous = top;
    }
    QWidget* grid = findShown(QStringLiteral("home-tool-grid"));
    ASSERT_TRUE(pumpUntil([&] {
        for (QWidget* w : page->widget()->findChildren<QWidget*>()) {
            if (w->property("entranceSlot").isValid() && w->graphicsEffect()) return false;
        }
        return true;
    }));
    int tiles = 0;
    for (QWidget* cell : grid->findChildren<QWidget*>()) {
        if (cell->parentWidget() == grid && cell->isVisible()) ++tiles;
    }
    EXPECT_GE(tiles, 12);
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
    shoot(QStringLiteral("home-bottom"));
    page->verticalScrollBar()->setValue(0);
}

// The section bar's marks and the getting-started button's help mark are the icon font's grid,
// play circle and outlined help glyphs.
TEST_F(HomeProgramTest, TheSectionBarAndTheGettingStartedButtonShowTheIconFontsGlyphs) {
    auto* page = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("home-workspace")));
    ASSERT_NE(page, nullptr);
    QWidget* all = waitShown(QStringLiteral("home-tools-all"));
    ASSERT_NE(all, nullptr);
    ASSERT_TRUE(waitRested(all));
    const struct {
        const char* key;
        const char* glyph;
        const char* other;
        double least;  // a drawn stand-in scores about 0.6 on the section marks
    } marks[] = {{"home-tools-all", "grid_view", "apps", 0.75},
                 {"home-tools-tutorials", "play_circle_outline", "play_circle_filled", 0.75},
                 {"home-how-to", "help_outline", "help", 0.7}};
    for (const auto& mark : marks) {
        SCOPED_TRACE(mark.key);
        QWidget* widget = findShown(QString::fromLatin1(mark.key));
        ASSERT_NE(widget, nullptr);
        page->ensureWidgetVisible(widget);
        pumpTurns(4);
        const int size = QString::fromLatin1(mark.key) == QStringLiteral("home-how-to") ? 20 : 19;
        QWidget* host = page->widget();
        const QRect region(widget->mapTo(host, QPoint(0, 0)), widget->size());
        const QPoint ground = region.topLeft() + QPoint(8, region.height() / 2);
        const QPoint centre = firstMarkCentre(host, region, ground, size);
        ASSERT_GT(centre.x(), region.left());
        EXPECT_GT(materialGlyphMatch(host, ground, QString::fromLatin1(mark.glyph), size, centre),
                  mark.least);
        EXPECT_LT(materialGlyphMatch(host, ground, QString::fromLatin1(mark.other), size, centre),
                  0.6);
    }
}

// The hero panel keeps its round corners where the slide's picture and shade reach them, and its
// control row shows the icon font's pause and forward glyphs, the pause turning into play when
// pressed.
TEST_F(HomeProgramTest, TheHeroKeepsItsRoundCornersAndShowsIconGlyphsInItsControls) {
    auto* page = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("home-workspace")));
    ASSERT_NE(page, nullptr);
    QWidget* hero = waitShown(QStringLiteral("home-measure-hero"));
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(waitRested(hero));
    pumpTurns(10);
    const QImage shot = page->widget()->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const QRect box(hero->mapTo(page->widget(), QPoint(0, 0)), hero->size());
    const QColor ground = shot.pixelColor(QPoint(box.left() - 4, box.top() + 60) * ratio);
    const QColor inside = shot.pixelColor(QPoint(box.left() + 40, box.top() + 40) * ratio);
    const auto far = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue());
    };
    ASSERT_GT(far(ground, inside), 200) << "the slide is not drawn dark over the light page";
    // A radius of 24 leaves the outermost 3 × 3 pixels of each top corner to the page.
    for (const QPoint corner : {box.topLeft() + QPoint(1, 1), box.topRight() + QPoint(-1, 1)}) {
        EXPECT_LT(far(shot.pixelColor(corner * ratio), ground), 40) << corner.x();
    }
    QWidget* pause = findShown(QStringLiteral("survey-pause"));
    QWidget* next = findShown(QStringLiteral("survey-next-button"));
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(next, nullptr);
    // Judged on the hero's own picture, where the white glyphs lie on the panel's green.
    const auto match = [&](QWidget* button, const char* name) {
        const QPoint centre = button->mapTo(hero, button->rect().center());
        return materialGlyphMatch(hero, centre - QPoint(18, 0), QString::fromLatin1(name), 20,
                                  centre);
    };
    EXPECT_GT(match(pause, "pause"), 0.6);
    EXPECT_GT(match(next, "arrow_forward"), 0.6);
    QTest::mouseClick(pause, Qt::LeftButton, {}, pause->rect().center());
    ASSERT_TRUE(pumpUntil([&] { return pause->toolTip() == QStringLiteral("স্লাইড চালু করুন"); }));
    pumpTurns(2);
    EXPECT_GT(match(pause, "play_arrow"), 0.6);
    EXPECT_LT(match(pause, "pause"), 0.5);
}

// A window narrowed to the compact class keeps the whole home page inside it: no section is
// held wider than the window (the placeholder cards of a row that is not shown included), and
// the slide texts move in to 20 from the slide's left edge.
TEST_F(HomeProgramTest, OnACompactWindowTheHomePageFitsTheWindowAndTheSlideTextsMoveIn) {
    struct Restore {
        ~Restore() {
            programView()->resize(1280, 800);
            pumpTurns(20);
        }
    } restore;
    if (QWidget* home = findShown(QStringLiteral("dock-home"))) click(home);
    auto* page = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("home-workspace")));
    ASSERT_NE(page, nullptr);
    programView()->resize(420, 860);
    pumpTurns(30);
    ASSERT_TRUE(pumpUntil([&] { return page->viewport()->width() <= 420; }));
    EXPECT_LE(page->widget()->width(), page->viewport()->width());
    for (const char* key : {"home-measure-hero", "home-tool-tabs", "home-community"}) {
        QWidget* section = findShown(QString::fromLatin1(key));
        ASSERT_NE(section, nullptr) << key;
        const int right = section->mapTo(page->viewport(), QPoint(section->width(), 0)).x();
        EXPECT_LE(right, page->viewport()->width()) << key;
    }
    QWidget* slide = findShown(QStringLiteral("survey-slide-digital-survey"));
    ASSERT_NE(slide, nullptr);
    QWidget* title = nullptr;
    for (QWidget* w : slide->findChildren<QWidget*>(QStringLiteral("survey-slide-title"))) title = w;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->mapTo(slide, QPoint(0, 0)).x(), 20);
    shoot(QStringLiteral("home-compact-top"));
    page->verticalScrollBar()->setValue(findShown(QStringLiteral("home-community"))
                                            ->mapTo(page->widget(), QPoint(0, 0))
                                            .y());
    shoot(QStringLiteral("home-compact-community"));
    page->verticalScrollBar()->setValue(0);

    // Widened again, the texts go back to 72 from the edge.
    programView()->resize(1280, 800);
    pumpTurns(30);
    ASSERT_TRUE(pumpUntil([&] { return title->mapTo(slide, QPoint(0, 0)).x() != 20; }, 3000));
    EXPECT_EQ(title->mapTo(slide, QPoint(0, 0)).x(), 72);
}

// The hero's first slide sets its texts as the panel gives them on a wide window: the brand line
// 10 px semi-bold, the title 26 px bold (the page is wider than 320) with its lines 1.12 of its
// size apart, the text 12 px in a line 1.3 of its size high, and the button's label 12 px bold.
TEST_F(HomeProgramTest, TheHerosTextsTakeTheirSizesWeightsAndLineHeights) {
    if (QWidget* home = findShown(QStringLiteral("dock-home"))) click(home);
    auto* page = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("home-workspace")));
    ASSERT_NE(page, nullptr);
    page->verticalScrollBar()->setValue(0);
    QWidget* hero = waitShown(QStringLiteral("home-measure-hero"));
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(waitRested(hero));
    pumpTurns(10);
    QWidget* slide = waitShown(QStringLiteral("survey-slide-digital-survey"));
    ASSERT_NE(slide, nullptr);
    ASSERT_GE(slide->width(), 320);
    QWidget* title = nullptr;
    QWidget* text = nullptr;
    for (QWidget* w : slide->findChildren<QWidget*>()) {
        if (w->objectName() == QStringLiteral("survey-slide-title")) title = w;
        if (w->objectName() == QStringLiteral("survey-slide-text")) text = w;
    }
    ASSERT_NE(title, nullptr);
    ASSERT_NE(text, nullptr);
    const auto runsOf = [&](QWidget* w) {
        std::vector<PaintedText> runs;
        for (const PaintedText& run : paintedTexts(w)) runs.push_back(run);
        return runs;
    };
    const std::vector<PaintedText> titleRuns = runsOf(title);
    ASSERT_EQ(titleRuns.size(), 2u) << "the title's two lines";
    for (const PaintedText& run : titleRuns) {
        EXPECT_NEAR(run.pixelSize, 26, 0.01) << run.text.toStdString();
        EXPECT_EQ(run.weight, 700) << run.text.toStdString();
    }
    EXPECT_NEAR(titleRuns[1].baseline.y() - titleRuns[0].baseline.y(), 26 * 1.12, 1.0);
    EXPECT_NEAR(title->height(), 2 * 26 * 1.12, 1.0);
    const std::vector<PaintedText> textRuns = runsOf(text);
    ASSERT_EQ(textRuns.size(), 1u);
    EXPECT_NEAR(textRuns[0].pixelSize, 12, 0.01);
    EXPECT_NEAR(text->height(), 12 * 1.3, 1.0);
    bool brand = false;
    bool label = false;
    for (const PaintedText& run : paintedTexts(slide)) {
        if (run.text.startsWith(QStringLiteral("QUILLMARK"))) {
            brand = true;
            EXPECT_NEAR(run.pixelSize, 10, 0.01);
            EXPECT_EQ(run.weight, 600);
        }
        if (run.text == QStringLiteral("মাপ শুরু করুন")) {
            label = true;
            EXPECT_NEAR(run.pixelSize, 12, 0.01);
            EXPECT_EQ(run.weight, 700);
        }
    }
    EXPECT_TRUE(brand);
    EXPECT_TRUE(label);
    shoot(QStringLiteral("home-hero-texts"));
}

// The community preview: its tabs drawn as icon segments on the raised surface, its rows' cards
// starting at the row's left edge, the write-review button and the sample experts' marks with
// their icons.
TEST_F(HomeProgramTest, TheCommunityPreviewsTabsAndCardsStandWhereTheUserReadsThem) {
    auto* page = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("home-workspace")));
    ASSERT_NE(page, nullptr);
    QWidget* reviewsTab = waitShown(QStringLiteral("home-community-tab-reviews"));
    ASSERT_NE(reviewsTab, nullptr);
    page->ensureWidgetVisible(findShown(QStringLiteral("home-community")), 0, 0);
    QWidget* row = waitShown(QStringLiteral("home-review-slides"));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(waitRested(row));
    pumpTurns(10);

    // The chosen tab is a card-surface segment inside the raised box; the other tab lies on the
    // box's own colour.
    const QImage tabs = reviewsTab->parentWidget()->grab().toImage();
    // The light palette's card surface, raised surface and gold.
    const QColor cardSurface(0xFF, 0xFF, 0xFF), raisedSurface(0xE9, 0xEE, 0xEA),
        goldInk(0xA7, 0x7A, 0x3E);
    const QPoint inChosen = reviewsTab->geometry().topLeft() + QPoint(14, 24);
    QWidget* expertsTab = findShown(QStringLiteral("home-community-tab-providers"));
    ASSERT_NE(expertsTab, nullptr);
    const QPoint inOther = expertsTab->geometry().topLeft() + QPoint(14, 24);
    const qreal ratio = tabs.devicePixelRatio();
    EXPECT_EQ(tabs.pixelColor(inChosen * ratio).rgb(), cardSurface.rgb());
    EXPECT_EQ(tabs.pixelColor(inOther * ratio).rgb(), raisedSurface.rgb());
    // Each tab draws its icon left of its label: ink in the icon's box of the chosen tab.
    EXPECT_GT(inkIn(reviewsTab->grab().toImage(), iconBox(reviewsTab)), 0);
    EXPECT_GT(inkIn(expertsTab->grab().toImage(), iconBox(expertsTab)), 0);

    // The card in front starts at the row's left edge, under the summary's first letter.
    // Each card stands in a page of the row.
    QWidget* first = nullptr;
    const auto leftInRow = [row](QWidget* card) { return card->mapTo(row, QPoint(0, 0)).x(); };
    for (QWidget* card : row->findChildren<QWidget*>()) {
        if (card->isVisible() && card->parentWidget()->parentWidget() == row &&
            card->objectName().startsWith(QStringLiteral("home-review-"))) {
            if (!first || leftInRow(card) < leftInRow(first)) first = card;
        }
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(leftInRow(first), 0);
    // The card keeps its content 14 inside its border: the reviewer's photo, name and comment do
    // not touch the edge.
    for (const QString& part : {QStringLiteral("review-photo-"), QStringLiteral("review-name"),
                                QStringLiteral("review-comment")}) {
        for (QWidget* piece : first->findChildren<QWidget*>()) {
            if (!piece->objectName().startsWith(part) || !piece->isVisible()) continue;
            const QRect box(piece->mapTo(first, QPoint(0, 0)), piece->size());
            EXPECT_GE(box.left(), 14) << part.toStdString();
            EXPECT_GE(box.top(), 14) << part.toStdString();
            EXPECT_LE(box.right(), first->width() - 15) << part.toStdString();
        }
    }

    // The see-all button carries its arrow after the label, as an icon.
    auto* allReviews =
        qobject_cast<QAbstractButton*>(findShown(QStringLiteral("home-community-all-reviews")));
    ASSERT_NE(allReviews, nullptr);
    EXPECT_EQ(allReviews->text(), QStringLiteral("সব রিভিউ দেখুন"));
    EXPECT_FALSE(allReviews->icon().isNull());

    auto* write =
        qobject_cast<QAbstractButton*>(findShown(QStringLiteral("home-community-write-review")));
    ASSERT_NE(write, nullptr);
    EXPECT_FALSE(write->icon().isNull());
    shoot(QStringLiteral("home-community-reviews"));

    // The experts' samples show a gold star before their rating and a chat icon on their button.
    click(expertsTab);
    // The experts' summary starts with the verified badge.
    auto* verified = qobject_cast<QLabel*>(waitShown(QStringLiteral("home-experts-summary-mark")));
    ASSERT_NE(verified, nullptr);
    EXPECT_FALSE(verified->pixmap().isNull());
    QWidget* rating = waitShown(QStringLiteral("home-sample-expert-rating"));
    ASSERT_NE(rating, nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(rating)->text(), QStringLiteral("৪.৯ · ২৩০টি কাজ"));
    QLabel* star = nullptr;
    for (QLabel* label : rating->parentWidget()->findChildren<QLabel*>()) {
        if (!label->pixmap().isNull() && label->geometry().right() < rating->x() &&
            std::abs(label->geometry().center().y() - rating->geometry().center().y()) < 12) {
            star = label;
        }
    }
    ASSERT_NE(star, nullptr);
    const QImage starImage = star->pixmap().toImage();
    bool gold = false;
    for (int y = 0; y < starImage.height() && !gold; ++y) {
        for (int x = 0; x < starImage.width() && !gold; ++x) {
            const QColor c = starImage.pixelColor(x, y);
            gold = c.alpha() > 200 && c.rgb() == goldInk.rgb();
        }
    }
    EXPECT_TRUE(gold);
    auto* help =
        qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("home-sample-expert-help-0")));
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->icon().isNull());
    shoot(QStringLiteral("home-community-experts"));
    click(reviewsTab);
    page->verticalScrollBar()->setValue(0);
}

// The body of the chosen section stands 12 below the section bar for the tool grid and 8 for the
// tutorials view in its place; the pinned section without pins shows its empty state instead.
TEST_F(HomeProgramTest, EachSectionsBodyStandsItsOwnGapBelowTheSectionBar) {
    auto* page = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("home-workspace")));
    ASSERT_NE(page, nullptr);
    QWidget* bar = waitShown(QStringLiteral("home-tool-tabs"));
    ASSERT_NE(bar, nullptr);
    auto gapTo = [bar](const QString& key) {
        QWidget* body = waitShown(key);
        if (!body) return -1;
        pumpTurns(4);
        return body->mapTo(bar->parentWidget(), QPoint(0, 0)).y() - bar->geometry().bottom() - 1;
    };
    EXPECT_EQ(gapTo(QStringLiteral("home-tool-grid")), 12);
    click(waitShown(QStringLiteral("home-tools-tutorials")));
    EXPECT_EQ(gapTo(QStringLiteral("home-tutorials")), 8);
    shoot(QStringLiteral("home-tutorials"));
    click(waitShown(QStringLiteral("home-tools-all")));
    EXPECT_EQ(gapTo(QStringLiteral("home-tool-grid")), 12);
    page->verticalScrollBar()->setValue(0);
}

// The update card's subtitle cross-fades into the next state's text: right after a tap it still
// paints the text before it, and once the fade has run only the new one.
TEST_F(HomeProgramTest, TheUpdateCardsSubtitleCrossFadesIntoTheNextStatesText) {
    ASSERT_NE(waitShown(QStringLiteral("home-workspace")), nullptr);
    click(waitShown(QStringLiteral("dock-tools")));
    QWidget* card = waitShown(QStringLiteral("update-check-card"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitRested(card));
    // A soft shadow lies under the card's lower edge: the page below it is darker than beside
    // the shadow's reach.
    {
        QWidget* page = card->parentWidget();
        const QImage picture = page->grab().toImage();
        const qreal ratio = picture.devicePixelRatio();
        const QPoint under = card->geometry().bottomLeft() + QPoint(card->width() / 2, 6);
        const QPoint beyond = card->geometry().bottomLeft() + QPoint(card->width() / 2, 40);
        const QColor shaded = picture.pixelColor(under * ratio);
        const QColor clear = picture.pixelColor(beyond * ratio);
        EXPECT_LT(shaded.lightness(), clear.lightness());
        shoot(QStringLiteral("update-card"));
    }
    auto* subtitle = qobject_cast<QLabel*>(waitShown(QStringLiteral("update-check-subtitle")));
    ASSERT_NE(subtitle, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return subtitle->property("fadingFrom").toString().isEmpty(); }));
    const QString before = subtitle->text();
    ASSERT_EQ(before, QStringLiteral("নতুন সংস্করণ আছে কিনা দেখুন"));
    const QImage resting = subtitle->grab().toImage();

    // The tap, without a turn of the event loop after it: the fade has not started to run.
    QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(card->width() / 2, 20));
    EXPECT_NE(subtitle->text(), before);
    EXPECT_EQ(subtitle->property("fadingFrom").toString(), before);
    const QImage fading = subtitle->grab().toImage();
    // At the fade's first instant the old text is painted whole and the new one not at all.
    EXPECT_EQ(fading, resting);
    ASSERT_TRUE(pumpUntil([&] { return subtitle->property("fadingFrom").toString().isEmpty(); }));
    // Once faded, only the new text.
    const QString after = subtitle->text();
    const QImage settled = subtitle->grab().toImage();
    EXPECT_NE(fading, settled);
    EXPECT_TRUE(after == QStringLiteral("সার্ভারে নতুন সংস্করণ খুঁজছে") ||
                after == QStringLiteral("ক্লিক করে আবার চেষ্টা করুন") ||
                after == QStringLiteral("কোনো নতুন সংস্করণ নেই"))
        << after.toStdString();
    ASSERT_TRUE(pumpUntil([&] { return subtitle->text() == before; }, 20000));
    click(waitShown(QStringLiteral("dock-home")));
}

// The tabs entry opens the running-tools panel as a dialog as wide as the window allows up to
// 720, and its empty state stands whole inside it: every line of the hint fits its label.
TEST_F(HomeProgramTest, TheTabsPanelOpensWideAndShowsItsEmptyStateWhole) {
    click(waitShown(QStringLiteral("dock-tabs")));
    QWidget* dialog = waitShown(QStringLiteral("tabs-panel"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitRested(dialog));
    shoot(QStringLiteral("tabs-panel-empty"));
    const int allowed = std::min(720, programView()->width() - 64);
    EXPECT_EQ(dialog->width(), allowed);
    auto* hint = qobject_cast<QLabel*>(waitShown(QStringLiteral("tabs-empty-hint")));
    ASSERT_NE(hint, nullptr);
    const QRect inDialog(hint->mapTo(dialog, QPoint(0, 0)), hint->size());
    EXPECT_TRUE(dialog->rect().contains(inDialog)) << inDialog.x() << "," << inDialog.y();
    // The label is tall enough for its wrapped lines.
    EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
    const QFontMetrics metrics(hint->font());
    EXPECT_LE(metrics.horizontalAdvance(hint->text()), hint->width() * 2);
    // The header's layers icon is drawn white on its dark green box, the empty state's icon is
    // drawn, and the switch's icon turns dark green only while the switch is on.
    const QColor green(0x10, 0x3D, 0x32);
    auto count = [](QWidget* widget, auto&& wanted) {
        const QImage picture = widget->grab().toImage();
        int hits = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (wanted(picture.pixelColor(x, y))) ++hits;
            }
        }
        return hits;
    };
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue()) <
               24;
    };
    QWidget* header = waitShown(QStringLiteral("tabs-header-icon"));
    ASSERT_NE(header, nullptr);
    EXPECT_GT(count(header, [&](QColor c) { return near(c, green); }), 400);
    EXPECT_GT(count(header, [&](QColor c) { return near(c, Qt::white); }), 20);
    QWidget* emptyIcon = waitShown(QStringLiteral("tabs-empty-icon"));
    ASSERT_NE(emptyIcon, nullptr);
    EXPECT_GT(count(emptyIcon, [](QColor c) { return c.alpha() > 0 && c.lightness() < 200; }), 30);
    QWidget* liveIcon = waitShown(QStringLiteral("tabs-live-icon"));
    ASSERT_NE(liveIcon, nullptr);
    auto* live = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("tabs-live-switch")));
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(live->isChecked());
    auto greenInk = [&](QColor c) { return c.alpha() > 200 && near(c, green); };
    EXPECT_GT(count(liveIcon, greenInk), 10);
    // With no tool running, turning the switch off asks nothing.
    click(live);
    ASSERT_TRUE(pumpUntil([&] { return !live->isChecked(); }));
    pumpTurns(4);
    EXPECT_EQ(count(liveIcon, greenInk), 0);
    EXPECT_GT(count(liveIcon, [](QColor c) { return c.alpha() > 200; }), 10);
    click(live);
    ASSERT_TRUE(pumpUntil([&] { return live->isChecked(); }));
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("tabs-panel")));
}

// In the tools tab every card's title stands inside its card in at most two lines: a longer
// title is cut with an ellipsis at the end of the second line, and the label has room for both.
TEST_F(HomeProgramTest, EveryCatalogueCardsTitleStandsWholeInsideItsCard) {
    click(waitShown(QStringLiteral("dock-tools")));
    QWidget* screen = waitShown(QStringLiteral("all-tools-screen"));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(waitShown(QStringLiteral("catalogue-card-title")), nullptr);
    ASSERT_TRUE(waitRested(screen));
    shoot(QStringLiteral("tools-catalogue"));
    int titles = 0;
    for (QWidget* title : screen->findChildren<QWidget*>(QStringLiteral("catalogue-card-title"))) {
        if (!title->isVisible()) continue;
        ++titles;
        SCOPED_TRACE(title->toolTip().isEmpty() ? title->parentWidget()->toolTip().toStdString()
                                                : title->toolTip().toStdString());
        QWidget* card = title->parentWidget();
        const QRect box(title->mapTo(card, QPoint(0, 0)), title->size());
        EXPECT_TRUE(card->rect().contains(box));
        // The text as laid out for the label's width needs no more than two lines, and the
        // label is given that room.
        const int line = title->minimumSizeHint().height();
        ASSERT_GT(line, 0);
        EXPECT_LE(title->heightForWidth(title->width()), 2 * line + 1);
        EXPECT_GE(title->height(), title->heightForWidth(title->width()));
    }
    EXPECT_GE(titles, 12);
    click(waitShown(QStringLiteral("dock-home")));
}

// The profile page fits the window's width: its scrolling view has no horizontal scroll bar
// and every column of the page stands inside the visible area.
TEST_F(HomeProgramTest, TheProfilePageFitsTheWindowsWidth) {
    click(waitShown(QStringLiteral("dock-profile")));
    QWidget* profile = waitShown(QStringLiteral("profile-quick-actions"));
    ASSERT_NE(profile, nullptr);
    QWidget* page = profile;
    while (page->parentWidget() &&
           page->parentWidget()->objectName() != QStringLiteral("root-shell-body")) {
        page = page->parentWidget();
    }
    const QSize original = programView()->size();
    for (const QSize size : {QSize(1280, 800), QSize(1024, 700), QSize(1100, 760), QSize(1440, 900),
                             QSize(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        programView()->resize(size);
        pumpTurns(4);
        ASSERT_TRUE(waitRested(page));
        shoot(QStringLiteral("profile-page-%1").arg(size.width()));
        int areas = 0;
        for (auto* area : page->findChildren<QScrollArea*>()) {
            if (!area->isVisible()) continue;
            ++areas;
            SCOPED_TRACE(area->objectName().toStdString());
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
            EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
            EXPECT_LE(area->widget()->width(), area->viewport()->width());
        }
        EXPECT_GE(areas, 2);
    }
    programView()->resize(original);
    pumpTurns(4);
    click(waitShown(QStringLiteral("dock-home")));
}

// The close button of a running tool (its desktop tab's, its card's in the tabs panel) shows
// the icon font's close glyph, in the colour of its ground, and no text.
void expectCloseGlyph(const QString& key, bool onDark) {
    auto* close = qobject_cast<QAbstractButton*>(waitShown(key));
    ASSERT_NE(close, nullptr) << key.toStdString();
    EXPECT_TRUE(close->text().isEmpty())
        << key.toStdString() << ": " << close->text().toStdString();
    EXPECT_EQ(close->property("iconName").toString(), QStringLiteral("close"));
    // Read on the button's ground as painted under it: the tab's fill or the card's.
    QWidget* ground = close->parentWidget();
    const QRect place(close->mapTo(ground, QPoint(0, 0)), close->size());
    EXPECT_GT(materialGlyphMatch(ground, place.topLeft() + QPoint(2, 2), QStringLiteral("close"),
                                 18, place.center()),
              0.6)
        << key.toStdString();
    // White on a dark ground; a mid grey (the muted text colour) on a light one.
    const QImage picture = ground->grab(place).toImage();
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            const bool grey = std::max({c.red(), c.green(), c.blue()}) -
                                  std::min({c.red(), c.green(), c.blue()}) <
                              40;
            inked +=
                onDark ? c.lightness() > 235 : grey && c.lightness() > 60 && c.lightness() < 170;
        }
    }
    EXPECT_GT(inked, 15) << key.toStdString();
}

// A running tool's card in the tabs panel keeps its title on one line cut with an ellipsis
// inside the card, and its close button closes that tool. The close buttons of its tab and its
// card show the close glyph.
TEST_F(HomeProgramTest, ARunningToolsCardCutsALongTitleInsideTheCard) {
    click(waitShown(QStringLiteral("dock-tools")));
    QWidget* card = waitShown(QStringLiteral("tools-card-measure-primer"));
    ASSERT_NE(card, nullptr);
    click(card);
    QWidget* home = waitShown(QStringLiteral("desktop-tab-home"));
    ASSERT_NE(home, nullptr);
    pumpTurns(20);
    QString tabClose;
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        if (w->isVisible() && w->objectName().startsWith(QStringLiteral("desktop-tab-close-"))) {
            tabClose = w->objectName();
        }
    }
    ASSERT_FALSE(tabClose.isEmpty());
    shoot(QStringLiteral("desktop-tab-selected"));
    // White on the chosen tab's dark green; the muted grey once home is chosen.
    ASSERT_NO_FATAL_FAILURE(expectCloseGlyph(tabClose, true));
    click(home);
    pumpTurns(10);
    shoot(QStringLiteral("desktop-tab-unselected"));
    ASSERT_NO_FATAL_FAILURE(expectCloseGlyph(tabClose, false));
    ASSERT_TRUE(pumpUntil([] { return findShown(QStringLiteral("dock-tabs")) != nullptr; }));
    click(waitShown(QStringLiteral("dock-tabs")));
    QWidget* dialog = waitShown(QStringLiteral("tabs-panel"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitRested(dialog));
    QLabel* title = nullptr;
    for (auto* label : dialog->findChildren<QLabel*>()) {
        if (label->isVisible() && label->objectName().startsWith("tabs-running-title-")) {
            title = label;
        }
    }
    ASSERT_NE(title, nullptr);
    shoot(QStringLiteral("tabs-panel-running"));
    const QString id = title->objectName().mid(QStringLiteral("tabs-running-title-").size());
    QWidget* tile = waitShown(QStringLiteral("tabs-running-") + id);
    ASSERT_NE(tile, nullptr);
    const QRect box(title->mapTo(tile, QPoint(0, 0)), title->size());
    EXPECT_TRUE(tile->rect().contains(box));
    // The whole card shows in the panel, and keeps its width : height of 0.82.
    const QRect tileBox(tile->mapTo(dialog, QPoint(0, 0)), tile->size());
    EXPECT_TRUE(dialog->rect().contains(tileBox))
        << tileBox.y() << " + " << tileBox.height() << " in " << dialog->height();
    EXPECT_NEAR(double(tile->width()) / tile->height(), 0.82, 0.03)
        << tile->width() << " x " << tile->height();
    EXPECT_EQ(title->toolTip(), QStringLiteral("মৌজা ম্যাপ পরিমাপ (অ্যাডভান্স)"));
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width());
    EXPECT_TRUE(title->text() == title->toolTip() || title->text().endsWith(QChar(0x2026)))
        << title->text().toStdString();
    ASSERT_NO_FATAL_FAILURE(expectCloseGlyph(QStringLiteral("tabs-close-") + id, false));
    click(waitShown(QStringLiteral("tabs-close-") + id));
    ASSERT_TRUE(waitGone(QStringLiteral("tabs-panel")));
    ASSERT_TRUE(
        pumpUntil([&] { return findShown(QStringLiteral("desktop-tab-") + id) == nullptr; }));
}

// The panel's grid of running tools takes at most 0.62 of the app's height, measured on the
// window it is shown in (whatever the monitor's height): a grid that fits in that share and in
// its dialog shows whole, a larger one scrolls; its columns follow the window's width.
TEST_F(HomeProgramTest, TheRunningToolsGridTakesItsShareOfTheWindowsHeight) {
    QWidget* window = programView()->window();
    const QSize before = window->size();
    for (const char* slug :
         {"dag-portion", "ratio-calculator", "land-unit-converter", "area-calculator"}) {
        if (QWidget* home = findShown(QStringLiteral("desktop-tab-home"))) click(home);
        click(waitShown(QStringLiteral("dock-tools")));
        QWidget* card = waitShown(QStringLiteral("tools-card-") + QString::fromLatin1(slug));
        ASSERT_NE(card, nullptr) << slug;
        click(card);
        ASSERT_NE(waitShown(QStringLiteral("desktop-tab-home")), nullptr);
        pumpTurns(10);
    }
    click(waitShown(QStringLiteral("desktop-tab-home")));
    pumpTurns(10);
    // The area under the title bar that the app's screens are given.
    QWidget* app = findKeyed(QStringLiteral("app-layers"));
    ASSERT_NE(app, nullptr);
    struct Case {
        QSize window;
        int columns;
        bool roomy;  // the share and the dialog have room for the whole grid
    };
    for (const Case& c :
         {Case{{1280, 900}, 3, true}, Case{{1280, 800}, 3, false}, Case{{560, 900}, 2, false}}) {
        SCOPED_TRACE(c.window.width() * 10000 + c.window.height());
        const int height = c.window.height();
        window->resize(c.window);
        pumpTurns(10);
        click(waitShown(QStringLiteral("dock-tabs")));
        QWidget* dialog = waitShown(QStringLiteral("tabs-panel"));
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(waitRested(dialog));
        shoot(QStringLiteral("tabs-panel-four-%1x%2").arg(c.window.width()).arg(height));
        QScrollArea* grid = nullptr;
        for (auto* area : dialog->findChildren<QScrollArea*>()) {
            if (area->isVisible() && area->widget() &&
                !area->widget()
                     ->findChildren<QWidget*>(QStringLiteral("tabs-running-card"))
                     .isEmpty()) {
                grid = area;
            }
        }
        ASSERT_NE(grid, nullptr);
        const int share = int(app->height() * 0.62);
        EXPECT_LE(grid->height(), share);
        if (c.roomy) {
            // Two rows of cards fit in the share and the dialog: all of them show, unscrolled.
            EXPECT_EQ(grid->height(), grid->widget()->height());
        } else {
            EXPECT_GT(grid->widget()->height(), grid->height());
        }
        // The cards stand in as many columns as the window's width asks.
        std::set<int> lefts;
        for (QWidget* card : grid->widget()->findChildren<QWidget*>()) {
            if (card->objectName().startsWith(QStringLiteral("tabs-running-entrance-"))) {
                lefts.insert(card->x());
            }
        }
        EXPECT_EQ(static_cast<int>(lefts.size()), c.columns);
        QTest::keyClick(dialog, Qt::Key_Escape);
        ASSERT_TRUE(waitGone(QStringLiteral("tabs-panel")));
    }
    window->resize(before);
    pumpTurns(10);
    while (QWidget* close = [] {
        for (QWidget* w : programView()->findChildren<QWidget*>()) {
            if (w->isVisible() && w->objectName().startsWith(QStringLiteral("desktop-tab-close-")))
                return w;
        }
        return static_cast<QWidget*>(nullptr);
    }()) {
        click(close);
        pumpTurns(10);
    }
}

// The header's lockup: its logo tile glows softly in the brand green, as the sign-in header's
// does: beside and above the tile the header's ground is greener than a little farther out.
TEST_F(HomeProgramTest, TheHeadersLogoTileGlowsInTheBrandGreen) {
    QWidget* header = waitShown(QStringLiteral("home-header"));
    QWidget* wordmark = waitShown(QStringLiteral("brand-wordmark"));
    ASSERT_TRUE(header && wordmark) << shownKeys();
    auto* page = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("home-workspace")));
    ASSERT_NE(page, nullptr);
    page->verticalScrollBar()->setValue(0);
    pumpTurns(4);
    // What the user sees there: the window's picture, the tile 40 high at the wordmark's left.
    const QImage drawn = programView()->grab().toImage();
    const qreal ratio = drawn.devicePixelRatio();
    const QPoint origin = wordmark->mapTo(programView(), QPoint(0, 0));
    const int tileTop = origin.y() + 3;
    const int tileLeft = origin.x();
    const int tileMiddle = tileTop + 19;
    const auto greenness = [&](QPoint at) {
        const QColor c = drawn.pixelColor(at * ratio);
        return c.green() - (c.red() + c.blue()) / 2.0;
    };
    // Mean over a 9-pixel strip of `points`.
    const auto strip = [&](auto pointAt) {
        double total = 0;
        for (int i = -4; i <= 4; ++i) total += greenness(pointAt(i));
        return total / 9;
    };
    // The header's own ground far from the tile (past the name, level with the tile) is the
    // reference: the window around the content is another colour.
    const double ground = strip([&](int i) { return QPoint(tileLeft + 200, tileMiddle + i); });
    const double beside = strip([&](int i) { return QPoint(tileLeft - 2, tileMiddle + i); });
    const double above = strip([&](int i) { return QPoint(tileLeft + 19 + i, tileTop - 3); });
    EXPECT_GT(beside, ground + 2) << beside << " " << ground;
    EXPECT_GT(above, ground + 2) << above << " " << ground;
    shoot(QStringLiteral("home-header-glow"));
}

// The header's wordmark is the brand lockup's: on the light theme's header it is written in the
// theme's primary green (not in the page's dark ink), and its tile is the lockup's dark green
// tile.
TEST_F(HomeProgramTest, TheHeadersWordmarkIsWrittenInThePrimaryGreen) {
    QWidget* wordmark = waitShown(QStringLiteral("brand-wordmark"));
    ASSERT_NE(wordmark, nullptr) << shownKeys();
    auto* page = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("home-workspace")));
    ASSERT_NE(page, nullptr);
    page->verticalScrollBar()->setValue(0);
    pumpTurns(4);
    const QImage drawn =
        programView()
            ->grab(QRect(wordmark->mapTo(programView(), QPoint(0, 0)), wordmark->size()))
            .toImage();
    const qreal ratio = drawn.devicePixelRatio();
    const QRgb ground = drawn.pixel(drawn.width() - 1, 0);
    const QColor ink(0x17, 0x3E, 0x33);
    const QColor tile(0x06, 0x2A, 0x1E);
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    };
    // The word stands right of the 40-pixel tile and its 10-pixel gap; its most frequent colour
    // is the solid colour of its strokes.
    std::map<QRgb, int> wordColours;
    int inInk = 0, inTile = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            if (x / ratio > 52) {
                if (drawn.pixel(x, y) != ground) ++wordColours[drawn.pixel(x, y)];
                if (near(c, ink)) ++inInk;
            } else if (near(c, tile)) {
                ++inTile;
            }
        }
    }
    ASSERT_FALSE(wordColours.empty());
    const auto stroke = std::max_element(wordColours.begin(), wordColours.end(),
                                         [](auto a, auto b) { return a.second < b.second; });
    const QColor strokeColour = QColor::fromRgb(stroke->first);
    const auto greenness = [](const QColor& c) { return c.green() - (c.red() + c.blue()) / 2; };
    EXPECT_GT(greenness(strokeColour), greenness(ink) + 20) << strokeColour.name().toStdString();
    EXPECT_EQ(inInk, 0);
    EXPECT_GT(inTile, 200);
}

// With no support number configured the home header leaves its helpline pill out, as the
// sign-in pages leave their help row out: no pill alternates its label with a blank number, and
// the messages button follows the brand in the header's first row.
TEST_F(HomeProgramTest, WithoutASupportNumberTheHeaderLeavesTheHelplineOut) {
    ASSERT_TRUE(qEnvironmentVariable("QUILLMARK_SUPPORT_NUMBER").isEmpty());
    QWidget* header = waitShown(QStringLiteral("home-header"));
    QWidget* inbox = waitShown(QStringLiteral("community-inbox"));
    ASSERT_TRUE(header && inbox) << shownKeys();
    EXPECT_EQ(findKeyed(QStringLiteral("helpline-button")), nullptr);
    EXPECT_EQ(findKeyed(QStringLiteral("home-helpline")), nullptr);
    EXPECT_EQ(findKeyed(QStringLiteral("helpline-number")), nullptr);
    // Nothing stands between the brand and the messages button: the brand takes the free width
    // and the inbox button sits 6 px left of the notices bell.
    QWidget* bell = waitShown(QStringLiteral("notification-bell"));
    ASSERT_NE(bell, nullptr);
    const int inboxRight = inbox->mapTo(header, QPoint(inbox->width(), 0)).x();
    EXPECT_LT(inboxRight, bell->mapTo(header, QPoint(0, 0)).x());
    for (QWidget* piece : header->findChildren<QWidget*>()) {
        if (!piece->isVisible() || piece == inbox || inbox->isAncestorOf(piece)) continue;
        const QRect box(piece->mapTo(header, QPoint(0, 0)), piece->size());
        const QRect inboxBox(inbox->mapTo(header, QPoint(0, 0)), inbox->size());
        if (box.top() > inboxBox.bottom() || box.bottom() < inboxBox.top()) continue;
        if (box.left() >= inboxBox.left()) continue;
        // Left of the inbox in its row: only the brand and what it holds.
        QWidget* brand = findShown(QStringLiteral("brand-wordmark"));
        if (!brand) brand = findShown(QStringLiteral("home-brand-mark"));
        ASSERT_NE(brand, nullptr);
        EXPECT_TRUE(piece == brand || brand->isAncestorOf(piece) || piece->isAncestorOf(brand))
            << piece->metaObject()->className() << " " << piece->objectName().toStdString();
    }
    shoot(QStringLiteral("home-header-without-helpline"));
}

}  // namespace
}  // namespace quillmark::program_test
namespace quillmark::program_test {
namespace {

// The settings page, opened from the profile's quick action as the user does: its two panes and
// its help button showing the icon font's outlined help mark.
TEST_F(HomeProgramTest, TheSettingsPageOpensFromTheProfileWithItsHelpMark) {
    click(waitShown(QStringLiteral("dock-profile")));
    click(waitShown(QStringLiteral("quick-settings")));
    QWidget* start = waitShown(QStringLiteral("settings-pane-start"));
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(waitRested(start));
    shoot(QStringLiteral("settings-page"));
    shootPage(QStringLiteral("settings-start"), QStringLiteral("settings-pane-start"));
    shootPage(QStringLiteral("settings-end"), QStringLiteral("settings-pane-end"));
    ASSERT_NE(findShown(QStringLiteral("settings-pane-end")), nullptr);

    // The panes scroll with the frame's slim bars: 14 across, no arrow buttons, a thumb 6 thick.
    QScrollBar* bar = nullptr;
    for (auto* area : start->findChildren<QScrollArea*>()) {
        if (area->verticalScrollBar()->isVisible()) bar = area->verticalScrollBar();
    }
    if (auto* own = qobject_cast<QScrollArea*>(start);
        own && own->verticalScrollBar()->isVisible()) {
        bar = own->verticalScrollBar();
    }
    ASSERT_NE(bar, nullptr) << "the start pane does not scroll at this window size";
    EXPECT_EQ(bar->width(), 14);
    const QImage strip = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb track = strip.pixel(0, strip.height() / 2);
    int thickest = 0;
    int firstInkRow = -1;
    for (int y = 0; y < strip.height(); ++y) {
        int ink = 0;
        for (int x = 0; x < strip.width(); ++x) {
            const QRgb c = strip.pixel(x, y);
            if (std::abs(qRed(c) - qRed(track)) + std::abs(qGreen(c) - qGreen(track)) +
                    std::abs(qBlue(c) - qBlue(track)) >
                30) {
                ++ink;
            }
        }
        if (ink > 0 && firstInkRow < 0) firstInkRow = y;
        thickest = std::max(thickest, ink);
    }
    EXPECT_GE(thickest, 5);
    EXPECT_LE(thickest, 7);
    EXPECT_GE(firstInkRow, 2) << "something is drawn at the bar's very end, as an arrow is";
    QWidget* help = findShown(QStringLiteral("tool-page-help"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->toolTip(), QStringLiteral("সাহায্য"));
    EXPECT_GT(materialGlyphMatch(help, QPoint(4, 4), QStringLiteral("help_outline"), 19), 0.6);
    EXPECT_LT(materialGlyphMatch(help, QPoint(4, 4), QStringLiteral("help"), 19), 0.5);

    // The help mark opens the how-to sheet with the page's three steps; its button closes it.
    click(help);
    QWidget* card = waitShown(QStringLiteral("how-to-card"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitRested(card));
    shoot(QStringLiteral("settings-how-to"));
    QWidget* title = findShown(QStringLiteral("how-to-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("এই সেটিংস কী করে"));
    int steps = 0;
    for (QWidget* w : card->findChildren<QWidget*>()) {
        if (w->isVisible() && w->objectName().startsWith(QStringLiteral("how-to-step-")) &&
            w->objectName() != QStringLiteral("how-to-step-text")) {
            ++steps;
        }
    }
    EXPECT_EQ(steps, 3);
    click(findShown(QStringLiteral("how-to-ok")));
    EXPECT_TRUE(pumpUntil([&] { return findShown(QStringLiteral("how-to-card")) == nullptr; }));
}

// Leaves the settings page by its back button when it shows, as the user does.
void leaveSettingsPage() {
    QWidget* page = findShown(QStringLiteral("settings-page"));
    if (!page) return;
    for (auto* back : page->findChildren<QWidget*>(QStringLiteral("tool-header-back"))) {
        if (back->isVisible()) {
            click(back);
            break;
        }
    }
    EXPECT_TRUE(waitGone(QStringLiteral("settings-page")));
    pumpTurns(4);
}

// The settings page's appearance chooser names its three modes, the one that follows the desktop
// first, named for the desktop it follows on this system.
TEST_F(HomeProgramTest, TheSettingsPagesAppearanceChipsNameTheirThreeModes) {
    leaveSettingsPage();
    click(waitShown(QStringLiteral("dock-profile")));
    click(waitShown(QStringLiteral("quick-settings")));
    QWidget* card = waitShown(QStringLiteral("settings-appearance"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitRested(card));
    shootPage(QStringLiteral("settings-appearance"), QStringLiteral("settings-pane-start"));
    QStringList texts;
    for (auto* chip : card->findChildren<QAbstractButton*>()) {
        if (chip->isVisible()) texts << chip->text();
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("সিস্টেম অনুযায়ী"), QStringLiteral("লাইট"),
                                  QStringLiteral("ডার্ক")}))
        << texts.join(QStringLiteral(" | ")).toStdString();
    leaveSettingsPage();
}

// The settings page's card of the saved map pictures: its heading, its note, 10 px, then the
// clearing button. The clearing reports its own results, so the card says nothing of the cache
// itself (no size line).
TEST_F(HomeProgramTest, TheSavedMapImagesCardShowsItsTextsAndButtonAndNoStateOfTheCache) {
    leaveSettingsPage();
    click(waitShown(QStringLiteral("dock-profile")));
    click(waitShown(QStringLiteral("quick-settings")));
    QWidget* card = waitShown(QStringLiteral("map-storage-card"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitRested(card));
    pumpTurns(30);
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        card->grab().save(dir + "/saved-map-images-card.png");
    }
    QStringList texts;
    for (auto* label : card->findChildren<QLabel*>()) {
        if (label->isVisible()) texts << label->text();
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("ম্যাপের জমানো ছবি"),
                                  QStringLiteral("একবার দেখা এলাকার ম্যাপ ফোনে/কম্পিউটারে জমা থাকে, "
                                                 "তাই আবার খুললে দ্রুত আসে আর ইন্টারনেট কম লাগে।")}))
        << texts.join(QStringLiteral(" | ")).toStdString();
    QWidget* note = findShown(QStringLiteral("map-storage-note"));
    QWidget* button = findShown(QStringLiteral("map-storage-clear"));
    ASSERT_NE(note, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->mapTo(card, QPoint(0, 0)).y() -
                  (note->mapTo(card, QPoint(0, 0)).y() + note->height()),
              10);
    leaveSettingsPage();
}

// With the dark colours chosen, the community panel's muted lines (the summary, a sample expert's
// district and rating, the position) are written in the dark palette's muted colour, light enough
// to read on its dark cards. The colours go back to following the desktop at the end.
TEST_F(HomeProgramTest, TheCommunityPanelsMutedLinesTakeTheDarkPalettesColour) {
    leaveSettingsPage();
    ASSERT_NO_FATAL_FAILURE(chooseAppearance(QStringLiteral("appearance-dark")));
    click(waitShown(QStringLiteral("dock-home")));
    auto* page = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("home-workspace")));
    ASSERT_NE(page, nullptr);
    QWidget* preview = waitShown(QStringLiteral("home-community"));
    ASSERT_NE(preview, nullptr);
    page->ensureWidgetVisible(preview, 0, 0);
    click(waitShown(QStringLiteral("home-community-tab-providers")));
    QWidget* row = waitShown(QStringLiteral("home-provider-slides"));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(waitRested(row));
    pumpTurns(10);
    shoot(QStringLiteral("home-community-dark"));
    // The dark palette's muted colour is #ABBCB0, lightness 174; the light one's would show 104.
    for (const char* key : {"home-experts-summary-text", "home-community-position"}) {
        QWidget* line = findShown(QString::fromLatin1(key));
        ASSERT_NE(line, nullptr) << key;
        EXPECT_GE(brightestLightness(line), 160) << key;
    }
    QWidget* rating = findShown(QStringLiteral("home-sample-expert-rating"));
    ASSERT_NE(rating, nullptr);
    EXPECT_GE(brightestLightness(rating), 160);
    // The messages button in the footer draws its forum mark light as well.
    auto* inbox = qobject_cast<QAbstractButton*>(findShown(QStringLiteral("community-inbox")));
    ASSERT_NE(inbox, nullptr);
    const QImage mark = inbox->icon().pixmap(inbox->iconSize()).toImage();
    int brightestMark = 0;
    for (int y = 0; y < mark.height(); ++y) {
        for (int x = 0; x < mark.width(); ++x) {
            const QColor c = mark.pixelColor(x, y);
            if (c.alpha() > 200) brightestMark = std::max(brightestMark, c.lightness());
        }
    }
    EXPECT_GE(brightestMark, 160);

    ASSERT_NO_FATAL_FAILURE(chooseAppearance(QStringLiteral("appearance-system")));
    click(waitShown(QStringLiteral("dock-home")));
    pumpTurns(4);
}

}  // namespace
}  // namespace quillmark::program_test
