// The export sheet's actions and the print preview, offscreen over a real workspace: one action
// at a time, the error toasts, and preview renders that a newer request overtakes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <stdexcept>

#include "export_fixture.h"
#include "framework/keys.h"
#include "freeform/export/autocad_export_drawing.h"
#include "freeform/export/print_preview.h"
#include "freeform/export/survey_export_actions.h"
#include "freeform/export/survey_export_model.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {
namespace {

// What a replaced saver was asked to write. Only the size of the bytes is kept, as the test needs
// to know just that the file was not empty.
struct SavedCall {
    std::string fileName;
    std::string mime;
    std::size_t size = 0;
};

// Gives each test its own loaded workspace and undoes the replaced saver and sharer afterwards.
// Sheets made by a test hold a reference to this workspace, so they must be destroyed before the
// harness; as locals of the test body they are gone by the time TearDown runs.
class ExportUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Qt needs the application object before any widget is created, so this comes before the
        // harness.
        ensureApp();
        FreeformWorkspaceOptions options = fastOptions();
        // Tests look for toasts after pumping the event loop. Five minutes keeps a toast from
        // expiring before it is checked, and makes an empty toast list mean that none was raised.
        options.toastLifetime = std::chrono::minutes(5);
        harness_ = std::make_unique<WorkspaceHarness>(true, options);
        ws().loadDocument(documentOf(rectangleProjectJson()));
        // The tab name is what the exported file names start with, as in "নমুনা-autocad.dxf".
        ws().openProjectTab("নমুনা");
    }
    void TearDown() override {
        // The saver and sharer are set through free functions and would outlast this test. An
        // empty function removes the replacement, so that the next test does not call a lambda
        // left over from this one.
        freeform::setExportFileSaver({});
        freeform::setExportFileSharer({});
        // Lets queued work run while the workspace still exists; the harness is destroyed only
        // afterwards.
        pumpTurns();
        harness_.reset();
    }

    FreeformWorkspace& ws() { return harness_->ws(); }

    // Matches the whole text and the error kind, so an ordinary message with the same words does
    // not count.
    bool toastShown(const std::string& text) {
        for (const auto& toast : ws().toasts()) {
            if (toast.text == text && toast.kind == ToastKind::error) return true;
        }
        return false;
    }

    // Builds a sheet whose format and options come from callbacks. The format is captured by
    // value, so the callback stays valid after this function returns.
    std::unique_ptr<freeform::SurveyExportActions> sheet(freeform::ExportFormat format) {
        return std::make_unique<freeform::SurveyExportActions>(
            ws(), [format] { return format; }, [] { return freeform::ExportOptions{}; });
    }

    std::unique_ptr<WorkspaceHarness> harness_;
};

// Building from the live workspace must give the same polylines, lines and texts as building from
// a bare document, and the revision must not move, which shows that exporting makes no edit.
TEST_F(ExportUiTest, WorkspaceDrawingReadsTheOpenProjectWithoutChangingIt) {
    const std::int64_t revision = ws().revision();
    const auto drawing = freeform::buildAutocadDrawing(ws(), {});
    const auto expected = freeform::buildAutocadDrawing(*sceneOf(rectangleProjectJson()), {});
    EXPECT_EQ(drawing.polylines, expected.polylines);
    EXPECT_EQ(drawing.lines, expected.lines);
    EXPECT_EQ(drawing.texts, expected.texts);
    // Plot and sub-plot have six distinct corners between them: the four of the rectangle plus
    // (15, 0) and (15, 40). The sub-plot's other two lie on plot corners.
    EXPECT_EQ(freeform::buildSurveyExportModel(ws(), {}).points.size(), 6u);
    EXPECT_EQ(ws().revision(), revision);
}

