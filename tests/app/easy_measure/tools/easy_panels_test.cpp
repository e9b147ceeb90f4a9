// The easy workspace's panels: the panel blocks (colour texts, the stepped slider, the drop-down,
// the colour swatch), the mode bar chip, the proportional division panel from its setup page to
// the division of a plot, and the length change panel with its units and its moves.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <cmath>

#include "easy_measure/tools/easy_length_panel.h"
#include "easy_measure/tools/easy_mode_bar.h"
#include "easy_measure/tools/easy_panel_kit.h"
#include "easy_measure/tools/easy_prop_division_panel.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::easy {
namespace {

// Each test runs on a new fixture object, so the model, its drawing and its history start fresh.
// The panels are driven through their own methods rather than through a screen: a test puts plots
// into the model, calls a panel or a free function on it, then reads back the drawing, the history
// labels and the hints. Widgets may be built only after SetUp has run, because Qt needs the
// application object first.
class EasyPanelsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        // Hints land in a list instead of on a screen, so a test can check the latest text and
        // also that a refusal added none. The number that comes with a hint is ignored.
        model->onHint = [this](const QString& text, int) { hints.push_back(text); };
    }
    std::shared_ptr<EasyWorkspaceModel> model = std::make_shared<EasyWorkspaceModel>();
    std::vector<QString> hints;
};

// The corners run A (0, 0), B (w, 0), C (w, h), D (0, h). Side 0 is therefore the edge along y =
// 0, and side 3 runs from D back to A along x = 0. The division and length tests below rely on
// this order.
EasyPlot rectanglePlot(double w, double h, std::string name = "প্লট ১") {
    EasyPlot plot;
    plot.points = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    plot.name = std::move(name);
    plot.dagNo = "১২৩";
    return plot;
}

TEST_F(EasyPanelsTest, ColourTextsReadOnlyTheHexForms) {
    struct Case {
        const char* text;
        std::optional<QColor> colour;
    };
    // Eight digits carry the alpha first: in "#803B82F6" the 80 is the alpha and 3B82F6 the
    // colour. Colour names, a wrong digit count, letters beyond F and empty text all give no
    // colour.
    const Case cases[] = {
        {"#f00", QColor(255, 0, 0)},
        {"#3B82F6", QColor(0x3B, 0x82, 0xF6)},
        {"#803B82F6", QColor(0x3B, 0x82, 0xF6, 0x80)},
        {"red", std::nullopt},
        {"#12345", std::nullopt},
        {"#GG0000", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseColorText(QString::fromUtf8(c.text)), c.colour);
    }
    // Unreadable text falls back to the panels' own red, not to pure red. Writing a colour drops
    // its alpha (the 0x10 here), uses small letters and pads each channel to two digits, so a blue
    // of 5 becomes "05".
    EXPECT_EQ(colorOrRed(QStringLiteral("nope")), QColor(0xDC, 0x26, 0x26));
    EXPECT_EQ(hexColorText(QColor(0x3B, 0x82, 0xF6, 0x10)), QStringLiteral("#3b82f6"));
    EXPECT_EQ(hexColorText(QColor(0, 0, 5)), QStringLiteral("#000005"));
}

TEST_F(EasyPanelsTest, StepSliderReportsTheNearestStepWithoutNoise) {
    EXPECT_EQ(stepSliderDivisions(0, 4, 0.05), 80);
    double reported = -1;
    PanelStepSliderOptions o;
    o.value = 9;  // shown clamped to the maximum
    o.minimum = 0;
    o.maximum = 4;
    o.step = 0.05;
    o.onChange = [&](double v) { reported = v; };
    PanelStepSlider slider(o);
    EXPECT_EQ(slider.divisions(), 80);
    EXPECT_DOUBLE_EQ(slider.shownValue(), 4.0);
    // 1.2345 / 0.05 is 24.69, so the nearest step is 25 and 25 * 0.05 = 1.25 is reported. The
    // comparison is exact on purpose: a value with floating point residue would fail.
    slider.dragTo(1.2345);
    EXPECT_EQ(reported, 1.25);
    // 0.30000000000000004 is what 3 * 0.1 yields in doubles; the result must be the plain 0.3. In
    // the next case the steps count from the minimum: (1.26 - 0.5) / 0.25 = 3.04 rounds to 3,
    // which gives 0.5 + 0.75 = 1.25.
    EXPECT_EQ(steppedSliderValue(0.30000000000000004, 0, 0.1), 0.3);
    EXPECT_EQ(steppedSliderValue(1.26, 0.5, 0.25), 1.25);
}

