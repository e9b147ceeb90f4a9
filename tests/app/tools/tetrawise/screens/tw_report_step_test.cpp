// The report step and the report sheets on the quadrilateral page, offscreen: the step's
// buttons and tables, the sheets' entries, and the page menu's outputs through the page.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "framework/keys.h"
#include "storage/files/saved_exports.h"
#include "storage/files/storage_folders.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/app/tools/tetrawise/screens/tw_text_support.h"
#include "tools/tetrawise/screens/tetrawise_screen.h"
#include "tools/tetrawise/screens/tw_report_outputs.h"
#include "tools/tetrawise/solver/tw_division_step.h"

using namespace quillmark;
using namespace quillmark::tetrawise;
using framework::findByKey;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;
using quillmark::testing::u;

namespace {

struct ReportPage {
    quillmark::testing::TemporaryHome home;
    quillmark::testing::ScriptedNative native;
    std::unique_ptr<KitWindow> window;
    TwPageState* state = nullptr;
    std::vector<std::string> saved;
    std::vector<QString> toasts;

    ReportPage() {
        // Drops a data folder remembered from an earlier test, so that this page asks again and
        // gets the folder inside its own temporary home. The reply has to be in place before the
        // page is created.
        storage::forgetAppDataFolder();
        native.reply("quillmark/app_dir", "getFilesDir",
                     quillmark::testing::EncodableValue(home.path() + "/app"));
        window = std::make_unique<KitWindow>(QSize(480, 1400));
        TwPage* screen = window->place(new TwPage(), true);
        state = screen->pageState();
        // Waits until the page has its work folder, so that its opening work does not run into the
        // edit below.
        EXPECT_TRUE(pumpUntil([&] { return state->workFolder().has_value(); }));
        state->setToastSink([this](const QString& text) { toasts.push_back(text); });
        // Only saving and PDF making are replaced. Print and share keep the page's own services,
        // which the later tests follow down to the hooks and the print channel.
        TwOutputServices& services = state->reportOutputs().services();
        services.saveBytes = [this](TwBytes, const std::string& name, const std::string&) {
            saved.push_back(name);
            return framework::readyFuture();
        };
        services.reportPdf = [](const TwSolver&, bool) {
            return framework::readyFuture(QByteArray("%PDF"));
        };
        // A 100 x 50 rectangle with its X diagonal, on the report step.
        state->applyTwEdit([](TwSolver& s) {
            // The diagonal is the root of 100² + 50² = 12500, so the corners form an exact
            // rectangle of 5000 sq ft. Setting the step to 5 brings up the report step.
            s.state.sides = {{"N", 100}, {"S", 100}, {"E", 50}, {"W", 50}};
            s.state.measuredDiagonals = TwMeasuredDiagonals{std::sqrt(12500.0), 0};
            s.solveQuadCorners();
            s.state.currentStep = 5;
        });
        // Lets the event loop run after the edit, so the step's widgets exist when a test looks
        // them up.
        pumpTurns();
    }
    // The window goes first, while the home and native replies are still there. Forgetting the
    // folder afterwards keeps the next test from using a path in a home that has been removed.
    ~ReportPage() {
        window.reset();
        storage::forgetAppDataFolder();
    }
    // Searches from the window downwards, so sheets opened over the page are found as well. A
    // missing key gives null, and the tests use that to check that something is not shown.
    template <class W = QWidget>
    W* find(const QString& key) const {
        return findByKey<W>(window->window.get(), key);
    }
};

TEST(TwReportStep, ShowsTheMainPlotReportWithItsTables) {
    ReportPage page;
    ASSERT_TRUE(page.find(QStringLiteral("tw-report-card")));
    EXPECT_EQ(page.find<QLabel>(QStringLiteral("tw-report-card-badge"))->text(), u("ধাপ ৫"));
    EXPECT_EQ(page.find<QLabel>(QStringLiteral("tw-report-method"))->text(),
              u("হিসাব পদ্ধতি: কর্ণ পদ্ধতি"));
    // 5000 sq ft at 435.6 sq ft to the shatak is 11.478, written in Bengali digits with three
    // decimals.
    EXPECT_EQ(page.find<QLabel>(QStringLiteral("tw-report-area-0-0"))->text(), u("১১.৪৭৮ শতক"));
    EXPECT_EQ(page.find<QLabel>(QStringLiteral("tw-report-measures-0-0"))->text(), u("উত্তর (N)"));
    // The two numbers at the end of a table key are row and column, both from zero: 3-0 is the
    // first cell of the fourth corner, D.
    EXPECT_EQ(page.find<QLabel>(QStringLiteral("tw-report-corners-3-0"))->text(), u("D"));
    // The plot has not been divided, so the table of parts is left out altogether.
    EXPECT_FALSE(page.find(QStringLiteral("tw-report-parts")));
}

TEST(TwReportStep, TheSheetsOfferTheirActionsAndRunThem) {
    struct Case {
        const char* button;
        const char* title;
        bool html;
    };
    for (const Case c : {Case{"tw-report-main", "মূল প্লট রিপোর্ট", true},
                         Case{"tw-report-instant", "ইনস্ট্যান্ট রিপোর্ট (PDF)", false}}) {
        // A new page for each sheet, so saved[0] is the file made by this sheet and not by the one
        // before.
        ReportPage page;
        tap(page.find(QString::fromLatin1(c.button)));
        ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("tw-report-sheet-body")); }));
        EXPECT_EQ(page.find<QLabel>(QStringLiteral("tw-report-sheet-title"))->text(), u(c.title));
        for (const char* action : {"print", "desk", "share", "pdf", "copy"}) {
            EXPECT_TRUE(
                page.find(QStringLiteral("tw-report-action-") + QString::fromLatin1(action)))
                << action;
        }
        // The HTML entry belongs to the main plot report alone; the other five actions are offered
        // on both sheets.
        EXPECT_EQ(page.find(QStringLiteral("tw-report-action-html")) != nullptr, c.html);
        tap(page.find(QStringLiteral("tw-report-action-pdf")));
        // The sheet closes and the label clears through the event loop, so each result is waited
        // for instead of being read straight after the tap.
        ASSERT_TRUE(pumpUntil([&] { return !page.saved.empty(); }));
        EXPECT_EQ(page.saved[0], c.html ? "main_plot_report.pdf" : "tetrawise_instant_report.pdf");
        EXPECT_TRUE(pumpUntil([&] { return !page.find(QStringLiteral("tw-report-sheet-body")); }));
        EXPECT_FALSE(page.state->busyLabel());
    }
}

