// The scale dialog: its texts for a sheet, how it opens for a sheet, how typed values are read,
// the refusal of a bad scale, switching sheets in the change form, and the first-step form that
// cannot be left without an answer.
#include "tools/sheet_common/sheet_scale_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <cmath>

#include "dialog_support.h"
#include "shell/kits/dialog_frame.h"
#include "tools/sheet_common/sheet_export_options.h"

using namespace quillmark;
using namespace quillmark::sheets;
using namespace quillmark::sheets::testing_support;

namespace {

// The sheet id is fixed at 3, which is why the tests look for controls such as scale-3 and dpi-3.
// An empty optional stands for a value the sheet does not have.
SheetLayer withScale(std::optional<double> inchPerMile, std::optional<double> dpi,
                     std::optional<RescDpiSource> source) {
    SheetLayer sheet = loadedSheet(3, "সিট ৩");
    sheet.inchPerMile = inchPerMile;
    sheet.dpi = dpi;
    sheet.dpiSource = source;
    return sheet;
}

}  // namespace

// Presets are matched closely: 64.0001 already counts as custom. A missing scale selects 16, while
// a stored 0 is a value of its own and counts as custom.
TEST(SheetScaleTexts, ChoiceKeyFollowsTheSheetsInchPerMile) {
    const std::pair<std::optional<double>, std::string> cases[] = {
        {std::nullopt, "16"}, {16.0, "16"},        {64.0, "64"},    {80.0, "80"},
        {48.0, "custom"},     {64.0001, "custom"}, {0.0, "custom"},
    };
    for (const auto& [value, key] : cases) {
        // A missing value is printed as -1 in the failure message, which none of the listed scales
        // uses.
        EXPECT_EQ(scaleChoiceKey(withScale(value, 300, RescDpiSource::exif)), key)
            << value.value_or(-1);
    }
}

TEST(SheetScaleTexts, ScaleValueTextCarriesTheRepresentativeFraction) {
    EXPECT_EQ(inchPerMileText(16), "১৬ ইঞ্চি = ১ মাইল");
    // The scale is rounded to three decimals, so 12.34567 reads 12.346, and whole numbers are
    // written without a decimal part.
    EXPECT_EQ(inchPerMileText(12.34567), "১২.৩৪৬ ইঞ্চি = ১ মাইল");
    // 63360 / 16 = 3960; 63360 / 48.5 = 1306.39…
    EXPECT_EQ(scaleValueText(16), "১৬ ইঞ্চি = ১ মাইল · ১ : ৩৯৬০");
    // The fraction is rounded to one decimal, so 1306.39 becomes 1306.4. A scale of 0 would mean
    // dividing by zero, so the text then ends after the mile.
    EXPECT_EQ(scaleValueText(48.5), "৪৮.৫ ইঞ্চি = ১ মাইল · ১ : ১৩০৬.৪");
    // No fraction for a value that has none.
    EXPECT_EQ(scaleValueText(0), "০ ইঞ্চি = ১ মাইল");
}

TEST(SheetScaleTexts, DpiNoteDependsOnSourceAndForm) {
    const SheetLayer pdf = withScale(16, 216, RescDpiSource::pdf);
    // For a PDF the note is the same in both forms and does not speak of an effective DPI, unlike
    // the notes in the table below.
    EXPECT_EQ(dpiSourceNote(pdf, true), dpiSourceNote(pdf, false));
    EXPECT_EQ(dpiSourceNote(pdf, true).find("effective"), std::string::npos);

    // Only the start and the end of a note are fixed, so the wording between them may change. The
    // end holds the DPI in whole Bengali digits: 599.6 reads 600, and a missing DPI reads 300.
    struct Case {
        std::optional<double> dpi;
        std::optional<RescDpiSource> source;
        bool firstStep;
        std::string start;
        std::string end;
    };
    const Case cases[] = {
        {300, RescDpiSource::defaulted, true, "ফাইলে DPI তথ্য নেই—৩০০ ডিফল্ট ধরা হয়েছে। স্ক্যান",
         " কাজের effective DPI: ৩০০।"},
        {std::nullopt, RescDpiSource::defaulted, false,
         "ফাইলে DPI তথ্য নেই—৩০০ ডিফল্ট ধরা হয়েছে। কাজের", " কাজের effective DPI: ৩০০।"},
        {599.6, RescDpiSource::exif, true, "ফাইলের source DPI", " কাজের effective DPI: ৬০০।"},
        {150, RescDpiSource::manual, false, "Source DPI", " কাজের effective DPI: ১৫০।"},
    };
    for (const Case& c : cases) {
        const std::string note = dpiSourceNote(withScale(16, c.dpi, c.source), c.firstStep);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(note.rfind(c.start, 0), 0u) << note;
        // Stops before the subtraction below, which is unsigned and would wrap around for a note
        // shorter than the expected end.
        ASSERT_GE(note.size(), c.end.size());
        EXPECT_EQ(note.substr(note.size() - c.end.size()), c.end) << note;
    }
}

