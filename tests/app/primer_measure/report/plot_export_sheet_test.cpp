// The export sheet and command, offscreen: what the sheet shows for each kind (title, summary,
// at most four figure lines, the cards in order), that a button closes it and saves or shares
// the chosen file through the native side, that failures become the user's messages, that a
// dismissed sheet does nothing, and the command's refusals and its use of the selection.
#include "primer_measure/report/plot_export_sheet.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "framework/modal_route.h"
#include "primer_measure/document/measure_editor.h"
#include "report_fixture.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tests/app/storage/files/storage_test_support.h"

namespace quillmark::plotreport {
namespace {

using embedding::EncodableMap;
using embedding::EncodableValue;
using quillmark::testing::pumpUntil;

// Two decimals for feet. The tests pass this function to the sheet and to the DXF writer they
// compare against, so the expected bytes match only while both get the same one.
std::string lengthText(double feet) {
    return fixedText(feet, 2);
}
std::string areaText(double sqft) {
    return fixedText(sqft, 1);
}

// Opens the real sheet in the fixture's window and finds its parts by object name. The message
// callback stores into this fixture, so a test has to let its sheet finish before it ends.
class PlotExportSheetTest : public quillmark::testing::KitFixture {
  protected:
    struct Message {
        std::string text;
        bool error;
    };

    template <class W = QWidget>
    W* find(const char* key) const {
        // findChild gives null both when the key is missing and when the widget is not a W, so the
        // tests can check presence, absence and type with one helper.
        return window->findChild<W*>(QString::fromLatin1(key));
    }
    QWidget* sheet() const { return find("plot-export-sheet"); }
    // The lookup runs again on each poll, because the sheet may not exist yet when open() returns.
    bool sheetShown() {
        return pumpUntil([&] { return sheet() && sheet()->isVisible(); });
    }
    // A missing label reads as empty text, so a comparison fails cleanly instead of following a
    // null pointer.
    QString labelText(const char* key) const {
        auto* l = find<QLabel>(key);
        return l ? l->text() : QString();
    }
    // Takes the first label with text in the current bar. With no bar it gives an empty string, so
    // it can serve as a wait condition before the toast appears.
    QString toastText() const {
        QWidget* bar = host->currentBar();
        if (!bar) return {};
        for (QLabel* label : bar->findChildren<QLabel*>())
            if (!label->text().isEmpty()) return label->text();
        return {};
    }

    // The label is built with false, meaning no selection, hence the "সব" (all) wording in the
    // summaries. "Stem" is where the file name "Stem-plot.dxf" comes from.
    framework::Future<void> open(CoordinateExportKind kind, std::vector<PlotReportEntry> entries) {
        return showPlotExportSheet(anchor, areaText, "Stem", kind, entries,
                                   selectedPlotsLabel(entries.size(), false), lengthText, "Project",
                                   [this](const std::string& text, bool error) {
                                       messages.push_back({text, error});
                                   });
    }

