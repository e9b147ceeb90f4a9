// Drawing a road by hand in the Freeform divider of the assembled program: the wizard's card over
// the canvas leaves the plot in view at every step, taps on the plot add points once the path is
// being drawn (not while the place or the path type is chosen), and each press of the card moves
// the road on by one step.

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <optional>

#include "tests/app/program_freeform_canvas.h"
#include "tests/support/outside_tools.h"
#include "tests/support/tool_run.h"

namespace quillmark::program_test {
namespace {

using quillmark::testing::missingTool;
using quillmark::testing::runTool;

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class ProgramRoadWizardTest : public ProgramTest {
  protected:
    void TearDown() override {
        closeEveryTool();
        programView()->resize(1280, 800);
        pumpTurns(10);
    }
};

QString labelText(const QString& key) {
    auto* label = qobject_cast<QLabel*>(findShown(key));
    return label ? oneSpelling(label->text()) : QString();
}

QString buttonText(const QString& key) {
    auto* button = qobject_cast<QAbstractButton*>(findShown(key));
    return button ? oneSpelling(button->text()) : QString();
}

// The wizard's card in canvas coordinates (its shadow margins included), or an empty one.
QRect cardOnCanvas(QWidget* canvas) {
    QWidget* card = findShown(QStringLiteral("road-wizard-bar"));
    return card ? rectIn(card, canvas) & canvas->rect() : QRect();
}

// Waits until the canvas has fitted the plot clear of the wizard's card, then checks it: the card
// shows, lies on the canvas, and the plot's painted box is whole on the canvas beside it.
void expectPlotClearOfCard(QWidget* canvas, const char* step) {
    SCOPED_TRACE(step);
    const auto clear = [&] {
        const QRect card = cardOnCanvas(canvas);
        const QRect plot = paintedPlotBox(canvas);
        return !card.isEmpty() && !plot.isEmpty() && !card.intersects(plot) &&
               canvas->rect().adjusted(1, 1, -1, -1).contains(plot);
    };
    pumpUntil(clear);
    const QRect card = cardOnCanvas(canvas);
    const QRect plot = paintedPlotBox(canvas);
    ASSERT_FALSE(card.isEmpty()) << "no wizard card on the canvas: " << shownKeys();
    ASSERT_FALSE(plot.isEmpty()) << "no plot painted";
    EXPECT_FALSE(card.intersects(plot))
        << "the card (" << card.x() << ", " << card.y() << ", " << card.width() << " x "
        << card.height() << ") covers the plot (" << plot.x() << ", " << plot.y() << ", "
        << plot.width() << " x " << plot.height() << ")";
    EXPECT_TRUE(canvas->rect().adjusted(1, 1, -1, -1).contains(plot)) << "the plot runs off";
    // The card is not larger than it needs to be: the plot keeps most of the canvas.
    EXPECT_LT(double(card.width()) * card.height(),
              0.5 * double(canvas->width()) * canvas->height());
}

// A point of the plot's painted box, by its share across and down.
QPoint inPlot(QWidget* canvas, double across, double down) {
    const QRect plot = paintedPlotBox(canvas);
    return QPoint(plot.left() + static_cast<int>(across * plot.width()),
                  plot.top() + static_cast<int>(down * plot.height()));
}

// A tap on the plot that the canvas answers with a mark where it landed.
void tapPlot(QWidget* canvas, QPoint at) {
    const QImage before = canvasPicture(canvas);
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(canvas, at));
    EXPECT_TRUE(pumpUntil([&] { return paintedChangeNear(before, canvas, at); }))
        << "nothing painted where the tap at (" << at.x() << ", " << at.y() << ") landed";
}

// A tap on the plot that the canvas gives no answer to.
void tapPlotUnanswered(QWidget* canvas, QPoint at) {
    const QImage before = canvasPicture(canvas);
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(canvas, at));
    pumpTurns(10);
    EXPECT_FALSE(paintedChangeNear(before, canvas, at))
        << "a mark was painted where the tap at (" << at.x() << ", " << at.y() << ") landed";
}

// The status line of the path-type card reads `points` points of the first section.
void expectPoints(const QString& points) {
    const QString wanted = oneSpelling(QStringLiteral("Section ১ · Point ") + points);
    EXPECT_TRUE(pumpUntil([&] {
        return labelText(QStringLiteral("road-section-status")) == wanted;
    })) << labelText(QStringLiteral("road-section-status")).toStdString();
}

