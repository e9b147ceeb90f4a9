// The bottom bar's "Primer" of the Map Scrubber: enabled only with an idle job, the scale sheet
// with its choices and summary, the cleaned page handed over as a measuring document (both map
// layers, the scale as feet per pixel, the transfer block), a dismissed sheet, and a failed
// render shown in the error card.
#include <QImage>
#include <nlohmann/json.hpp>

#include "scrubber_screen_fixture.h"
#include "shell/panels/pressable_card.h"
#include "tools/map_scrubber/scr_measure_handoff.h"
#include "tools/map_scrubber/scr_tool_sheet.h"

using namespace quillmark;
using namespace quillmark::mapscrubber;
using namespace quillmark::mapscrubber::testing_support;
using Json = nlohmann::ordered_json;

namespace {

// A null pointer or a widget of another type counts as not tappable, because the cast then yields
// null.
bool primerTappable(QWidget* w) {
    auto* card = dynamic_cast<PressableCard*>(w);
    return card && card->tappable();
}

// Returns a null image when the prefix is not at the very start or the data does not decode, so a
// check of the size fails instead of the helper.
QImage pngOfDataUrl(const Json& url) {
    const std::string text = url.get<std::string>();
    const std::string prefix = "data:image/png;base64,";
    QImage image;
    if (text.rfind(prefix, 0) == 0) {
        image.loadFromData(
            QByteArray::fromBase64(QByteArray::fromStdString(text.substr(prefix.size()))), "PNG");
    }
    return image;
}

}  // namespace

// Runs the real screen with two parts replaced: tiles are rendered from a constant grey, and
// opening Primer only stores the document in handed. The tests can so follow a page from the
// picked file to the JSON without a map engine or a second tool.
class ScrubberPrimerTest : public ScrubberScreenFixture {
  protected:
    // The screen with tiles of a light grey page and Primer Measure standing in.
    ScrScreen& openWithPrimer() {
        // The image is 120 by 80 pixels at 100 DPI. The PDF has two pages and no resolution of its
        // own, which the second test relies on.
        engine->imageShape = {120, 80, 1, 100.0};
        engine->pdfShape = {216, 144, 2, std::nullopt};
        ScrScreenOptions o = options();
        o.tileRenderers = [this](const mapfolders::MapSourcePtr&) -> ScrTileRenderer {
            return [this](const SourceRegion& region) {
                // The flag is read when a tile is rendered, so a test can load a file normally and
                // let only a later render fail.
                if (renderFails) {
                    return framework::Future<std::vector<std::uint8_t>>::failed(
                        std::make_exception_ptr(std::runtime_error("OutOfMemoryError")));
                }
                std::vector<std::uint8_t> rgba(
                    static_cast<std::size_t>(region.width) * region.height * 4, 230);
                // Starts at the first alpha byte and steps by whole pixels, making the grey
                // opaque.
                for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
                return framework::readyFuture(std::move(rgba));
            };
        };
        // The completed future lets the sending step finish at once, so the screen can stop being
        // busy.
        o.openPrimer = [this](QWidget*, Json document) {
            handed.push_back(std::move(document));
            return framework::readyFuture();
        };
        screen = place(new MapScrubberScreen(o), QRect(0, 0, width, height));
        pumpTurns();
        // The state is fetched after the first turns and kept for the helpers; chooseImages uses
        // it and so must not run before this method.
        state = screen->scrubberState();
        pumpTurns(8);
        return *state;
    }
    QWidget* sheetControl(const QString& key) { return waitFor(key); }

    // Waits for the switch to complete so that the pick that follows already goes to image input.
    // A failed assertion here leaves only this helper, not the calling test.
    void chooseImages() {
        auto kind = state->changeInputKind(ScrInput::image);
        ASSERT_TRUE(pumpUntil([&] { return kind.isCompleted(); }));
        pumpTurns();
    }

    std::vector<Json> handed;
    bool renderFails = false;
};

