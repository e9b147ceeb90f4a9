// The measurement dialog driven by its control keys over a real workspace: what it stores under
// which key, what it refuses with which message, and what closing it leaves.
#include "freeform/prompts/measurement_prompt.h"

#include <QTest>
#include <any>
#include <cmath>

#include "freeform/assembly/step_bars_install.h"
#include "freeform/choice/curve_type_chooser.h"
#include "freeform/prompts/workspace_text_prompt.h"
#include "prompt_fixture.h"

namespace quillmark::testing {
namespace {

using freeform::promptMeasurement;

// Opens the measurement dialog on a freshly loaded quadrilateral, types into its fields by key and
// checks the stored value, toasts, revision and undo depth. A test calls open(), fills the entry,
// then saves or closes, and finish() waits for the answer: true when something was stored, false
// when not. Lengths are kept in feet whatever unit the plot shows, so many expected numbers are
// conversions. The second fixture, WorkspacePromptTest, drives the general one-value prompt in the
// same way, but its answer is an optional value and not a bool.
class MeasurementPromptTest : public PromptFixture {
  protected:
    // The services are installed without naming a workspace, so they last beyond one test. Putting
    // in an empty set first keeps a preview or target panel from an earlier test out of this one,
    // along with callbacks that refer to that test's local variables.
    void SetUp() override {
        PromptFixture::SetUp();
        freeform::installMeasurementPromptServices({});
    }
    // The returned future is normally still unfinished: the event turns bring the dialog up, and
    // the test's own save or close completes it. An `initial` text takes the place of the stored
    // value in the entry.
    framework::Future<bool> open(const std::string& key,
                                 std::optional<QString> initial = std::nullopt) {
        auto answer = promptMeasurement(anchor, ws(), key, std::move(initial));
        pumpTurns();
        return answer;
    }
    // Gives null both when no dialog is open and when the open one has no chooser, so callers
    // assert on the result before using it.
    freeform::CurveTypeChooser* chooserShown() const {
        // The chooser has no meta-object of its own: look for it by its C++ type.
        QWidget* page = dialog();
        if (page == nullptr) return nullptr;
        for (QWidget* child : page->findChildren<QWidget*>()) {
            if (auto* chooser = dynamic_cast<freeform::CurveTypeChooser*>(child)) return chooser;
        }
        return nullptr;
    }
    void tap(const QString& key) {
        QWidget* tile = control(key);
        ASSERT_NE(tile, nullptr) << key.toStdString();
        // The tile is handled as a plain QWidget, so it gets a mouse click near its top left
        // corner.
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(4, 4));
        pumpTurns();
    }
    bool finish(const framework::Future<bool>& answer) {
        EXPECT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        // The value is read only from a completed future; a wait that runs out gives a failed
        // expectation and false.
        return answer.isCompleted() && answer.value();
    }
};

TEST_F(MeasurementPromptTest, TypedLengthsAreStoredInFeetUnderTheirKey) {
    struct Case {
        const char* unit;
        const char* key;
        const char* field;
        const char* typed;
        double stored;
    };
    // Ten links are 10 x 0.66 = 6.6 ft, and ten metres are 10 / 0.3048 = 32.80839895 ft. Angles
    // are not converted, and 359.99 lies just under the limit of 360 that another test shows being
    // refused.
    const Case cases[] = {
        // Bengali digits with the danda as the decimal mark.
        {"ft", "side_1", "measure-single", "১২।৫", 12.5},
        {"ft", "diag_0_2", "measure-single", "৫০", 50},
        {"link", "side_0", "measure-single", "১০", 6.6},
        {"m", "side_2", "measure-single", "10", 32.80839895},
        {"ft", "angle_1", "measure-single", "৩৫৯.৯৯", 359.99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.key);
        loadQuadrilateral(c.unit);
        auto answer = open(c.key);
        ASSERT_TRUE(dialogOpen());
        type(c.field, QString::fromUtf8(c.typed));
        save();
        EXPECT_TRUE(finish(answer));
        EXPECT_FALSE(dialogOpen());
        // The tolerance covers the metre figure, which is written with eight decimals and is off
        // by about 1.3e-10.
        EXPECT_NEAR(input(c.key), c.stored, 1e-9);
        // A depth of 1 in every round shows that one save makes one undo step and that loading
        // starts the history again.
        EXPECT_EQ(undoDepth(), 1u);
    }
}

TEST_F(MeasurementPromptTest, FeetAndInchesAreStoredAsFeetAndShownSplitAgain) {
    loadQuadrilateral("ftin");
    auto answer = open("side_0");
    EXPECT_EQ(title(), QString::fromUtf8("বাহু (ab)"));
    EXPECT_EQ(message(), QString::fromUtf8("রেখার সঠিক মাপ দিন"));
    // In this unit the single field is replaced by a pair, one for feet and one for inches.
    EXPECT_EQ(control("measure-single"), nullptr);
    type("measure-ft", QString::fromUtf8("১০"));
    type("measure-in", "6");
    save();
    EXPECT_TRUE(finish(answer));
    // 10 ft 6 in is 10 + 6 / 12 = 10.5 ft.
    EXPECT_DOUBLE_EQ(input("side_0"), 10.5);

    // Opened again, the stored length is split into its feet and inches.
    answer = open("side_0");
    EXPECT_EQ(entryText("measure-ft"), QString::fromUtf8("১০"));
    EXPECT_EQ(entryText("measure-in"), QString::fromUtf8("৬"));
    press("measure-close");
    EXPECT_FALSE(finish(answer));
}

TEST_F(MeasurementPromptTest, StoredValueStartsTheEntryInBengaliDigitsUnlessGivenAnother) {
    loadQuadrilateral("link", {{"side_0", 6.6}, {"angle_2", 90}});
    auto answer = open("side_0");
    // The stored 6.6 ft is shown in the plot's unit, 6.6 / 0.66 = 10 links, with two decimals.
    EXPECT_EQ(entryText("measure-single"), QString::fromUtf8("১০.০০"));
    EXPECT_EQ(control<QWidget>("measure-single-suffix") != nullptr, true);
    press("measure-close");
    finish(answer);

    answer = open("angle_2");
    EXPECT_EQ(title(), QString::fromUtf8("c point-এর কোণ"));
    // An angle gets the same digits and decimals but no unit conversion, even in a plot measured
    // in links.
    EXPECT_EQ(entryText("measure-single"), QString::fromUtf8("৯০.০০"));
    press("measure-close");
    finish(answer);

    // A proposed value replaces the stored one as the starting text, unchanged.
    answer = open("side_0", QStringLiteral("12.75"));
    // The proposed text is taken as already being in the plot's unit, and its digits are not
    // turned into Bengali ones.
    EXPECT_EQ(entryText("measure-single"), "12.75");
    save();
    EXPECT_TRUE(finish(answer));
    // 12.75 links are stored as 12.75 x 0.66 = 8.415 ft.
    EXPECT_NEAR(input("side_0"), 12.75 * 0.66, 1e-12);
}

TEST_F(MeasurementPromptTest, ClosingStoresNothing) {
    enum class Close { button, barrier, escape };
    for (const Close how : {Close::button, Close::barrier, Close::escape}) {
        loadQuadrilateral("ft");
        // Read after loading, because the comparison below must cover the dialog alone.
        const auto revision = ws().revision();
        auto answer = open("side_0");
        type("measure-single", "25");
        switch (how) {
            case Close::button:
                press("measure-close");
                break;
            case Close::barrier:
                // The click goes to the dialog's widget at its outer corner, away from the panel
                // with the fields, so it lands on the barrier.
                QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(3, 3));
                break;
            case Close::escape:
                // Escape is sent to the entry, where the user would be typing, so the key has to
                // take effect from there.
                QTest::keyClick(control("measure-single"), Qt::Key_Escape);
                break;
        }
        EXPECT_FALSE(finish(answer));
        EXPECT_FALSE(dialogOpen());
        // input() gives -1 for a key that has no stored value, so the typed 25 was dropped.
        EXPECT_EQ(input("side_0"), -1.0);
        EXPECT_EQ(ws().revision(), revision);
        EXPECT_EQ(undoDepth(), 0u);
    }
}

