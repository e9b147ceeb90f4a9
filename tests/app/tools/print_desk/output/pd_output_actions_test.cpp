// The export and print actions over a scripted native side: what is saved or shared under which
// name and type, the status texts (progress, the read-back verdict after a save, failures), the
// guided step, and printing one page at a time.
#include "tools/print_desk/output/pd_output_actions.h"

#include <gtest/gtest.h>

#include "export/drawing/pd_image_pdf.h"
#include "pd_output_test_support.h"
#include "tests/app/export/print_page/model/pd_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {
namespace {

using embedding::EncodableMap;
using embedding::EncodableValue;
using quillmark::testing::ScriptedNative;
using quillmark::testing::settle;

// A small PDF that reads back as a vector PDF (embedded font, text).
PdBytes vectorPdf() {
    // Holds both text operators (BT, Tj, ET) and a stroked line (m, l, S), so the page has text
    // and vector drawing but no picture.
    const std::string content = "BT (Plot) Tj ET 0 0 m 5 5 l S";
    // The stream length is computed from the content, so the two stay in step when the content is
    // edited.
    const std::string text =
        "%PDF-1.7\n1 0 obj\n<< /Type /Page /MediaBox [0 0 595 842] >>\n"
        "endobj\n2 0 obj\n<< /FontFile2 3 0 R >>\nendobj\n3 0 obj\n<< /Length " +
        std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream\nendobj\n%%EOF\n";
    return PdBytes(text.begin(), text.end());
}

// Runs the output actions against scripted native replies, so a test can read exactly which call
// was made with which arguments. The status texts are collected in order as the controller
// publishes them.
class PdOutputActionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        PdControllerSetup setup;
        setup.scheduler = scheduler;
        controller = std::make_unique<PdController>(setup);
        controller->document = pdouttest::twoElementPage();
        controller->commit();
        // Registered after the set-up's commit, so only later texts are collected. A cleared
        // status is skipped, which lets a test reset the text without adding an entry.
        statusListener = controller->statusText.listen([this] {
            if (controller->statusText.value()) statuses.push_back(*controller->statusText.value());
        });
        actions = std::make_unique<PdOutputActions>(*controller, images);
        // Saving and sharing succeed by default; a test that needs a failure replaces the reply.
        // Rendering a PDF has no default, so each test that makes one scripts its own writer.
        native.reply("quillmark/app_dir", "saveToDownloads",
                     EncodableValue(std::string("/home/u/Downloads/saved")));
        native.reply("quillmark/share", "shareBytes", EncodableValue(true));
    }
    void TearDown() override {
        // The actions were built with the image cache, so they go before it is disposed. Resetting
        // is harmless when a test has already dropped them.
        actions.reset();
        images.dispose();
    }

    // Searches from the newest call backwards and gives null when the method was never called. The
    // pointer leads into the recorded list, so it must be read before that list is cleared.
    const quillmark::testing::RecordedCall* lastCall(const std::string& method) const {
        for (auto it = native.calls.rbegin(); it != native.calls.rend(); ++it) {
            if (it->method == method) return &*it;
        }
        return nullptr;
    }
    // Expects a map argument holding a string under the key; a missing key or another type throws
    // and fails the test.
    static std::string argument(const quillmark::testing::RecordedCall& call, const char* key) {
        const auto& map = std::get<EncodableMap>(call.arguments);
        return std::get<std::string>(map.at(EncodableValue(key)));
    }
    static PdBytes bytesOf(const quillmark::testing::RecordedCall& call) {
        const auto& map = std::get<EncodableMap>(call.arguments);
        return std::get<PdBytes>(map.at(EncodableValue("bytes")));
    }

    ScriptedNative native;
    std::shared_ptr<pdtest::ManualScheduler> scheduler =
        std::make_shared<pdtest::ManualScheduler>();
    std::unique_ptr<PdController> controller;
    PdImageCache images;
    std::unique_ptr<PdOutputActions> actions;
    std::vector<std::string> statuses;
    // Declared last so that it is destroyed first: its callback uses the controller and the list
    // of statuses, which must both still exist while it is registered.
    framework::ListenerHandle statusListener;
};