TEST(TwReportStep, MenuEntriesRunTheDrawingsAndARoughFigureIsRefused) {
    ReportPage page;
    // The second export is started without waiting for the first; both files must still arrive, in
    // the order they were asked for.
    page.state->runTwMenuAction("dxf");
    page.state->runTwMenuAction("png");
    ASSERT_TRUE(pumpUntil([&] { return page.saved.size() == 2; }));
    EXPECT_EQ(page.saved, (std::vector<std::string>{"tetrawise_pro_all_partitions.dxf",
                                                    "tetrawise_pro_map.png"}));
    page.state->runTwMenuAction("pdf");
    EXPECT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("tw-report-sheet-body")); }));
    // The menu's pdf entry opens a sheet and saves nothing by itself. The absent HTML entry shows
    // that it is the instant report's sheet.
    EXPECT_FALSE(page.find(QStringLiteral("tw-report-action-html")));

    ReportPage rough;
    // A west side of zero leaves no closed figure, so the page must refuse the drawing before
    // anything is made.
    rough.state->applyTwEdit([](TwSolver& s) {
        s.state.sides["W"] = 0;
        s.solveQuadCorners();
    });
    // Removes whatever the edit itself may have reported, so that the refusal is the one message
    // compared.
    rough.toasts.clear();
    rough.state->runTwMenuAction("dxf");
    // There is no event to wait for when nothing should happen, so the loop is simply given some
    // turns in which a wrong save would show up.
    pumpTurns();
    EXPECT_TRUE(rough.saved.empty());
    EXPECT_EQ(rough.toasts, (std::vector<QString>{u(kTwRoughOutputMessage)}));
}

