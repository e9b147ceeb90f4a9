// The result actions on the land measurement screen, offscreen with a scripted native side: the
// report sheet and its print, share and save, the figure picture, the tracing picture, the view
// toggles, the proportional division and the plot handed back to the divider that asked for it.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>

#include "freeform/opening/plot_handoff_result.h"
#include "lm_output_fixtures.h"
#include "storage/files/saved_exports.h"
#include "tests/app/tools/land_measurement/lm_screen_fixture.h"
#include "tools/land_measurement/lm_division_dialog.h"
#include "tools/land_measurement/lm_freeform_handoff.h"
#include "tools/land_measurement/lm_print_desk.h"
#include "tools/land_measurement/lm_result_actions.h"

using namespace quillmark;
using namespace quillmark::landmeasure;
using quillmark::landmeasure::testing::LandScreenPage;
using quillmark::testing::EncodableList;
using quillmark::testing::EncodableMap;
using quillmark::testing::EncodableValue;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Each test drives the actions through the state object and then reads two places: the page's
// widget tree and the native calls that were recorded. The helpers below turn a missing call or
// value into null or empty, so a wrong expectation fails as a comparison.
class ResultActionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Cleared before the page exists, so saves made by these tests run with no feedback set.
        storage::setSaveFeedback(nullptr);
        page = std::make_unique<LandScreenPage>(false);
    }
    void TearDown() override { page.reset(); }

    // The reference belongs to the current page. Fetch it again after page is replaced, as one of
    // the tests does for every case.
    LandMeasureState& state() { return *page->state; }
    // Assigning through the reference tells nobody, so markChanged() has to follow it, and the
    // turns are pumped so that work queued by the change has run before a test looks.
    void solve() {
        state().document() = lmout_test::solvedRectangle(true);
        state().markChanged();
        pumpTurns();
    }
    // Searches from the newest call backwards, so when a method was called twice the later call
    // answers. Null can mean that the method was never called or that its arguments lack the key.
    const EncodableValue* argument(const std::string& method, const char* key) const {
        for (auto it = page->native.calls.rbegin(); it != page->native.calls.rend(); ++it) {
            if (it->method == method) return embedding::findStringKey(it->arguments, key);
        }
        return nullptr;
    }
    // An absent call, an absent key and a value of another type all come back as the empty string.
    std::string textArgument(const std::string& method, const char* key) const {
        const EncodableValue* value = argument(method, key);
        const auto* text = value ? value->getIf<std::string>() : nullptr;
        return text ? *text : std::string();
    }
    // The bytes are copied into a QByteArray of their own, so the result stays valid when more
    // calls are recorded. An absent or differently typed value gives an empty array.
    QByteArray bytesArgument(const std::string& method) const {
        const EncodableValue* value = argument(method, "bytes");
        const auto* bytes = value ? value->getIf<Bytes>() : nullptr;
        if (!bytes) return {};
        return QByteArray(reinterpret_cast<const char*>(bytes->data()),
                          static_cast<qsizetype>(bytes->size()));
    }
    // No message reads as the empty text. An EXPECT_NE against a failure text therefore also
    // passes when no message is shown at all.
    std::string message() const { return page->state->statusMessage().value_or(""); }
    // The assertion returns from this helper alone: on a timeout the test is marked as failed, but
    // the calling test body carries on. The turns pumped afterwards let callbacks that hang on the
    // future run too.
    template <class T>
    void await(const framework::Future<T>& future) {
        ASSERT_TRUE(pumpUntil([&] { return future.isCompleted(); }, 20000));
        pumpTurns();
    }
    // Null while no sheet is in the widget tree, which is how the tests tell open from closed.
    QWidget* sheet() const { return page->find(QStringLiteral("lm-report-sheet")); }

    std::unique_ptr<LandScreenPage> page;
};