    std::vector<Message> messages;
};

TEST_F(PlotExportSheetTest, CoordinateSheetSummarisesAndOrdersTheCards) {
    std::vector<PlotReportEntry> entries;
    // Even indexes are the plot and odd ones the circle. Six entries against four figure lines
    // leave two for the "more" line.
    for (int i = 0; i < 6; ++i) entries.push_back(testing::fixtureEntries()[i % 2]);
    // A name of spaces and an empty number make entry 2 fall back to the generic "প্লট" and drop
    // its number part, while its area and corner count stay those of the plot.
    entries[2].name = "  ";
    entries[2].dagNo = "";
    auto done = open(CoordinateExportKind::coordinates, entries);
    ASSERT_TRUE(sheetShown());

    EXPECT_EQ(labelText("plot-export-title"), QString::fromUtf8("কো-অর্ডিনেট বিবরণ"));
    EXPECT_EQ(labelText("plot-export-summary"),
              QString::fromUtf8("সব ৬টি প্লট · মূলবিন্দু প্রথম বিন্দু A, উত্তর উপরে, মাপ ফুটে"));
    // The area is 5000 + π·625/2 ≈ 5981.75 sq ft, and at 435.6 sq ft to the শতক that is 13.732.
    // The circle gives 314.159 / 435.6 ≈ 0.721.
    EXPECT_EQ(labelText("plot-export-figure-0"),
              QString::fromUtf8("• North plot · দাগ 101 · ১৩.৭৩২ শতক · ৪টি বিন্দু"));
    EXPECT_EQ(labelText("plot-export-figure-1"),
              QString::fromUtf8("• Well · দাগ 102 · ০.৭২১ শতক · ১টি বিন্দু"));
    EXPECT_EQ(labelText("plot-export-figure-2"),
              QString::fromUtf8("• প্লট · ১৩.৭৩২ শতক · ৪টি বিন্দু"));
    EXPECT_NE(find("plot-export-figure-3"), nullptr);
    EXPECT_EQ(find("plot-export-figure-4"), nullptr);
    EXPECT_EQ(labelText("plot-export-more"), QString::fromUtf8("… আরও ২টি"));

    QWidget* csv = find("plot-export-csv");
    QWidget* pdf = find("plot-export-pdf");
    ASSERT_TRUE(csv && pdf);
    // Both positions are mapped to the sheet, since y values relative to different parents could
    // not be compared.
    EXPECT_LT(csv->mapTo(sheet(), QPoint()).y(), pdf->mapTo(sheet(), QPoint()).y());
    EXPECT_EQ(find("plot-export-dxf"), nullptr);
    for (const char* key : {"plot-export-csv-save", "plot-export-csv-share", "plot-export-pdf-save",
                            "plot-export-pdf-share"}) {
        EXPECT_NE(find<QPushButton>(key), nullptr) << key;
    }

    // Dismissed: no file, no message.
    quillmark::testing::ScriptedNative native;
    // Closing the sheet without choosing must still complete the future, or a caller waiting on it
    // would hang.
    framework::closeModal(sheet());
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_TRUE(native.calls.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(PlotExportSheetTest, DxfSheetSavesItsOneFile) {
    quillmark::testing::ScriptedNative native;
    // The reply is scripted before the click, which is what triggers the native call.
    native.reply("quillmark/app_dir", "saveToDownloads",
                 EncodableValue(EncodableMap{{"path", "/d/Stem-plot.dxf"},
                                             {"name", "Stem-plot.dxf"},
                                             {"uri", "file:///d/Stem-plot.dxf"},
                                             {"folderUri", "file:///d"},
                                             {"kind", "downloads"},
                                             {"fellBack", false}}));
    const auto entries = testing::fixtureEntries();
    auto done = open(CoordinateExportKind::dxf, entries);
    ASSERT_TRUE(sheetShown());
    EXPECT_EQ(labelText("plot-export-title"), QString::fromUtf8("প্লট DXF এক্সপোর্ট"));
    EXPECT_TRUE(
        labelText("plot-export-summary").startsWith(QString::fromUtf8("সব ২টি প্লট · প্রতিটি প্লট")));
    EXPECT_EQ(find("plot-export-csv"), nullptr);
    EXPECT_EQ(find("plot-export-pdf"), nullptr);
    auto* save = find<QPushButton>("plot-export-dxf-save");
    ASSERT_NE(save, nullptr);
    save->click();
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_FALSE(done.hasError());
    ASSERT_EQ(native.count("saveToDownloads"), 1);
    const auto& args = native.calls.back().arguments.as<EncodableMap>();
    // The expected bytes come from the same writer, entries and formatters. This checks that the
    // button hands the writer's output on unchanged, not that the DXF itself is right.
    const std::string dxf = writePlotDxfR12(entries, areaText, lengthText);
    EXPECT_EQ(args.at(EncodableValue("filename")), EncodableValue("Stem-plot.dxf"));
    EXPECT_EQ(args.at(EncodableValue("mime")), EncodableValue("application/dxf"));
    EXPECT_EQ(args.at(EncodableValue("bytes")),
              EncodableValue(std::vector<std::uint8_t>(dxf.begin(), dxf.end())));
    EXPECT_TRUE(messages.empty());
    // The future can complete before the sheet widget is gone, so its removal is waited for
    // separately.
    EXPECT_TRUE(pumpUntil([&] { return !sheet(); }));
}

TEST_F(PlotExportSheetTest, FailuresBecomeTheUsersMessages) {
    struct Case {
        const char* key;
        const char* method;
        const char* channel;
        const char* message;
    };
    const Case cases[] = {
        {"plot-export-csv-share", "shareBytes", "quillmark/share", "শেয়ার করা যায়নি"},
        {"plot-export-csv-save", "saveToDownloads", "quillmark/app_dir", "ফাইল সেভ করা যায়নি"},
    };
    for (const Case& c : cases) {
        // A fresh native side for each case starts the call count at zero and drops the previous
        // scripted failure.
        quillmark::testing::ScriptedNative native;
        native.fail(c.channel, c.method, "failed", "disk full");
        // The list belongs to the fixture and would otherwise carry the first case's message into
        // the second.
        messages.clear();
        auto done = open(CoordinateExportKind::coordinates, testing::fixtureEntries());
        ASSERT_TRUE(sheetShown());
        find<QPushButton>(c.key)->click();
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        // The failure is turned into a message, so the caller's future ends normally.
        EXPECT_FALSE(done.hasError());
        EXPECT_EQ(native.count(c.method), 1) << c.key;
        ASSERT_EQ(messages.size(), 1u) << c.key;
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_TRUE(messages[0].error);
        // The next round looks widgets up by the same keys, and a sheet still closing could be
        // found in place of the new one.
        pumpUntil([&] { return !sheet(); });
    }
}

TEST_F(PlotExportSheetTest, FailingBytesAreReportedAndNothingIsSaved) {
    quillmark::testing::ScriptedNative native;
    // The file's bytes fail before any native call is due. Calling deliverExportFile directly
    // needs no sheet, and false selects saving, as the expected message shows.
    ReportExportFile broken{"x.pdf", "application/pdf", [] {
                                return framework::Future<ReportFileBytes>::failed(
                                    std::make_exception_ptr(std::runtime_error("PDF failed")));
                            }};
    auto done = deliverExportFile(broken, false, [this](const std::string& text, bool error) {
        messages.push_back({text, error});
    });
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_TRUE(native.calls.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "ফাইল সেভ করা যায়নি");
}

TEST_F(PlotExportSheetTest, CommandRefusesWithoutScaleOrPlotsAndUsesTheSelection) {
    auto editor = primer::MeasureEditor::create(anchor);
    editor->document = testing::fixtureDocument();

    editor->document.feetPerPixel = 0;
    auto refused = exportPlotCoordinates(editor, CoordinateExportKind::coordinates);
    // The refusal is immediate: the future is already complete on return, with no event loop turn
    // in between.
    EXPECT_TRUE(refused.isCompleted());
    ASSERT_TRUE(pumpUntil([&] { return !toastText().isEmpty(); }));
    EXPECT_EQ(toastText().toStdString(), "আগে Scale Set বা Calibration দিয়ে স্কেল ঠিক করুন");
    EXPECT_EQ(sheet(), nullptr);

    // A valid scale is needed to get past the first refusal. The one item left then becomes a
    // line, so there is no plot to export.
    editor->document.feetPerPixel = 0.5;
    editor->document.items.resize(1);
    editor->document.items[0].kind = "line";
    exportPlotCoordinates(editor, CoordinateExportKind::coordinates);
    // Waits for the exact text, because the toast of the first refusal may still be showing.
    ASSERT_TRUE(
        pumpUntil([&] { return toastText().toStdString() == "এক্সপোর্টের জন্য কোনো প্লট নেই"; }));
    EXPECT_EQ(sheet(), nullptr);

    // Two plots and a line selected: only the two plots, counted as a selection.
    editor->document = testing::fixtureDocument();
    editor->selection = {0, 2, 3};
    auto done = exportPlotCoordinates(editor, CoordinateExportKind::dxf);
    ASSERT_TRUE(sheetShown());
    EXPECT_TRUE(labelText("plot-export-summary").startsWith(QString::fromUtf8("নির্বাচিত ২টি প্লট")));
    EXPECT_TRUE(labelText("plot-export-figure-1").startsWith(QString::fromUtf8("• Hidden")));
    EXPECT_EQ(find("plot-export-figure-2"), nullptr);
    framework::closeModal(sheet());
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
}

}  // namespace
}  // namespace quillmark::plotreport