class SheetScaleDialogTest : public KitFixture {
  protected:
    void SetUp() override {
        // The base fixture is set up first. Motion is switched off after that, so the setting
        // holds for every dialog the test opens.
        KitFixture::SetUp();
        setMotion(framework::MotionLevel::off);
    }
    // Finds a control by its key, and gives null when there is none. The tests rely on that null
    // to check that a field or button is absent.
    template <class W = QWidget>
    W* control(const QString& key) {
        return topControl<W>(nav, key);
    }
    framework::Future<std::optional<SheetScaleChoice>> open(std::vector<SheetLayer> sheets,
                                                            std::int64_t id, bool firstStep) {
        // Returns as soon as the dialog is on screen, with the answer still pending. EXPECT is
        // used because ASSERT needs a function that returns void.
        auto answer = showSheetScaleDialog(anchor, std::move(sheets), id, firstStep);
        EXPECT_TRUE(pumpUntil([&] { return control("sheet-scale-dialog") != nullptr; }));
        return answer;
    }
    // Confirms and waits for the answer.
    std::optional<SheetScaleChoice> confirm(framework::Future<std::optional<SheetScaleChoice>>& a) {
        // The answer is taken by reference and stays with the caller. If it does not arrive, the
        // expectation fails and an empty optional is returned, so value() is not called on a
        // pending future.
        QTest::mouseClick(control<QPushButton>("sheet-scale-confirm"), Qt::LeftButton);
        EXPECT_TRUE(pumpUntil([&] { return a.isCompleted(); }));
        // Lets the remaining events of the closing dialog run before a loop opens the next one
        // under the same keys.
        pumpTurns();
        return a.isCompleted() ? a.value() : std::nullopt;
    }
};