// One flat colour is enough, since only the size is compared after decoding. The buffer must be
// open for writing before the image can be encoded into it.
QByteArray pngOf(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

TEST_F(ResultActionsTest, TheReportSheetOffersPrintPrintDeskShareAndSave) {
    // Without a result nothing shows.
    auto none = showLandReportSheet(state());
    // The future must complete even though no sheet was opened; otherwise a caller waiting for the
    // sheet to close would hang.
    await(none);
    EXPECT_EQ(sheet(), nullptr);

    solve();
    // The returned future is dropped here, because the test follows the sheet through the widget
    // tree instead.
    showLandReportSheet(state());
    ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr; }));
    EXPECT_EQ(page->find<QLabel>(QStringLiteral("lm-report-title"))->text(),
              QStringLiteral("জমি পরিমাপ রিপোর্ট"));
    EXPECT_EQ(page->find<QLabel>(QStringLiteral("lm-report-line"))->text(),
              QStringLiteral("প্রথম পাতায় চিত্র ও মোট পরিমাণ, পরের পাতায় খন্ড ও বিস্তারিত হিসাব।"));
    for (const char* key :
         {"lm-report-print", "lm-report-desk", "lm-report-share", "lm-report-save"}) {
        QWidget* button = page->find(QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_EQ(button->height(), 50) << key;
    }

    // A button closes the sheet first, then prints; the busy flag covers the build.
    page->native.reply("quillmark/print", "printPdf", EncodableValue());
    tap(page->find(QStringLiteral("lm-report-print")));
    // Checked before the test waits for the print call, so the flag has to be up by the time the
    // tap has been handled.
    EXPECT_TRUE(state().calculating());
    // The report is built before the native side is called, hence the longer limit than for the
    // plain widget waits.
    ASSERT_TRUE(pumpUntil([&] { return page->native.count("printPdf") == 1; }, 20000));
    ASSERT_TRUE(pumpUntil([&] { return !state().calculating(); }));
    EXPECT_TRUE(pumpUntil([&] { return sheet() == nullptr; }));
    EXPECT_EQ(textArgument("printPdf", "jobName"), "জমি পরিমাপ রিপোর্ট");
    EXPECT_EQ(textArgument("printPdf", "paper"), "A4");
    EXPECT_EQ(*argument("printPdf", "landscape"), EncodableValue(false));
    // The header alone is compared; it shows that PDF bytes arrived without fixing the report's
    // content.
    EXPECT_TRUE(bytesArgument("printPdf").startsWith("%PDF-1.4\n"));
    EXPECT_NE(message(), "রিপোর্ট তৈরি করা যায়নি।");
}

TEST_F(ResultActionsTest, ShareAndSaveHandTheReportOverUnderItsName) {
    solve();
    page->native.reply("quillmark/share", "shareBytes", EncodableValue(true));
    // The two native answers differ in form: sharing replies with a bare true, saving with a map
    // that holds the path.
    page->native.reply("quillmark/app_dir", "saveToDownloads",
                       EncodableValue(EncodableMap{{"path", "/d/Quillmark/r.pdf"}}));
    struct Case {
        LandReportMode mode;
        const char* method;
    };
    const Case cases[] = {{LandReportMode::share, "shareBytes"},
                          {LandReportMode::save, "saveToDownloads"}};
    for (const Case& c : cases) {
        await(runLandReportAction(state(), c.mode));
        ASSERT_EQ(page->native.count(c.method), 1) << c.method;
        // The name contains thirteen digits that the test cannot know beforehand, so a pattern
        // anchored at both ends checks the prefix, the digit count and the extension.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^LandMeasure-Report-\\d{13}\\.pdf$"))
                        .match(QString::fromStdString(textArgument(c.method, "filename")))
                        .hasMatch())
            << textArgument(c.method, "filename");
        EXPECT_EQ(textArgument(c.method, "mime"), "application/pdf");
        EXPECT_TRUE(bytesArgument(c.method).startsWith("%PDF-1.4\n"));
        EXPECT_FALSE(state().calculating());
        EXPECT_NE(message(), "রিপোর্ট তৈরি করা যায়নি।");
    }
    // Read after both cases have run. The lookup goes by method name, so the later save call does
    // not hide the share call.
    EXPECT_EQ(textArgument("shareBytes", "title"), "শেয়ার করুন");
}