TEST_F(PdOutputActionsTest, SavingAPdfTellsWhatKindOfPdfWasSaved) {
    struct Case {
        const char* name;
        bool writerWorks;
        bool share;
        std::vector<std::string> statuses;
    };
    // The verdict depends on both flags. A vector PDF that is saved adds nothing to the progress
    // text, a saved picture PDF adds the raster notice, and a shared picture PDF shows progress
    // only.
    const std::vector<Case> cases{
        {"vector, saved", true, false, {"PDF তৈরি হচ্ছে…"}},
        {"picture fallback, saved",
         false,
         false,
         {"PDF তৈরি হচ্ছে…", "PDF ছবি (raster) হিসেবে সংরক্ষিত — লেখা সিলেক্ট করা যাবে না"}},
        {"picture fallback, shared: no verdict", false, true, {"PDF তৈরি হচ্ছে…"}},
    };
    // The outer spaces are trimmed and the colon becomes a hyphen, which gives "Mouza- Rampur.pdf"
    // below.
    controller->document.padTitle = " Mouza: Rampur ";
    for (const Case& c : cases) {
        // Each case starts without a status, so its progress text is never equal to one left over
        // from the case before.
        controller->statusText.setValue(std::nullopt);
        statuses.clear();
        native.calls.clear();
        // Put back for each case, so the 4 found afterwards comes from this export and not from an
        // earlier one.
        controller->document.step = 1;
        if (c.writerWorks) {
            native.reply("quillmark/pdf", "render", EncodableValue(vectorPdf()));
        } else {
            // A failing writer does not fail the export; the page is turned into a picture PDF
            // instead.
            native.fail("quillmark/pdf", "render", "pdf-failed", "no writer");
        }
        auto done = settle(actions->exportPdf(c.share), 60000);
        EXPECT_FALSE(done.hasError()) << c.name;
        EXPECT_EQ(statuses, c.statuses) << c.name;
        EXPECT_EQ(controller->document.step, 4) << c.name;
        const char* method = c.share ? "shareBytes" : "saveToDownloads";
        const quillmark::testing::RecordedCall* call = lastCall(method);
        ASSERT_NE(call, nullptr) << c.name;
        EXPECT_EQ(argument(*call, "filename"), "Mouza- Rampur.pdf") << c.name;
        EXPECT_EQ(argument(*call, "mime"), "application/pdf") << c.name;
        // Holds for the fallback too: what is delivered is still a PDF under the same name and
        // type.
        EXPECT_TRUE(pdouttest::startsWith(bytesOf(*call), "%PDF")) << c.name;
        // The other way out must stay unused: a share saves nothing, and a save opens no share.
        EXPECT_EQ(native.count(c.share ? "saveToDownloads" : "shareBytes"), 0) << c.name;
    }
}

TEST_F(PdOutputActionsTest, FailuresEndInTheActionsOwnText) {
    // Rendering works and only the save fails, so all three actions get as far as delivering their
    // file before they go wrong.
    native.fail("quillmark/app_dir", "saveToDownloads", "save-failed", "disk full");
    native.reply("quillmark/pdf", "render", EncodableValue(vectorPdf()));
    struct Case {
        std::function<framework::Future<void>()> run;
        const char* failure;
    };
    const std::vector<Case> cases{
        {[&] { return actions->exportPdf(); }, "PDF তৈরি করা যায়নি"},
        {[&] { return actions->exportJpg(); }, "JPG তৈরি করা যায়নি"},
        {[&] { return actions->exportPlotSvg(); }, "SVG তৈরি করা যায়নি"},
    };
    // Without a drawing the SVG export would stop at its message about a missing plot and never
    // reach the failing save.
    controller->document.elements.emplace_back(
        PdJson{{"type", "drawing"}, {"raw", {{"vectorSvg", "<svg/>"}}}});
    for (const Case& c : cases) {
        controller->statusText.setValue(std::nullopt);
        statuses.clear();
        auto done = settle(c.run(), 60000);
        EXPECT_FALSE(done.hasError()) << "actions never fail their callers";
        ASSERT_FALSE(statuses.empty());
        // Only the last text is compared, because the PDF and JPG actions show progress first
        // while the SVG action shows none.
        EXPECT_EQ(statuses.back(), c.failure);
    }
}

TEST_F(PdOutputActionsTest, JpegAndShareByFormat) {
    auto saved = settle(actions->exportJpg(), 60000);
    ASSERT_FALSE(saved.hasError());
    const quillmark::testing::RecordedCall* call = lastCall("saveToDownloads");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(argument(*call, "filename"), "print-desk.jpg");
    EXPECT_EQ(argument(*call, "mime"), "image/jpeg");
    // FF D8 FF are the bytes a JPEG file starts with, so the content is checked as well as the
    // name and type.
    EXPECT_TRUE(pdouttest::startsWith(bytesOf(*call), "\xFF\xD8\xFF"));
    EXPECT_EQ(statuses, std::vector<std::string>{"JPG তৈরি হচ্ছে…"});
    EXPECT_EQ(controller->document.step, 4);

    native.reply("quillmark/pdf", "render", EncodableValue(vectorPdf()));
    // A format other than "jpg" is shared as a PDF, which is why "png" ends up as
    // "print-desk.pdf".
    for (const auto& [format, name] : std::vector<std::pair<std::string, std::string>>{
             {"jpg", "print-desk.jpg"}, {"pdf", "print-desk.pdf"}, {"png", "print-desk.pdf"}}) {
        auto shared = settle(actions->shareAs(format), 60000);
        ASSERT_FALSE(shared.hasError());
        const quillmark::testing::RecordedCall* share = lastCall("shareBytes");
        ASSERT_NE(share, nullptr);
        EXPECT_EQ(argument(*share, "filename"), name) << format;
    }
}