TEST_F(MeasurementPromptTest, RefusedValuesKeepTheDialogOpenWithTheExactMessage) {
    const std::string angleMessage = "০° থেকে ৩৬০°-এর মধ্যে সঠিক কোণ দিন।";
    const std::string stationMessage =
        "আগে chord মাপ দিন; station distance অবশ্যই chord-এর চেয়ে কম হবে।";
    struct Case {
        const char* key;
        const char* typed;
        double chord;  // side_1 stored first; 0 for none
        std::string message;
    };
    // Both limits are strict. 360 is refused although 359.99 is accepted elsewhere, and a station
    // of 12 on a chord of 12 is refused as well as 13. With no chord stored, even 3 is refused,
    // because there is nothing to compare it with.
    const Case cases[] = {
        {"angle_0", "360", 0, angleMessage},
        {"angle_0", "৪০০", 0, angleMessage},
        {"angle_0", "-5", 0, angleMessage},
        {"curve_station_1", "12", 12, stationMessage},
        {"curve_station_1", "13", 12, stationMessage},
        {"curve_station_1", "3", 0, stationMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.typed);
        // A chord of 0 in the table means that side_1 is left out of the plot, not stored as zero.
        if (c.chord > 0) {
            loadQuadrilateral("ft", {{"side_1", c.chord}});
        } else {
            loadQuadrilateral("ft");
        }
        const auto revision = ws().revision();
        auto answer = open(c.key);
        type("measure-single", QString::fromUtf8(c.typed));
        save();
        EXPECT_TRUE(dialogOpen());
        EXPECT_FALSE(answer.isCompleted());
        // Comparing the whole list also catches a doubled toast. The first three rounds expect the
        // same message, so one left over from the round before would show up here.
        EXPECT_EQ(toastTexts(ToastKind::error), std::vector<std::string>{c.message});
        EXPECT_EQ(ws().revision(), revision);
        // A refusal leaves the future pending, so the dialog is closed by hand before the next
        // round loads its plot.
        press("measure-close");
        EXPECT_FALSE(finish(answer));
    }
}