TEST_F(ResultActionsTest, AReportThatCannotBeMadeOrHandedOverSaysSo) {
    struct Case {
        const char* name;
        bool solved;
        LandReportMode mode;
    };
    // Two cases fail in the native call and one has no result to report; all three must end in the
    // same message.
    const Case cases[] = {{"print channel error", true, LandReportMode::print},
                          {"save error", true, LandReportMode::save},
                          {"no result", false, LandReportMode::share}};
    for (const Case& c : cases) {
        // The new screen is built before the assignment destroys the old one, so both exist for a
        // moment. Message, flag and recorded calls start afresh with it.
        page = std::make_unique<LandScreenPage>(false);  // a fresh screen per case
        // Both failures are scripted for each case, and the mode decides which of them is met.
        page->native.fail("quillmark/print", "printPdf", "print-failed", "no printer");
        page->native.fail("quillmark/app_dir", "saveToDownloads", "save-failed", "disk full");
        if (c.solved) solve();
        await(runLandReportAction(state(), c.mode));
        EXPECT_EQ(message(), "রিপোর্ট তৈরি করা যায়নি।") << c.name;
        // The busy flag has to come down on the failing paths as well, or the screen would stay
        // marked as calculating.
        EXPECT_FALSE(state().calculating()) << c.name;
    }
}

TEST_F(ResultActionsTest, TheFigurePictureIsSavedAsPngAtTwiceTheCanvas) {
    solve();
    page->native.reply("quillmark/app_dir", "saveToDownloads",
                       EncodableValue(EncodableMap{{"path", "/d/Quillmark/p.png"}}));
    // Taken before the save, so the expected size comes from the canvas as it was when the picture
    // was asked for.
    const QSizeF canvas = state().canvasSize();
    await(saveLandFigurePicture(state()));
    ASSERT_EQ(page->native.count("saveToDownloads"), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^LandMeasure-\\d{13}\\.png$"))
                    .match(QString::fromStdString(textArgument("saveToDownloads", "filename")))
                    .hasMatch());
    EXPECT_EQ(textArgument("saveToDownloads", "mime"), "image/png");
    // Decoding proves that the bytes really are a PNG. Undecodable bytes would give a null image
    // of size 0 x 0 and fail the comparison.
    const QImage picture = QImage::fromData(bytesArgument("saveToDownloads"), "PNG");
    // Doubling comes before rounding: a width of 400.3 gives 800.6 and so 801 pixels, whereas
    // rounding first would give 800.
    EXPECT_EQ(picture.size(), QSize(qRound(canvas.width() * 2), qRound(canvas.height() * 2)));
    EXPECT_FALSE(state().calculating());

    // Scripted over the earlier success on the same page, so the second save meets the error.
    page->native.fail("quillmark/app_dir", "saveToDownloads", "save-failed", "disk full");
    await(saveLandFigurePicture(state()));
    EXPECT_EQ(message(), "ছবি সেভ করা যায়নি।");
}

TEST_F(ResultActionsTest, ATracingPictureIsShownButNotSaved) {
    const QByteArray png = pngOf(QSize(30, 20));
    // The picture is captured by value because the page keeps the handler until TearDown, after
    // the locals of this test are gone.
    page->native.on("quillmark/file_chooser", "readFile",
                    [png](const EncodableValue& args, embedding::MethodResult& result) {
                        const auto* uri = embedding::findStringKey(args, "uri");
                        const bool good = uri && uri->as<std::string>() == "file:///p/plot.png";
                        // A missing address or one other than the plot's gets bytes that no image
                        // reader accepts, so the third case fails at decoding and not at reading.
                        const QByteArray data = good ? png : QByteArray("not a picture");
                        result.success(EncodableValue(EncodableMap{
                            {"bytes", Bytes(data.begin(), data.end())}, {"name", "x"}}));
                    });
    // Taken before the first case and compared after the last one, so none of the three runs may
    // touch the document's history.
    const int revision = state().revision();
    const std::size_t undo = state().undoStack().size();
    struct Case {
        const char* name;
        EncodableList picked;
        bool hasImage;
        const char* message;
    };
    // The order matters: the third case expects the picture loaded by the second to be still
    // there.
    const Case cases[] = {
        {"cancelled", {}, false, ""},
        {"a picture", {EncodableValue(std::string("file:///p/plot.png"))}, true, ""},
        // A file that is not a picture keeps the picture shown before.
        {"not a picture",
         {EncodableValue(std::string("file:///p/notes.txt"))},
         true,
         "ছবিটি খোলা যায়নি।"},
    };
    for (const Case& c : cases) {
        page->native.reply("quillmark/file_chooser", "pickFiles", EncodableValue(c.picked));
        state().statusTimerFired();  // no message left from before
        await(openTracingPicture(state()));
        EXPECT_EQ(state().tracingImage().has_value(), c.hasImage) << c.name;
        if (c.hasImage) {
            // In the third case this is the size of the earlier picture, so it also shows that the
            // failed load did not replace it.
            EXPECT_EQ(state().tracingImage()->size(), QSize(30, 20)) << c.name;
        }
        EXPECT_EQ(message(), c.message) << c.name;
    }
    EXPECT_EQ(state().revision(), revision);
    EXPECT_EQ(state().undoStack().size(), undo);
    // Reads the arguments of the latest pick; the filter is a list with the single entry for
    // images.
    const EncodableValue* types = argument("pickFiles", "mimeTypes");
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(*types, EncodableValue(EncodableList{EncodableValue(std::string("image/*"))}));
}