struct RoadWalk {
    const char* name;
    QSize window;
    // The first tap lands on the plot before a place for the road is chosen.
    bool tapBeforePlace;
};

// Whether two painted boxes of the plot are the same, but for a pixel of antialiasing.
bool sameBox(const QRect& a, const QRect& b) {
    return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1 &&
           std::abs(a.right() - b.right()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
}

QString boxText(const QRect& r) {
    return QStringLiteral("(%1, %2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The plot fitted in the division step lies whole above the tool palette that the step shows
// below the canvas; the road card takes a strip of the canvas and the fitted plot moves clear of
// it; the card closed, the strip comes back and the plot is fitted in the whole canvas again, as
// before the card came. A plot the user has moved while the card shows is not fitted again when
// the card goes: it is only kept in view.
TEST_F(ProgramRoadWizardTest, AClosingCardHandsItsStripBackToTheFittedPlot) {
    for (const QSize window : {QSize(1280, 800), QSize(700, 800)}) {
        SCOPED_TRACE(window.width());
        programView()->resize(window);
        pumpTurns(10);
        ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
        QWidget* canvas = freeformCanvas();
        ASSERT_NE(canvas, nullptr);
        QWidget* palette = waitShown(QStringLiteral("freeform-bottom-stack"));
        ASSERT_NE(palette, nullptr) << shownKeys();
        ASSERT_TRUE(waitRested(canvas));
        const QRect fitted = settledPlotBox(canvas);
        ASSERT_FALSE(fitted.isEmpty());
        EXPECT_TRUE(canvas->rect().adjusted(1, 1, -1, -1).contains(fitted))
            << "the fitted plot " << boxText(fitted).toStdString() << " runs off the canvas";
        EXPECT_GT(rectIn(palette, canvas).top(), fitted.bottom())
            << "the palette covers the fitted plot " << boxText(fitted).toStdString();

        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-road")));
        ASSERT_NO_FATAL_FAILURE(expectPlotClearOfCard(canvas, "the card open"));
        EXPECT_FALSE(sameBox(paintedPlotBox(canvas), fitted)) << "the card took no strip";
        shoot(QStringLiteral("card-strip-%1-open").arg(window.width()));
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("road-close")));
        ASSERT_TRUE(waitGone(QStringLiteral("road-wizard-bar")));
        EXPECT_TRUE(pumpUntil([&] { return sameBox(paintedPlotBox(canvas), fitted); }))
            << "the plot lies at " << boxText(paintedPlotBox(canvas)).toStdString()
            << ", fitted it lay at " << boxText(fitted).toStdString();
        shoot(QStringLiteral("card-strip-%1-closed").arg(window.width()));

        // Opened again, the card fits the plot beside it; moved there by the user, by a drag on
        // the canvas's empty ground between the tool strip (the canvas's top 62 pixels) and the
        // plot, the plot is only kept in view when the card goes, not fitted again.
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-road")));
        ASSERT_NO_FATAL_FAILURE(expectPlotClearOfCard(canvas, "the card open again"));
        const QRect beside = paintedPlotBox(canvas);
        const QPoint from(beside.center().x(), (62 + beside.top()) / 2);
        ASSERT_NO_FATAL_FAILURE(dragThroughWindow(canvas, from, from + QPoint(30, 15)));
        const QRect moved = paintedPlotBox(canvas);
        ASSERT_TRUE(sameBox(moved, beside.translated(30, 15)))
            << "the drag did not move the plot: " << boxText(moved).toStdString();
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("road-close")));
        ASSERT_TRUE(waitGone(QStringLiteral("road-wizard-bar")));
        pumpTurns(20);
        const QRect left = paintedPlotBox(canvas);
        EXPECT_FALSE(sameBox(left, fitted))
            << "the plot the user moved was fitted again at " << boxText(left).toStdString();
        EXPECT_TRUE(canvas->rect().adjusted(1, 1, -1, -1).contains(left))
            << "the moved plot " << boxText(left).toStdString() << " runs off the canvas";
        closeEveryTool();
    }
}