TEST_F(MeasurementPromptTest, StationShorterThanItsChordIsStored) {
    // The number in the key ties the two together: curve_station_1 is measured against side_1.
    // 11.5 is less than 12 and passes.
    loadQuadrilateral("ft", {{"side_1", 12}});
    auto answer = open("curve_station_1");
    EXPECT_EQ(title(), "Offset station distance");
    type("measure-single", "11.5");
    save();
    EXPECT_TRUE(finish(answer));
    EXPECT_DOUBLE_EQ(input("curve_station_1"), 11.5);
}

TEST_F(MeasurementPromptTest, ZeroUnreadableAndUnchangedValuesLeaveNoUndoStep) {
    struct Case {
        const char* key;
        const char* typed;
    };
    // 0 passes the angle check but stores nothing; an unchanged length is not stored again.
    const Case cases[] = {{"angle_0", "0"}, {"side_0", "abc"}, {"side_0", "-4"}, {"side_0", "20"}};
    // A side of -4 differs from the refused angle of -5: it closes the dialog with the answer
    // false and gives no reason to stay open.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.typed);
        loadQuadrilateral("ft", {{"side_0", 20}});
        const auto revision = ws().revision();
        auto answer = open(c.key);
        type("measure-single", c.typed);
        save();
        EXPECT_FALSE(finish(answer));
        EXPECT_FALSE(dialogOpen());
        EXPECT_EQ(ws().revision(), revision);
        EXPECT_EQ(undoDepth(), 0u);
        // The stored side must still be 20 in each round, including the one that edits an angle.
        EXPECT_DOUBLE_EQ(input("side_0"), 20);
    }
}

TEST_F(MeasurementPromptTest, KeyThatDoesNotParseOpensNothing) {
    loadQuadrilateral("ft");
    // Each key breaks the pattern in its own way: nothing at all, no index, a wrong prefix, a
    // diagonal with one corner in place of two, and a capital letter.
    for (const char* key : {"", "side_", "sides_1", "diag_1", "Side_1"}) {
        auto answer = promptMeasurement(anchor, ws(), key);
        // The prompt is called directly, without the event turns of open(), so the future must be
        // complete on return. ASSERT guards the read of its value.
        ASSERT_TRUE(answer.isCompleted()) << key;
        EXPECT_FALSE(answer.value()) << key;
        EXPECT_FALSE(dialogOpen()) << key;
    }
}

