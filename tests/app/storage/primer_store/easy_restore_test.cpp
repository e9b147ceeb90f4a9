// The easy workspace's start: its autosave folder read back (expired folders deleted, vanished
// map files dropped), its settings file, and the maps other tools hand it.
#include "storage/primer_store/easy_restore.h"

#include <gtest/gtest.h>

#include "primer_test_support.h"
#include "shell/common/json_text.h"
#include "storage/map_folders/map_tool_autosave.h"

namespace {

using namespace quillmark;
using namespace quillmark::testing;
using Json = nlohmann::ordered_json;
using Bytes = std::vector<std::uint8_t>;

// A map without a picture: its bytes are null and its pixels empty, so tests can look only at its
// name, page, sizes and whether it was closed.
class FakeSource : public mapfolders::MapSource {
  public:
    FakeSource(std::string name, int page) : name_(std::move(name)), page_(page) {}
    std::string fileName() const override { return name_; }
    mapfolders::SourceBytes bytes() const override { return nullptr; }
    bool isPdf() const override { return false; }
    bool isTiff() const override { return false; }
    int page() const override { return page_; }
    // The preview is a quarter of the source size in each direction, so a layer that took its size
    // from the preview by mistake would show 640 and not 2560.
    int previewWidth() const override { return 640; }
    int previewHeight() const override { return 480; }
    std::vector<std::uint8_t> rgba(int, int) const override { return {}; }
    void close() override { closed = true; }
    // A map larger than its 640 x 480 preview.
    double sourceWidth() const override { return 2560; }
    double sourceHeight() const override { return 1920; }
    // Public so that a test can check that a map was let go. Closing sets nothing else.
    bool closed = false;

