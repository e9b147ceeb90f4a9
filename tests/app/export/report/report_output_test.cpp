// The output flow of a report: the choice sheet, then building, rendering and sharing or saving
// the PDF on a fake native side, with the error toasts of each failure.
#include <QAbstractButton>
#include <QLabel>

#include "export/report/calculator_report_pdf.h"
#include "shell/panels/kit_text.h"
#include "storage/files/saved_exports.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

// These nine bytes stand in for a rendered document wherever a test wants rendering to succeed.
// The flow accepts them but rejects the two-byte reply of the "too short a PDF" case, so
// shortening this constant could turn the success tests into failures.
const Bytes kPdf{'%', 'P', 'D', 'F', '-', '1', '.', '7', '\n'};

// GoogleTest makes a new fixture for each test, so the window, the scripted replies, the recorded
// calls and the build counter all start fresh and no test depends on the order of the others.
class ReportOutputTest : public ::testing::Test {
  protected:
    // The save feedback is set through a free function and lives outside the fixture, so a value
    // left by an earlier test would still be in force here. Clearing it gives each test the same
    // start.
    void SetUp() override { storage::setSaveFeedback(nullptr); }

    // The search starts at the navigator, and null means that no sheet is open, which the tests
    // wait for in both directions. Call it again after each wait instead of keeping the pointer,
    // as a closed sheet may already be deleted.
    QWidget* sheet() const {
        return framework::findByKey<QWidget>(kit.navigator, "report-output-sheet");
    }

    // A page builder that counts its runs.
    ReportPageBuilder builder() {
        // The lambda captures the fixture, so the builder must not outlive the test. Nothing is
        // counted when it is made, only when the flow runs it.
        return [this] {
            ++builds;
            CalculatorReportPdf report(0xFF0F766E, 0xFFCCFBF1, "ভূমি একক কনভার্টার", "example.org",
                                       "example.org");
            report.startPage();
            report.paragraph("১ শতক = ৪৩৫.৬ বর্গফুট", 11);
            return report.finish();
        };
    }

    KitWindow kit;
    ScriptedNative native;
    int builds = 0;
};

TEST_F(ReportOutputTest, TheSheetAnswersTheTappedTile) {
    struct Case {
        const char* key;
        ReportOutput expected;
    };
    const Case cases[] = {{"report-output-save", ReportOutput::save},
                          {"report-output-share", ReportOutput::share}};
    for (const Case& c : cases) {
        // The description comes before the title in this call; the two label checks below would
        // catch a swap.
        auto answer = chooseReportOutput(kit.page, "রূপান্তরের ফলাফল A4 PDF হিসেবে", "প্রিন্ট / PDF");
        ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr; })) << c.key;
        EXPECT_EQ(framework::findByKey<QLabel>(sheet(), "report-output-title")->text(),
                  QStringLiteral("প্রিন্ট / PDF"));
        EXPECT_EQ(framework::findByKey<QLabel>(sheet(), "report-output-description")->text(),
                  QStringLiteral("রূপান্তরের ফলাফল A4 PDF হিসেবে"));
        QWidget* tile = framework::findByKey<QWidget>(sheet(), c.key);
        ASSERT_TRUE(tile) << c.key;
        tap(tile);
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); })) << c.key;
        EXPECT_EQ(answer.value(), std::optional<ReportOutput>(c.expected)) << c.key;
        // The answer can complete while the sheet is still closing. Without this wait the next
        // pass could find the old sheet, and tap a tile that belongs to an answer already given.
        EXPECT_TRUE(pumpUntil([&] { return sheet() == nullptr; })) << c.key;
    }
    EXPECT_EQ(builds, 0);
}

TEST_F(ReportOutputTest, DismissingTheSheetAnswersNothing) {
    auto answer = chooseReportOutput(kit.page, "বিবরণ", "রিপোর্ট প্রিন্ট");
    ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr; }));
    // The two tiles carry the labels of their answers.
    const std::pair<const char*, QString> tiles[] = {
        {"report-output-save", QStringLiteral("PDF সেভ")},
        {"report-output-share", QStringLiteral("শেয়ার")}};
    for (const auto& [key, label] : tiles) {
        QWidget* tile = framework::findByKey<QWidget>(sheet(), key);
        ASSERT_TRUE(tile) << key;
        QStringList texts;
        for (KitText* text : tile->findChildren<KitText*>()) texts << text->text();
        // Comparing the whole list also fixes the number of texts: a tile with a second caption
        // would fail even if its label were right.
        EXPECT_EQ(texts, QStringList{label}) << key;
    }
    // Popping the route closes the sheet with no tile tapped. The answer must still complete, with
    // an empty optional, or a caller waiting for it would hang.
    kit.navigator->maybePop();
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    EXPECT_EQ(answer.value(), std::nullopt);
}

