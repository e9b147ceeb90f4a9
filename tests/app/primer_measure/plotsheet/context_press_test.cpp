/*
 * Follows a context press on the measuring canvas from the pressed point to the sheet it opens and
 * the change that sheet makes. The point is tested against the painted label boxes and the items,
 * and the hit decides between the label sheet, the plot card, the line menu, the properties
 * command or nothing. Futures complete when their sheet closes, so tests open, tap, then pump
 * events until completion. Label changes are stored per label key under "nativeLabels" in the
 * item's data. Commands and prompts are replaceable functions that the tests set before opening a
 * sheet.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "plotsheet_test_support.h"
#include "primer_measure/canvas/measure_canvas_view.h"
#include "primer_measure/plotsheet/install_plot_sheet.h"
#include "primer_measure/plotsheet/measure_context_press.h"
#include "primer_measure/plotsheet/measure_plot_sheet.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "shell/kits/kit_controls.h"

namespace quillmark::testing {
namespace {

using primer::ContextPressTarget;

// Provides one plot, one text and one line at indices 0, 1 and 2, plus two label boxes set by hand
// in place of a paint.
class ContextPress : public SheetFixture {
  protected:
    void SetUp() override {
        SheetFixture::SetUp();
        // The order of these calls fixes the indices that the table of spots writes as plain
        // numbers.
        plot = add(square(0));
        text = add(primer::makeMeasureItem("text", {{300, 300}}, {{"text", "ক"}}));
        line = add(primer::makeMeasureItem("line", {{500, 0}, {600, 0}}, Json::object()));
        // The last paint drew the plot's area label and the label of its second side.
        areaLabel = label(plot, -1, "area", QRectF(40, 40, 20, 10));
        sideLabel = label(plot, 1, "edge1", QRectF(100, 40, 20, 10));
        // The press reads its boxes from this context; without them a press on a label would fall
        // through to the plot beneath.
        primer::measureTapContext(*state).labelHitBoxes = {areaLabel, sideLabel};
    }
    void TearDown() override {
        // The commands are reached without the state and so outlive a test, while the lambdas set
        // in them refer to that test's local variables. They must be cleared between tests.
        primer::measureSheetCommands() = {};
        SheetFixture::TearDown();
    }
    // Side −1 marks a label of the whole item. The text colour is the one the colour dialog is
    // later expected to show as #DC2626.
    static primer::PlacedLabel label(std::size_t item, int side, const char* key, QRectF box) {
        primer::PlacedLabel l;
        l.itemIndex = static_cast<int>(item);
        l.sideIndex = side;
        l.key = key;
        l.bounds = box;
        l.textColor = QColor(0xDC, 0x26, 0x26);
        l.backgroundColor = Qt::white;
        return l;
    }
    // The prompts answer at once with the given texts.
    void answerPrompts(std::optional<double> number, std::optional<QString> text = {}) {
        auto& context = primer::measureTapContext(*state);
        context.askNumber = [this, number](const QString& title, double initial) {
            askedTitles.push_back(title);
            askedInitial = initial;
            return framework::readyFuture(number);
        };
        context.askText = [this, text](const QString& title, const QString& initial) {
            askedTitles.push_back(title);
            askedText = initial;
            return framework::readyFuture(text);
        };
    }
    // The word override is special only after a member function's declarator, so it is a legal
    // name here. The result is null when the label has no entry; it points into the item's data,
    // so fetch it again after each change. Existence is tested first because operator[] on a const
    // Json must not be given a missing key.
    const Json* override(std::size_t item, const char* key) {
        const Json& d = data(item);
        if (!d.contains("nativeLabels") || !d["nativeLabels"].contains(key)) return nullptr;
        return &d["nativeLabels"][key];
    }

    std::size_t plot = 0, text = 0, line = 0;
    primer::PlacedLabel areaLabel, sideLabel;
    std::vector<QString> askedTitles;
    // Starts at a value no test expects from a prompt, so a prompt that was not shown is noticed.
    double askedInitial = -1;
    QString askedText;
};

TEST_F(ContextPress, TheSpotDecidesWhatOpens) {
    struct Case {
        const char* name;
        primer::MeasurePoint point;
        ContextPressTarget target;
        std::optional<std::size_t> item;
        const char* labelKey;
    };
    // The area label covers x from 40 to 60 and y from 40 to 50, with the left and top edges
    // inside and the right and bottom edges outside. Labels win over the plot they lie on, and the
    // line is still hit one unit beside it.
    const Case cases[] = {
        {"area label, top-left corner", {40, 40}, ContextPressTarget::label, 0, "area"},
        {"side label", {110, 45}, ContextPressTarget::label, 0, "edge1"},
        {"right edge of a label is outside", {60, 45}, ContextPressTarget::plot, 0, ""},
        {"bottom edge of a label is outside", {50, 50}, ContextPressTarget::plot, 0, ""},
        {"inside the plot", {20, 80}, ContextPressTarget::plot, 0, ""},
        {"a text", {301, 301}, ContextPressTarget::other, 1, ""},
        {"a line", {550, 1}, ContextPressTarget::line, 2, ""},
        {"empty canvas", {1000, 1000}, ContextPressTarget::nothing, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = primer::resolveContextPress(*state, c.point);
        EXPECT_EQ(hit.target, c.target);
        EXPECT_EQ(hit.item, c.item);
        // An empty key stands for no label, so one comparison covers both kinds of row.
        EXPECT_EQ(hit.label ? hit.label->key : std::string(), c.labelKey);
    }
}

TEST_F(ContextPress, PlotOpensItsCardAndEmptyCanvasNothing) {
    // Selecting the line first shows that a press on empty canvas leaves the selection alone.
    state->itemSelection() = {line};
    auto nothing = primer::handleContextPress(*state, QPointF(1000, 1000));
    EXPECT_TRUE(nothing.isCompleted());
    // Gives a dialog that opens late the chance to appear before its absence is checked.
    pumpTurns();
    EXPECT_EQ(dialogPage(), nullptr);
    EXPECT_EQ(state->itemSelection(), (std::vector<std::size_t>{line}));

    auto card = primer::handleContextPress(*state, QPointF(20, 80));
    ASSERT_TRUE(waitFor(QStringLiteral("plot-sheet")));
    // The press selects the plot in place of the line, so the card and the selection refer to the
    // same item.
    EXPECT_EQ(state->itemSelection(), (std::vector<std::size_t>{plot}));
    // The future stays pending while the card is open, so closing has to come before the wait.
    tap(QStringLiteral("plot-sheet-close"));
    ASSERT_TRUE(pumpUntil([&] { return card.isCompleted(); }));

    auto menu = primer::handleContextPress(*state, QPointF(550, 1));
    ASSERT_TRUE(waitFor(QStringLiteral("item-menu-label-size")));
    EXPECT_EQ(state->itemSelection(), (std::vector<std::size_t>{line}));
    tap(QStringLiteral("measure-tool-sheet-close"));
    ASSERT_TRUE(pumpUntil([&] { return menu.isCompleted(); }));
}

TEST_F(ContextPress, OtherItemsOpenTheirPropertiesWhenInstalled) {
    std::vector<std::size_t> openedFor;
    primer::measureSheetCommands().openProperties = [&](primer::MeasureEditorState& s) {
        // Copies the selection at the moment of the call, which proves that the pressed item was
        // selected before the command ran.
        openedFor = s.itemSelection();
        return framework::readyFuture();
    };
    auto done = primer::handleContextPress(*state, QPointF(301, 301));
    EXPECT_TRUE(done.isCompleted());
    EXPECT_EQ(openedFor, (std::vector<std::size_t>{text}));
}

TEST_F(ContextPress, SideLabelSheetOffersTheSideLengthAreaLabelTheAreaRemoval) {
    std::optional<std::pair<std::size_t, std::size_t>> lengthAsked;
    primer::measureSheetCommands().changeSideLength = [&](primer::MeasureEditorState&,
                                                          std::size_t item, std::size_t side) {
        lengthAsked = {item, side};
        return framework::readyFuture();
    };
    auto side = primer::handleContextPress(*state, QPointF(110, 45));
    ASSERT_TRUE(waitFor(QStringLiteral("label-sheet-colours")));
    // The area removal belongs to the area label, and the side length to labels of a side, so
    // neither row may show on the other's sheet.
    EXPECT_EQ(dialogKey("label-sheet-hide-area"), nullptr);
    EXPECT_EQ(dialogKey("label-sheet-move"), nullptr) << "no label drag installed";
    EXPECT_NE(dialogKey("label-sheet-plot-size"), nullptr);
    tap(QStringLiteral("label-sheet-side-length"));
    ASSERT_TRUE(pumpUntil([&] { return side.isCompleted(); }));
    ASSERT_TRUE(lengthAsked);
    // The side index comes from the label, so "edge1" asks for side 1 of the plot.
    EXPECT_EQ(*lengthAsked, (std::pair<std::size_t, std::size_t>{plot, 1}));

    auto area = primer::handleContextPress(*state, QPointF(45, 45));
    ASSERT_TRUE(waitFor(QStringLiteral("label-sheet-hide-area")));
    EXPECT_EQ(dialogKey("label-sheet-side-length"), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(dialogKey("label-sheet-hide-area-subtitle"))->text(),
              QStringLiteral("প্লট বেছে \"ক্ষেত্রফল ফিরান\" দিলে ফিরে আসবে"));
    tap(QStringLiteral("label-sheet-hide-area"));
    ASSERT_TRUE(pumpUntil([&] { return area.isCompleted(); }));
    // Removing the area sets a flag on the plot itself, unlike the plain hide row, which writes
    // into the label's own entry.
    EXPECT_EQ(data(plot)["hideArea"], true);
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"ক্ষেত্রফল মুছুন"}));
}

TEST_F(ContextPress, LabelMoveSwitchesToTheMoveToolWithItsHint) {
    int drags = 0;
    // The move row is offered once this command is installed, so it must be set before the sheet
    // opens.
    primer::measureSheetCommands().startLabelDrag = [&](primer::MeasureEditorState&) { ++drags; };
    auto done = primer::openLabelSheet(*state, sideLabel);
    tap(QStringLiteral("label-sheet-move"));
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::move);
    EXPECT_EQ(state->statusHint(), QStringLiteral("লেবেল টেনে সরান · শেষ হলে ESC"));
}

TEST_F(ContextPress, LabelSizeIsLimitedAndRotationMustBeANumber) {
    struct SizeCase {
        std::optional<double> answer;
        std::optional<double> stored;
    };
    // Answers are clamped to the range 0.1 to 10: 50 becomes 10, 0.01 becomes 0.1 and 2.5 passes
    // unchanged. A cancelled prompt stores nothing.
    const SizeCase sizes[] = {{50, 10}, {0.01, 0.1}, {2.5, 2.5}, {std::nullopt, std::nullopt}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.answer.value_or(-1));
        // Drops the entry of the previous row; otherwise the prompt would not start from 1 and a
        // cancelled row would find an old size.
        item(plot).data.erase("nativeLabels");
        answerPrompts(c.answer);
        auto done = primer::openLabelSheet(*state, sideLabel);
        tap(QStringLiteral("label-sheet-size"));
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        EXPECT_EQ(askedTitles.back(), QStringLiteral("লেবেল সাইজ (গুণ)"));
        EXPECT_DOUBLE_EQ(askedInitial, 1.0);
        const Json* entry = override(plot, "edge1");
        if (!c.stored) {
            EXPECT_EQ(entry, nullptr);
        } else {
            ASSERT_NE(entry, nullptr);
            EXPECT_DOUBLE_EQ((*entry)["sz"].get<double>(), *c.stored);
        }
    }

    struct TurnCase {
        const char* typed;
        std::optional<double> stored;
    };
    // Bengali digits are read like Latin ones, and the sign and fraction are kept. A word is no
    // number and leaves no entry, rather than a rotation of 0.
    const TurnCase turns[] = {{"৪৫", 45}, {"-12.5", -12.5}, {"উত্তর", std::nullopt}};
    for (const auto& c : turns) {
        SCOPED_TRACE(c.typed);
        item(plot).data.erase("nativeLabels");
        // Rotation goes through the text prompt, so the number prompt gets no answer.
        answerPrompts(std::nullopt, QString::fromUtf8(c.typed));
        auto done = primer::promptLabelRotation(*state, areaLabel);
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        EXPECT_EQ(askedTitles.back(), QStringLiteral("ঘূর্ণন (ডিগ্রি)"));
        // A label without a stored rotation offers 0 as the starting text.
        EXPECT_EQ(askedText, QStringLiteral("0"));
        const Json* entry = override(plot, "area");
        if (!c.stored) {
            EXPECT_EQ(entry, nullptr);
        } else {
            ASSERT_NE(entry, nullptr);
            EXPECT_DOUBLE_EQ((*entry)["rot"].get<double>(), *c.stored);
        }
    }
}

TEST_F(ContextPress, HideAndResetWorkOnOneLabelEntry) {
    item(plot).data["nativeLabels"] = {{"area", {{"ox", 3}, {"oy", -2}, {"sz", 2}}},
                                       {"edge0", {{"rot", 30}}}};
    auto hide = primer::openLabelSheet(*state, areaLabel);
    tap(QStringLiteral("label-sheet-hide"));
    ASSERT_TRUE(pumpUntil([&] { return hide.isCompleted(); }));
    // Hiding adds its flag to the entry and keeps the offsets and size, so only one key differs
    // from before.
    EXPECT_EQ(*override(plot, "area"), (Json{{"ox", 3}, {"oy", -2}, {"sz", 2}, {"hidden", true}}));

    auto reset = primer::openLabelSheet(*state, areaLabel);
    tap(QStringLiteral("label-sheet-reset"));
    ASSERT_TRUE(pumpUntil([&] { return reset.isCompleted(); }));
    // Reset removes the whole entry, the hidden flag included, so the label shows again.
    EXPECT_EQ(override(plot, "area"), nullptr);
    EXPECT_NE(override(plot, "edge0"), nullptr) << "other labels keep theirs";
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"লেবেল সেটিংস", "লেবেল রিসেট"}));

    ASSERT_TRUE(primer::resetLabelOverride(*state, plot, "edge0"));
    ASSERT_TRUE(data(plot).contains("nativeLabels")) << "only the label's entry goes";
    // After the last entry is gone the empty object stays in the data. The override helper returns
    // null with or without that object, so the container is checked directly.
    EXPECT_EQ(data(plot).at("nativeLabels"), Json::object());
    // A label with nothing of its own to reset is still reset as one step of its own.
    auto again = primer::openLabelSheet(*state, areaLabel);
    tap(QStringLiteral("label-sheet-reset"));
    ASSERT_TRUE(pumpUntil([&] { return again.isCompleted(); }));
    // One hide and three resets: the area, the direct call for edge0, and the area again with
    // nothing left to remove.
    EXPECT_EQ(undoLabels(),
              (std::vector<std::string>{"লেবেল সেটিংস", "লেবেল রিসেট", "লেবেল রিসেট", "লেবেল রিসেট"}));
    EXPECT_FALSE(primer::resetLabelOverride(*state, 99, "edge0")) << "no such item";
}

TEST_F(ContextPress, LabelColoursStartFromThePaintedStyleAndApplyTogether) {
    auto cancelled = primer::editLabelColours(*state, sideLabel);
    ASSERT_TRUE(waitFor(QStringLiteral("label-colour-dialog")));
    EXPECT_EQ(qobject_cast<QLabel*>(dialogKey("label-colour-text-value"))->text(),
              QStringLiteral("#DC2626"));
    // The colour row of the background stays hidden while its switch is off.
    EXPECT_FALSE(dialogKey("label-colour-background-colour")->isVisible());
    tap(QStringLiteral("label-colour-text-preset-1"));
    tap(QStringLiteral("label-colour-cancel"));
    ASSERT_TRUE(pumpUntil([&] { return cancelled.isCompleted(); }));
    // The preset was picked before cancelling, so a dialog that wrote each choice at once would
    // leave an entry here.
    EXPECT_EQ(override(plot, "edge1"), nullptr);
    EXPECT_TRUE(undoLabels().empty());

    // The offset is there to show that applying colours merges into the entry instead of replacing
    // it.
    item(plot).data["nativeLabels"] = {{"edge1", {{"ox", 4}}}};
    auto applied = primer::editLabelColours(*state, sideLabel);
    tap(QStringLiteral("label-colour-text-preset-1"));
    // The dialog shows the colour in capitals, while the stored value checked below is in lower
    // case.
    EXPECT_EQ(qobject_cast<QLabel*>(dialogKey("label-colour-text-value"))->text(),
              QStringLiteral("#2563EB"));
    auto* background = qobject_cast<kit::ToggleSwitch*>(dialogKey("label-colour-background"));
    ASSERT_NE(background, nullptr);
    // The label carries a white background colour, yet the switch starts off: a painted colour
    // alone does not turn the background on.
    EXPECT_FALSE(background->isOn());
    QTest::mouseClick(background, Qt::LeftButton);
    EXPECT_TRUE(background->isOn());
    pumpTurns();
    EXPECT_TRUE(dialogKey("label-colour-background-colour")->isVisible());
    tap(QStringLiteral("label-colour-background-colour-preset-3"));
    tap(QStringLiteral("label-colour-apply"));
    ASSERT_TRUE(pumpUntil([&] { return applied.isCompleted(); }));
    ASSERT_NE(override(plot, "edge1"), nullptr);
    EXPECT_EQ(*override(plot, "edge1"), (Json{{"ox", 4},
                                              {"textColor", "#2563eb"},
                                              {"background", true},
                                              {"backgroundColor", "#facc15"}}));
    // Text colour, background and its colour are written together, so a single undo step covers
    // the three.
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"লেবেলের রং ও পটভূমি"}));
}

TEST_F(ContextPress, InstalledCanvasForgetsThePressAndDragsLabels) {
    primer::MeasureCanvasView view(*state);
    // Connects the view's context press handler and, as the end of this test shows, the command
    // that starts a label drag.
    primer::installMeasureContextPress(view);
    ASSERT_TRUE(view.pointer().onContextPress);
    // Sets the gesture as a pointer press would leave it. The handler must clear both points, or a
    // later move or release would still find a press to continue.
    view.gesture().pointerDownModel = primer::MeasurePoint{20, 80};
    view.gesture().pointerDownScreen = QPointF(20, 80);
    view.pointer().onContextPress(QPointF(20, 80));
    // Fails when either of the two points is still set.
    EXPECT_FALSE(view.gesture().pointerDownModel || view.gesture().pointerDownScreen);
    ASSERT_TRUE(waitFor(QStringLiteral("plot-sheet")));
    tap(QStringLiteral("plot-sheet-close"));
    // The card has to be gone before the label sheet opens, so that the next tap finds its row in
    // the right dialog.
    ASSERT_TRUE(noDialog());

    auto done = primer::openLabelSheet(*state, sideLabel);
    tap(QStringLiteral("label-sheet-move"));
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    // Here the real command runs instead of a counter and puts this view's gesture into label
    // dragging, while the sheet selects the move tool.
    EXPECT_TRUE(view.gesture().labelDragMode);
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::move);
}

}  // namespace
}  // namespace quillmark::testing