TEST_F(PdOutputActionsTest, PlotSvg) {
    // No drawing: a message and no call.
    auto none = settle(actions->exportPlotSvg());
    EXPECT_EQ(statuses, std::vector<std::string>{"এক্সপোর্ট করার vector plot নেই"});
    // The action ends at the message; nothing is handed to the native side.
    EXPECT_EQ(native.count("saveToDownloads"), 0);

    statuses.clear();
    controller->document.step = 2;
    // This drawing carries only its size and no ready SVG text, yet an SVG is still produced from
    // it.
    controller->document.elements.emplace_back(
        PdJson{{"type", "drawing"}, {"raw", {{"W", 120}, {"H", 80}}}});
    auto saved = settle(actions->exportPlotSvg());
    ASSERT_FALSE(saved.hasError());
    const quillmark::testing::RecordedCall* call = lastCall("saveToDownloads");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(argument(*call, "filename"), "plot.svg");
    EXPECT_EQ(argument(*call, "mime"), "image/svg+xml");
    EXPECT_TRUE(pdouttest::startsWith(bytesOf(*call), "<svg "));
    EXPECT_TRUE(statuses.empty()) << "no progress text for the SVG";
    EXPECT_EQ(controller->document.step, 2) << "the guided step stays";
}

TEST_F(PdOutputActionsTest, PrintingOnePageAtATime) {
    native.reply("quillmark/pdf", "render", EncodableValue(vectorPdf()));
    native.reply("quillmark/print", "printPdf", EncodableValue(EncodableMap{{"printed", true}}));
    controller->document.paper = PdPaper::a3;
    controller->document.landscape = true;

    auto first = actions->printPage();
    // The flag is already set when the call returns, before the event loop has run; that is what
    // lets the second request be refused.
    EXPECT_TRUE(actions->printing());
    auto second = actions->printPage();  // before the first has finished
    // The refused request completes on its own with just a message, and leaves the first one to
    // finish.
    settle(second);
    settle(first, 60000);
    EXPECT_FALSE(actions->printing());
    EXPECT_EQ(native.count("printPdf"), 1);
    EXPECT_EQ(statuses, std::vector<std::string>{"প্রিন্ট কমান্ড ইতোমধ্যে চালু আছে"});
    EXPECT_EQ(controller->document.step, 4);
    const quillmark::testing::RecordedCall* call = lastCall("printPdf");
    ASSERT_NE(call, nullptr);
    // The whole map is compared, so an extra or missing argument fails too. It also shows the
    // page's paper and orientation reaching the printer.
    EXPECT_EQ(call->arguments, EncodableValue(EncodableMap{{"bytes", vectorPdf()},
                                                           {"jobName", "print-desk.pdf"},
                                                           {"paper", "A3"},
                                                           {"landscape", true}}));

    // A failed print shows the one failure text and the next request is taken.
    statuses.clear();
    native.fail("quillmark/print", "printPdf", "print-failed", "printer offline");
    settle(actions->printPage(), 60000);
    EXPECT_EQ(statuses, std::vector<std::string>{"PDF তৈরি করা যায়নি"});
    // The flag must be cleared after a failure as well, or every later print would be refused as
    // already running.
    EXPECT_FALSE(actions->printing());
    // An empty reply in place of the map with "printed" also counts as success: no status text
    // follows.
    native.reply("quillmark/print", "printPdf", EncodableValue());
    statuses.clear();
    settle(actions->printPage(), 60000);
    // One print succeeded, one failed and one got the empty reply. The refused request never
    // reached the native side, so it is not counted.
    EXPECT_EQ(native.count("printPdf"), 3);
    EXPECT_TRUE(statuses.empty());
}

TEST_F(PdOutputActionsTest, AnswersAfterTheOwnerIsGoneAreDropped) {
    // A single byte that is no PDF forces the picture fallback, the case that normally ends with a
    // raster notice. Only then does an empty status list prove that the notice was dropped.
    native.reply("quillmark/pdf", "render", EncodableValue(PdBytes{'x'}));  // picture fallback
    auto pending = actions->exportPdf();
    // Removes the progress text shown at the start, so anything found later was published after
    // the owner had gone.
    statuses.clear();
    // Destroys the actions while the export is still pending. The export must finish without
    // touching them, while the controller stays alive and would still record a late text.
    actions.reset();
    settle(pending, 60000);
    EXPECT_FALSE(pending.hasError());
    EXPECT_TRUE(statuses.empty()) << "no verdict for a screen that has closed";
    EXPECT_EQ(native.count("saveToDownloads"), 1) << "the file the user asked for is still saved";
}

}  // namespace
}  // namespace quillmark::printdesk