TEST_F(EasyPanelsTest, DropdownShowsOnlyAKnownValueAndReportsWhileEnabled) {
    std::vector<QString> chosen;
    PanelDropdownOptions o;
    o.current = QStringLiteral("zz");
    o.entries = {{"a", "A"}, {"b", "B"}};
    o.onChange = [&](const QString& v) { chosen.push_back(v); };
    PanelDropdown unknown(o);
    // "zz" is the key of no entry, so nothing is shown as chosen, yet the field still takes a
    // choice. What it reports is the entry's key "b", not its label "B".
    EXPECT_FALSE(unknown.shownValue());
    unknown.choose(1);
    EXPECT_EQ(chosen, (std::vector<QString>{"b"}));

    o.current = QStringLiteral("a");
    o.enabled = false;
    PanelDropdown disabled(o);
    EXPECT_EQ(disabled.shownValue(), QStringLiteral("a"));
    // Both fields report into the same list, so a size still at 1 means the disabled one stayed
    // silent.
    disabled.choose(1);
    EXPECT_EQ(chosen.size(), 1u);
}

// A label longer than the closed field is cut with an ellipsis at its end, and the field takes
// the width it is given rather than the width of its longest label.
TEST_F(EasyPanelsTest, DropdownCutsALongLabelWithAnEllipsisInsteadOfWideningTheField) {
    const QString longLabel = QStringLiteral("A-B বাহু — ") + QString(40, QChar(u'W'));
    PanelDropdownOptions o;
    o.current = QStringLiteral("long");
    o.entries = {{"long", longLabel}, {"short", "B"}};
    o.onChange = [](const QString&) {};
    PanelDropdown field(o);
    // Forty wide letters would need far more than 120 pixels, so a small minimum width shows that
    // the labels do not set it.
    EXPECT_LT(field.minimumSizeHint().width(), 120);
    field.resize(180, 40);
    field.show();
    QTest::qWait(0);
    const QImage seen = field.grab().toImage();
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        seen.save(dir + "/panel-dropdown-long.png");

    // The same field showing the label already cut to the room the closed field has.
    QStyleOptionComboBox option;
    // The style is asked for the text area of a closed, non-editable combo box of this size. That
    // is the width the field has for its label once the frame and the arrow are taken off.
    option.initFrom(&field);
    option.editable = false;
    const QRect room = field.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, &field);
    ASSERT_GT(room.width(), 40);
    const QString cut =
        QFontMetrics(field.font()).elidedText(longLabel, Qt::ElideRight, room.width());
    // If the label fitted uncut, the image comparison below would prove nothing, so the cut has to
    // be real first.
    ASSERT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    o.entries = {{"long", cut}, {"short", "B"}};
    PanelDropdown reference(o);
    // The reference needs the same size and the same event turn as the first field, because the
    // two images are compared pixel by pixel.
    reference.resize(180, 40);
    reference.show();
    QTest::qWait(0);
    EXPECT_EQ(seen, reference.grab().toImage());

    // Open, the menu stays as wide as the field and cuts the long label too.
    field.showPopup();
    QTest::qWait(0);
    QAbstractItemView* menu = field.view();
    ASSERT_TRUE(menu->isVisible());
    // The width is taken from the popup's window, since the list view sits inside it and the
    // window could be wider than the view.
    EXPECT_LE(menu->window()->width(), field.width());
    EXPECT_EQ(menu->textElideMode(), Qt::ElideRight);
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        menu->window()->grab().save(dir + "/panel-dropdown-menu.png");
    field.hidePopup();
}

TEST_F(EasyPanelsTest, CheckRowReportsTheNegatedValueForTheRowAndTheNewValueForTheBox) {
    std::vector<bool> reported;
    PanelCheckRowOptions o;
    o.label = QStringLiteral("Snap");
    o.value = true;
    o.onChange = [&](bool v) { reported.push_back(v); };
    PanelCheckRow row(o);
    row.resize(300, 44);
    row.show();
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_EQ(reported, (std::vector<bool>{false}));
    QTest::mouseClick(row.box(), Qt::LeftButton, {}, row.box()->rect().center());
    // The row click did not change the row's own state: the box still stood at true, so clicking
    // it reports false again. Had the row switched the box, this second report would be true.
    // Taking over a reported value is up to the owner.
    EXPECT_EQ(reported, (std::vector<bool>{false, false}));
    EXPECT_GE(row.minimumHeight(), 44);
}