TEST_F(ExportUiTest, SavePressedTwiceWritesOneFile) {
    auto saves = std::make_shared<std::vector<SavedCall>>();
    // Left incomplete on purpose, so the first save stays under way while the other buttons are
    // pressed. The saver holds a copy of this promise, and completing the one here also completes
    // the future it returned.
    framework::Promise<std::string> pending;
    freeform::setExportFileSaver(
        [saves, pending](std::vector<std::uint8_t> bytes, std::string name, std::string mime) {
            saves->push_back({name, mime, bytes.size()});
            return pending.future();
        });
    auto actions = sheet(freeform::ExportFormat::acad);
    auto* save = framework::findByKey<QPushButton>(actions.get(), "survey-export-save");
    auto* share = framework::findByKey<QPushButton>(actions.get(), "survey-export-share");
    ASSERT_NE(save, nullptr);
    ASSERT_NE(share, nullptr);
    save->click();
    // This click and the share click arrive during the first save and must both be dropped, which
    // is why one saver call is expected.
    save->click();
    share->click();
    pumpTurns();
    ASSERT_EQ(saves->size(), 1u);
    EXPECT_EQ((*saves)[0].fileName, "নমুনা-autocad.dxf");
    EXPECT_EQ((*saves)[0].mime, "application/dxf");
    EXPECT_GT((*saves)[0].size, 0u);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(share->isEnabled());
    EXPECT_EQ(save->text().toStdString(), "তৈরি হচ্ছে…");
    // Both buttons are disabled, but only the pressed one changes its label to show progress.
    EXPECT_EQ(share->text().toStdString(), "শেয়ার করুন");
    EXPECT_EQ(actions->busy(), "save");

    pending.complete("/saved/নমুনা-autocad.dxf");
    // The sheet is released once the saver's future completes, not when the file has been built. A
    // successful save raises no toast.
    ASSERT_TRUE(pumpUntil([&] { return !actions->busy().has_value(); }));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(save->text().toStdString(), "ডাউনলোডে সেভ");
    EXPECT_TRUE(ws().toasts().empty());
}

// Runs each failure through the action and checks two things: the right toast appears, and the
// sheet is idle and enabled again. A sharer answering false and a sharer whose future fails must
// look the same to the user.
TEST_F(ExportUiTest, FailuresEndInTheirToastsAndLeaveTheSheetUsable) {
    struct Case {
        std::string name;
        bool share;
        std::function<framework::Future<std::optional<bool>>()> shareAnswer;
        bool saveFails;
        std::string toast;
    };
    const std::string shareToast = "শেয়ার করা যায়নি—“ডাউনলোডে সেভ” ব্যবহার করুন।";
    const std::string saveToast = "ফাইল তৈরি বা সেভ করা যায়নি।";
    const std::vector<Case> cases{
        {"share refused", true, [] { return framework::readyFuture(std::optional<bool>(false)); },
         false, shareToast},
        {"share error", true,
         [] {
             return framework::Future<std::optional<bool>>::failed(
                 std::make_exception_ptr(std::runtime_error("x")));
         },
         false, shareToast},
        {"save error", false, {}, true, saveToast},
    };
    for (const Case& c : cases) {
        // A fresh workspace for each case starts with no toasts. Both share cases expect the same
        // text, so a toast left from the first would let the second pass without raising its own.
        // The previous case's sheet has already gone out of scope here.
        harness_ = std::make_unique<WorkspaceHarness>(true, [] {
            auto o = fastOptions();
            o.toastLifetime = std::chrono::minutes(5);
            return o;
        }());
        ws().loadDocument(documentOf(rectangleProjectJson()));
        auto answer = c.shareAnswer;
        freeform::setExportFileSharer(
            [answer](std::vector<std::uint8_t>, std::string, std::string) { return answer(); });
        const bool saveFails = c.saveFails;
        freeform::setExportFileSaver(
            [saveFails](std::vector<std::uint8_t>, std::string name, std::string) {
                if (saveFails)
                    return framework::Future<std::string>::failed(
                        std::make_exception_ptr(std::runtime_error("disk")));
                return framework::readyFuture(name);
            });
        auto actions = sheet(freeform::ExportFormat::csv);
        auto done = freeform::runExportAction(*actions, c.share);
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); })) << c.name;
        EXPECT_TRUE(toastShown(c.toast)) << c.name;
        EXPECT_FALSE(actions->busy().has_value()) << c.name;
        EXPECT_TRUE(actions->saveButton()->isEnabled()) << c.name;
    }

    // A file that cannot be built.
    freeform::SurveyExportActions broken(
        []() -> freeform::ExportFile { throw std::runtime_error("bad"); },
        [this](const std::string& text) { ws().showError(text); });
    // Share is requested, yet the expected toast is the one for creating or saving: the build
    // throws before there is a file to share, so advice to save instead would not help.
    auto done = freeform::runExportAction(broken, true);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_TRUE(toastShown(saveToast));
}