// The option tile `key` as painted shows its icon above its label: the dark marks in its upper
// half are one small centred icon, and its label lies in the lower half.
void expectIconAboveLabel(const QString& key) {
    QWidget* tile = waitShown(key);
    ASSERT_NE(tile, nullptr) << key.toStdString();
    const QImage picture = tile->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int w = picture.width();
    const int h = picture.height();
    const double scale = picture.devicePixelRatio();
    int upperLeft = w, upperRight = -1, lowerMarks = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (qGray(picture.pixel(x, y)) > 140) continue;
            if (y < h / 2) {
                upperLeft = std::min(upperLeft, x);
                upperRight = std::max(upperRight, x);
            } else {
                ++lowerMarks;
            }
        }
    }
    ASSERT_GE(upperRight, 0) << "no icon in the tile's upper half";
    EXPECT_LE((upperRight - upperLeft) / scale, 20) << "the upper half holds more than the icon";
    EXPECT_NEAR((upperLeft + upperRight) / 2.0, w / 2.0, 4 * scale) << "the icon is not centred";
    EXPECT_GT(lowerMarks, 0) << "no label under the icon";
}

// In a wide window the card stands beside the plot, in a narrow one across the canvas's bottom
// with the plot above it; either way the plot stays whole in view while the road is drawn, every
// tap on it adds a point and every press of the card takes the road one step on, from the choice
// of place to the created road.
TEST_F(ProgramRoadWizardTest, TheRoadIsDrawnOnThePlotInViewOnePressAStep) {
    const RoadWalk walks[] = {
        {"wide window, place chosen first", QSize(1280, 800), false},
        {"narrow window, a tap before the place is chosen adds nothing", QSize(700, 800), true},
        {"low window", QSize(1100, 640), false},
    };
    for (const RoadWalk& walk : walks) {
        SCOPED_TRACE(walk.name);
        programView()->resize(walk.window);
        pumpTurns(10);
        ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
        QWidget* canvas = freeformCanvas();
        ASSERT_NE(canvas, nullptr);
        shoot(QStringLiteral("road-%1-plot").arg(walk.window.width()));

        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-road")));
        ASSERT_NE(waitShown(QStringLiteral("road-wizard-bar")), nullptr) << shownKeys();
        ASSERT_NO_FATAL_FAILURE(expectPlotClearOfCard(canvas, "where the road lies"));
        shoot(QStringLiteral("road-%1-place").arg(walk.window.width()));

        if (walk.tapBeforePlace) {
            ASSERT_NO_FATAL_FAILURE(tapPlotUnanswered(canvas, inPlot(canvas, 0.25, 0.55)));
            EXPECT_NE(findShown(QStringLiteral("road-loc-inside")), nullptr)
                << "a tap moved the card on from the choice of place";
        }
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("road-loc-inside")));
        ASSERT_NO_FATAL_FAILURE(expectPoints(QStringLiteral("০")));
        ASSERT_NO_FATAL_FAILURE(expectPlotClearOfCard(canvas, "path type"));
        // The path type comes before the path: a tap on the plot adds no point yet.
        ASSERT_NO_FATAL_FAILURE(tapPlotUnanswered(canvas, inPlot(canvas, 0.25, 0.55)));
        ASSERT_NO_FATAL_FAILURE(expectPoints(QStringLiteral("০")));
        shoot(QStringLiteral("road-%1-path").arg(walk.window.width()));

        // "রাস্তা আঁকুন": the drawing bar, where taps add the path's points.
        ASSERT_EQ(buttonText(QStringLiteral("road-next")),
                  oneSpelling(QStringLiteral("রাস্তা আঁকুন")));
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(findShown(QStringLiteral("road-next"))));
        ASSERT_NE(waitShown(QStringLiteral("road-confirm-path")), nullptr) << shownKeys();
        ASSERT_NO_FATAL_FAILURE(tapPlot(canvas, inPlot(canvas, 0.25, 0.55)));
        ASSERT_NO_FATAL_FAILURE(tapPlot(canvas, inPlot(canvas, 0.7, 0.55)));
        ASSERT_NO_FATAL_FAILURE(expectPlotClearOfCard(canvas, "drawing"));
        ASSERT_NO_FATAL_FAILURE(tapPlot(canvas, inPlot(canvas, 0.72, 0.3)));
        shoot(QStringLiteral("road-%1-drawing").arg(walk.window.width()));
        ASSERT_NO_FATAL_FAILURE(expectIconAboveLabel(QStringLiteral("road-branch")));

        // "Confirm": the width step, its handles on the plot.
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(findShown(QStringLiteral("road-confirm-path"))));
        ASSERT_NE(waitShown(QStringLiteral("road-width-confirm")), nullptr) << shownKeys();
        ASSERT_NO_FATAL_FAILURE(expectPlotClearOfCard(canvas, "width"));
        shoot(QStringLiteral("road-%1-width").arg(walk.window.width()));

        ASSERT_NO_FATAL_FAILURE(
            pressThroughWindow(findShown(QStringLiteral("road-width-confirm"))));
        EXPECT_TRUE(pumpUntil([] {
            return buttonText(QStringLiteral("road-width-confirm")) ==
                   oneSpelling(QStringLiteral("প্রস্থ নিশ্চিত হয়েছে"));
        }));
        ASSERT_EQ(buttonText(QStringLiteral("road-next")),
                  oneSpelling(QStringLiteral("রাস্তা তৈরি করুন")));
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(findShown(QStringLiteral("road-next"))));
        EXPECT_TRUE(waitGone(QStringLiteral("road-wizard-bar")));
        EXPECT_TRUE(toastShows(QStringLiteral("রাস্তা তৈরি হয়েছে।")))
            << shownToasts().join(QLatin1Char('|')).toStdString();
        // The canvas is the plot's again: the palette is back and the whole plot in view.
        EXPECT_NE(waitShown(QStringLiteral("part-road")), nullptr);
        EXPECT_TRUE(canvas->rect().contains(paintedPlotBox(canvas)));
        shoot(QStringLiteral("road-%1-made").arg(walk.window.width()));
        closeEveryTool();
    }
}