TEST_F(EasyPanelsTest, CheckRowBoxIsFilledWithAWhiteTickWhenOnAndOutlinedWhenOff) {
    // Counts the pixels that satisfy a test; each match adds 1 because a bool converts to 0 or 1.
    const auto count = [](const QImage& image, auto match) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += match(image.pixelColor(x, y));
        return n;
    };
    const QColor check(0x22, 0xC5, 0x5E);
    for (bool on : {true, false}) {
        PanelCheckRowOptions o;
        o.label = QStringLiteral("Snap");
        o.value = on;
        o.checkColor = check;
        PanelCheckRow row(o);
        row.resize(300, 44);
        row.show();
        ASSERT_EQ(row.box()->size(), QSize(32, 32));
        const QImage box = row.box()->grab().toImage();
        // A tolerance of 8 on each channel accepts small drawing differences while leaving out the
        // blended pixels at the edges and around the tick.
        const int filled = count(box, [&](QColor c) {
            return c.alpha() > 200 && std::abs(c.red() - check.red()) < 8 &&
                   std::abs(c.green() - check.green()) < 8 && std::abs(c.blue() - check.blue()) < 8;
        });
        // The check colour has a lightness of about 115, halfway between its largest channel 197
        // and its smallest 34, so the fill is never counted as white.
        const int white =
            count(box, [](QColor c) { return c.alpha() > 200 && c.lightness() > 200; });
        // The outline is thin and its edge pixels are partly transparent, hence the lower alpha
        // limit and the wider colour range than for the fill.
        const int outline = count(box, [](QColor c) {
            return c.alpha() > 100 && std::abs(c.red() - 0x94) < 20 &&
                   std::abs(c.blue() - 0xB8) < 20;
        });
        if (on) {
            EXPECT_GT(filled, 200) << "the box is filled with the check colour";
            EXPECT_GT(white, 20) << "a white tick lies on it";
        } else {
            EXPECT_EQ(filled, 0);
            EXPECT_GT(outline, 40) << "a grey outline";
        }
    }
}