TEST_F(SheetScaleDialogTest, OpensWithTheSheetsScaleAndDpi) {
    struct Case {
        SheetLayer sheet;
        QString key;
        std::optional<QString> custom;  // none: the field is not shown
        QString dpi;
        bool dpiEnabled;
        QString badge;
    };
    // The fields show rounded values: 299.999 appears as 300 and 12.123456 as 12.1235. A sheet
    // with neither DPI nor source starts at 300 with the manual badge, and the PDF row is the one
    // whose DPI field is locked.
    const Case cases[] = {
        {withScale(std::nullopt, std::nullopt, std::nullopt), "16", std::nullopt, "300", true,
         QString::fromUtf8("ম্যানুয়াল")},
        {withScale(48, 600, RescDpiSource::exif), "custom", QString("48"), "600", true,
         QString::fromUtf8("স্বয়ংক্রিয় শনাক্ত (EXIF)")},
        {withScale(64, 299.999, RescDpiSource::manual), "64", std::nullopt, "300", true,
         QString::fromUtf8("ম্যানুয়াল")},
        {withScale(12.123456, 300, RescDpiSource::defaulted), "custom", QString("12.1235"), "300",
         true, QString::fromUtf8("ডিফল্ট ৩০০ — নিশ্চিত করুন")},
        {withScale(32, 216, RescDpiSource::pdf), "32", std::nullopt, "216", false,
         QString::fromUtf8("নির্ভুল (PDF) — লকড")},
    };
    for (const Case& c : cases) {
        auto answer = open({c.sheet}, c.sheet.id, false);
        auto* scale = control<QComboBox>("scale-3");
        ASSERT_NE(scale, nullptr);
        // Five ready scales plus the custom entry.
        EXPECT_EQ(scale->count(), 6);
        EXPECT_EQ(scale->currentData().toString(), c.key);
        auto* custom = control<QLineEdit>("sheet-scale-custom");
        // The field for a custom scale exists only while custom is selected, so its absence is
        // checked as well as its text.
        EXPECT_EQ(custom != nullptr, c.custom.has_value());
        if (custom && c.custom) {
            EXPECT_EQ(custom->text(), *c.custom);
        }
        auto* dpi = control<QLineEdit>("dpi-3");
        ASSERT_NE(dpi, nullptr);
        EXPECT_EQ(dpi->text(), c.dpi);
        EXPECT_EQ(dpi->isEnabled(), c.dpiEnabled);
        EXPECT_EQ(control<QLabel>("sheet-scale-dpi-badge")->text(), c.badge);
        // The note is a warning only when the DPI was assumed, not when it was read or typed.
        EXPECT_EQ(control<NoteBox>("sheet-scale-dpi-note")->isWarning(),
                  c.sheet.dpiSource == RescDpiSource::defaulted);
        QTest::mouseClick(control<QPushButton>("sheet-scale-cancel"), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        // Cancelling completes the future with an empty optional, so the caller still gets an
        // answer.
        EXPECT_FALSE(answer.value());
        pumpTurns();
    }
}

TEST_F(SheetScaleDialogTest, TypedValuesAreReadWithBengaliOrLatinDigits) {
    // An empty expectedDpi means that the answer carries no DPI and the sheet's own value stays in
    // force.
    struct Case {
        std::optional<QString> preset;  // none: the custom value below
        QString custom;
        QString dpi;
        std::optional<RescDpiSource> source;
        double inchPerMile;
        std::optional<double> expectedDpi;
    };
    // The first row uses the Bengali danda as decimal sign and gives 48.5. In the second the comma
    // only groups digits, so 1,320 is 1320. Spaces around a DPI are ignored.
    const Case cases[] = {
        {std::nullopt, QString::fromUtf8("৪৮।৫"), "300", RescDpiSource::exif, 48.5, 300.0},
        {std::nullopt, "1,320", QString::fromUtf8("৬০০"), RescDpiSource::exif, 1320, 600.0},
        {QString("80"), "", " 400.5 ", RescDpiSource::defaulted, 80, 400.5},
        // Unreadable, empty or non-positive DPI: the sheet keeps its own.
        {QString("60"), "", "abc", RescDpiSource::exif, 60, std::nullopt},
        {QString("60"), "", "", RescDpiSource::exif, 60, std::nullopt},
        {QString("60"), "", "-300", RescDpiSource::exif, 60, std::nullopt},
        // A PDF page's DPI is never replaced.
        {QString("32"), "", "600", RescDpiSource::pdf, 32, std::nullopt},
    };
    for (const Case& c : cases) {
        auto answer = open({withScale(std::nullopt, 300, c.source)}, 3, false);
        // Custom has to be chosen before the text is typed, because the field does not exist until
        // then.
        ASSERT_TRUE(chooseIn(control<QComboBox>("scale-3"), c.preset.value_or(QString("custom"))));
        if (!c.preset) {
            auto* custom = control<QLineEdit>("sheet-scale-custom");
            ASSERT_NE(custom, nullptr);
            custom->setText(c.custom);
        }
        auto* dpi = control<QLineEdit>("dpi-3");
        // setText also works on a locked field, so the PDF row really holds 600 here and its
        // answer must still leave the DPI out.
        dpi->setText(c.dpi);
        const auto result = confirm(answer);
        ASSERT_TRUE(result) << c.custom.toStdString();
        EXPECT_EQ(result->sheetId, 3);
        EXPECT_DOUBLE_EQ(result->inchPerMile, c.inchPerMile);
        EXPECT_EQ(result->dpi, c.expectedDpi) << c.dpi.toStdString();
    }
}

TEST_F(SheetScaleDialogTest, ABadScaleIsRefusedAndTheDialogKeepsItsTexts) {
    // Each text fails in its own way: empty, zero, negative in Bengali digits, and not a number.
    for (const QString& bad : {QString(""), QString("0"), QString::fromUtf8("-৫"), QString("x")}) {
        auto answer = open({withScale(std::nullopt, 300, RescDpiSource::exif)}, 3, false);
        ASSERT_TRUE(chooseIn(control<QComboBox>("scale-3"), "custom"));
        control<QLineEdit>("sheet-scale-custom")->setText(bad);
        // Counted with only the dialog open. When the count returns to this number, the message
        // has closed and the dialog is still there.
        const int routes = nav->routeCount();
        QTest::mouseClick(control<QPushButton>("sheet-scale-confirm"), Qt::LeftButton);
        auto* message = control<QWidget>("sheet-message-text");
        ASSERT_NE(message, nullptr) << bad.toStdString();
        EXPECT_EQ(message->property("plainText").toString(),
                  QString::fromUtf8("সঠিক স্কেল মান দিন।"));
        QTest::mouseClick(control<QPushButton>("sheet-message-ok"), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == routes; }));
        // The refusal leaves the same future pending, so the corrected value further down can
        // still complete it.
        EXPECT_FALSE(answer.isCompleted());
        EXPECT_EQ(control<QLineEdit>("sheet-scale-custom")->text(), bad);
        // A valid value afterwards is taken.
        control<QLineEdit>("sheet-scale-custom")->setText("48");
        const auto result = confirm(answer);
        ASSERT_TRUE(result);
        EXPECT_DOUBLE_EQ(result->inchPerMile, 48);
    }
}

