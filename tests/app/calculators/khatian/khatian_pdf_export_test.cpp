// The report's "PDF সেভ" and "শেয়ার" tiles on the khatian screen, offscreen, with a fake native
// side: the pages of the shown format and paper go to the PDF writer, the bytes to the save or
// share service under the report's file name, and failures end in the action's error toast.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "calculators/khatian/khatian_controls.h"
#include "calculators/khatian/khatian_report_pdf.h"
#include "calculators/khatian/khatian_screen.h"
#include "export/report/pdf_render.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/pressable_card.h"
#include "shell/seams/app_folders.h"
#include "storage/files/saved_exports.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/settle_file_writes.h"
#include "tests/app/storage/files/storage_test_support.h"

using namespace quillmark;
using namespace quillmark::khatian;
using namespace quillmark::testing;
using framework::findByKey;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A fixed clock for the screen, so that nothing in the report depends on the day the test runs.
const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 30));
// Only a PDF signature line, nine bytes long. That is enough for the export to pass it on, whereas
// the two bytes used in the failure cases are not.
const Bytes kPdf{'%', 'P', 'D', 'F', '-', '1', '.', '7', '\n'};

class KhatianPdfExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        storage::setSaveFeedback(nullptr);
        KhatianScreenOptions options;
        options.appDataFolder = fixedFolder(dir.path().toStdString());
        options.now = [] { return kNow; };
        screen = window.place(new KhatianAnalysisScreen(nullptr, options), true);
        state = screen->khatian();
        ASSERT_NE(state, nullptr);
        // The screen loads its stored state asynchronously. Waiting here keeps a late load from
        // mixing with what the test does to the state.
        ASSERT_TRUE(pumpUntil([this] { return state->loaded(); }));
        pumpTurns();
    }

    // Fills in the built-in sample and analyses it, which is what makes the report and its tiles
    // appear. The tiles are looked up only after the pumped turns.
    void analyseSample() {
        state->loadSampleKhatian();
        state->runKhatianAnalysis();
        pumpTurns();
        ASSERT_TRUE(state->analysisResult().has_value());
    }

    // Looks the widget up anew on each call and gives null when it is absent, which the first test
    // uses to show that there are no tiles yet.
    QWidget* tile(const char* key) const {
        return findByKey<QWidget>(screen, QString::fromLatin1(key));
    }

    // Members are destroyed in reverse order: the window goes first, then settleWrites, and the
    // folder last, so the folder still exists while settleWrites is being destroyed.
    QTemporaryDir dir;
    quillmark::testing::SettleWritesOnExit settleWrites;
    KitWindow window{QSize(900, 1400)};
    ScriptedNative native;
    KhatianAnalysisScreen* screen = nullptr;
    KhatianAnalysisScreenState* state = nullptr;
};

TEST_F(KhatianPdfExportTest, TheReportActionsBeginWithPdfSaveAndShare) {
    EXPECT_EQ(tile("khatian-pdf-save"), nullptr) << "no report, no tiles";
    analyseSample();
    auto* row = qobject_cast<KhatianActionRow*>(tile("khatian-pdf-save")->parentWidget());
    ASSERT_NE(row, nullptr);
    QStringList labels;
    // Gathers every text of every tile from left to right, so the comparison pins the order of the
    // tiles and also that none carries a second text.
    for (PressableCard* card : row->tiles()) {
        for (KitText* text : card->findChildren<KitText*>()) labels << text->text();
    }
    EXPECT_EQ(labels, (QStringList{QStringLiteral("PDF সেভ"), QStringLiteral("শেয়ার"),
                                   QStringLiteral("কপি"), QStringLiteral("বন্ধ করুন")}));
    // Ties the key to the position; the labels alone would not show that the second tile is the
    // one found under the share key.
    EXPECT_EQ(row->tiles()[1], tile("khatian-pdf-share"));
}