TEST_F(ScrubberPrimerTest, TheSheetChoosesTheScaleAndTheCleanedPageIsHandedOver) {
    ScrScreen& s = openWithPrimer();
    // Without a job the button must not react; the same key is checked again once a file is
    // loaded, which shows that the widget itself was there.
    EXPECT_FALSE(primerTappable(find(QStringLiteral("scr-bar-primer"))));
    chooseImages();
    pick("Mouza: sheet 3.png");
    ASSERT_TRUE(s.job());
    ASSERT_TRUE(primerTappable(find(QStringLiteral("scr-bar-primer"))));
    // The plan keeps the image's own width and resolution, and these are the numbers the sheet's
    // summary and the document must repeat.
    const ScrOutputPlan plan = *s.plan();
    EXPECT_EQ(plan.width, 120);
    EXPECT_EQ(plan.dpi, 100);

    tapKey(QStringLiteral("scr-bar-primer"));
    ASSERT_NE(sheetControl(QStringLiteral("scr-primer-sheet")), nullptr);
    auto* sixteen = dynamic_cast<OptionChip*>(find(QStringLiteral("scr-primer-scale-16")));
    auto* sixtyFour = dynamic_cast<OptionChip*>(find(QStringLiteral("scr-primer-scale-64")));
    ASSERT_NE(sixteen, nullptr);
    ASSERT_NE(sixtyFour, nullptr);
    EXPECT_TRUE(sixteen->selected());
    EXPECT_EQ(sixteen->label(), u("১৬ ইঞ্চি = ১ মাইল"));
    // A mile has 5,280 feet, so at 16 inches to the mile and 100 DPI a pixel covers 5280 / (16 ×
    // 100) = 3.3 feet. At 64 inches it is a quarter of that, 0.825.
    EXPECT_EQ(text(QStringLiteral("scr-primer-summary")),
              u("১২০ × ৮০ px · ১০০ DPI · ১ পিক্সেল = ৩.৩০০০ ফুট"));
    // The sheet is as tall as its content: the chips' second line stands whole above the
    // summary, even in a window of 700 pixels.
    {
        QWidget* last = find(QStringLiteral("scr-primer-scale-4"));
        QWidget* summary = find(QStringLiteral("scr-primer-summary"));
        ASSERT_NE(last, nullptr);
        ASSERT_NE(summary, nullptr);
        // Both rectangles are mapped into the same window, since positions relative to different
        // parents could not be compared.
        QWidget* top = last->window();
        const QRect chip(last->mapTo(top, QPoint(0, 0)), last->size());
        const QRect line(summary->mapTo(top, QPoint(0, 0)), summary->size());
        // Makes sure the chips really wrap; on a single line the next check would say nothing
        // about the second one.
        EXPECT_GT(chip.top(), sixteen->mapTo(top, QPoint(0, 0)).y()) << "a second line";
        EXPECT_LE(chip.bottom(), line.top()) << chip.bottom() << " over " << line.top();
    }
    tap(sixtyFour);
    EXPECT_TRUE(sixtyFour->selected());
    EXPECT_FALSE(sixteen->selected());
    EXPECT_EQ(text(QStringLiteral("scr-primer-summary")),
              u("১২০ × ৮০ px · ১০০ DPI · ১ পিক্সেল = ০.৮২৫০ ফুট"));
    tapInSheet(QStringLiteral("scr-primer-send"));
    ASSERT_TRUE(pumpUntil([&] { return !handed.empty(); }));
    pumpTurns();
    EXPECT_FALSE(s.busy());
    EXPECT_TRUE(s.errorText().empty());

    const Json& doc = handed[0];
    // The project name loses its extension and has the colon replaced by a hyphen, and the cleaned
    // layer's file name is built from it. The uploaded name stays as picked.
    EXPECT_EQ(doc["projectName"], "Mouza- sheet 3");
    EXPECT_EQ(doc["uploadedFileName"], "Mouza: sheet 3.png");
    EXPECT_DOUBLE_EQ(doc["feetPerPixel"].get<double>(), 5280.0 / (64 * 100));
    ASSERT_EQ(doc["mapLayersData"].size(), 2u);
    const Json& cleaned = doc["mapLayersData"][0];
    const Json& original = doc["mapLayersData"][1];
    // The original travels along as a hidden layer beneath the same coordinates, so only the
    // cleaned page shows at first.
    EXPECT_EQ(cleaned["visible"], true);
    EXPECT_EQ(original["visible"], false);
    EXPECT_EQ(cleaned["nativeSourceFilename"], "Mouza- sheet 3-clean_100dpi.png");
    const QImage png = pngOfDataUrl(cleaned["imageDataUrl"]);
    EXPECT_EQ(png.size(), QSize(120, 80));
    // The original is the picked file itself, stretched over the cleaned raster.
    EXPECT_EQ(original["imageDataUrl"], "data:image/png;base64,AQIDBAU=");
    EXPECT_EQ(original["drawWidth"], cleaned["drawWidth"]);
    EXPECT_DOUBLE_EQ(original["nativeSourceDpi"].get<double>(), 100);
    EXPECT_EQ(doc["mapScrubberTransfer"]["inchPerMile"], 64.0);
    EXPECT_EQ(doc["mapScrubberTransfer"]["pixels"], (Json{120, 80}));
    // This counts the bytes of the picked file, not those of the cleaned PNG.
    EXPECT_EQ(doc["mapScrubberTransfer"]["source"]["bytes"], 5);
}