TEST_F(ResultActionsTest, ViewTogglesFlipTheirFlagsWithoutAnUndoStep) {
    solve();
    // A part is selected first so that the toggle has something to clear.
    state().setSelectedPart(LandSelectedPart{"triangle", 1});
    const std::size_t undo = state().undoStack().size();
    const bool exact = state().document().exactView;
    int revision = state().revision();

    toggleExactView(state());
    EXPECT_EQ(state().document().exactView, !exact);
    EXPECT_FALSE(state().selectedPart());
    // The revision has to grow, but by how much is left open.
    EXPECT_GT(state().revision(), revision);
    revision = state().revision();
    toggleExactView(state());
    EXPECT_EQ(state().document().exactView, exact);
    // Read after the second toggle, when the view is back to the one the document started with.
    EXPECT_EQ(message(), "ত্রিভুজ বা শেপে ক্লিক করে হিসাব দেখুন");

    const bool colours = state().document().showColors;
    toggleColours(state());
    EXPECT_EQ(state().document().showColors, !colours);
    EXPECT_GT(state().revision(), revision);
    // One comparison covers all three toggles made since the count was taken.
    EXPECT_EQ(state().undoStack().size(), undo);
}

TEST_F(ResultActionsTest, ProportionalDivisionOpensOnlyForASolvedShape) {
    // The refusal must complete the future as well as set the message.
    await(openProportionalDivision(state()));
    EXPECT_EQ(message(), "আগে জমির পরিমাপ সম্পূর্ণ করুন!");
    EXPECT_EQ(page->find(QStringLiteral("lmprop-screen")), nullptr);

    solve();
    // The future is kept, as it completes when the division screen is closed at the end of the
    // test.
    auto closed = openProportionalDivision(state());
    ASSERT_TRUE(pumpUntil([&] { return page->find(QStringLiteral("lmprop-screen")) != nullptr; }));
    auto* dialog = page->window->window->findChild<LandDivisionScreen*>();
    ASSERT_NE(dialog, nullptr);
    LandDivisionState* division = dialog->pageState();
    ASSERT_NE(division, nullptr);
    const LandMeasureDocument& document = state().document();
    ASSERT_TRUE(division->totalShatak());
    // The area is divided by 435.6 and rounded to three decimals; an area of 5000 would give
    // 11.47842 and so 11.478.
    EXPECT_DOUBLE_EQ(*division->totalShatak(), roundToDecimals(3, document.result->area / 435.6));
    ASSERT_EQ(division->points().size(), document.exactPoints.size());
    for (std::size_t i = 0; i < division->points().size(); ++i) {
        // Compared for exact equality, so the corners must arrive unchanged and in the same order.
        // The size assertion above keeps the index in range for both lists.
        EXPECT_EQ(division->points()[i], *document.exactPoints[i]);
    }
    tap(page->find(QStringLiteral("lmprop-close")));
    // Closing the screen has to release whoever waits for the division.
    await(closed);
}