TEST_F(MeasurementPromptTest, ChoosingArcForTheSameHeightChangesOnlyTheCurveType) {
    // The height is a numeric input under "curve_1", while the type lives in the document's curve
    // list under "1"; the dialog edits both.
    loadQuadrilateral("ft", {{"curve_1", 3}});
    freeform::CurveSpec curve;
    curve.type = "parabolic";
    ws().applyChange([&](freeform::ProjectDocument& d) { d.curves.emplace_back("1", curve); },
                     false);
    // Counted after the curve is set up, so the later difference belongs to the save alone.
    const auto undoBefore = undoDepth();
    auto answer = open("curve_1");
    EXPECT_EQ(title(), QString::fromUtf8("কার্ভের সর্বোচ্চ লম্ব (h)"));
    auto* chooser = chooserShown();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->selectedType(), "parabolic");
    tap("input-curve-arc");
    // The chooser is looked up again, so the check does not depend on the pointer taken before the
    // tap.
    chooser = chooserShown();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->selectedType(), "arc");
    save();
    EXPECT_TRUE(finish(answer));
    EXPECT_EQ(ws().document().curves.at(0).second.type, "arc");
    EXPECT_DOUBLE_EQ(input("curve_1"), 3);
    // The new type is stored as a single undo step although the height stayed at 3, and the undo
    // below brings back the parabolic curve.
    EXPECT_EQ(undoDepth(), undoBefore + 1);
    ws().undo();
    EXPECT_EQ(ws().document().curves.at(0).second.type, "parabolic");

    // Keeping the stored type and the height stores nothing.
    answer = open("curve_1");
    save();
    EXPECT_FALSE(finish(answer));
}

TEST_F(MeasurementPromptTest, CurvedSideButtonOpensTheCurveSettingsInstead) {
    // The handler holds its own share of the list, so the list lives as long as the workspace
    // keeps the command.
    auto opened = std::make_shared<std::vector<int>>();
    rebuildWithCommands(
        {{"curves.openSettings", [opened](QWidget*, FreeformWorkspace&, const std::any& argument) {
              // any_cast throws unless the argument is exactly an int, so this also fixes the type
              // passed: side_2 arrives as the number 2.
              opened->push_back(std::any_cast<int>(argument));
              return framework::readyFuture();
          }}});
    loadQuadrilateral("ft");
    auto answer = open("side_2");
    ASSERT_NE(control("measure-add-curve"), nullptr);
    EXPECT_EQ(control<QPushButton>("measure-add-curve")->text(),
              QString::fromUtf8("এই বাহু বাঁকা করুন"));
    // A value is typed first to show that leaving through the curve button discards it: the answer
    // is false and side_2 stays unset.
    type("measure-single", "33");
    press("measure-add-curve");
    EXPECT_FALSE(finish(answer));
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(*opened, std::vector<int>{2});
    EXPECT_EQ(input("side_2"), -1.0);

    // Not offered once the plot is divided, nor for a side that is curved already.
    ws().applyChange([](freeform::ProjectDocument& d) { d.subPlots.emplace_back(); }, false);
    answer = open("side_2");
    EXPECT_EQ(control("measure-add-curve"), nullptr);
    press("measure-close");
    finish(answer);
    ws().applyChange(
        [](freeform::ProjectDocument& d) {
            // The division is removed again, so that the curve is the one reason left for the
            // missing button.
            d.subPlots.clear();
            d.curves.emplace_back("0", freeform::CurveSpec{});
        },
        false);
    answer = open("side_0");
    // For a curved side the typed length is the straight distance between the curve's ends, and
    // the title says so.
    EXPECT_EQ(title(), QString::fromUtf8("কার্ভের দুই প্রান্তের সরল দূরত্ব"));
    EXPECT_EQ(control("measure-add-curve"), nullptr);
    press("measure-close");
    finish(answer);
}

TEST_F(MeasurementPromptTest, NoCurvedSideButtonWithoutTheCurveSettingsCommand) {
    loadQuadrilateral("ft");
    auto answer = open("side_2");
    ASSERT_TRUE(dialogOpen());
    // The button depends on the command being registered. The dialog itself opens without it, as
    // the assertion above makes sure.
    EXPECT_EQ(control("measure-add-curve"), nullptr);
    press("measure-close");
    finish(answer);
}