// The text of the shown field keyed `key` replaced at once by `text`, as an input method commits a
// word typed on a Bengali keyboard.
void commitInto(const QString& key, const QString& text) {
    auto* field = qobject_cast<QLineEdit*>(waitShown(key));
    ASSERT_NE(field, nullptr) << key.toStdString();
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QCoreApplication::sendEvent(field, &typed);
    pumpTurns(2);
}

// The card of the road wizard leads with the add-road sign. The width step's total field takes
// the number its text starts with, in Bengali or Latin digits with the danda or a point, a unit
// written after it included; a text with no number changes nothing. A width of 0 is refused; a
// width that is taken is shown in the field with two decimals once the field has let the keyboard
// go, and the confirmed button's check shows on its disc.
TEST_F(ProgramRoadWizardTest, TheTotalWidthFieldTakesTheNumberItsTextStartsWith) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    QWidget* canvas = freeformCanvas();
    ASSERT_NE(canvas, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-road")));
    ASSERT_NE(waitShown(QStringLiteral("road-loc-inside")), nullptr) << shownKeys();
    // The card's header leads with the add-road sign of the palette's road button: a road and, at
    // its right, a plus.
    auto* sign = qobject_cast<QLabel*>(findShown(QStringLiteral("road-close-icon")));
    ASSERT_NE(sign, nullptr) << shownKeys();
    const QImage signPicture = sign->pixmap().toImage();
    ASSERT_FALSE(signPicture.isNull());
    const auto inkAt = [&](double x, double y) {
        return qAlpha(signPicture.pixel(qRound(x / 16 * (signPicture.width() - 1)),
                                        qRound(y / 16 * (signPicture.height() - 1)))) > 100;
    };
    EXPECT_TRUE(inkAt(10, 10) && inkAt(15, 10)) << "no plus beside the road";
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("road-loc-inside")));
    ASSERT_NO_FATAL_FAILURE(expectPlotClearOfCard(canvas, "path type"));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(findShown(QStringLiteral("road-next"))));
    ASSERT_NE(waitShown(QStringLiteral("road-confirm-path")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(tapPlot(canvas, inPlot(canvas, 0.3, 0.5)));
    ASSERT_NO_FATAL_FAILURE(tapPlot(canvas, inPlot(canvas, 0.6, 0.5)));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(findShown(QStringLiteral("road-confirm-path"))));
    ASSERT_NE(waitShown(QStringLiteral("road-width-total")), nullptr) << shownKeys();
    const auto total = [] {
        return qobject_cast<QLineEdit*>(findShown(QStringLiteral("road-width-total")));
    };

    // 0 ft: refused.
    ASSERT_NO_FATAL_FAILURE(commitInto(QStringLiteral("road-width-total"), QStringLiteral("০")));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(findShown(QStringLiteral("road-width-confirm"))));
    EXPECT_TRUE(toastShows(QStringLiteral("সঠিক রাস্তার প্রস্থ দিন।")))
        << shownToasts().join(QLatin1Char('|')).toStdString();
    ASSERT_NE(total(), nullptr);

    struct Typed {
        const char* text;
        const char* shown;
    };
    const Typed cases[] = {
        {"১২ ফুট", "১২.০০"},  // a unit after the number
        {"৭।৫", "৭.৫০"},      // the danda as the decimal mark
        {"9.25ft", "৯.২৫"},   // Latin digits
        {"ফুট", "৯.২৫"},      // no number: the width stays
        {"-৩", "৯.২৫"},       // negative: the width stays
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_NO_FATAL_FAILURE(
            commitInto(QStringLiteral("road-width-total"), QString::fromUtf8(c.text)));
        ASSERT_NO_FATAL_FAILURE(
            pressThroughWindow(findShown(QStringLiteral("road-width-confirm"))));
        EXPECT_TRUE(toastShows(QStringLiteral("রাস্তার প্রস্থ নিশ্চিত হয়েছে।")))
            << shownToasts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(pumpUntil([&] {
            return total() && !total()->hasFocus() &&
                   oneSpelling(total()->text()) == oneSpelling(QString::fromUtf8(c.shown));
        })) << (total() ? total()->text().toStdString() : std::string("no field"));
    }
    shoot(QStringLiteral("road-width-typed"));

    // The confirmed button's filled check: a white disc with the check cut out of it, so that the
    // green fill shows the check.
    auto* confirmed =
        qobject_cast<QAbstractButton*>(findShown(QStringLiteral("road-width-confirm")));
    ASSERT_NE(confirmed, nullptr);
    const QImage icon = confirmed->icon().pixmap(48, 48).toImage();
    ASSERT_FALSE(icon.isNull());
    const auto alphaAt = [&](double x, double y) {
        return qAlpha(icon.pixel(qRound(x / 24 * (icon.width() - 1)),
                                 qRound(y / 24 * (icon.height() - 1))));
    };
    EXPECT_GT(alphaAt(12, 5), 200) << "the disc";
    EXPECT_LT(alphaAt(10, 16.3), 60) << "the check's corner shows through the disc";
    EXPECT_LT(alphaAt(14, 12.2), 60) << "the check's long stroke shows through the disc";
}