TEST_F(ResultActionsTest, TheDividerThatAskedGetsThePlotBackAsTheRouteAnswer) {
    // The tool on a route of its own, opened by the divider.
    LandMeasureStart start;
    start.openedByFreeform = true;
    // A screen separate from the fixture's page, with a navigator whose routes can be counted on
    // their own.
    LandScreenPage caller(false, {}, start);
    // Unsolved: nothing happens and the route stays.
    const int routes = caller.window->navigator->routeCount();
    // Even when there is nothing to send, the future completes, so the button's caller is not left
    // waiting.
    auto nothing = sendToFreeform(*caller.state);
    ASSERT_TRUE(pumpUntil([&] { return nothing.isCompleted(); }));
    EXPECT_EQ(caller.window->navigator->routeCount(), routes);

    caller.state->document() = lmout_test::solvedRectangle(false);
    caller.state->document().fromFreeform = true;
    // The same builder supplies the expected plot, so the test checks the way back to the divider
    // and not the plot's content.
    const auto expected = buildLandToFreeformHandoff(caller.state->document());
    ASSERT_TRUE(expected);
    // Fetched before sending, because a route that has been popped is no longer the current one.
    framework::Route* route = caller.window->navigator->currentRoute();
    ASSERT_NE(route, nullptr);
    // Two layers: the optional tells whether the route has answered, the any inside holds what it
    // answered.
    std::optional<std::any> answer;
    route->popped().onComplete([&answer](const framework::Future<std::any>& done) {
        // An error leaves the answer empty, so the wait below runs out and fails the test.
        if (!done.hasError()) answer = done.value();
    });
    sendToFreeform(*caller.state);
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
    // answer type is reported by the assertion.
    const auto* plot = std::any_cast<PlotHandoff>(&*answer);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(*plot, *expected);
}

TEST(FreeformAnswerStart, TheDividersResultOpensSolvedOrTheToolSaysWhyNot) {
    const nlohmann::ordered_json good = [] {
        // A plot built for the divider is given the kind of the divider's own result, which makes
        // it a valid answer without writing its whole content by hand.
        auto plot = *buildLandToFreeformHandoff(lmout_test::solvedRectangle(false));
        plot["kind"] = "qm_freeform_to_land_measurement_result";
        return plot;
    }();
    auto bad = good;
    // Only the corners are emptied; the kind stays valid, so the refusal comes from the content.
    bad["points"] = nlohmann::ordered_json::array();
    struct Case {
        const char* name;
        nlohmann::ordered_json answer;
        bool returnToCaller;
        bool imported;
    };
    // The divider always waits for the plot when it sends its result.
    const Case cases[] = {{"good answer", good, true, true}, {"unusable answer", bad, true, false}};
    for (const Case& c : cases) {
        LandMeasurementArguments arguments;
        arguments.answer = c.answer;
        arguments.returnToCaller = c.returnToCaller;
        // The arguments travel inside a std::any, as they do when a route is opened.
        const LandMeasureStart start = landMeasureStartFromHandoff(std::any(arguments));
        EXPECT_EQ(start.openedByFreeform, c.returnToCaller) << c.name;
        LandScreenPage opened(false, {}, start);
        const LandMeasureDocument& d = opened.state->document();
        // The mark depends on whether the divider waits and not on whether its answer could be
        // used.
        EXPECT_EQ(d.fromFreeform, c.returnToCaller) << c.name;
        if (c.imported) {
            EXPECT_EQ(d.points.size(), 4u) << c.name;
            ASSERT_TRUE(d.result) << c.name;
            EXPECT_NEAR(d.result->area, 5000, 1e-6) << c.name;
            EXPECT_FALSE(opened.state->issue()) << c.name;
        } else {
            // An unusable answer still opens the tool, but with an empty drawing and a message
            // that says why.
            EXPECT_TRUE(d.points.empty()) << c.name;
            EXPECT_EQ(opened.state->statusMessage().value_or(""),
                      "Freeform-এর ফলাফল তথ্য পাওয়া যায়নি।")
                << c.name;
        }
    }
    // Anything else starts the tool plainly.
    const LandMeasureStart plain = landMeasureStartFromHandoff(std::any(42));
    // An int is not the expected argument type; it must be ignored without throwing.
    EXPECT_FALSE(plain.openedByFreeform);
    EXPECT_FALSE(plain.importFreeformAnswer);
}

// The page has no result here, so the action has to end with a message and a completed future.
TEST_F(ResultActionsTest, PrintDeskAsksForACalculationFirst) {
    await(sendLandReportToPrintDesk(state()));
    EXPECT_EQ(message(), "আগে হিসাব করুন।");
}