TEST_F(EasyPanelsTest, ColourSwatchShowsRedForNoColourAndPassesTheAnswerUnchanged) {
    QString asked;
    std::vector<QString> changes;
    ColorSwatchButtonOptions o;
    o.colorText = QStringLiteral("not a colour");
    o.promptTitle = QStringLiteral("রং নির্বাচন করুন");
    o.onChange = [&](const QString& text) { changes.push_back(text); };
    o.prompt = [&](const QString& title, const QString& text) {
        // Title and text are joined so that one comparison covers both. The text must arrive as
        // the owner gave it, even though the swatch itself shows the fallback red.
        asked = title + "|" + text;
        return framework::readyFuture(std::optional<QString>(QStringLiteral("still not")));
    };
    ColorSwatchButton swatch(o);
    EXPECT_EQ(swatch.swatchColor(), QColor(0xDC, 0x26, 0x26));
    EXPECT_GE(swatch.sizeHint().width(), 44);
    EXPECT_GE(swatch.sizeHint().height(), 40);
    swatch.pickColor();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(asked, QStringLiteral("রং নির্বাচন করুন|not a colour"));
    // The answer is not a colour either and still goes through: the button does no checking, so
    // whoever receives the text has to cope with unreadable values.
    EXPECT_EQ(changes, (std::vector<QString>{"still not"}));

    // A cancelled prompt reports nothing.
    o.prompt = [](const QString&, const QString&) {
        return framework::readyFuture(std::optional<QString>());
    };
    ColorSwatchButton cancelled(o);
    cancelled.pickColor();
    // There is no event to wait for when nothing should happen, so some turns are run to let a
    // late report arrive before the count is checked.
    quillmark::testing::pumpTurns();
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(EasyPanelsTest, ColourSwatchTapCompletesAfterTheDialogAndTheHandler) {
    // The dialog stays open until its answer is given below.
    framework::Promise<std::optional<QString>> answer;
    std::vector<QString> changes;
    // Starts at true so that the false expected later can only come from the handler having run
    // and seen an unfinished tap.
    bool doneWhenHandled = true;
    // Declared before the options because the handler reads it by reference. It receives the real
    // future only when pickColor returns, which is early enough here since the prompt stays
    // unanswered until then.
    framework::Future<void> tapDone;
    ColorSwatchButtonOptions o;
    o.colorText = QStringLiteral("#DC2626");
    o.promptTitle = QStringLiteral("রং");
    o.prompt = [&](const QString&, const QString&) { return answer.future(); };
    o.onChange = [&](const QString& text) {
        changes.push_back(text);
        doneWhenHandled = tapDone.isCompleted();
    };
    ColorSwatchButton swatch(o);
    tapDone = swatch.pickColor();
    quillmark::testing::pumpTurns();
    EXPECT_FALSE(tapDone.isCompleted()) << "the tap ends only when the dialog has closed";
    EXPECT_TRUE(changes.empty());
    // Confirmed without another choice: the dialog's own text, in its letter case.
    answer.complete(std::optional<QString>(QStringLiteral("#dc2626")));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return tapDone.isCompleted(); }));
    EXPECT_FALSE(tapDone.hasError());
    EXPECT_EQ(changes, (std::vector<QString>{"#dc2626"}));
    EXPECT_FALSE(doneWhenHandled) << "the handler runs before the tap completes";

    // Cancelled and confirmed empty: the tap completes either way; only a text reaches the owner.
    struct Case {
        std::optional<QString> answer;
        std::size_t changes;
    };
    // The expected counts are running totals that include the one report from above. A cancelled
    // prompt leaves the total at 1; an empty text is an answer and raises it to 2.
    for (const Case& c : {Case{std::nullopt, 1u}, Case{QString(), 2u}}) {
        o.prompt = [&c](const QString&, const QString&) {
            return framework::readyFuture(c.answer);
        };
        ColorSwatchButton again(o);
        framework::Future<void> done = again.pickColor();
        // The prompt refers to the loop's case, so the tap has to finish before the next round
        // begins.
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return done.isCompleted(); }));
        EXPECT_EQ(changes.size(), c.changes);
    }
    EXPECT_EQ(changes.back(), QString());
}

TEST_F(EasyPanelsTest, ModeChipShowsItsLabelOrItsIconAndRunsItsHandler) {
    int taps = 0;
    std::unique_ptr<QWidget> chip(modeChip(QStringLiteral("শেষ করুন"), [&] { ++taps; }));
    // The chip is never shown, so no layout pass gives it a size. It and its inner box are sized
    // by hand, otherwise the click at (3, 3) could miss.
    chip->resize(chip->sizeHint());
    auto labels = chip->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("শেষ করুন"));
    QWidget* box = chip->findChildren<QWidget*>().front();
    box->resize(box->sizeHint());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(taps, 1);
    std::unique_ptr<QWidget> iconPill(modePill(
        QStringLiteral("Undo"), [] {}, QIcon(QPixmap(8, 8))));
    EXPECT_TRUE(iconPill->findChildren<QLabel*>().isEmpty());
}

// ---- proportional division ----

TEST_F(EasyPanelsTest, SideNamesUseLettersThenNumbers) {
    struct Case {
        int side;
        int count;
        const char* name;
    };
    // Corners are counted from 0. The first 26 are letters and later ones take their position
    // counted from 1: corner 25 is Z and corner 26 is "27". The last side closes the outline, so
    // side 3 of 4 runs from D back to A.
    const Case cases[] = {{0, 4, "A-B"}, {3, 4, "D-A"}, {25, 27, "Z-27"}, {26, 28, "27-28"}};
    for (const auto& c : cases)
        EXPECT_EQ(divisionSideName(c.side, c.count), QString::fromUtf8(c.name));
}