// The target panel as the program fills the dialog: its two mode chips sit side by side in the
// narrow dialog, and each gets the width its whole label needs.
TEST_F(MeasurementPromptTest, TargetModeChipsShowTheirWholeLabels) {
    // Replaces the empty services from SetUp with the program's own, which supply the target panel
    // tested here.
    freeform::installPlotAdjustment();
    loadQuadrilateral("ft", {{"side_0", 30}, {"side_1", 40}, {"side_2", 30}, {"side_3", 40}},
                      "average", std::string("pattern"));
    ws().applyChange([](freeform::ProjectDocument& d) { d.manualDiagonalConfirmed = true; },
                     false);
    auto answer = open("side_0");
    ASSERT_TRUE(dialogOpen());
    // The panel's chips are looked up after this press, which unfolds it.
    press("measure-target-toggle");
    for (const char* key : {"measure-target-mode-smart", "measure-target-mode-selected"}) {
        SCOPED_TRACE(key);
        auto* chip = control<QPushButton>(QString::fromUtf8(key));
        ASSERT_NE(chip, nullptr);
        // sizeHint() is the width the button asks for to show its label and margins; a narrower
        // chip would cut the words.
        EXPECT_GE(chip->width(), chip->sizeHint().width());
    }
    EXPECT_EQ(control<QPushButton>("measure-target-mode-smart")->text(),
              QStringLiteral("Smart Recommendation"));
    press("measure-close");
    EXPECT_FALSE(finish(answer));
    // The installed services would outlast this test, so the empty set is put back.
    freeform::installMeasurementPromptServices({});
}

TEST_F(MeasurementPromptTest, CompletePlotShowsPreviewAndTargetThatFillTheEntry) {
    // The preview callback below writes to these two locals by reference, so they are declared
    // ahead of the services and outlive the dialog.
    std::vector<std::string> previewKeys;
    std::function<double()> typedValue;
    freeform::MeasurementPromptServices services;
    services.changePreview = [&](FreeformWorkspace&, const std::string& key,
                                 std::function<double()> typed) {
        previewKeys.push_back(key);
        typedValue = std::move(typed);
        return new QWidget();
    };
    // One button takes the place of the panel; pressing it proposes 6.6, a length in feet.
    services.areaTargetPanel = [](FreeformWorkspace&, const std::string&,
                                  std::function<void(double)> onValue,
                                  std::function<void(const std::string&, const std::string&)>) {
        auto* propose = new QPushButton("propose");
        framework::setKey(propose, "test-propose");
        // onValue is copied into the slot because the click comes after this function has returned
        // and its parameters are gone.
        QObject::connect(propose, &QPushButton::clicked, propose, [onValue] { onValue(6.6); });
        return static_cast<QWidget*>(propose);
    };
    freeform::installMeasurementPromptServices(services);
    // A 30 x 40 rectangle with its diagonals: every measurement is given.
    loadQuadrilateral("link",
                      {{"side_0", 30},
                       {"side_1", 40},
                       {"side_2", 30},
                       {"side_3", 40},
                       {"diag_0_2", 50},
                       {"diag_1_3", 50}},
                      "diagonal", "pattern");
    auto answer = open("side_0");
    // The preview is asked for once, with the key of the edited measurement.
    ASSERT_EQ(previewKeys, std::vector<std::string>{"side_0"});
    type("measure-single", "20");
    // The reader follows the entry as it is typed and converts to feet: 20 links x 0.66 = 13.2.
    EXPECT_NEAR(typedValue(), 13.2, 1e-12);
    press("test-propose");
    // The proposed 6.6 ft is converted the other way, 6.6 / 0.66 = 10 links, and replaces the
    // typed 20.
    EXPECT_EQ(entryText("measure-single"), QString::fromUtf8("১০.০০"));
    EXPECT_EQ(toastTexts(ToastKind::info),
              std::vector<std::string>{"প্রস্তাবিত মান input-এ বসেছে। যাচাই করে সেভ করুন।"});
    // A proposal only fills the entry; storing it still takes a save.
    save();
    EXPECT_TRUE(finish(answer));
    EXPECT_NEAR(input("side_0"), 6.6, 1e-12);

    // A measurement not yet given gets neither.
    previewKeys.clear();
    // With side_0 alone given, the edited side_1 has no stored value to change.
    loadQuadrilateral("link", {{"side_0", 30}});
    answer = open("side_1");
    EXPECT_TRUE(previewKeys.empty());
    EXPECT_EQ(control("test-propose"), nullptr);
    press("measure-close");
    finish(answer);
}