// When the sharer answers true, the future of shareExportFile completes with the file name it was
// given, and name and MIME type reach the sharer unchanged.
TEST_F(ExportUiTest, SharedFileKeepsItsName) {
    auto shared = std::make_shared<std::vector<std::string>>();
    freeform::setExportFileSharer(
        [shared](std::vector<std::uint8_t>, std::string name, std::string mime) {
            shared->push_back(name + " " + mime);
            return framework::readyFuture(std::optional<bool>(true));
        });
    auto file = freeform::shareExportFile({1, 2, 3}, "a.csv", "text/csv");
    ASSERT_TRUE(pumpUntil([&] { return file.isCompleted(); }));
    EXPECT_EQ(file.value(), "a.csv");
    EXPECT_EQ(*shared, (std::vector<std::string>{"a.csv text/csv"}));
}

// No saver or sharer is replaced here, so the actions go through the scripted native channels and
// the arguments sent there can be checked.
TEST_F(ExportUiTest, ActionsSaveAndShareThroughTheNativeChannels) {
    ScriptedNative native;
    native.reply("quillmark/app_dir", "saveToDownloads",
                 EncodableValue(EncodableMap{{"path", "/home/u/Downloads/Quillmark/x.csv"},
                                             {"name", "x.csv"},
                                             {"kind", "downloads"}}));
    native.reply("quillmark/share", "shareBytes", EncodableValue(true));
    auto actions = sheet(freeform::ExportFormat::csv);
    auto saved = freeform::runExportAction(*actions, false);
    ASSERT_TRUE(pumpUntil([&] { return saved.isCompleted(); }));
    // Started only after the save has completed, because a busy sheet ignores a second action.
    // This also fixes the order of the recorded calls: save first, share second.
    auto shared = freeform::runExportAction(*actions, true);
    ASSERT_TRUE(pumpUntil([&] { return shared.isCompleted(); }));
    ASSERT_EQ(native.calls.size(), 2u);
    const auto& save = std::get<EncodableMap>(native.calls[0].arguments);
    EXPECT_EQ(std::get<std::string>(save.at(EncodableValue("filename"))), "নমুনা-pnezd-m.csv");
    EXPECT_EQ(std::get<std::string>(save.at(EncodableValue("mime"))), "text/csv");
    const auto& bytes = std::get<std::vector<std::uint8_t>>(save.at(EncodableValue("bytes")));
    ASSERT_GE(bytes.size(), 3u);
    // 0xEF is the first byte of the UTF-8 byte order mark, which lets spreadsheet programs
    // recognise Bengali text in the CSV.
    EXPECT_EQ(bytes[0], 0xEF);
    const auto& share = std::get<EncodableMap>(native.calls[1].arguments);
    EXPECT_EQ(std::get<std::string>(share.at(EncodableValue("filename"))), "নমুনা-pnezd-m.csv");
    EXPECT_TRUE(ws().toasts().empty());

    // A native share failure points the user to saving.
    native.fail("quillmark/share", "shareBytes", "share-failed", "no app window");
    // The failure scripted just above now answers the method that returned true before, so the
    // same sheet is seen to succeed and then fail.
    auto refused = freeform::runExportAction(*actions, true);
    ASSERT_TRUE(pumpUntil([&] { return refused.isCompleted(); }));
    EXPECT_TRUE(toastShown("শেয়ার করা যায়নি—“ডাউনলোডে সেভ” ব্যবহার করুন।"));
}

// A page filled with one colour, chosen when the render paints.
struct ColourPage {
    // Colour and failure flag are held through shared pointers, and the painter copies the
    // pointers. A test can therefore change either one after the preview has taken its painter,
    // and the next paint sees the new value.
    std::shared_ptr<QColor> colour = std::make_shared<QColor>(Qt::red);
    std::shared_ptr<bool> fail = std::make_shared<bool>(false);
    freeform::PagePainter painter() const {
        return [colour = colour, fail = fail](QPainter& p) {
            if (*fail) throw std::runtime_error("paint failed");
            p.fillRect(QRectF(0, 0, freeform::kPageWidth, freeform::kPageHeight), *colour);
        };
    }
};