// The rows of the canvas that a straight road across it covers at column x, from the band's fill
// at row y (a row of the band) up and down to the lines that edge it.
std::pair<int, int> roadBandRows(const QImage& picture, int x, int y) {
    const QColor fill = picture.pixelColor(x, y);
    const auto same = [&](int row) {
        const QColor c = picture.pixelColor(x, row);
        return std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) +
                   std::abs(c.blue() - fill.blue()) <
               40;
    };
    int top = y, bottom = y;
    while (top > 0 && same(top - 1)) --top;
    while (bottom + 1 < picture.height() && same(bottom + 1)) ++bottom;
    // The edge lines belong to the road too.
    return {top - 2, bottom + 2};
}

// The five-sided plot divided among three owners, and a straight road drawn across it with the
// road wizard, from its left to its right edge at `down` of the plot's painted height; the canvas
// at rest afterwards.
void divideAndDrawRoadAcross(double down) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    ASSERT_NO_FATAL_FAILURE(divideFiveCornersAmongThree());
    QWidget* canvas = freeformCanvas();
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(waitRested(canvas));
    // The division step's palette is built again once the division is applied (and as the notice
    // of an earlier save goes): a button it replaced is pressed again in its new form.
    for (int attempt = 0; attempt < 5 && !findShown(QStringLiteral("road-wizard-bar")); ++attempt) {
        if (QWidget* road = waitShown(QStringLiteral("part-road"))) click(road);
        waitShown(QStringLiteral("road-wizard-bar"), 2000);
    }
    ASSERT_NE(waitShown(QStringLiteral("road-wizard-bar")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("road-loc-inside")));
    pumpTurns(20);
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(findShown(QStringLiteral("road-next"))));
    ASSERT_NE(waitShown(QStringLiteral("road-confirm-path")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(tapPlot(canvas, inPlot(canvas, 0.02, down)));
    ASSERT_NO_FATAL_FAILURE(tapPlot(canvas, inPlot(canvas, 0.98, down)));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(findShown(QStringLiteral("road-confirm-path"))));
    ASSERT_NE(waitShown(QStringLiteral("road-width-confirm")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(findShown(QStringLiteral("road-width-confirm"))));
    ASSERT_TRUE(pumpUntil([] {
        return buttonText(QStringLiteral("road-width-confirm")) ==
               oneSpelling(QStringLiteral("প্রস্থ নিশ্চিত হয়েছে"));
    }));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(findShown(QStringLiteral("road-next"))));
    ASSERT_TRUE(waitGone(QStringLiteral("road-wizard-bar")));
    ASSERT_TRUE(toastShows(QStringLiteral("রাস্তা তৈরি হয়েছে।")));
    ASSERT_TRUE(waitRested(canvas));
    pumpTurns(30);
}

