// The sheet settings dialog (name from the list or typed, colour) and the colour choice dialog.
#include "tools/sheet_common/sheet_settings_dialog.h"

#include <gtest/gtest.h>

#include "dialog_support.h"
#include "tools/sheet_common/sheet_swatch_picker.h"

using namespace quillmark;
using namespace quillmark::sheets;
using namespace quillmark::sheets::testing_support;

namespace {

// Must give the same key as the dialog's swatches: eight lower-case hex digits, alpha first,
// padded with zeros. 0xFF10B981 becomes "swatch-ff10b981".
QString swatchKey(std::uint32_t colour) {
    return QStringLiteral("swatch-%1").arg(colour, 8, 16, QLatin1Char('0'));
}

}  // namespace

TEST(SheetSettingsRules, NameListHasTwentySheetsAndTheTypedEntry) {
    const auto& names = sheetNameChoices();
    ASSERT_EQ(names.size(), 21u);
    EXPECT_EQ(names.front(), "সিট ১");
    // The sheet number is the index plus one, so index 11 holds sheet 12.
    EXPECT_EQ(names[11], "সিট ১২");
    EXPECT_EQ(names[19], "সিট ২০");
    EXPECT_EQ(names.back(), kTypedSheetNameEntry);
}

TEST(SheetSettingsRules, ResolvedNames) {
    // The typed text matters only with the typed entry. It is trimmed, and if nothing remains the
    // name is built from the id in Bengali digits: 12 gives "সিট ১২".
    const struct {
        std::string entry;
        std::string typed;
        std::int64_t id;
        std::string expected;
    } cases[] = {
        {"সিট ৩", "ignored", 7, "সিট ৩"},
        {kTypedSheetNameEntry, "  দাগ ১০১ ", 7, "দাগ ১০১"},
        {kTypedSheetNameEntry, "", 12, "সিট ১২"},
        {kTypedSheetNameEntry, " \t ", 12, "সিট ১২"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolveSheetName(c.entry, c.typed, c.id), c.expected) << c.typed;
    }
}

class SheetSettingsDialogTest : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        setMotion(framework::MotionLevel::off);
    }
    // Gives null when the control is not there; the tests use that both to wait for a dialog and
    // to check that a field is gone.
    template <class W = QWidget>
    W* control(const QString& key) {
        return topControl<W>(nav, key);
    }
    framework::Future<std::optional<SheetSettingsChoice>> open(const SheetLayer& sheet) {
        auto answer = showSheetSettingsDialog(anchor, sheet);
        // EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(pumpUntil([&] { return control("sheet-settings-dialog") != nullptr; }));
        return answer;
    }
    // Taps save and waits for the answer. The future is taken by reference so that a test can
    // assign a second dialog's future to the same variable.
    std::optional<SheetSettingsChoice> save(
        framework::Future<std::optional<SheetSettingsChoice>>& answer) {
        QTest::mouseClick(control<QPushButton>("sheet-settings-save"), Qt::LeftButton);
        EXPECT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        pumpTurns();
        // An unfinished future is not read; the caller gets an empty result and its ASSERT_TRUE
        // ends the test.
        return answer.isCompleted() ? answer.value() : std::nullopt;
    }
};

TEST_F(SheetSettingsDialogTest, OpensOnTheListedOrTypedName) {
    const struct {
        std::string name;
        QString entry;
        // Empty means that the text field must not exist at all, not that it is blank.
        std::optional<QString> field;
    } cases[] = {
        {"সিট ৫", QString::fromUtf8("সিট ৫"), std::nullopt},
        {"দাগ নকশা", QString::fromUtf8(kTypedSheetNameEntry), QString::fromUtf8("দাগ নকশা")},
    };
    for (const auto& c : cases) {
        SheetLayer sheet = loadedSheet(5, c.name);
        auto answer = open(sheet);
        EXPECT_EQ(control<QComboBox>("sheet-settings-name")->currentText(), c.entry);
        auto* field = control<QLineEdit>("sheet-settings-custom");
        EXPECT_EQ(field != nullptr, c.field.has_value());
        if (field && c.field) {
            EXPECT_EQ(field->text(), *c.field);
        }
        // Saving without a change must give back the name and colour that the sheet came with.
        const auto result = save(answer);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->name, c.name);
        EXPECT_EQ(result->colour, sheet.color);
    }
}