TEST_F(SheetScaleDialogTest, CustomTextSurvivesWhileAPresetIsShown) {
    auto answer = open({withScale(std::nullopt, 300, RescDpiSource::exif)}, 3, false);
    ASSERT_TRUE(chooseIn(control<QComboBox>("scale-3"), "custom"));
    control<QLineEdit>("sheet-scale-custom")->setText("50");
    ASSERT_TRUE(chooseIn(control<QComboBox>("scale-3"), "32"));
    // Selecting a preset removes the field, so the text 50 has to be kept outside it to reappear
    // when custom is chosen again.
    EXPECT_EQ(control<QLineEdit>("sheet-scale-custom"), nullptr);
    ASSERT_TRUE(chooseIn(control<QComboBox>("scale-3"), "custom"));
    EXPECT_EQ(control<QLineEdit>("sheet-scale-custom")->text(), QString("50"));
    const auto result = confirm(answer);
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(result->inchPerMile, 50);
}

TEST_F(SheetScaleDialogTest, ChangeFormSwitchesSheetsAndAnswersTheLastOne) {
    SheetLayer first = loadedSheet(1, "সিট ১");
    first.inchPerMile = 16;
    first.dpi = 300;
    first.dpiSource = RescDpiSource::exif;
    SheetLayer empty = loadedSheet(2, "সিট ২");
    // A sheet without a source stays in the list passed to the dialog but must not be offered in
    // the picker.
    empty.source.reset();
    SheetLayer third = loadedSheet(4, "সিট ৪");
    third.inchPerMile = 48;
    third.dpi = 600;
    third.dpiSource = RescDpiSource::manual;
    auto answer = open({first, empty, third}, 1, false);

    auto* picker = control<QComboBox>("sheet-scale-sheet");
    ASSERT_NE(picker, nullptr);
    // Only sheets with an image are offered.
    ASSERT_EQ(picker->count(), 2);
    // Index 1 is the third sheet, because the one without an image was skipped.
    EXPECT_EQ(picker->itemText(1), QString::fromUtf8("সিট ৪"));
    auto* current = control<ValueRow>("sheet-scale-current");
    EXPECT_EQ(current->labelText()->text(), QString::fromUtf8("সিট ১ বর্তমান স্কেল:"));
    EXPECT_EQ(current->valueText()->text(), QString::fromUtf8("১৬ ইঞ্চি = ১ মাইল · ১ : ৩৯৬০"));
    // This entry is left unconfirmed on purpose: after the switch it must reach neither the other
    // sheet's field nor the answer.
    control<QLineEdit>("dpi-1")->setText("999");

    // The id is wrapped as a 64-bit integer, the type of sheet ids, so that it can match the data
    // of the picker's items.
    ASSERT_TRUE(chooseIn(picker, QVariant::fromValue<std::int64_t>(4)));
    // Every text now comes from the other sheet.
    EXPECT_EQ(control<QComboBox>("scale-1"), nullptr);
    // 48 is not a ready scale, so the drop-down shows custom and the number appears in the field.
    EXPECT_EQ(control<QComboBox>("scale-4")->currentData().toString(), QString("custom"));
    EXPECT_EQ(control<QLineEdit>("sheet-scale-custom")->text(), QString("48"));
    EXPECT_EQ(control<QLineEdit>("dpi-4")->text(), QString("600"));
    EXPECT_EQ(control<ValueRow>("sheet-scale-current")->labelText()->text(),
              QString::fromUtf8("সিট ৪ বর্তমান স্কেল:"));
    const auto result = confirm(answer);
    ASSERT_TRUE(result);
    // One answer describes one sheet, the one shown at confirmation. Sheet 1 and its typed 999
    // have no part in it.
    EXPECT_EQ(result->sheetId, 4);
    EXPECT_DOUBLE_EQ(result->inchPerMile, 48);
    EXPECT_EQ(result->dpi, 600.0);
}