// The rows the road's band covers on the canvas, found from the road's total, which stands on
// the middle of the band.
std::pair<int, int> paintedRoadBand(QWidget* canvas, const std::vector<PaintedText>& texts) {
    const auto total = std::ranges::find_if(
        texts, [](const PaintedText& t) { return t.text.startsWith(QStringLiteral("মোট ")); });
    if (total == texts.end()) return {0, 0};
    const QRectF totalBox = total->box.boundingRect();
    return roadBandRows(canvas->grab().toImage(), qRound(totalBox.left()) - 12,
                        qRound(totalBox.center().y()));
}

// A word of a PDF page as poppler reads it, and its box in the page's points.
struct PdfWord {
    QRectF box;
    QString text;
};

// Saves the drawing as a PDF through the print hub and reads its words, copied as `shot` to the
// screenshot folder when one is set; the file's path goes to `saved` when given.
void savePdfWords(const QString& shot, std::vector<PdfWord>& words, QString* saved = nullptr) {
    const QStringList before = filesUnder(Program::instance().home());
    click(waitShown(QStringLiteral("header-print")));
    QWidget* save = waitShown(QStringLiteral("print-save-pdf"));
    ASSERT_NE(save, nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(wheelUntilShown(
        qobject_cast<QScrollArea*>(findShown(QStringLiteral("print-hub-scroll"))), save));
    ASSERT_NO_FATAL_FAILURE(clickOnTop(save, save->rect().center()));
    QString pdf;
    ASSERT_TRUE(pumpUntil(
        [&] {
            pdf = newFileEndingWith(Program::instance().home(), before,
                                    QStringLiteral("-freeform.pdf"));
            return !pdf.isEmpty() && QFile(pdf).size() > 0;
        },
        60000));
    // The notice of the saved file shows, so that a wait for it to go does not end before it.
    waitShown(QStringLiteral("save-feedback"), 10000);
    pumpTurns(20);
    if (saved) *saved = pdf;
    if (const QString shots = qEnvironmentVariable("QM_SHOT_DIR"); !shots.isEmpty()) {
        QFile::remove(shots + "/" + shot + ".pdf");
        QFile::copy(pdf, shots + "/" + shot + ".pdf");
    }
    static const QRegularExpression tag(
        QStringLiteral("<word xMin=\"([^\"]+)\" yMin=\"([^\"]+)\" xMax=\"([^\"]+)\" "
                       "yMax=\"([^\"]+)\">([^<]*)</word>"));
    const QString html =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")})
            .out;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(5);
        text.replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.push_back({QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                         text});
    }
}

// The main boundary as its corners' survey ids mark it: each id is written with its left edge 8
// pixels right of its corner and its middle 10 pixels above it.
QPolygonF paintedBoundary(const std::vector<PaintedText>& texts) {
    QPolygonF plot;
    for (const char* number : {"1", "2", "3", "4", "5"}) {
        for (const PaintedText& text : texts) {
            if (text.text == QLatin1String(number)) {
                const QRectF box = text.box.boundingRect();
                plot << QPointF(box.left() - 8, box.center().y() + 10);
                break;
            }
        }
    }
    return plot;
}

bool isSideLength(const PaintedText& text) {
    // The owners' and the boundary's side lengths, in feet and inches; the road's own lengths
    // along its band are drawn far smaller.
    return text.text.contains(QLatin1Char('\'')) && text.pixelSize >= 12;
}

struct RoadAcross {
    // Where the road runs, as a share of the plot's painted height.
    double down;
    // The length of a side too short to hold its length beside it clear of the road, which the
    // road crosses off its middle; empty for none.
    const char* shortSide;
};