// Decodes the PNG, checks the preview size and returns the middle pixel. As the test pages are
// filled with one colour, that pixel tells which painter produced the picture.
QColor centreOf(const std::vector<std::uint8_t>& png) {
    QImage image;
    EXPECT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
    EXPECT_EQ(image.size(), QSize(679, 960));
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Starts two renders before the event loop runs and checks that only the newer one leaves a
// result. The older future still completes, so its caller is not left waiting.
TEST_F(ExportUiTest, NewerPreviewRequestOvertakesTheOlder) {
    ColourPage page;
    auto errors = std::make_shared<std::vector<std::string>>();
    int redraws = 0;
    auto preview = freeform::PrintSheetPreview::create(
        page.painter(), [errors](const std::string& e) { errors->push_back(e); },
        [&redraws] { ++redraws; });
    EXPECT_EQ(preview->statusText(), "A4 প্রিভিউ প্রস্তুত হচ্ছে…");
    auto first = freeform::renderPrintPreviewImage(preview);
    // The page changes before either render has painted; the second request is the one to show.
    preview->setPainter([colour = page.colour](QPainter& p) {
        p.fillRect(QRectF(0, 0, freeform::kPageWidth, freeform::kPageHeight), Qt::blue);
        (void)colour;
    });
    auto second = freeform::renderPrintPreviewImage(preview);
    ASSERT_TRUE(pumpUntil([&] { return first.isCompleted() && second.isCompleted(); }));
    // The counter goes up with each request, including the one that was overtaken.
    EXPECT_EQ(preview->requestCounter(), 2);
    ASSERT_TRUE(preview->pngBytes().has_value());
    // Blue comes from the second painter; red would mean that the older render had been stored.
    EXPECT_EQ(centreOf(*preview->pngBytes()), QColor(Qt::blue));
    EXPECT_EQ(preview->statusText(), "A4 প্রিভিউ প্রস্তুত");
    // Two starts and one store; the overtaken result redraws nothing.
    EXPECT_EQ(redraws, 3);
    EXPECT_TRUE(errors->empty());
}

TEST_F(ExportUiTest, FailedPreviewKeepsTheEarlierPictureAndClosedSheetGetsNothing) {
    ColourPage page;
    auto errors = std::make_shared<std::vector<std::string>>();
    auto preview = freeform::PrintSheetPreview::create(
        page.painter(), [errors](const std::string& e) { errors->push_back(e); });
    auto ok = freeform::renderPrintPreviewImage(preview);
    ASSERT_TRUE(pumpUntil([&] { return ok.isCompleted(); }));
    // A copy of the bytes, so the later comparisons show whether the preview's own picture was
    // replaced.
    const auto earlier = preview->pngBytes();
    ASSERT_TRUE(earlier.has_value());

    *page.fail = true;
    auto failed = freeform::renderPrintPreviewImage(preview);
    ASSERT_TRUE(pumpUntil([&] { return failed.isCompleted(); }));
    // A failed render changes the status and reports one error but does not clear the picture, so
    // the user still sees the last good page.
    EXPECT_EQ(preview->pngBytes(), earlier);
    EXPECT_EQ(preview->statusText(), "প্রিভিউ তৈরি করা যায়নি");
    EXPECT_EQ(*errors, (std::vector<std::string>{"প্রিন্ট প্রিভিউ তৈরি করা যায়নি।"}));

    // Closing while renders run: neither a picture nor a message arrives.
    *page.fail = false;
    *page.colour = Qt::green;
    auto good = freeform::renderPrintPreviewImage(preview);
    *page.fail = true;
    auto bad = freeform::renderPrintPreviewImage(preview);
    // Closed before the event loop is pumped again, so both outcomes reach a preview that is
    // already closed.
    preview->close();
    ASSERT_TRUE(pumpUntil([&] { return good.isCompleted() && bad.isCompleted(); }));
    EXPECT_EQ(preview->pngBytes(), earlier);
    // The one message is from the failure before closing; the render that fails afterwards adds
    // none.
    EXPECT_EQ(errors->size(), 1u);
}

// Four header edits, one event loop turn apart, each fall within the waiting time of the one
// before, so they end in a single render request.
TEST_F(ExportUiTest, HeaderEditsWithinTheDebounceRenderOnce) {
    ColourPage page;
    auto preview = freeform::PrintSheetPreview::create(page.painter(), {});
    for (int i = 0; i < 4; ++i) {
        preview->headerEdited();
        pumpTurns(1);
    }
    ASSERT_TRUE(pumpUntil([&] { return preview->pngBytes().has_value(); }));
    // The condition is never true, so this simply keeps the loop running for the given time. A
    // second render still waiting on a timer would start here and raise the counter to 2.
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(preview->requestCounter(), 1);
}

}  // namespace
}  // namespace quillmark::testing