TEST_F(EasyPanelsTest, DivisionPanelStartsOnTheSetupPageAndBuildsATableFromTheCount) {
    model->drawing().plots.push_back(rectanglePlot(20, 10));
    ProportionalDivisionDialog panel(model, 0, {});
    EXPECT_EQ(panel.selectedSide(), 0);
    EXPECT_EQ(panel.shareMode(), LmPropMetric::pct);
    EXPECT_EQ(panel.countText(), QStringLiteral("2"));
    EXPECT_FALSE(panel.tableShown());
    EXPECT_TRUE(panel.rows().empty());

    struct Case {
        const char* text;
        std::size_t rows;
    };
    // The count is kept between 2 and 20. Text that is no number gives 2, a fraction loses its
    // decimals (3.9 becomes 3) and Bengali digits are read like Latin ones.
    const Case cases[] = {{"abc", 2}, {"1", 2}, {"3.9", 3}, {"৫", 5}, {"25", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        panel.backToSetup();
        panel.setCountText(QString::fromUtf8(c.text));
        panel.buildTable();
        EXPECT_TRUE(panel.tableShown());
        EXPECT_EQ(panel.rows().size(), c.rows);
    }
}

TEST_F(EasyPanelsTest, DivisionBadgeAndAllocationFollowTheShares) {
    model->drawing().feetPerPixel = 1.0;
    model->drawing().plots.push_back(rectanglePlot(43.56, 10));  // 435.6 ft² = 1 শতক
    ProportionalDivisionDialog panel(model, 0, {});
    panel.buildTable();
    EXPECT_EQ(panel.badgeText(), QStringLiteral("100.00 / 100.00 %"));
    EXPECT_FALSE(panel.overAllocated());
    // The two rows start at 50 % each, so 70 + 50 gives 120. The badge shows the true sum, while
    // the allocation percentage stops at 100.
    panel.setRowShare(0, QStringLiteral("৭০"));
    EXPECT_EQ(panel.badgeText(), QStringLiteral("120.00 / 100.00 %"));
    EXPECT_TRUE(panel.overAllocated());
    EXPECT_DOUBLE_EQ(panel.allocationPercent(), 100.0);
    // An unreadable share counts as 0 instead of keeping the old 50, which leaves 70 + 0.
    panel.setRowShare(1, QStringLiteral("x"));
    EXPECT_EQ(panel.rows()[1].share, 0.0);
    EXPECT_DOUBLE_EQ(panel.allocationPercent(), 70.0);

    panel.backToSetup();
    panel.setShareMode(LmPropMetric::shatak);
    panel.buildTable();
    // In an area unit the starting shares add up to the plot's own area instead of 100, and the
    // badge shows three decimals rather than two.
    EXPECT_EQ(panel.badgeText(), QStringLiteral("1.000 / 1.000 শতক"));
}

TEST_F(EasyPanelsTest, DividingReplacesThePlotByThePiecesInOneHistoryEntry) {
    model->drawing().plots.push_back(rectanglePlot(10, 10, "আগের"));
    model->drawing().plots.push_back(rectanglePlot(20, 10, "খেত"));
    std::vector<EasyPlot> reported;
    ProportionalDivisionDialog panel(model, 1,
                                     [&](const std::vector<EasyPlot>& plots) { reported = plots; });
    panel.setSide(3);  // D-A: the left side, cuts run up and down
    panel.buildTable();
    panel.setRowShare(0, QStringLiteral("25"));
    panel.setRowShare(1, QStringLiteral("75"));
    panel.setRowColour(0, QStringLiteral("#00ff00"));
    ASSERT_TRUE(panel.divide());

    const auto& plots = model->drawing().plots;
    ASSERT_EQ(plots.size(), 3u);
    // The pieces take the place of the divided plot at index 1, and the plot before it keeps its
    // position. They inherit the plot number but get names of their own.
    EXPECT_EQ(plots[0].name, "আগের");
    EXPECT_EQ(plots[1].name, "শরিক ১");
    EXPECT_EQ(plots[2].name, "শরিক ২");
    EXPECT_EQ(plots[1].color, "#00ff00");
    EXPECT_EQ(plots[1].dagNo, "১২৩");
    // The plot covers 20 * 10 = 200, so 25 % is 50 and 75 % is 150. With cuts parallel to the left
    // side the first piece is 50 / 10 = 5 wide, which is the limit checked below.
    EXPECT_NEAR(polygonAreaSqft(plots[1].points, 1), 50, 1e-6);
    EXPECT_NEAR(polygonAreaSqft(plots[2].points, 1), 150, 1e-6);
    // The first piece lies against the chosen side (x = 0).
    for (const auto& pt : plots[1].points) EXPECT_LE(pt.x, 5 + 1e-9);
    EXPECT_EQ(reported.size(), 2u);
    // The history begins with one entry, so a size of 2 means the whole division can be undone in
    // one step. Only the two pieces went to the callback, not the untouched plot.
    EXPECT_EQ(model->history.size(), 2);
    EXPECT_EQ(model->history.entries().back().label, "আনুপাতিক বন্টন: খেত");
    EXPECT_EQ(model->toolMode, "draw");
}

TEST_F(EasyPanelsTest, DivisionOfAGonePlotOrACircleDoesNothing) {
    EasyPlot circle = rectanglePlot(10, 10);
    // The circle data alone rules the plot out, although it also has four usable corners.
    circle.circleData = CircleData{5, 5, 5};
    model->drawing().plots.push_back(circle);
    ProportionalDivisionDialog panel(model, 0, {});
    panel.buildTable();
    EXPECT_FALSE(panel.divide());
    // Index 4 does not exist. Building the panel and its table must tolerate that; only the
    // division itself refuses.
    ProportionalDivisionDialog gone(model, 4, {});
    gone.buildTable();
    EXPECT_FALSE(gone.divide());
    EXPECT_EQ(model->history.size(), 1);
}

// ---- length change ----

TEST_F(EasyPanelsTest, LengthFieldsAreFilledAndReadInEveryUnit) {
    // Half a foot is 6 inches, and 10.5 * 0.3048 = 3.2004 metres. Feet and inches have fields of
    // their own while the other units share the single value field; a negative length is shown as
    // 0.
    const LengthFields feetInch = fillLengthFields("feet-inch", 10.5);
    EXPECT_EQ(feetInch.feet, QStringLiteral("10"));
    EXPECT_EQ(feetInch.inches, QStringLiteral("6"));
    EXPECT_EQ(fillLengthFields("meter", 10.5).value, QStringLiteral("3.2004"));
    EXPECT_EQ(fillLengthFields("feet-inch", -3).feet, QStringLiteral("0"));

    struct Case {
        const char* unit;
        LengthFields fields;
        double feet;
    };
    // A negative or unreadable part counts as 0 and the other part still applies, so -5 feet 6
    // inches reads as 0.5. Ten metres are 10 / 0.3048 feet, a chain is 66 feet and a link a
    // hundredth of that.
    const Case cases[] = {
        {"feet-inch", {"10", "6", ""}, 10.5},   {"feet-inch", {"-5", "6", ""}, 0.5},
        {"feet-inch", {"", "x", ""}, 0},        {"feet", {"", "", "12.25"}, 12.25},
        {"meter", {"", "", "10"}, 32.80839895}, {"yard", {"", "", "2"}, 6},
        {"chain", {"", "", "1"}, 66},           {"link", {"", "", "100"}, 66},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_NEAR(enteredLengthFeet(c.unit, c.fields), c.feet, 1e-9);
    }
}

TEST_F(EasyPanelsTest, MovingTheEndOfASideTakesAlongCornersOnItAndKeepsTheStart) {
    EasyDrawing& d = model->drawing();
    d.feetPerPixel = 2.0;
    d.plots.push_back(rectanglePlot(10, 10));
    EasyPlot neighbour;
    neighbour.points = {{10, 0}, {20, 0}, {20, 10.02}, {10, 10}};
    d.plots.push_back(neighbour);
    EasyPlot near;
    // This corner lies 0.02 pixels beside B, too far to count as the same point, so it must stay
    // where it is.
    near.points = {{10.02, 0}, {30, 0}, {30, 5}};
    d.plots.push_back(near);
    EasyDimension dim;
    dim.points = {{10, 0}, {0, 0}};
    d.dimensions.push_back(dim);

    // Side 0 (A-B), 20 ft long at 2 ft a pixel: make it 30 ft by moving B.
    ASSERT_TRUE(applySegmentLength(*model, {"plot", 0, 0}, {"plot", 0, 1}, true, 30));
    // 30 ft at 2 ft a pixel are 15 pixels, so B goes from x = 10 to x = 15. Corners and dimension
    // ends that lay on B get exactly its new coordinates, which keeps them joined for the next
    // change.
    EXPECT_EQ(d.plots[0].points[0], (EasyPoint{0, 0}));
    EXPECT_NEAR(d.plots[0].points[1].x, 15, 1e-9);
    EXPECT_EQ(d.plots[1].points[0], d.plots[0].points[1]);
    EXPECT_EQ(d.dimensions[0].points[0], d.plots[0].points[1]);
    EXPECT_EQ(d.plots[2].points[0], (EasyPoint{10.02, 0}));
    EXPECT_EQ(model->history.entries().back().label, "বাহুর মাপ পরিবর্তন");

    // Moving the start keeps the end where it is, on the old line.
    ASSERT_TRUE(applySegmentLength(*model, {"plot", 0, 0}, {"plot", 0, 1}, false, 10));
    // 10 ft are 5 pixels, measured back from the fixed end: 15 - 5 = 10.
    EXPECT_NEAR(d.plots[0].points[1].x, 15, 1e-9);
    EXPECT_NEAR(d.plots[0].points[0].x, 10, 1e-9);
    EXPECT_NEAR(d.plots[0].points[0].y, 0, 1e-9);

    // The same length again still records an entry; a line gets its own label.
    const int before = model->history.size();
    ASSERT_TRUE(applySegmentLength(*model, {"plot", 0, 0}, {"plot", 0, 1}, true, 10));
    EXPECT_EQ(model->history.size(), before + 1);
    EasyLine line;
    line.points = {{0, 50}, {10, 50}};
    d.savedLines.push_back(line);
    ASSERT_TRUE(applySegmentLength(*model, {"line", 0, 0}, {"line", 0, 1}, true, 4));
    // The line was 10 pixels long; 4 ft at 2 ft a pixel leave 2.
    EXPECT_NEAR(d.savedLines[0].points[1].x, 2, 1e-9);
    EXPECT_EQ(model->history.entries().back().label, "লাইনের মাপ পরিবর্তন");
}

TEST_F(EasyPanelsTest, LengthPanelRefusesBadInputWithItsHintsAndChangesNothing) {
    EasyDrawing& d = model->drawing();
    d.plots.push_back(rectanglePlot(10, 10));
    EasyPlot dot;
    // The first side is only 0.0005 pixels long, too short to give a direction to lengthen it in.
    dot.points = {{5, 5}, {5.0005, 5}, {6, 6}};
    d.plots.push_back(dot);

    EasyLengthPanel panel(model, {"plot", 0, 0}, {"plot", 0, 1}, QStringLiteral("বাহুর মাপ পরিবর্তন"),
                          11);
    EXPECT_EQ(panel.unit(), "feet-inch");
    EXPECT_EQ(panel.fields().feet, QStringLiteral("11"));
    panel.setUnit("meter");
    // Changing the unit carries the current length over: 11 * 0.3048 = 3.3528.
    EXPECT_EQ(panel.fields().value, QStringLiteral("3.3528"));
    panel.setFields({"", "", "0"});
    EXPECT_FALSE(panel.apply(true));
    EXPECT_EQ(hints.back(), QStringLiteral("সঠিক দৈর্ঘ্য লিখুন"));

    EasyLengthPanel tiny(model, {"plot", 1, 0}, {"plot", 1, 1}, QStringLiteral("বাহুর মাপ পরিবর্তন"),
                         0);
    // 5 ft is a valid length, so the refusal has to come from the side itself.
    tiny.setFields({"5", "0", ""});
    EXPECT_FALSE(tiny.apply(true));
    EXPECT_EQ(hints.back(), QStringLiteral("বর্তমান রেখাটি খুব ছোট"));

    EasyLengthPanel gone(model, {"plot", 7, 0}, {"plot", 7, 1}, QStringLiteral("বাহুর মাপ পরিবর্তন"),
                         0);
    gone.setFields({"5", "0", ""});
    // A missing plot is refused without a hint, so the number of hints is compared rather than the
    // last text.
    const std::size_t hintCount = hints.size();
    EXPECT_FALSE(gone.apply(true));
    EXPECT_EQ(hints.size(), hintCount);
    EXPECT_EQ(model->history.size(), 1);

    panel.setUnit("feet");
    panel.setFields({"", "", "22"});
    EXPECT_TRUE(panel.apply(true));
    // 22 ft double the given 11 ft, so the side goes from 10 to 20 pixels. The earlier refusal did
    // not make the panel unusable.
    EXPECT_NEAR(d.plots[0].points[1].x, 20, 1e-9);
    EXPECT_EQ(hints.back(), QStringLiteral("✓ দৈর্ঘ্য আপডেট হয়েছে"));
}

}  // namespace
}  // namespace quillmark::easy