// The workspace's one-value prompt as its callers open it.
class WorkspacePromptTest : public PromptFixture {
  protected:
    // The prefix forms the keys of the fields and buttons, such as measure-ft and measure-save.
    // The prompt is taken by value, so a caller can alter its own copy and open it again.
    framework::Future<std::optional<freeform::WorkspaceTextAnswer>> open(
        freeform::WorkspaceTextPrompt prompt) {
        prompt.title = QStringLiteral("Title");
        prompt.keyPrefix = QStringLiteral("measure");
        auto answer = freeform::promptWorkspaceText(anchor, ws(), std::move(prompt));
        pumpTurns();
        return answer;
    }
    // Sends the key straight to the named field, whichever widget has the focus, so tests check
    // the focus separately.
    void key(const QString& field, int key) {
        auto* input = control<framework::TextField>(field);
        ASSERT_NE(input, nullptr) << field.toStdString();
        QTest::keyClick(input, static_cast<Qt::Key>(key));
        pumpTurns();
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
};

TEST_F(WorkspacePromptTest, FeetAndInchesStartSplitAndEnterGoesOnToTheInches) {
    freeform::WorkspaceTextPrompt prompt;
    prompt.inputMode = freeform::LengthInputMode::ftIn;
    // 25.5 ft splits into 25 ft and 0.5 x 12 = 6 in.
    prompt.initialFeet = 25.5;
    prompt.confirmLabel = QStringLiteral("OK");
    auto answer = open(prompt);
    ASSERT_TRUE(dialogOpen());
    EXPECT_EQ(entryText("measure-ft"), QString::fromUtf8("২৫"));
    EXPECT_EQ(entryText("measure-in"), QString::fromUtf8("৬"));
    EXPECT_EQ(control<framework::TextField>("measure-ft")->placeholderText(), "0");
    EXPECT_EQ(control<framework::TextField>("measure-in")->placeholderText(), "0");
    EXPECT_TRUE(control<framework::TextField>("measure-ft")->font().bold());
    // The save button keeps its own words even though the prompt was given "OK" as its confirm
    // label.
    EXPECT_EQ(control<QAbstractButton>("measure-save")->text(), QString::fromUtf8("সেভ করুন"));
    EXPECT_EQ(focused(), control("measure-ft"));

    // Enter in the feet field moves on without saving; Enter in the inches field saves.
    key("measure-ft", Qt::Key_Return);
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(focused(), control("measure-in"));
    key("measure-in", Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    ASSERT_TRUE(answer.value().has_value());
    // Feet and inches are joined again on saving: 25 + 6 / 12 gives back 25.5.
    EXPECT_DOUBLE_EQ(answer.value()->value, 25.5);

    // No length leaves both fields empty.
    prompt.initialFeet = 0;
    answer = open(prompt);
    EXPECT_EQ(entryText("measure-ft"), "");
    EXPECT_EQ(entryText("measure-in"), "");
    press("measure-close");
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    // Closing completes the future with an empty optional, which a caller can tell apart from an
    // entered zero.
    EXPECT_FALSE(answer.value().has_value());
}

TEST_F(WorkspacePromptTest, SingleAndTextFieldsTakeTheirHintFocusAndStartingText) {
    struct Case {
        freeform::LengthInputMode mode;
        const char* hint;
        const char* field;
        const char* shownHint;
    };
    // An empty hint on the single field falls back to "0.0"; a hint that is given is shown as it
    // stands.
    const Case cases[] = {
        {freeform::LengthInputMode::single, "", "measure-single", "0.0"},
        {freeform::LengthInputMode::single, "যেমন ১০", "measure-single", "যেমন ১০"},
        {freeform::LengthInputMode::text, "যেমন: ১২৩", "measure-text", "যেমন: ১২৩"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + std::string(" ") + c.hint);
        freeform::WorkspaceTextPrompt prompt;
        prompt.inputMode = c.mode;
        prompt.hint = QString::fromUtf8(c.hint);
        prompt.initialText = QStringLiteral("12");
        auto answer = open(prompt);
        auto* field = control<framework::TextField>(c.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->placeholderText(), QString::fromUtf8(c.shownHint));
        EXPECT_EQ(field->text(), "12");
        EXPECT_EQ(focused(), field);
        // Only the text field starts with its text selected, so that typing replaces it.
        EXPECT_EQ(field->selectedText(),
                  c.mode == freeform::LengthInputMode::text ? QStringLiteral("12") : QString());
        // With a single field on screen, Enter saves at once; there is no second field to move to.
        key(c.field, Qt::Key_Return);
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        ASSERT_TRUE(answer.value().has_value());
        // Text mode answers through `text` and single mode through the number in `value`.
        // QString::number turns 12.0 into "12", so both can be compared with the same string.
        EXPECT_EQ(c.mode == freeform::LengthInputMode::text ? answer.value()->text
                                                            : QString::number(answer.value()->value),
                  "12");
    }
}

}  // namespace
}  // namespace quillmark::testing