// A road across the divided plot at heights where it crosses owners' sides close to their
// middles, and low, where it crosses the short side of the lowest owner next to corner 2 and
// runs along that owner's long bottom side: no side length is painted on the road where it runs
// through the plot, and none is lost. A length the road would cover moves along its side off the
// road; one whose side is too short for that, or that the road follows, stands outside beside its
// side or at the nearest spot off the road, over none of the other texts.
TEST_F(ProgramRoadWizardTest, TheSideLengthsStayOffARoadAcrossTheDividedPlot) {
    const RoadAcross roads[] = {{0.45, ""}, {0.62, ""}, {0.93, "৩৭'-৬\""}};
    for (const RoadAcross& road : roads) {
        SCOPED_TRACE(road.down);
        ASSERT_NO_FATAL_FAILURE(divideAndDrawRoadAcross(road.down));
        QWidget* canvas = freeformCanvas();
        ASSERT_NE(canvas, nullptr);
        shoot(QStringLiteral("divided-plot-road-sides-%1").arg(qRound(road.down * 100)));
        const std::vector<PaintedText> texts = paintedTexts(canvas);
        const auto [top, bottom] = paintedRoadBand(canvas, texts);
        ASSERT_GT(bottom - top, 4) << "no road band found";
        const QPolygonF plot = paintedBoundary(texts);
        ASSERT_EQ(plot.size(), 5) << "the corner numbers are not painted";
        // The road runs across the plot from edge to edge, so inside it the band covers its rows
        // whole.
        const QPolygonF band =
            QPolygonF(QRectF(0, top, canvas->width(), bottom - top)).intersected(plot);
        int sides = 0;
        for (const PaintedText& text : texts) {
            if (!isSideLength(text)) continue;
            if (plot.containsPoint(text.box.boundingRect().center(), Qt::OddEvenFill)) ++sides;
            EXPECT_FALSE(text.box.intersects(band))
                << text.text.toStdString() << " at " << text.box.boundingRect().x() << ","
                << text.box.boundingRect().y() << " lies on the road band (rows " << top << " to "
                << bottom << ")";
        }
        EXPECT_GE(sides, 8);
        if (*road.shortSide) {
            const QString length = QString::fromUtf8(road.shortSide);
            const auto caption = std::ranges::find_if(
                texts, [&](const PaintedText& t) { return isSideLength(t) && t.text == length; });
            ASSERT_NE(caption, texts.end()) << "the short side's length is not painted";
            for (const PaintedText& other : texts) {
                if (&other == &*caption || other.text.trimmed().isEmpty()) continue;
                EXPECT_FALSE(caption->box.intersects(other.box))
                    << "the short side's length lies over " << other.text.toStdString();
            }
        }
        if (*road.shortSide) {
            // The PDF page places the lengths as the canvas does: drawn at 2 pixels a point, the
            // box of the short side's length holds none of the road's fill, which the total's
            // line stands on.
            const QString missing = missingTool({"pdftotext", "pdftoppm"});
            QM_NEED_OUTSIDE_TOOL(missing.isEmpty(), missing.toStdString());
            std::vector<PdfWord> words;
            QString pdf;
            ASSERT_NO_FATAL_FAILURE(
                savePdfWords(QStringLiteral("divided-plot-road-short"), words, &pdf));
            // The notice of the saved file goes before the next case draws a road under it.
            EXPECT_TRUE(waitGone(QStringLiteral("save-feedback"), 60000));
            const QTemporaryDir folder;
            ASSERT_TRUE(folder.isValid());
            runTool(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                     QStringLiteral("-singlefile"), pdf, folder.path() + "/page"});
            const QImage page(folder.path() + "/page.png");
            ASSERT_FALSE(page.isNull()) << "the PDF was not drawn";
            std::optional<QRectF> total;
            std::optional<QRectF> length;
            for (std::size_t k = 0; k + 1 < words.size(); ++k) {
                if (words[k].text == QStringLiteral("মোট") &&
                    !words[k + 1].text.startsWith(QStringLiteral("জমি")))
                    total = words[k].box;
                if (words[k].text == QString::fromUtf8(road.shortSide)) length = words[k].box;
            }
            ASSERT_TRUE(total) << "the road's total is not in the PDF";
            ASSERT_TRUE(length) << "the short side's length is not in the PDF";
            const QColor fill =
                page.pixelColor(qRound((total->left() - 3) * 2), qRound(total->center().y() * 2));
            const QRect box = QRectF(length->topLeft() * 2, length->bottomRight() * 2)
                                  .toAlignedRect()
                                  .intersected(page.rect());
            int onRoad = 0;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    const QColor c = page.pixelColor(x, y);
                    onRoad += std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) +
                                          std::abs(c.blue() - fill.blue()) <
                                      12
                                  ? 1
                                  : 0;
                }
            }
            EXPECT_LT(onRoad, box.width() * box.height() / 50)
                << "the short side's length lies on the road in the PDF (" << onRoad << " of "
                << box.width() * box.height() << " pixels)";
            // The next save of the drawing writes a file of the same name, found as new.
            QFile::remove(pdf);
        }
        // What the closed drawing still writes lands before the next case opens one.
        closeEveryToolAndSettle(Program::instance().home());
    }
}