TEST_F(SheetScaleDialogTest, ChangeFormShowsUnsetScaleAndClosesOnATapOutside) {
    auto answer = open({withScale(std::nullopt, 300, RescDpiSource::exif)}, 3, false);
    EXPECT_EQ(control<ValueRow>("sheet-scale-current")->valueText()->text(),
              QString::fromUtf8("নির্ধারিত নয়"));
    // The point lies near the corner of the page, outside the dialog's panel. The tap gives the
    // same empty answer as the cancel button.
    QTest::mouseClick(nav->currentRoute()->page(), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    EXPECT_FALSE(answer.value());
}

TEST_F(SheetScaleDialogTest, OnlyADetectedDpiIsCalledDetected) {
    // One true statement per scan: a DPI taken by default is never also called detected.
    const QString detected =
        QString::fromUtf8("শনাক্ত হয়েছে").normalized(QString::NormalizationForm_C);
    struct Case {
        std::optional<RescDpiSource> source;
        bool firstStep;
        bool saysDetected;
    };
    // Only the first-step form speaks of a detected DPI, and it does so for a manual source too.
    // The change form does not say it even for EXIF.
    const Case cases[] = {
        {RescDpiSource::defaulted, true, false}, {RescDpiSource::exif, true, true},
        {RescDpiSource::manual, true, true},     {RescDpiSource::defaulted, false, false},
        {RescDpiSource::exif, false, false},
    };
    for (const Case& c : cases) {
        // Doubling the source and adding the form gives every combination its own number, so a
        // failure points to one row.
        SCOPED_TRACE(static_cast<int>(c.source.value_or(RescDpiSource::manual)) * 2 + c.firstStep);
        auto answer = open({withScale(16, 300, c.source)}, 3, c.firstStep);
        auto* info = control<NoteBox>("sheet-scale-info");
        ASSERT_NE(info, nullptr);
        // Compared in one normal form: "য়" and "ড়" are written either way.
        const QString text = info->textLabel()->text().normalized(QString::NormalizationForm_C);
        EXPECT_EQ(text.contains(detected), c.saysDetected) << text.toStdString();
        EXPECT_TRUE(
            text.contains(QString::fromUtf8("বড়/ছোট").normalized(QString::NormalizationForm_C)))
            << text.toStdString();
        const QString note = control<NoteBox>("sheet-scale-dpi-note")
                                 ->textLabel()
                                 ->text()
                                 .normalized(QString::NormalizationForm_C);
        // The note is checked only for an assumed DPI, since for the other sources the word would
        // contradict nothing.
        if (c.source == RescDpiSource::defaulted) {
            EXPECT_FALSE(note.contains(detected)) << note.toStdString();
        }
        // Confirming closes both forms, whereas the first-step form has no cancel button. The
        // answer itself does not matter here.
        confirm(answer);
    }
}

TEST_F(SheetScaleDialogTest, FirstStepFormMustBeAnswered) {
    auto answer = open({withScale(std::nullopt, std::nullopt, RescDpiSource::defaulted)}, 3, true);
    // With no cancel button and no sheet picker, confirming is the one way on, and it concerns the
    // given sheet only.
    EXPECT_EQ(control<QPushButton>("sheet-scale-cancel"), nullptr);
    EXPECT_EQ(control<QComboBox>("sheet-scale-sheet"), nullptr);
    EXPECT_EQ(control<QPushButton>("sheet-scale-confirm")->text(),
              QString::fromUtf8("নেক্সট (ম্যাপ পরিষ্কার)"));
    // Neither a tap outside nor Escape closes it.
    QTest::mouseClick(nav->currentRoute()->page(), Qt::LeftButton, {}, QPoint(3, 3));
    // The key goes to a field inside the dialog, as it would while someone is typing there.
    QTest::keyClick(control<QLineEdit>("dpi-3"), Qt::Key_Escape);
    // Gives a wrongly started closing time to finish, so that the checks after it would notice.
    pumpTurns();
    EXPECT_FALSE(answer.isCompleted());
    ASSERT_NE(control("sheet-scale-dialog"), nullptr);
    const auto result = confirm(answer);
    ASSERT_TRUE(result);
    // Confirming without any change answers with the values on display, 16 and 300, although the
    // sheet had neither.
    EXPECT_DOUBLE_EQ(result->inchPerMile, 16);
    EXPECT_EQ(result->dpi, 300.0);
}

// The five ready scales with their keys and labels, in order, and the scale drop-down that offers
// them before "কাস্টম".
TEST_F(SheetScaleDialogTest, TheReadyScalesComeWithTheirKeysAndLabelsBeforeCustom) {
    struct Row {
        double value;
        const char* key;
        const char* label;
    };
    const std::vector<Row> rows = {{16, "16", "১৬ ইঞ্চি = ১ মাইল"},
                                   {32, "32", "৩২ ইঞ্চি = ১ মাইল"},
                                   {60, "60", "৬০ ইঞ্চি = ১ মাইল"},
                                   {64, "64", "৬৪ ইঞ্চি = ১ মাইল"},
                                   {80, "80", "৮০ ইঞ্চি = ১ মাইল"}};
    const std::vector<ScalePreset>& presets = scalePresets();
    // The loop indexes both lists with the same counter, so unequal lengths have to stop the test
    // here.
    ASSERT_EQ(presets.size(), rows.size());
    // Opening with 60 selects an entry in the middle, so the check of the current item cannot pass
    // merely because the first entry is selected.
    auto answer = open({withScale(60, 300, RescDpiSource::exif)}, 3, false);
    auto* scale = control<QComboBox>("scale-3");
    ASSERT_NE(scale, nullptr);
    ASSERT_EQ(scale->count(), 6);
    // Compares each row twice, with the preset list and with the drop-down built from it, so a
    // wrong order in either one is noticed.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].key);
        EXPECT_EQ(presets[i].value, rows[i].value);
        EXPECT_EQ(presets[i].key, rows[i].key);
        EXPECT_EQ(presets[i].label, rows[i].label);
        const int row = static_cast<int>(i);
        EXPECT_EQ(scale->itemText(row), QString::fromUtf8(rows[i].label));
        EXPECT_EQ(scale->itemData(row).toString(), QString::fromUtf8(rows[i].key));
    }
    // Index 5 follows the five presets at 0 to 4, so custom comes last.
    EXPECT_EQ(scale->itemText(5), QString::fromUtf8("কাস্টম"));
    EXPECT_EQ(scale->itemData(5).toString(), QStringLiteral("custom"));
    EXPECT_EQ(scale->currentData().toString(), QStringLiteral("60"));
    QTest::mouseClick(control<QPushButton>("sheet-scale-cancel"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
}