TEST_F(ReportOutputTest, SavingBuildsRendersAndSavesThePdf) {
    // Replies are keyed by channel and method and have to be scripted before the flow starts,
    // since it asks for them while it is being settled.
    native.reply("quillmark/pdf", "render", EncodableValue(kPdf));
    native.reply("quillmark/app_dir", "saveToDownloads",
                 EncodableValue(EncodableMap{{"path", "/d/Quillmark/একক-রূপান্তর-20250131.pdf"}}));
    auto done = settle(shareOrSaveReportPdf(kit.page, "একক-রূপান্তর-20250131.pdf", builder(), false));
    EXPECT_TRUE(done.value());
    EXPECT_EQ(builds, 1);
    // This has to be an ASSERT, because the lines below index into the recorded calls and would
    // read past the end if one were absent.
    ASSERT_EQ(native.calls.size(), 2u);
    EXPECT_EQ(native.calls[0].method, "render");
    // The bytes must be those that the render call returned, so this ties the two native steps
    // together as well as checking the file name and type.
    EXPECT_EQ(native.calls[1].arguments,
              EncodableValue(EncodableMap{{"bytes", kPdf},
                                          {"filename", "একক-রূপান্তর-20250131.pdf"},
                                          {"mime", "application/pdf"}}));
    EXPECT_TRUE(kit.messageText().isEmpty()) << "nothing is shown on success";
}

TEST_F(ReportOutputTest, SharingHandsTheBytesToTheShareSheet) {
    native.reply("quillmark/pdf", "render", EncodableValue(kPdf));
    native.reply("quillmark/share", "shareBytes", EncodableValue(true));
    auto done = settle(shareOrSaveReportPdf(kit.page, "a.pdf", builder(), true));
    EXPECT_TRUE(done.value());
    ASSERT_EQ(native.calls.size(), 2u);
    EXPECT_EQ(native.calls[1].channel, "quillmark/share");
    // Unlike the save call, the share call also carries a title. The map is compared as a whole,
    // so adding or dropping an argument fails here.
    EXPECT_EQ(native.calls[1].arguments,
              EncodableValue(EncodableMap{{"bytes", kPdf},
                                          {"filename", "a.pdf"},
                                          {"mime", "application/pdf"},
                                          {"title", "রিপোর্ট শেয়ার করুন"}}));
    EXPECT_TRUE(kit.messageText().isEmpty());
}

TEST_F(ReportOutputTest, EveryFailureEndsInTheToastOfTheOutput) {
    struct Case {
        const char* name;
        bool share;
        std::function<void(ScriptedNative&)> script;
        bool throwingBuilder;
        QString toast;
        // The count shows how far the flow got: 0 when the builder throws before any native call,
        // 1 when it stops at rendering, 2 when rendering worked and the save or share was refused.
        int nativeCalls;
    };
    const QString shareFailed = QStringLiteral("শেয়ার করা যায়নি");
    const QString saveFailed = QStringLiteral("PDF সেভ করা যায়নি");
    const Case cases[] = {
        {"too short a PDF", false,
         [](ScriptedNative& n) {
             // The native call itself succeeds here, and it is the content that is turned down:
             // two bytes come back, the flow reports failure, and no save call follows.
             n.reply("quillmark/pdf", "render", EncodableValue(Bytes{1, 2}));
         },
         false, saveFailed, 1},
        {"render error", true,
         [](ScriptedNative& n) { n.fail("quillmark/pdf", "render", "pdf-failed", "boom"); }, false,
         shareFailed, 1},
        {"save refused", false,
         [](ScriptedNative& n) {
             n.reply("quillmark/pdf", "render", EncodableValue(kPdf));
             n.fail("quillmark/app_dir", "saveToDownloads", "save-failed", "disk full");
         },
         false, saveFailed, 2},
        {"share refused", true,
         [](ScriptedNative& n) {
             n.reply("quillmark/pdf", "render", EncodableValue(kPdf));
             n.fail("quillmark/share", "shareBytes", "share-failed", "no");
         },
         false, shareFailed, 2},
        {"the builder throws", true, [](ScriptedNative&) {}, true, shareFailed, 0},
    };
    for (const Case& c : cases) {
        // The toast of the case before must not stand in for this one.
        kit.host->removeCurrentSnackBar();
        // Removing the toast may take some turns of the event loop, so the text is awaited rather
        // than read at once.
        ASSERT_TRUE(pumpUntil([&] { return kit.messageText().isEmpty(); })) << c.name;
        // A fake for each pass keeps replies and recorded calls from leaking into the next case.
        // The counts below are read from it, so the flow's calls must reach this one and not the
        // fixture's own, which is still alive.
        ScriptedNative fresh;
        c.script(fresh);
        ReportPageBuilder pages = builder();
        if (c.throwingBuilder)
            pages = []() -> std::vector<DrawingRecording> { throw std::runtime_error("layout"); };
        auto done = settle(shareOrSaveReportPdf(kit.page, "a.pdf", pages, c.share));
        // Failure is reported as a completed false, not as an error of the future. That holds for
        // the throwing builder too, whose exception must not escape to the caller.
        EXPECT_FALSE(done.value()) << c.name;
        EXPECT_EQ(kit.messageText(), c.toast) << c.name;
        EXPECT_EQ(fresh.calls.size(), static_cast<std::size_t>(c.nativeCalls)) << c.name;
    }
}

TEST_F(ReportOutputTest, NoToastOnceTheScreenIsGone) {
    native.fail("quillmark/pdf", "render", "pdf-failed", "boom");
    // The screen is a child of the page, so deleting it leaves the window and its toast host in
    // place. A toast could still be shown, which is what gives the empty message its meaning.
    auto* screen = new QWidget(kit.page);
    auto done = shareOrSaveReportPdf(screen, "a.pdf", builder(), false);
    // The delete has to come before settling. The other way round, the render failure would arrive
    // while the screen still exists, and the test would no longer cover a flow that outlives its
    // screen.
    delete screen;
    settle(done);
    EXPECT_FALSE(done.value());
    EXPECT_TRUE(kit.messageText().isEmpty());
}

}  // namespace
