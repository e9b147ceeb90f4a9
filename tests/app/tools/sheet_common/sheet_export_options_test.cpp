// The export dialog's arithmetic and texts, and the dialog itself driven by its control keys.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "export_test_support.h"
#include "framework/keys.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/kit_controls.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/settings_section.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tools/sheet_common/sheet_export_dialog.h"

namespace quillmark::sheets {
namespace {

using namespace export_testing;

// One 300-DPI sheet at scale 1 (or the given DPI) holding the scale.
SpliceProject scaledProject(double dpi = 300, std::optional<double> inchPerMile = 16) {
    // The sheet is centred on (3000, 1500), so at scale 1 it fills world 0 … 6000 × 0 … 3000, the
    // area of kRegion. Passing std::nullopt for inchPerMile gives a project without a map scale.
    SpliceProject project;
    SpliceSheetLayer sheet = sheetOf(1, 6000, 3000, {3000, 1500}, 1);
    sheet.dpi = dpi;
    sheet.inchPerMile = inchPerMile;
    project.maps.push_back(sheet);
    return project;
}

// At the default 300 DPI this is 20 × 10 inches of paper and 18 million pixels. The sizes, texts
// and estimates expected below follow from these numbers.
const SheetRect kRegion{0, 0, 6000, 3000};

// previewSheetExport does two jobs here: it returns the recommendation and, while the user has not
// chosen a resolution, writes it into options.selectedDpi. An empty selectedDpi stands for the
// source resolution, which is why a recommendation equal to the source leaves it empty.
TEST(SheetExportOptions, RecommendsTheResolutionThatKeepsTheFileNearEightMegabytes) {
    struct Case {
        double sourceDpi;
        const char* format;
        std::optional<double> selected;
        double recommended;
        SheetRect region = kRegion;
    };
    // The estimates come from the pixel count: PNG takes 0.6 bytes a pixel, so 4000 × 2000 pixels
    // at 200 DPI give 4.8 million bytes. TIFF takes 0.75, so the 600-DPI sheet needs 13.5 million
    // bytes at its own resolution but about 3.4 million at 300 DPI.
    const std::vector<Case> cases = {
        // PNG at 300 DPI would be 10.8 MB; 200 DPI gives 4.8 MB.
        {300, "png", 200, 200},
        // The JPEG estimate at quality 92 keeps the source resolution.
        {300, "jpg", std::nullopt, 300},
        // Nothing lies below a 150-DPI source.
        {150, "png", std::nullopt, 150},
        // A 600-DPI TIFF of 10 × 5 inches fits at 300 DPI.
        {600, "tif", 300, 300},
        // Of 100 × 50 inches even 150 DPI is above 8 MiB: the last candidate.
        {600, "tif", 150, 150, {0, 0, 60000, 30000}},
    };
    for (const Case& c : cases) {
        SheetExportOptions options = SheetExportOptions::initial(false, false);
        options.format = c.format;
        const SpliceProject project = scaledProject(c.sourceDpi);
        // The preview has to run before selectedDpi is checked, because this call fills it in.
        const SheetExportPreview preview = previewSheetExport(project, c.region, options);
        EXPECT_DOUBLE_EQ(preview.recommendedDpi, c.recommended) << c.format << c.sourceDpi;
        EXPECT_EQ(options.selectedDpi, c.selected) << c.format << c.sourceDpi;
    }
}

TEST(SheetExportOptions, AChosenResolutionStaysWhenTheFormatChanges) {
    const SpliceProject project = scaledProject();
    SheetExportOptions options = SheetExportOptions::initial(false, false);
    options.format = "png";
    previewSheetExport(project, kRegion, options);
    // PNG at the source resolution is over the target, so the untouched options now hold 200. The
    // next step starts from this value and shows that it is not mistaken for a user's choice.
    EXPECT_EQ(options.selectedDpi, 200);
    options.format = "jpg";  // untouched: re-proposed
    previewSheetExport(project, kRegion, options);
    EXPECT_EQ(options.selectedDpi, std::nullopt);
    options.selectedDpi = 400;
    // This flag is what protects the 400 from the next preview. Without it, going back to PNG
    // would propose 200 again.
    options.resolutionTouched = true;
    options.format = "png";
    const SheetExportPreview preview = previewSheetExport(project, kRegion, options);
    EXPECT_EQ(options.selectedDpi, 400);
    // 20 × 10 inches at 400 DPI are 8000 × 4000 pixels. At 0.6 bytes each that is 19.2 million
    // bytes, and divided by 1,048,576 it shows as 18.3 MB.
    EXPECT_EQ(preview.sizeText, "৮০০০ × ৪০০০ px");
    EXPECT_EQ(preview.paperText, "২০.০ × ১০.০ ইঞ্চি · ৪০০ DPI");
    EXPECT_EQ(preview.estimateText, "১৮.৩ MB");
    // 8000 pixels stay under the PNG side limit of 8192, and 32 megapixels under its budget of 36,
    // so nothing is lowered.
    EXPECT_FALSE(preview.reductionWarning.has_value());
}

// Each case meets a different limit. The TIFF wish is 60000 × 30000 pixels, where the pixel budget
// binds: √(150 / 1800) × 600 = 173.2, cut to 173. The PNG wish is 12000 × 6000, where the side
// binds: 8192 / 12000 × 600 = 409.6, cut to 409. Only the PNG text also points to TIFF, the format
// with the larger limits.
TEST(SheetExportOptions, WarnsWhenTheLimitsLowerTheResolution) {
    const SpliceProject project = scaledProject();
    struct Case {
        const char* format;
        SheetRect region;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"tif",
         {0, 0, 30000, 15000},
         "এত বড় ছবি একবারে নিরাপদে তৈরি হয় না (সর্বোচ্চ ১৫০ মেগাপিক্সেল / ২০০০০ px); ১৭৩ "
         "DPI-তে তৈরি হবে। আরও বেশি মানের জন্য “আংশিক সংরক্ষণ” দিয়ে ছোট অংশ নিন।"},
        {"png", kRegion,
         "এত বড় ছবি একবারে নিরাপদে তৈরি হয় না (সর্বোচ্চ ৩৬ মেগাপিক্সেল / ৮১৯২ px); ৪০৯ "
         "DPI-তে তৈরি হবে। পূর্ণ মানের জন্য TIFF বা “আংশিক সংরক্ষণ” দিয়ে ছোট অংশ নিন।"},
    };
    for (const Case& c : cases) {
        SheetExportOptions options = SheetExportOptions::initial(false, false);
        options.format = c.format;
        // Marks the 600 as the user's own, so that the preview tests it against the limits instead
        // of replacing it with a proposal.
        options.resolutionTouched = true;
        options.selectedDpi = 600;
        const SheetExportPreview preview = previewSheetExport(project, c.region, options);
        ASSERT_TRUE(preview.reductionWarning.has_value()) << c.format;
        EXPECT_EQ(*preview.reductionWarning, c.warning);
    }
}

TEST(SheetExportOptions, ScaleNotes) {
    // The format is left as initial() sets it, which outside print mode is PDF as well; the first
    // two notes depend on that.
    SheetExportOptions pdf = SheetExportOptions::initial(false, false);
    SpliceProject project = scaledProject(300, 16);
    EXPECT_EQ(previewSheetExport(project, kRegion, pdf).scaleNote,
              "PDF-এর পাতা ম্যাপের আসল মাপে (১৬ ইঞ্চি = ১ মাইল) তৈরি হবে — AutoCAD/প্রিন্টে মাপ ঠিক "
              "থাকবে। মূল সিটগুলো অপরিবর্তিত থাকে।");
    project = scaledProject(300, std::nullopt);
    EXPECT_NE(previewSheetExport(project, kRegion, pdf).scaleNote.find("(স্কেল নির্ধারিত"),
              std::string::npos);
    pdf.format = "png";
    // rfind with position 0 can match only at the very start, so this checks the prefix of the
    // note.
    EXPECT_EQ(previewSheetExport(project, kRegion, pdf).scaleNote.rfind("শুধু এক্সপোর্টের", 0), 0u);
}

TEST(SheetExportOptions, SizeTexts) {
    // The unit is picked from the byte count before rounding: 1,048,575 bytes are still KB and
    // round to 1024 KB, while one byte more starts the MB texts. A single byte shows as 1 KB, so
    // only an empty size reads 0. Of the two ties, 1.25 is the telling one: rounding to even would
    // give 1.2, whereas 2.75 becomes 2.8 either way.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {{0, "০ KB"},
                                                                     {1, "১ KB"},
                                                                     {1'048'575, "১০২৪ KB"},
                                                                     {1'048'576, "১.০ MB"},
                                                                     {10'800'000, "১০.৩ MB"},
                                                                     // 1.25 and 2.75 exactly: a tie
                                                                     // rounds up.
                                                                     {1'310'720, "১.৩ MB"},
                                                                     {2'883'584, "২.৮ MB"}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(exportSizeText(bytes), text) << bytes;
}

TEST(SheetExportOptions, PaperSizeAndResolutionTiesRoundUp) {
    const SpliceProject project = scaledProject();
    struct Case {
        SheetRect region;
        const char* customDpi;
        std::string paper;
    };
    const std::vector<Case> cases = {
        // 6075 px at 300 DPI are 20.25 inches, 3150 px 10.5.
        {{0, 0, 6075, 3150}, nullptr, "২০.৩ × ১০.৫ ইঞ্চি · ৩০০ DPI"},
        {{0, 0, 6225, 3000}, nullptr, "২০.৮ × ১০.০ ইঞ্চি · ৩০০ DPI"},
        // A typed 150.5 DPI is shown as 151.
        {kRegion, "150.5", "২০.০ × ১০.০ ইঞ্চি · ১৫১ DPI"},
    };
    for (const Case& c : cases) {
        SheetExportOptions options = SheetExportOptions::initial(false, false);
        options.format = "png";
        // Without this the preview would propose a lower PNG resolution, and the rows without a
        // typed value would not show the source's 300 DPI.
        options.resolutionTouched = true;
        if (c.customDpi) {
            options.customResolution = true;
            options.customDpiText = c.customDpi;
        }
        const SheetExportPreview preview = previewSheetExport(project, c.region, options);
        EXPECT_EQ(preview.paperText, c.paper) << preview.sizeText;
    }
}

// Typed text may use Bengali digits and a thousands comma. Empty, zero, negative and non-numeric
// text make confirmSheetExport answer nothing, so no export starts with an unusable DPI.
TEST(SheetExportOptions, ConfirmReadsTheCustomDpiAndTheModes) {
    struct Case {
        bool print;
        bool legendOffered;
        std::string customText;
        std::optional<double> dpi;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {false, true, "২৫০", 250, true}, {false, true, "1,200", 1200, true},
        {false, false, "", {}, false},   {false, false, "0", {}, false},
        {false, false, "-3", {}, false}, {false, false, "abc", {}, false},
        {true, true, "300", 300, true},
    };
    for (const Case& c : cases) {
        SheetExportOptions options = SheetExportOptions::initial(c.legendOffered, c.print);
        // Set in print mode too, on purpose: the choice must still come out as PDF, with high
        // quality off.
        options.format = "png";
        options.customResolution = true;
        options.customDpiText = c.customText;
        const std::optional<SheetExportChoice> choice = confirmSheetExport(options);
        ASSERT_EQ(choice.has_value(), c.accepted) << c.customText;
        if (!choice) continue;
        EXPECT_EQ(choice->dpi, c.dpi);
        EXPECT_EQ(choice->format, c.print ? "pdf" : "png");
        EXPECT_EQ(choice->pdfHighQuality, !c.print);
        // initial() switches the legend on whenever it is offered, so an untouched switch confirms
        // as true.
        EXPECT_EQ(choice->includeLegend, c.legendOffered);
    }
    // The legend switch counts only when the legend was offered.
    SheetExportOptions options = SheetExportOptions::initial(false, false);
    options.includeLegend = true;
    EXPECT_FALSE(confirmSheetExport(options)->includeLegend);
}

class SheetExportDialogTest : public quillmark::testing::KitFixture {
  protected:
    template <class W = QWidget>
    W* control(const char* key) {
        W* found = nullptr;
        quillmark::testing::pumpUntil([&] {
            QWidget* page = nav->routeCount() > 1 ? nav->currentRoute()->page() : nullptr;
            found = page ? framework::findByKey<W>(page, QString::fromUtf8(key)) : nullptr;
            return found != nullptr && found->isVisible();
        });
        return found;
    }
    void click(const char* key) {
        auto* button = control<QPushButton>(key);
        // A failed ASSERT leaves only this helper, not the test that called it. The turns pumped
        // after the click let the dialog take in the change before the next check.
        ASSERT_NE(button, nullptr) << key;
        button->click();
        quillmark::testing::pumpTurns();
    }
    QString value(const char* key) {
        auto* row = control<ValueRow>(key);
        // A missing row gives a text that no expectation uses, so the comparison fails readably
        // instead of reading through a null pointer.
        return row ? row->valueText()->text() : QStringLiteral("(none)");
    }
};

TEST_F(SheetExportDialogTest, ProposesTheResolutionAndAnswersTheChoice) {
    auto answer = showSheetExportDialog(anchor, scaledProject(), kRegion, true);
    // The offered legend is a switch, on; it turns off and on again where it is clicked.
    auto* legend = control<quillmark::kit::ToggleSwitch>("sheet-export-legend");
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->isOn());
    // The row's own second line says the legend card is ready, under the row's label.
    auto* row = qobject_cast<SwitchRow*>(legend->parentWidget());
    ASSERT_NE(row, nullptr);
    QLabel* line = nullptr;
    for (QLabel* label : row->findChildren<QLabel*>()) {
        if (label->text() == QString::fromUtf8("সাংকেতিক card প্রস্তুত")) line = label;
    }
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    // Both tops are mapped into the row's coordinates, since y values of labels with different
    // parents could not be compared.
    EXPECT_GT(line->mapTo(row, QPoint()).y(), row->label()->mapTo(row, QPoint()).y());
    for (const bool next : {false, true}) {
        QTest::mouseClick(legend, Qt::LeftButton, Qt::NoModifier, legend->rect().center());
        quillmark::testing::pumpTurns();
        EXPECT_EQ(legend->isOn(), next);
    }
    click("sheet-export-format-png");
    // Each caption is the sheet-tool dialogs' own: grey, semi-bold, with room above and below.
    QWidget* page = nav->currentRoute()->page();
    for (const char* text : {"ফরম্যাট", "রেজোলিউশন"}) {
        QLabel* caption = nullptr;
        for (QLabel* label : page->findChildren<QLabel*>()) {
            if (label->text() == QString::fromUtf8(text) && label->isVisible()) caption = label;
        }
        ASSERT_NE(caption, nullptr) << text;
        EXPECT_EQ(caption->palette().color(caption->foregroundRole()), QColor(0x64, 0x74, 0x8B))
            << text;
        EXPECT_EQ(caption->font().weight(), QFont::DemiBold) << text;
        EXPECT_GT(caption->contentsMargins().top(), 0) << text;
    }
    auto* chip200 = control<QPushButton>("sheet-export-dpi-200");
    ASSERT_NE(chip200, nullptr);
    // One wrapping row of chips: the first value chip goes on beside the source chip.
    auto* source = control<QPushButton>("sheet-export-dpi-source");
    auto* chip400 = control<QPushButton>("sheet-export-dpi-400");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(chip400, nullptr);
    // The shared parent comes first because x and y are relative to it; only then do an equal y
    // and a greater x mean the same line, further right.
    EXPECT_EQ(chip400->parentWidget(), source->parentWidget());
    EXPECT_EQ(chip400->y(), source->y());
    EXPECT_GT(chip400->x(), source->geometry().right());
    EXPECT_TRUE(chip200->isChecked());
    EXPECT_TRUE(chip200->text().endsWith(QString::fromUtf8(" · প্রস্তাবিত")));
    EXPECT_EQ(value("sheet-export-pixels"), QString::fromUtf8("৪০০০ × ২০০০ px"));
    // A chosen chip, then the custom resolution typed in.
    click("sheet-export-dpi-custom");
    auto* field = control<QLineEdit>("sheet-export-custom-dpi");
    ASSERT_NE(field, nullptr);
    // A number field that takes decimals, as the sheet tools' other DPI fields are.
    EXPECT_TRUE(field->inputMethodHints().testFlag(Qt::ImhFormattedNumbersOnly));
    field->setText(QString::fromUtf8("১৫০"));
    // QLineEdit emits textEdited for user input only, not for setText, so the signal is sent by
    // hand to stand in for typing.
    emit field->textEdited(field->text());
    quillmark::testing::pumpTurns();
    EXPECT_EQ(value("sheet-export-paper"), QString::fromUtf8("২০.০ × ১০.০ ইঞ্চি · ১৫০ DPI"));
    click("sheet-export-confirm");
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return answer.isCompleted(); }));
    ASSERT_TRUE(answer.value().has_value());
    const SheetExportChoice choice = *answer.value();
    EXPECT_EQ(choice.format, "png");
    // The typed 150 wins over the proposed 200. The legend is true because the two clicks above
    // left it on.
    EXPECT_EQ(choice.dpi, 150);
    EXPECT_TRUE(choice.includeLegend);
}

TEST_F(SheetExportDialogTest, PrintModeShowsThePdfChoicesOnlyAndBackAnswersNothing) {
    auto answer = showSheetExportDialog(anchor, scaledProject(), kRegion, false, true);
    ASSERT_NE(control("sheet-export-pdf-small"), nullptr);
    EXPECT_TRUE(control<QPushButton>("sheet-export-pdf-small")->isChecked());
    EXPECT_NE(control("sheet-export-quality-92"), nullptr);
    QWidget* page = nav->currentRoute()->page();
    // Searched directly, since control() would wait out its full time for a widget that is meant
    // to be absent. The controls found above already prove that the page is built.
    EXPECT_EQ(framework::findByKey<QWidget>(page, QStringLiteral("sheet-export-format-png")),
              nullptr);
    EXPECT_EQ(framework::findByKey<QWidget>(page, QStringLiteral("sheet-export-legend")), nullptr);
    click("sheet-export-back");
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return answer.isCompleted(); }));
    // Going back completes the future with an empty choice, so a waiting caller goes on and can
    // tell it from a confirmed export.
    EXPECT_FALSE(answer.value().has_value());
}

}  // namespace
}  // namespace quillmark::sheets
