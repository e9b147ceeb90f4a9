/*
 * Checks how suggested values, curve choices and optional side panels work around a measurement
 * input field. Suggested values go in as feet, are shown in the field's own unit and are read back
 * as feet, while angles stay in degrees. The hooks record what they are given, so a test can later
 * act as the user through a captured callback. Building a MeasurementExtras calls the hooks that
 * apply to its key and document, which is why hooks are filled in before each construction.
 */
#include "freeform/entry/measurement_field.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "framework/keys.h"
#include "framework/text_field.h"
#include "freeform/document/project_document.h"
#include "freeform/entry/measurement_entry.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform {
namespace {

class MeasurementFieldTest : public ::testing::Test {
  protected:
    // One application object for the program, never destroyed (as in every widget test).
    static void SetUpTestSuite() { quillmark::testing::ensureApp(); }

    // Takes project JSON as text, so each test states only the keys it depends on.
    static ProjectDocument documentFrom(const char* text) {
        return readProjectDocument(Json::parse(text));
    }
    // The parse result is dereferenced without a check, so the text must be a key the parser
    // accepts, such as side_0, diag_0_2 or curve_1.
    static MeasurementInputKey keyOf(const char* text) { return *parseMeasurementKey(text); }
};

TEST_F(MeasurementFieldTest, SuggestedValueGoesIntoTheEntry) {
    std::vector<std::string> messages;
    const auto record = [&](const std::string& m) { messages.push_back(m); };

    LengthInputField ftIn({.start = {.mode = LengthInputMode::ftIn}});
    int notified = 0;
    auto handle = ftIn.changes().listen([&] { ++notified; });
    // 12.5 ft is split into 12 ft and 0.5 x 12 = 6 in.
    putSuggestedValue(ftIn, InputKind::side, LengthInputUnit::ftin, 12.5, record);
    EXPECT_EQ(ftIn.feetField()->text(), "12");
    EXPECT_EQ(ftIn.inchField()->text(), "6");
    // Two boxes were filled, yet listeners must hear of a single change.
    EXPECT_EQ(notified, 1);
    EXPECT_DOUBLE_EQ(measurementValue(ftIn, InputKind::side, LengthInputUnit::ftin), 12.5);

    LengthInputField metres({.start = {.mode = LengthInputMode::single}});
    // The value is passed in feet whatever the unit: 32.80839895 ft is 10 m, shown with two
    // decimals in Bengali digits.
    putSuggestedValue(metres, InputKind::side, LengthInputUnit::m, 32.80839895, record);
    EXPECT_EQ(metres.singleField()->text(), QString::fromUtf8("১০.০০"));
    EXPECT_NEAR(measurementValue(metres, InputKind::side, LengthInputUnit::m), 32.80839895, 1e-9);

    LengthInputField angle({.start = {.mode = LengthInputMode::single}});
    // An angle ignores the length unit, so 90 stays 90 although metres are passed.
    putSuggestedValue(angle, InputKind::angle, LengthInputUnit::m, 90, record);
    EXPECT_EQ(angle.singleField()->text(), QString::fromUtf8("৯০.০০"));
    EXPECT_DOUBLE_EQ(measurementValue(angle, InputKind::angle, LengthInputUnit::m), 90);

    // One message for each of the three suggestions above.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "প্রস্তাবিত মান input-এ বসেছে। যাচাই করে সেভ করুন।");
}

TEST_F(MeasurementFieldTest, CurvePromptKeepsTheChosenType) {
    const auto doc = documentFrom(R"({"curves": {"1": {"type": "arc", "sagitta": 2}}})");
    LengthInputField field({.start = {.mode = LengthInputMode::single}});
    std::vector<CurveType> shown;
    std::function<void(CurveType)> choose;
    MeasurementExtrasHooks hooks;
    hooks.curveTypeChooser = [&](CurveType current, std::function<void(CurveType)> onChoose) {
        shown.push_back(current);
        // Keeps the callback so that the test can choose a type later, as a user would.
        choose = std::move(onChoose);
        return new QLabel(QString::fromUtf8(enumName(current).data()));
    };
    MeasurementExtras extras(doc, keyOf("curve_1"), &field, LengthInputUnit::ft, hooks, {});
    ASSERT_EQ(shown, std::vector<CurveType>{CurveType::arc});
    EXPECT_FALSE(extras.curveTypeChanged());

    choose(CurveType::parabolic);
    // Lets work waiting in the event loop finish before the result is checked.
    QApplication::processEvents();
    EXPECT_EQ(extras.currentCurveType(), CurveType::parabolic);
    EXPECT_TRUE(extras.curveTypeChanged());
    // The chooser is built a second time, now with the chosen type as the current one.
    EXPECT_EQ(shown, (std::vector<CurveType>{CurveType::arc, CurveType::parabolic}));

    // Without a stored curve the prompt starts from parabolic.
    MeasurementExtras fresh(doc, keyOf("curve_3"), &field, LengthInputUnit::ft, hooks, {});
    EXPECT_EQ(fresh.currentCurveType(), CurveType::parabolic);
}

TEST_F(MeasurementFieldTest, CurvedSideButtonOpensTheSidesCurveSettings) {
    const auto plain = documentFrom(R"({"curves": {"2": {"type": "arc", "sagitta": 1}}})");
    const auto divided = documentFrom(R"({"subPlots": [{"id": "a"}]})");
    LengthInputField field({.start = {.mode = LengthInputMode::ftIn}});
    std::vector<int> opened;
    MeasurementExtrasHooks hooks;
    hooks.canOpenCurveSettings = true;
    hooks.openCurveSettings = [&](int side) { opened.push_back(side); };

    struct Case {
        const ProjectDocument* doc;
        const char* key;
        bool canOpen;
        bool shown;
    };
    // The button needs a side key, permission to open the settings, no stored curve on that side
    // and no sub-plots. Each case after the first breaks one of these conditions.
    const Case cases[] = {
        {&plain, "side_0", true, true},    {&plain, "side_2", true, false},
        {&plain, "side_0", false, false},  {&divided, "side_0", true, false},
        {&plain, "diag_0_2", true, false},
    };
    for (const auto& c : cases) {
        hooks.canOpenCurveSettings = c.canOpen;
        MeasurementExtras extras(*c.doc, keyOf(c.key), &field, LengthInputUnit::ftin, hooks, {});
        auto* button = framework::findByKey<QPushButton>(&extras, "measure-add-curve");
        EXPECT_EQ(button != nullptr, c.shown) << c.key << " " << c.canOpen;
        if (button != nullptr) {
            EXPECT_EQ(button->text(), QString::fromUtf8("এই বাহু বাঁকা করুন"));
            EXPECT_EQ(button->height(), 38);
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    // Only the first case shows a button, so there is one click and it reports side 0.
    EXPECT_EQ(opened, std::vector<int>{0});
}

TEST_F(MeasurementFieldTest, PreviewAndTargetOnlyForAStoredValueOfACompleteSet) {
    const auto doc = documentFrom(R"({"inputs": {"side_0": 20, "side_1": 0}})");
    LengthInputField field({.start = {.mode = LengthInputMode::single, .text = "৩০"}});
    std::function<double()> typed;
    std::function<void(double)> propose;
    std::vector<std::string> messages;
    MeasurementExtrasHooks hooks;
    hooks.changePreview = [&](std::function<double()> getter) {
        typed = std::move(getter);
        return new QLabel("preview");
    };
    hooks.areaTargetPanel = [&](std::function<void(double)> onValue) {
        propose = std::move(onValue);
        return new QLabel("target");
    };

    struct Case {
        const char* key;
        bool complete;
        bool shown;
    };
    // In turn: an incomplete set, a stored 0 that counts as no value, a side with nothing stored,
    // and the case that shows both panels. That one must stay last, because its callbacks are used
    // after the loop.
    for (const Case c : {Case{"side_0", false, false}, Case{"side_1", true, false},
                         Case{"side_2", true, false}, Case{"side_0", true, true}}) {
        // Cleared on each pass so that a callback from an earlier case cannot be taken for a new
        // one.
        typed = nullptr;
        propose = nullptr;
        hooks.measurementsComplete = c.complete;
        MeasurementExtras extras(doc, keyOf(c.key), &field, LengthInputUnit::link, hooks,
                                 [&](const std::string& m) { messages.push_back(m); });
        EXPECT_EQ(static_cast<bool>(typed), c.shown) << c.key;
        EXPECT_EQ(static_cast<bool>(propose), c.shown) << c.key;
    }
    // The extras built in the loop are destroyed by now, so both callbacks must work from what
    // outlives them, such as field.
    ASSERT_TRUE(typed);
    EXPECT_DOUBLE_EQ(typed(), 30 * 0.66);  // typed links in feet
    // 6.6 ft / 0.66 = 10 links, which replaces the typed 30.
    propose(6.6);
    EXPECT_EQ(field.singleField()->text(), QString::fromUtf8("১০.০০"));
    EXPECT_EQ(messages, std::vector<std::string>{std::string(kSuggestedValueMessage)});
}

}  // namespace
}  // namespace quillmark::freeform