// A divided plot with a road across it: the road is drawn through the middle of the plot after
// the division among three owners. No line of an owner's label (its name, its area, the road land
// it gives) is painted on the road band, also where the road runs just below the label's place.
TEST_F(ProgramRoadWizardTest, TheOwnersLabelsStayOffARoadAcrossTheDividedPlot) {
    ASSERT_NO_FATAL_FAILURE(divideAndDrawRoadAcross(0.5));
    QWidget* canvas = freeformCanvas();
    ASSERT_NE(canvas, nullptr);
    shoot(QStringLiteral("divided-plot-road-labels"));

    const std::vector<PaintedText> texts = paintedTexts(canvas);
    const auto [top, bottom] = paintedRoadBand(canvas, texts);
    ASSERT_GT(bottom - top, 4) << "no road band found";
    int lines = 0;
    for (const PaintedText& text : texts) {
        const bool owner = text.text.startsWith(QStringLiteral("প্লট")) ||
                           text.text.startsWith(QStringLiteral("রাস্তা -")) ||
                           (text.text.endsWith(QStringLiteral("শতক")) &&
                            !text.text.startsWith(QStringLiteral("মোট ")));
        if (!owner) continue;
        ++lines;
        const QRectF box = text.box.boundingRect();
        EXPECT_TRUE(box.bottom() < top || box.top() > bottom)
            << text.text.toStdString() << " (rows " << box.top() << " to " << box.bottom()
            << ") lies on the road band (rows " << top << " to " << bottom << ")";
    }
    EXPECT_EQ(lines, 9) << "three owners, each with a name, an area and a road line";
    // The PDF page draws the labels where the canvas does: in its words as poppler reads them,
    // no owner's road line shares the rows of the road's total, which stands on the band.
    const QString missing = missingTool({"pdftotext"});
    QM_NEED_OUTSIDE_TOOL(missing.isEmpty(), missing.toStdString());
    std::vector<PdfWord> words;
    ASSERT_NO_FATAL_FAILURE(savePdfWords(QStringLiteral("divided-plot-road-labels"), words));
    std::optional<QRectF> band;
    std::vector<QRectF> roadLines;
    for (std::size_t k = 0; k + 1 < words.size(); ++k) {
        const QString next = words[k + 1].text;
        if (words[k].text == QStringLiteral("মোট") && !next.startsWith(QStringLiteral("জমি")))
            band = words[k].box;
        if (words[k].text == QStringLiteral("রাস্তা") && next.startsWith(QLatin1Char('-')))
            roadLines.push_back(words[k].box.united(words[k + 1].box));
    }
    ASSERT_TRUE(band) << "the road's total is not in the PDF";
    EXPECT_GE(roadLines.size(), 2u);
    // Poppler's word boxes reach the font's full ascent and descent, beyond the ink: a line lies
    // on the road when its middle does.
    for (const QRectF& line : roadLines) {
        const double middle = line.center().y();
        EXPECT_TRUE(middle < band->top() || middle > band->bottom())
            << "a road line at rows " << line.top() << " to " << line.bottom()
            << " lies on the road (rows " << band->top() << " to " << band->bottom() << ")";
    }
    // The notice of the saved file goes before the next case opens a tool under it.
    EXPECT_TRUE(waitGone(QStringLiteral("save-feedback"), 60000));
}

}  // namespace
}  // namespace quillmark::program_test