  private:
    std::string name_;
    int page_;
};

class EasyRestore : public PrimerFixture {
  protected:
    // Opens every map as a fake source, or fails for the name `failOn`.
    primer_store::EasyMapOpener opener() {
        // The lambda reads `failOn` through `this` at each call, so a test may change it between
        // transfers, but the fixture must outlive the opener.
        return [this](const std::string& name, const Bytes&, int page) {
            // Recorded before the failure check, so `opened` lists the maps that were tried, while
            // `sources` lists only those that opened.
            opened.push_back(name);
            if (name == failOn) {
                // The failure arrives through the future, as from a decoder that runs later, and
                // not as an exception out of the call.
                return framework::Future<mapfolders::MapSourcePtr>::failed(
                    std::make_exception_ptr(std::runtime_error("cannot open")));
            }
            auto source = std::make_shared<FakeSource>(name, page);
            // Keeping a share here lets the test look at `closed` after the code under test has
            // dropped its own.
            sources.push_back(source);
            return framework::readyFuture(mapfolders::MapSourcePtr(source));
        };
    }
    std::vector<std::string> opened;
    std::vector<std::shared_ptr<FakeSource>> sources;
    std::string failOn;
};

TEST_F(EasyRestore, FolderIsReadWithItsExistingMapsOnly) {
    const std::string folder = mapfolders::easyAutosaveFolder(appFolder, "-tab2");
    EXPECT_EQ(folder, appFolder + "/measure_easy/autosave-tab2");
    // Of the five entries, two survive: map1.jpg is never written, "../../outside.png" leads out
    // of the folder and 7 is not an object.
    writeWhole(folder + "/project.json",
               R"({"version":"qme-v2","expiresAt":9e15,"maps":[)"
               R"({"file":"sources/map0.png","filename":"মৌজা.png","page":2},)"
               R"({"file":"sources/map1.jpg"},{"file":"sources/map2.jpg"},)"
               R"({"file":"../../outside.png"},7],"geoOverlayFile":"sources/geo-overlay.kmz"})");
    writeWhole(folder + "/sources/map0.png", "png0");
    writeWhole(folder + "/sources/map2.jpg", "jpg2");
    writeWhole(folder + "/sources/geo-overlay.kmz", "kmz");
    writeWhole(appFolder + "/measure_easy/outside.png", "not ours");

    // The current time is passed in, so the result does not depend on the clock: 1.8e12 is well
    // before the record's 9e15.
    auto snapshot = primer_store::readEasyWorkspaceAutosaveNow(folder, 1'800'000'000'000);
    ASSERT_TRUE(snapshot.has_value());
    // Dropped entries also leave the project's own list, so its maps and snapshot->maps match
    // index by index. The expiry 9e15 is written back as a whole number.
    EXPECT_EQ(encodeJsonText(snapshot->project),
              R"({"version":"qme-v2","expiresAt":9000000000000000,"maps":[)"
              R"({"file":"sources/map0.png","filename":"মৌজা.png","page":2},)"
              R"({"file":"sources/map2.jpg"}],"geoOverlayFile":"sources/geo-overlay.kmz"})");
    ASSERT_EQ(snapshot->maps.size(), 2u);
    EXPECT_EQ(snapshot->maps[0].fileName, "মৌজা.png");
    EXPECT_EQ(snapshot->maps[0].page, 2);
    EXPECT_EQ(snapshot->maps[0].bytes, (Bytes{'p', 'n', 'g', '0'}));
    // This entry has only a "file", so its name is the last part of that path and its page is 0.
    EXPECT_EQ(snapshot->maps[1].fileName, "map2.jpg");
    EXPECT_EQ(snapshot->maps[1].page, 0);
    EXPECT_EQ(snapshot->geoOverlay, (Bytes{'k', 'm', 'z'}));
}

TEST_F(EasyRestore, ExpiredOrUnreadableFoldersOfferNothing) {
    const std::string folder = mapfolders::easyAutosaveFolder(appFolder, "-gmap-tab2");
    EXPECT_EQ(folder, appFolder + "/measure_easy/autosave-gmap-tab2");
    // The flag tells whether the folder is gone afterwards. Only the expired record (1000 against
    // a current time of 2000) costs the folder. A record that is an array or does not parse offers
    // nothing, but its files stay.
    const std::pair<const char*, bool> cases[] = {
        {R"({"expiresAt":1000,"maps":[]})", true},  // expired: the folder goes
        {"[1,2]", false},
        {"{not json", false},
    };
    for (const auto& [record, deleted] : cases) {
        writeWhole(folder + "/project.json", record);
        EXPECT_FALSE(primer_store::readEasyWorkspaceAutosaveNow(folder, 2000).has_value())
            << record;
        EXPECT_EQ(!std::filesystem::exists(folder), deleted) << record;
    }
    // A folder that does not exist is treated like one with nothing to offer, without an
    // exception.
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(primer_store::readEasyWorkspaceAutosaveNow(folder, 2000).has_value());

    // Through the app data folder of the tab.
    writeWhole(folder + "/project.json", R"({"maps":[]})");
    // Only the tab's suffix is given here, and the app data folder is looked up. The future's
    // value is itself an optional, hence the two steps to reach the folder.
    auto opened = settle(primer_store::openEasyAutosaveFolder("-gmap-tab2"));
    ASSERT_TRUE(opened.value().has_value());
    auto read = settle(primer_store::readEasyWorkspaceAutosave(*opened.value()));
    // A record without "expiresAt" does not expire, and an empty list of maps is still a project
    // to offer.
    ASSERT_TRUE(read.value().has_value());
    EXPECT_EQ(read.value()->project, Json::parse(R"({"maps":[]})"));
}

TEST_F(EasyRestore, SettingsFileFillsColoursFromThePrefs) {
    struct Case {
        const char* file;
        const char* view;
        std::size_t presets;
        bool configured;
    };
    // The first file has no view settings, so strokeColor becomes lineColor and labelColor becomes
    // textColor. The second has its own lineColor, which wins over the prefs, and no labelColor,
    // so no textColor is added. Of its three presets, 5 and the empty object are dropped.
    const Case cases[] = {
        {R"({"qm_mp_prefs":{"strokeColor":"#FF0000","labelColor":"#00FF00"}})",
         R"({"lineColor":"#FF0000","textColor":"#00FF00"})", 0, false},
        {R"({"qm_mp_settings":{"lineColor":"#111111","labelSize":12},)"
         R"("qm_mp_prefs":{"strokeColor":"#FF0000","userPresets":[{"name":"লাল","strokeColor":"#F00"},5,{}]},)"
         R"("qm_mp_draw_style_configured":"1"})",
         R"({"lineColor":"#111111","labelSize":12})", 1, true},
    };
    for (const Case& c : cases) {
        // This flag is shared by the whole process and not part of the settings object, so it is
        // reset to keep one row's result out of the next.
        primer_store::setEasyDrawStyleConfigured(false);
        writeWhole(primer_store::easySettingsFile(appFolder), c.file);
        primer_store::EasyMeasureSettings settings;
        settle(primer_store::loadEasyMeasureSettings(settings));
        EXPECT_TRUE(settings.loaded) << c.file;
        EXPECT_EQ(encodeJsonText(settings.viewSettings), c.view) << c.file;
        EXPECT_EQ(settings.userPresets.size(), c.presets) << c.file;
        EXPECT_EQ(primer_store::easyDrawStyleConfigured(), c.configured) << c.file;
    }
}

TEST_F(EasyRestore, SettingsAreWrittenInTheFileFormat) {
    // Saving takes this flag from the process-wide state, not from `settings`, and writes it as
    // the text "1".
    primer_store::setEasyDrawStyleConfigured(true);
    primer_store::EasyMeasureSettings settings;
    // lineColor and textColor are also written to the prefs as strokeColor and labelColor, the
    // reverse of what loading fills in. Other keys such as dpi stay in the view settings only.
    settings.viewSettings = Json{{"lineColor", "#123456"}, {"textColor", "#654321"}, {"dpi", 300}};
    settings.userPresets.push_back(Json{{"name", "নীল"}, {"strokeColor", "#00F"}});
    settle(primer_store::saveEasyMeasureSettings(settings));
    EXPECT_EQ(readWhole(primer_store::easySettingsFile(appFolder)),
              R"({"qm_mp_settings":{"lineColor":"#123456","textColor":"#654321","dpi":300},)"
              R"("qm_mp_prefs":{"strokeColor":"#123456","labelColor":"#654321",)"
              R"("userPresets":[{"name":"নীল","strokeColor":"#00F"}]},)"
              R"("qm_mp_draw_style_configured":"1"})");
    // And read back the same.
    primer_store::EasyMeasureSettings again;
    // Reading into a fresh object makes sure that the values compared come from the file.
    settle(primer_store::loadEasyMeasureSettings(again));
    EXPECT_EQ(again.viewSettings, settings.viewSettings);
    EXPECT_EQ(again.userPresets, settings.userPresets);
}

// The second of the three layers is hidden and is not opened, but it still counts in the
// numbering, so the names go from 1 to 3.
TEST_F(EasyRestore, TransferredLayersGetNamesScalesAndRotations) {
    const Json transfer = Json::parse(
        R"({"mapLayersData":[)"
        R"({"imageDataUrl":"data:image/png;base64,iVBORw0KGgo=","rotationDisplayDeg":270},)"
        R"({"visible":false,"imageDataUrl":"data:image/png;base64,iVBORw0KGgo="},)"
        R"({"imageDataUrl":"data:image/jpeg;base64,/9j/4AAQ","rotationDisplayDeg":180,"x":5,)"
        R"("drawWidth":100,"drawHeight":50,"rescaler":{"reference":true,"inchPerMile":16,"dpi":299.6}}]})");
    auto result = settle(primer_store::readTransferredMapLayers(transfer, opener()));
    ASSERT_TRUE(result.value().has_value());
    const primer_store::TransferredMaps& maps = *result.value();
    // Without a file name the transfer's position gives one, and the data URL's type gives the
    // extension: image/jpeg becomes "jpg".
    EXPECT_EQ(opened, (std::vector<std::string>{"map1.png", "map3.jpg"}));
    ASSERT_EQ(maps.layers.size(), 2u);
    EXPECT_EQ(maps.layers[0].name, "১ নং ম্যাপ");
    EXPECT_EQ(maps.layers[1].name, "৩ নং ম্যাপ");
    // 16 inches to the mile at 300 dots per inch is 4800 pixels for 5280 feet, which makes 1.1
    // feet per pixel.
    EXPECT_EQ(maps.layers[0].fpp, 1.1);
    // 270 becomes 270 - 360 = -90. A half turn becomes -180, because 180 itself lies outside the
    // range.
    EXPECT_EQ(maps.layers[0].rotationDeg, -90);
    EXPECT_EQ(maps.layers[1].rotationDeg, -180);
    // Without a drawn size a layer takes its map's own pixels.
    EXPECT_EQ(maps.layers[0].drawWidth, 2560);
    EXPECT_EQ(maps.layers[0].drawHeight, 1920);
    EXPECT_EQ(maps.layers[1].drawWidth, 100);
    EXPECT_EQ(maps.layers[1].x, 5);
    EXPECT_EQ(maps.document.at("inchPerMile"), 16);
    // The transfer's 299.6 is rounded to a whole number.
    EXPECT_EQ(maps.document.at("dpi"), 300);
    EXPECT_TRUE(maps.adaptLabelSize);
    // The count in the message is of the layers taken over, two, and not of the three sent.
    EXPECT_EQ(maps.message, "✓ রিস্কেলার থেকে ২টি ম্যাপ সঠিক স্কেলে এসেছে");
}

TEST_F(EasyRestore, TransferMessagesAndFailures) {
    // The spaces around the file name are there to be trimmed: the opened source must be called
    // "a.png".
    const std::string png =
        R"({"imageDataUrl":"data:image/png;base64,iVBORw0KGgo=","name":"শিট","nativeSourceFilename":" a.png "})";
    const std::string pngB =
        R"({"imageDataUrl":"data:image/png;base64,iVBORw0KGgo=","nativeSourceFilename":"b.png"})";
    // An empty `message` means that the transfer gives no result at all, not a result without a
    // message.
    struct Case {
        const char* label;
        std::string transfer;
        std::string failOn;
        std::optional<std::string> message;
    };
    // A KMZ transfer succeeds even without a map, since it can bring plots and lines alone. Any
    // other transfer needs at least one layer whose image can be read, and one map that fails to
    // open gives up the whole transfer.
    const Case cases[] = {
        {"splice", R"({"mapSpliceTransfer":true,"feetPerPixel":2,"mapLayersData":[)" + png + "]}",
         "", std::string("✓ ম্যাপ স্প্লাইস থেকে ১টি ম্যাপ সঠিক স্কেলে এসেছে")},
        {"kmz with map", R"({"kmzTransfer":{},"mapLayersData":[)" + png + "]}", "",
         std::string("✓ KMZ-এর ম্যাপ ও প্লট স্থানাঙ্কের স্কেলে এসেছে")},
        {"kmz without map", R"({"kmzTransfer":{}})", "", std::string("✓ KMZ-এর প্লট ও লাইন এসেছে")},
        {"nothing", R"({"mapLayersData":[{"imageDataUrl":"no"}]})", "", std::nullopt},
        {"second open fails", R"({"mapLayersData":[)" + png + "," + pngB + "]}", "b.png",
         std::nullopt},
    };
    for (const Case& c : cases) {
        failOn = c.failOn;
        // Cleared for each row, so that the count and the closing check below see only this
        // transfer's maps.
        sources.clear();
        auto result =
            settle(primer_store::readTransferredMapLayers(Json::parse(c.transfer), opener()));
        ASSERT_EQ(result.value().has_value(), c.message.has_value()) << c.label;
        if (c.failOn == "b.png") {
            EXPECT_EQ(sources.size(), 1u) << "the first map was opened";
        }
        if (c.message) {
            EXPECT_EQ(result.value()->message, *c.message) << c.label;
            // The KMZ row without a map has no layers, so only its message is checked.
            for (const auto& layer : result.value()->layers) {
                EXPECT_EQ(layer.name, "শিট");
                EXPECT_EQ(layer.source->fileName(), "a.png");
            }
        } else {
            // With no result to hand them on, the maps opened before the failure have no owner
            // left, so the reader must close them itself.
            for (const auto& source : sources) EXPECT_TRUE(source->closed) << c.label;
        }
    }
    // The splice's layer takes the transfer's scale.
    failOn.clear();
    // Only feetPerPixel is given, without the splice flag, so the number alone sets the layer's
    // scale.
    auto splice = settle(primer_store::readTransferredMapLayers(
        Json::parse(R"({"feetPerPixel":2,"mapLayersData":[)" + png + "]}"), opener()));
    EXPECT_EQ(splice.value()->layers.at(0).fpp, 2);
}

// The range is from -180 up to but not including 180, so each direction has one spelling: 180,
// -180 and 540 all give -180, and -270 gives 90.
TEST(EasyRotation, NormalisedIntoAHalfOpenRange) {
    const std::pair<double, double> cases[] = {{270, -90}, {180, -180}, {-180, -180},
                                               {0, 0},     {540, -180}, {-270, 90}};
    for (const auto& [in, out] : cases) EXPECT_EQ(primer_store::normalizedRotation(in), out) << in;
}

}  // namespace