// The page prints and shares through its two slots, read when the action runs: a slot put in
// place after the page opened gets the report's bytes, its job name or file name and its type.
TEST(TwReportStep, PrintAndShareGoThroughThePageSlotsReadAtTheMomentOfUse) {
    struct Sent {
        QByteArray bytes;
        std::string name;
        std::string mime;
    };
    std::vector<Sent> printed;
    std::vector<Sent> shared;
    // Both hooks are globals shared by the whole test program. The old values are kept here and
    // put back once the page is gone.
    const TwPrintPdfHook keptPrint = twPrintPdfHook;
    const TwShareBytesHook keptShare = twShareBytesHook;
    {
        ReportPage page;
        twPrintPdfHook = [&printed](const QByteArray& pdf, const QString& job) {
            // A print has a job name and no media type, so mime stays empty.
            printed.push_back({pdf, job.toStdString(), {}});
            return framework::readyFuture();
        };
        twShareBytesHook = [&shared](TwBytes bytes, const std::string& name,
                                     const std::string& mime) {
            shared.push_back({QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                         static_cast<qsizetype>(bytes.size())),
                              name, mime});
            return framework::readyFuture();
        };
        std::size_t sent = 0;
        for (const char* action : {"print", "share"}) {
            tap(page.find(QStringLiteral("tw-report-main")));
            ASSERT_TRUE(
                pumpUntil([&] { return page.find(QStringLiteral("tw-report-sheet-body")); }));
            tap(page.find(QStringLiteral("tw-report-action-") + QString::fromLatin1(action)));
            ++sent;
            // The sum has to equal the number of actions so far, so an action that used both
            // slots, or one slot twice, would not match.
            ASSERT_TRUE(pumpUntil([&] { return printed.size() + shared.size() == sent; }));
            // The sheet must be gone before the next round taps the step's button again.
            EXPECT_TRUE(
                pumpUntil([&] { return !page.find(QStringLiteral("tw-report-sheet-body")); }));
        }
        // Neither action may fall back on saving a file.
        EXPECT_TRUE(page.saved.empty());
    }
    twPrintPdfHook = keptPrint;
    twShareBytesHook = keptShare;
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].bytes, QByteArray("%PDF"));
    EXPECT_EQ(printed[0].name, "মূল প্লট রিপোর্ট");
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].bytes, QByteArray("%PDF"));
    EXPECT_EQ(shared[0].name, "main_plot_report.pdf");
    EXPECT_EQ(shared[0].mime, "application/pdf");
}

// By default the report is printed on A4 portrait through the print channel, and the page tells
// nothing of its own afterwards, even when the print went to a PDF file: the print dialog was the
// feedback.
TEST(TwReportStep, TheDefaultPrintSendsA4PortraitAndTellsNothingOfAPrintedFile) {
    std::vector<std::string> notices;
    // The feedback is a global callback that holds notices by reference, so it is removed at the
    // end, before notices goes out of scope.
    storage::setSaveFeedback(
        [&notices](const storage::SavedFile& file) { notices.push_back(file.path); });
    {
        ReportPage page;
        // The native side answers with a path and a name, as it does when the print ended in a PDF
        // file. This is the case in which a notice could be expected.
        page.native.reply("quillmark/print", "printPdf",
                          quillmark::testing::EncodableValue(embedding::EncodableMap{
                              {"path", "/d/Quillmark.pdf"}, {"name", "Quillmark.pdf"}}));
        tap(page.find(QStringLiteral("tw-report-main")));
        ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("tw-report-sheet-body")); }));
        tap(page.find(QStringLiteral("tw-report-action-print")));
        ASSERT_TRUE(pumpUntil([&] { return page.native.count("printPdf") == 1; }));
        // The whole argument map is compared, so an added, missing or renamed key fails too. The
        // bytes are those of the fixture's small report.
        EXPECT_EQ(page.native.calls.back().arguments,
                  quillmark::testing::EncodableValue(embedding::EncodableMap{
                      {"bytes", std::vector<std::uint8_t>{'%', 'P', 'D', 'F'}},
                      {"jobName", std::string("মূল প্লট রিপোর্ট")},
                      {"paper", std::string("A4")},
                      {"landscape", false}}));
        EXPECT_TRUE(pumpUntil([&] { return !page.state->busyLabel().has_value(); }));
        // Some further turns after the label has cleared, so that a late toast would be recorded
        // before the check.
        pumpTurns();
        EXPECT_TRUE(page.toasts.empty());
    }
    storage::setSaveFeedback(nullptr);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(notices.empty()) << notices.front();
}

}  // namespace