TEST_F(ScrubberPrimerTest, APdfPageGoesWithItsPageAndTheDocumentItself) {
    ScrScreen& s = openWithPrimer();
    pick("mouza.pdf", 9);
    ASSERT_TRUE(s.job());
    // Turning the page is asynchronous; opening the sheet sooner could still hand over page 1.
    auto turned = s.goToScrubPage(2);
    ASSERT_TRUE(pumpUntil([&] { return turned.isCompleted(); }));
    pumpTurns();
    tapKey(QStringLiteral("scr-bar-primer"));
    // A new sheet starts at 16 inches to the mile, so 5280 / (16 × 300) = 1.1 feet per pixel.
    EXPECT_EQ(text(QStringLiteral("scr-primer-summary")),
              u("৩০০ × ২০০ px · ৩০০ DPI · ১ পিক্সেল = ১.১০০০ ফুট"));
    tapInSheet(QStringLiteral("scr-primer-send"));
    ASSERT_TRUE(pumpUntil([&] { return !handed.empty(); }));
    const Json& original = handed[0]["mapLayersData"][1];
    // The cleaned layer is a raster with a single page, hence 1, while the original is the entire
    // PDF and needs the page number to show the right sheet.
    EXPECT_EQ(handed[0]["mapLayersData"][0]["nativePage"], 1);
    EXPECT_EQ(original["nativePage"], 2);
    EXPECT_EQ(original["nativeSourceDataUrl"], "data:application/pdf;base64,CQIDBAU=");
    // The PDF has no resolution, which is written as an explicit null; nativeScaleDpi in contrast
    // is left out altogether.
    EXPECT_TRUE(original["nativeSourceDpi"].is_null());
    EXPECT_FALSE(original.contains("nativeScaleDpi"));
    EXPECT_EQ(handed[0]["mapScrubberTransfer"]["source"]["page"], 2);
}

TEST_F(ScrubberPrimerTest, ADismissedSheetChangesNothingAndAFailedRenderIsShown) {
    ScrScreen& s = openWithPrimer();
    chooseImages();
    pick("mouza.png");
    const ScrRecipe before = s.recipe();
    tapKey(QStringLiteral("scr-bar-primer"));
    QWidget* send = sheetControl(QStringLiteral("scr-primer-send"));
    ASSERT_NE(send, nullptr);
    // Counted while the sheet is open, so a lower number afterwards means that Escape closed it.
    const int routes = nav->routeCount();
    QTest::keyClick(send, Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() < routes; }));
    // Extra turns let a handover started by mistake arrive before handed is checked.
    pumpTurns();
    EXPECT_TRUE(handed.empty());
    EXPECT_FALSE(s.busy());
    EXPECT_TRUE(s.errorText().empty());
    EXPECT_TRUE(s.recipe().equals(before));

    // Set only now, with the file already loaded, so that the render for the handover is what
    // fails. The same screen is used again, which also shows that a dismissed sheet can be
    // reopened.
    renderFails = true;
    tapKey(QStringLiteral("scr-bar-primer"));
    tapInSheet(QStringLiteral("scr-primer-send"));
    ASSERT_TRUE(pumpUntil([&] { return !s.errorText().empty(); }));
    EXPECT_FALSE(s.busy());
    // A failed render must hand over nothing, not a document with a missing layer, and must leave
    // the screen free for another try.
    EXPECT_TRUE(handed.empty());
    // The expected text is made from an equal exception, so the check follows the wording of
    // mapScrubberErrorText instead of repeating it.
    EXPECT_EQ(s.errorText(), mapfolders::mapScrubberErrorText(
                                 std::make_exception_ptr(std::runtime_error("OutOfMemoryError"))));
}