TEST_F(KhatianPdfExportTest, TilesSaveOrShareTheShownFormatOnTheChosenPaper) {
    struct Case {
        const char* tileKey;
        int format;
        KbPaper paper;
        const char* channel;
        const char* method;
        QString toast;
        double firstPageWidth;
    };
    // Widths are in points, 72 to the inch. Format 1 stands upright: A4 is 210 mm wide, and 210 /
    // 25.4 * 72 = 595.2756. Format 2 lies on its side, so the long edge counts: legal is 14 * 72 =
    // 1008 and A3 is 420 / 25.4 * 72 = 1190.5512.
    const Case cases[] = {
        {"khatian-pdf-save", 1, KbPaper::a4, "quillmark/app_dir", "saveToDownloads",
         QStringLiteral("প্রিন্ট PDF তৈরি হচ্ছে..."), 595.2756},
        {"khatian-pdf-share", 2, KbPaper::legal, "quillmark/share", "shareBytes",
         QStringLiteral("PDF তৈরি হচ্ছে..."), 1008},
        {"khatian-pdf-save", 2, KbPaper::a3, "quillmark/app_dir", "saveToDownloads",
         QStringLiteral("প্রিন্ট PDF তৈরি হচ্ছে..."), 1190.5512},
    };
    // The replies are scripted once and serve all three cases, two of which save. Clearing the
    // calls inside the loop leaves the replies in place.
    native.reply("quillmark/pdf", "render", EncodableValue(kPdf));
    native.reply("quillmark/app_dir", "saveToDownloads",
                 EncodableValue(EncodableMap{{"path", "/d/report.pdf"}}));
    native.reply("quillmark/share", "shareBytes", EncodableValue(true));
    analyseSample();
    for (const Case& c : cases) {
        state->setActiveFormat(c.format);
        state->setPaper(c.paper);
        pumpTurns();
        // Makes indexes 0 and 1 below belong to this case alone.
        native.calls.clear();
        ASSERT_NE(tile(c.tileKey), nullptr) << c.tileKey;
        tap(tile(c.tileKey));
        // An export makes two native calls in a fixed order: first the rendering, then the save or
        // share that receives the rendered bytes.
        ASSERT_TRUE(pumpUntil([this] { return native.calls.size() >= 2; })) << c.tileKey;
        const KhatianAnalysisResult& result = *state->analysisResult();

        EXPECT_EQ(native.calls[0].channel, "quillmark/pdf");
        EncodableList pages;
        // Builds the same pages again from the same result and compares the whole argument, so a
        // wrong format or paper shows up anywhere on the pages.
        for (const DrawingRecording& page : buildKhatianPdfPages(result, c.format, c.paper)) {
            pages.push_back(serializeDrawingRecording(page));
        }
        ASSERT_FALSE(pages.empty());
        // The rebuilt pages would repeat a mistake made in buildKhatianPdfPages itself, so the
        // width is also held against a fixed number.
        EXPECT_EQ(*embedding::findStringKey(pages[0], "w"), EncodableValue(c.firstPageWidth));
        EXPECT_EQ(native.calls[0].arguments, EncodableValue(EncodableMap{{"pages", pages}}))
            << c.tileKey;

        const std::string name = khatianPdfFileName(result, c.format).toStdString();
        // The file name carries this mark for format 2 and must lack it for format 1, which keeps
        // the two reports apart.
        EXPECT_EQ(name.find("-ছক") != std::string::npos, c.format == 2);
        EXPECT_EQ(native.calls[1].channel, c.channel);
        EXPECT_EQ(native.calls[1].method, c.method);
        EncodableMap expected{{"bytes", kPdf}, {"filename", name}, {"mime", "application/pdf"}};
        // Only the share call takes a title; an extra entry in the save call would fail the exact
        // comparison.
        if (std::string(c.method) == "shareBytes") expected.emplace("title", "রিপোর্ট শেয়ার করুন");
        EXPECT_EQ(native.calls[1].arguments, EncodableValue(expected)) << c.tileKey;
        EXPECT_EQ(window.messageText(), c.toast) << "only the progress note; no error";
        // Making a PDF changes nothing in the screen state.
        EXPECT_EQ(state->activeFormat(), c.format);
        EXPECT_TRUE(state->analysisResult().has_value());
    }
}

TEST_F(KhatianPdfExportTest, FailuresEndInTheErrorToastOfTheAction) {
    struct Case {
        const char* name;
        bool share;
        std::function<void(ScriptedNative&)> script;
        QString toast;
        // How many native calls the case may make: 1 when no usable PDF comes back, 2 when the
        // save or share is reached and refuses.
        std::size_t calls;
    };
    const Case cases[] = {
        {"render fails on save", false,
         [](ScriptedNative& n) { n.fail("quillmark/pdf", "render", "pdf-failed", "boom"); },
         QStringLiteral("PDF সেভ করা যায়নি"), 1},
        {"too short a PDF on share", true,
         [](ScriptedNative& n) {
             // The call itself succeeds, but two bytes do not pass as a PDF, so the share service
             // must not be called.
             n.reply("quillmark/pdf", "render", EncodableValue(Bytes{1, 2}));
         },
         QStringLiteral("শেয়ার করা যায়নি"), 1},
        {"share refused", true,
         [](ScriptedNative& n) {
             n.reply("quillmark/pdf", "render", EncodableValue(kPdf));
             n.fail("quillmark/share", "shareBytes", "share-failed", "no");
         },
         QStringLiteral("শেয়ার করা যায়নি"), 2},
        {"save refused", false,
         [](ScriptedNative& n) {
             n.reply("quillmark/pdf", "render", EncodableValue(kPdf));
             n.fail("quillmark/app_dir", "saveToDownloads", "save-failed", "disk full");
         },
         QStringLiteral("PDF সেভ করা যায়নি"), 2},
    };
    analyseSample();
    for (const Case& c : cases) {
        // Each case gets its own native side, so replies and call counts do not carry over. The
        // calls are counted on this object, not on the fixture's.
        ScriptedNative fresh;
        c.script(fresh);
        // Two neighbouring cases expect the same share error. Without removing the old message
        // first, the wait below could be met by the toast of the previous case.
        window.host->removeCurrentSnackBar();
        ASSERT_TRUE(pumpUntil([this] { return window.messageText().isEmpty(); })) << c.name;
        // Calls the export directly instead of tapping a tile; the argument chooses between share
        // (true) and save (false).
        state->exportKhatianPdf(c.share);
        ASSERT_TRUE(pumpUntil([&] { return window.messageText() == c.toast; })) << c.name;
        EXPECT_EQ(fresh.calls.size(), c.calls) << c.name;
        // A failed export must not cost the user the report, so the result is still there for
        // another try.
        EXPECT_TRUE(state->analysisResult().has_value()) << c.name;
    }
}

TEST_F(KhatianPdfExportTest, WithoutAnAnalysisNothingHappens) {
    // The input is filled in but not analysed, which shows that the export depends on a result and
    // not merely on a filled form.
    state->loadSampleKhatian();
    pumpTurns();
    // Clears any message that is already showing, so that the empty text checked at the end speaks
    // for the two exports alone.
    window.host->removeCurrentSnackBar();
    ASSERT_TRUE(pumpUntil([this] { return window.messageText().isEmpty(); }));
    state->exportKhatianPdf(false);
    state->exportKhatianPdf(true);
    pumpTurns();
    EXPECT_TRUE(native.calls.empty());
    EXPECT_TRUE(window.messageText().isEmpty());
}

}  // namespace