TEST_F(SheetSettingsDialogTest, ListEntryWinsOverTypedTextAndBlankFallsBackToTheId) {
    // This name is not in the list, so the dialog opens on the typed entry and the text field is
    // there to be filled.
    SheetLayer sheet = loadedSheet(12, "পুরনো");
    auto answer = open(sheet);
    control<QLineEdit>("sheet-settings-custom")->setText("নতুন");
    ASSERT_TRUE(chooseText(control<QComboBox>("sheet-settings-name"), QString::fromUtf8("সিট ৭")));
    // Choosing a list entry removes the field, and the text "নতুন" typed before does not reach the
    // result.
    EXPECT_EQ(control<QLineEdit>("sheet-settings-custom"), nullptr);
    auto result = save(answer);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->name, "সিট ৭");

    // The dialog only answers and leaves `sheet` as it was, so the second opening starts from the
    // typed entry again.
    answer = open(sheet);
    control<QLineEdit>("sheet-settings-custom")->setText("   ");
    result = save(answer);
    ASSERT_TRUE(result);
    // Three spaces count as blank, so the name comes from id 12.
    EXPECT_EQ(result->name, "সিট ১২");
}

TEST_F(SheetSettingsDialogTest, ColourTapIsKeptAndCancelAnswersNothing) {
    SheetLayer sheet = loadedSheet(2, "সিট ২");
    sheet.color = 0xFF3B82F6u;
    auto answer = open(sheet);
    // A tap here only marks the colour; the dialog stays open until save or cancel.
    QTest::mouseClick(control<QPushButton>(swatchKey(0xFF10B981u)), Qt::LeftButton);
    auto result = save(answer);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->colour, 0xFF10B981u);
    EXPECT_EQ(result->name, "সিট ২");

    // The black swatch is tapped before cancelling to show that a pending choice is dropped with
    // the dialog.
    answer = open(sheet);
    QTest::mouseClick(control<QPushButton>(swatchKey(0xFF000000u)), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>("sheet-settings-cancel"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    EXPECT_FALSE(answer.value());
}

TEST_F(SheetSettingsDialogTest, ColourChoiceAnswersTheTappedSwatchIncludingAnOutsideColour) {
    // A current colour that the palette lacks gets a swatch of its own, which makes 14 + 1 = 15
    // buttons. Without it the user could not keep that colour by tapping.
    const std::uint32_t outside = 0xFF123456u;
    for (const std::uint32_t tap : {outside, 0xFFEAB308u}) {
        auto answer = showColourChoiceDialog(anchor, outside);
        ASSERT_TRUE(pumpUntil([&] { return control("colour-choice-dialog") != nullptr; }));
        // The fourteen palette colours and the outside one.
        EXPECT_EQ(control("colour-choice-swatches")->findChildren<QPushButton*>().size(),
                  static_cast<qsizetype>(sheetSwatchColours().size() + 1));
        // Here the tap itself is the answer, with no save step, even when it hits the current
        // colour.
        QTest::mouseClick(control<QPushButton>(swatchKey(tap)), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        EXPECT_EQ(answer.value(), tap);
        // Lets the closed dialog's remaining events run, so the next round does not find the old
        // controls.
        pumpTurns();
    }
    auto answer = showColourChoiceDialog(anchor, 0xFFEF4444u);
    ASSERT_TRUE(pumpUntil([&] { return control("colour-choice-cancel") != nullptr; }));
    QTest::mouseClick(control<QPushButton>("colour-choice-cancel"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    EXPECT_FALSE(answer.value());
}

TEST(SheetSettingsRules, ApplyingWritesNameAndColourOnly) {
    SheetLayer sheet = loadedSheet(4, "সিট ৪");
    sheet.inchPerMile = 32;
    // Copied after the printed scale is set and before the settings are applied, so it holds what
    // must survive.
    SheetLayer expected = sheet;
    // The colour comes first in the braces, then the name.
    applySheetSettings(sheet, {0xFF8B5CF6u, "উত্তর"});
    EXPECT_EQ(sheet.name, "উত্তর");
    EXPECT_EQ(sheet.color, 0xFF8B5CF6u);
    // Only the two permitted changes are carried over. Comparing the JSON then reveals a change to
    // any other field that toJson writes, such as inchPerMile.
    expected.name = sheet.name;
    expected.color = sheet.color;
    EXPECT_EQ(sheet.toJson(), expected.toJson());
}
