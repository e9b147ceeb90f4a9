// The project's list of maps: the kind of a loaded file, the rows of the map sheet, the other
// maps on the satellite view, and the workspace adding, switching and removing maps, with the
// 20-map limit and the way back when a load fails; the previews of TIFF and PDF maps.
#include "maps/georef/georef_map_list.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <memory>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "maps/archive/mouza_archive_actions.h"
#include "maps/georef/georef_screen.h"
#include "maps/georef/georef_tool_screen.h"
#include "maps/georef/map_image_pane.h"
#include "maps/sources/map_native_call.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::georef;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

// Encodes a plain white picture as a real PNG in memory, so code that decodes the bytes gets a
// valid image of exactly this size.
ImageBytes png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // A QImage made from a size alone has undefined pixels until it is filled.
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ImageBytes(bytes.begin(), bytes.end());
}

// Copies the characters without a closing zero, so "%PDF" gives exactly four bytes.
ImageBytes bytesOf(const std::string& text) {
    return ImageBytes(text.begin(), text.end());
}

}  // namespace

TEST(GeorefMapKind, ByNameOrSignature) {
    // Both arrays start with the TIFF byte order mark and the number 42 in that order: II with 2A
    // 00, MM with 00 2A. The fifth byte takes them past the length that is too short for a
    // signature.
    const ImageBytes tiffLittle{0x49, 0x49, 0x2A, 0x00, 0x08};
    const ImageBytes tiffBig{0x4D, 0x4D, 0x00, 0x2A, 0x00};
    struct Case {
        std::string name;
        ImageBytes bytes;
        GeorefMapKind kind;
    };
    // Name and bytes disagree on purpose. "scan.PDF" holding a PNG is still a PDF, so the
    // extension decides and its case is ignored; "map.jpg" holding TIFF bytes is a TIFF, so a
    // picture extension does not hide a signature; in "map.pdf.png" just the last extension
    // counts.
    const std::vector<Case> cases = {
        {"scan.PDF", png(2, 2), GeorefMapKind::pdf},
        {"scan", bytesOf("%PDF-1.7"), GeorefMapKind::pdf},
        // Four bytes are too short to count as a signature.
        {"scan", bytesOf("%PDF"), GeorefMapKind::image},
        {"map.jpg", tiffLittle, GeorefMapKind::tiff},
        {"map", tiffBig, GeorefMapKind::tiff},
        {"MAP.TIFF", png(2, 2), GeorefMapKind::tiff},
        {"map.tif", png(2, 2), GeorefMapKind::tiff},
        {"map.png", png(2, 2), GeorefMapKind::image},
        {"map.pdf.png", png(2, 2), GeorefMapKind::image},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(georefMapKindOf(c.name, c.bytes), c.kind) << c.name;
    }
}

// The second argument is the index of the current map. Status and current flag are independent:
// the status follows from whether the map has a kmz.
TEST(GeorefMapList, RowsShowReadyOrDraftAndTheCurrentMap) {
    std::vector<GeorefMapEntry> maps(2);
    maps[0].record["name"] = "উত্তর.png";
    maps[1].record["name"] = "দক্ষিণ.pdf";
    // Two arbitrary bytes are enough, because the row asks for the presence of a kmz and not for
    // its content.
    maps[1].kmz = std::vector<std::uint8_t>{1, 2};
    const auto rows = georefMapRows(maps, 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, QStringLiteral("উত্তর.png"));
    EXPECT_EQ(rows[0].status, QString::fromUtf8(kMapDraftText));
    EXPECT_FALSE(rows[0].current);
    EXPECT_EQ(rows[1].status, QString::fromUtf8(kMapReadyText));
    EXPECT_TRUE(rows[1].current);
}

TEST(GeorefMapList, OtherMapsWithOverviewAndBoundsBecomeOverlays) {
    std::vector<GeorefMapEntry> maps(4);
    // Every map starts with an overview, so that map 2 drops out for its missing bounds alone and
    // map 3 for its missing overview alone.
    for (auto& map : maps) map.overview = png(4, 4);
    // 0: the current map, skipped; 1: usable, half transparent, longitude past 180 wrapped and
    // latitude past 90 clamped; 2: no bounds; 3: bounds but no overview.
    maps[0].record["bounds"] = {24.0, 23.0, 90.5, 90.0};
    // The order is north, south, east, west. North 95 becomes 90, and east 181 becomes 181 - 360 =
    // -179, while south and west are in range and stay as they are.
    maps[1].record["bounds"] = {95.0, 23.5, 181.0, 90.25};
    maps[1].record["opacity"] = 0.25;
    maps[3].record["bounds"] = {24.0, 23.0, 90.5, 90.0};
    maps[3].overview.reset();
    const auto overlays = otherGeorefMapOverlays(maps, 0);
    ASSERT_EQ(overlays.size(), 1u);
    const auto& o = overlays[0];
    // The id carries the map's index in the project, not its place in the result: this is overlay
    // 0 but map 1.
    EXPECT_EQ(o.id, "other-1");
    EXPECT_DOUBLE_EQ(o.bounds.southWest.latitude, 23.5);
    EXPECT_DOUBLE_EQ(o.bounds.southWest.longitude, 90.25);
    EXPECT_DOUBLE_EQ(o.bounds.northEast.latitude, 90.0);
    EXPECT_DOUBLE_EQ(o.bounds.northEast.longitude, -179.0);
    // Transparency is one minus the recorded opacity, here 1 - 0.25.
    EXPECT_DOUBLE_EQ(o.transparency, 0.75);
    EXPECT_DOUBLE_EQ(o.bearing, 0.0);
    EXPECT_TRUE(o.visible);
    EXPECT_FALSE(o.image.isEmpty());
    // Seen from map 1, map 0 is the other one, fully opaque without an opacity.
    const auto fromOne = otherGeorefMapOverlays(maps, 1);
    // Maps 2 and 3 are still unusable, so map 0 is the only one left to show.
    ASSERT_EQ(fromOne.size(), 1u);
    EXPECT_EQ(fromOne[0].id, "other-0");
    EXPECT_DOUBLE_EQ(fromOne[0].transparency, 0.0);
}

namespace {

// A mounted tool screen whose dialogs, pickers and downloads are answered from the fields below.
// The hooks read the fields when they are called, so a test steers the next step by setting a
// field first. They capture `this`, so a fixture must stay where it was built.
struct ListFixture {
    std::unique_ptr<QWidget> window;
    GeorefToolScreen* screen = nullptr;
    // The file picker takes from the front; an empty queue answers like a picker closed without a
    // choice.
    std::deque<PickedMapFile> files;
    // What the map sheet answers: "add", a row index such as "0", or "delete-0" for removing that
    // row. It keeps its value until a test changes it, so repeated calls of showMapList() get the
    // same answer.
    std::optional<std::string> listAnswer;
    // Where an added map comes from: "device" leads to the `files` queue, "cloud" to pickCloudMap
    // and `download`.
    std::optional<std::string> sourceAnswer = std::string("device");
    bool removeAnswer = true;
    int leaveQuestions = 0;
    std::vector<std::pair<std::size_t, bool>> previews;  // (byte count, pdf)
    // Has no default. A test must set it before it answers "cloud", since calling an empty
    // std::function throws.
    std::function<framework::Future<ImageBytes>(const ArchivePick&)> download;

    ListFixture() {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(500, 600);
        screen = new GeorefToolScreen(window.get(), [this] {
            if (files.empty()) return framework::readyFuture(std::optional<PickedMapFile>());
            // Copied before pop_front(), which destroys the element that front() refers to.
            PickedMapFile next = files.front();
            files.pop_front();
            return framework::readyFuture(std::optional<PickedMapFile>(next));
        });
        screen->setGeometry(0, 0, 500, 600);
        window->show();
        // Comes before the first use of state(), which dereferences toolState() without a check.
        screen->mount();
        GeorefMapListHooks hooks;
        hooks.chooseFromMapList = [this](std::vector<GeorefMapRow>) {
            return framework::readyFuture(listAnswer);
        };
        hooks.chooseMapSource = [this] { return framework::readyFuture(sourceAnswer); };
        hooks.confirmRemoveMap = [this] { return framework::readyFuture(removeAnswer); };
        hooks.pickCloudMap = [] {
            return framework::readyFuture(
                std::optional<ArchivePick>(ArchivePick{"tok", "মৌজা.png", ""}));
        };
        hooks.downloadCloudMap = [this](const ArchivePick& pick) { return download(pick); };
        // Answers with a valid 30 × 20 PNG whatever the bytes are, so the TIFF and PDF maps of
        // these tests need no more than a believable start.
        hooks.sourcePreview = [this](const ImageBytes& bytes, bool pdf) {
            previews.emplace_back(bytes.size(), pdf);
            return framework::readyFuture(png(30, 20));
        };
        state().setMapListHooks(std::move(hooks));
        GeorefProjectSaveHooks saveHooks;
        // Always answers "leave", so a question that should not have been asked would not stop a
        // test; `leaveQuestions` is what reveals it.
        saveHooks.askLeave = [this] {
            ++leaveQuestions;
            return framework::readyFuture(std::optional<std::string>("leave"));
        };
        state().setProjectSaveHooks(std::move(saveHooks));
        pumpTurns();
    }
    GeorefToolScreenState& state() { return *screen->toolState(); }

    // Queues the file before starting, because the picker reads the queue as soon as it is asked.
    // Returns false if the image step is not reached in time.
    bool loadFirst(PickedMapFile file) {
        files.push_back(std::move(file));
        state().startNewProject();
        // A new map opens on its image step.
        return pumpUntil([&] { return state().phase() == georef::Phase::local; });
    }
    // Answers the map sheet with "add" and loads `file` from the computer.
    void addFromDevice(PickedMapFile file) {
        files.push_back(std::move(file));
        listAnswer = "add";
        state().showMapList();
        // The picture decodes in a background worker: wait until the adding has ended.
        pumpUntil([&] {
            // The empty queue shows that the picker has been reached. Without that condition the
            // wait could end at once, since before the adding starts the phase is not loading and
            // adding() is still false.
            return files.empty() && state().phase() != georef::Phase::loading && !state().adding();
        });
        pumpTurns();
    }
    // Counts zero when no project is open, as on the landing page.
    std::size_t mapCount() const {
        return screen->toolState()->project() ? screen->toolState()->project()->maps.size() : 0;
    }
};

}  // namespace

TEST(GeorefWorkspaceMaps, AddingSwitchingAndRemovingMaps) {
    ListFixture f;
    ASSERT_TRUE(f.loadFirst({png(40, 30), QStringLiteral("first.png")}));
    // A copy, to be compared after the project has changed.
    const std::string key = f.state().project()->key;
    // The generation goes up by one each time a map is opened: 1 for the first load, 2 after the
    // adding, 3 after the switch back.
    EXPECT_EQ(f.state().mapGeneration(), 1);
    // Kept for comparing addresses only; it is not dereferenced once another map has opened.
    MapImagePane* firstScreen = f.state().imageStepPane();
    ASSERT_NE(firstScreen, nullptr);

    f.addFromDevice({png(50, 40), QStringLiteral("second.png")});
    ASSERT_EQ(f.mapCount(), 2u);
    EXPECT_EQ(f.state().project()->key, key);  // the same project, one map more
    EXPECT_EQ(f.state().currentMapIndex(), 1u);
    EXPECT_FALSE(f.state().adding());
    EXPECT_EQ(f.state().mapName(), QStringLiteral("second.png"));
    EXPECT_NE(f.state().imageStepPane(), firstScreen);
    EXPECT_NE(f.state().imageStepPane(), nullptr);
    EXPECT_EQ(f.state().mapGeneration(), 2);

    // Choosing a row opens that map with a fresh screen.
    f.listAnswer = "0";
    // The sheet answers with the row index as text, so "0" goes from second.png back to first.png.
    f.state().showMapList();
    ASSERT_TRUE(pumpUntil([&] { return f.state().currentMapIndex() == 0u; }));
    EXPECT_EQ(f.state().mapName(), QStringLiteral("first.png"));
    EXPECT_EQ(f.state().mapGeneration(), 3);

    // Removal waits for "বাদ দিন"; then map 0 of what is left opens.
    f.removeAnswer = false;
    f.listAnswer = "delete-0";
    f.state().showMapList();
    // A refused removal changes nothing that could be waited for, so a few turns are run and the
    // count is checked afterwards.
    pumpTurns();
    EXPECT_EQ(f.mapCount(), 2u);
    f.removeAnswer = true;
    // The answer is still "delete-0"; just the confirmation differs from the attempt before.
    f.state().showMapList();
    ASSERT_TRUE(pumpUntil([&] { return f.mapCount() == 1u; }));
    // With map 0 gone, second.png has moved from index 1 to index 0.
    EXPECT_EQ(f.state().mapName(), QStringLiteral("second.png"));
    EXPECT_EQ(f.state().phase(), georef::Phase::local);

    // Removing the only map ends on the landing page without asking to save.
    f.state().showMapList();
    // "delete-0" now means second.png, the last map, and the confirmation still says yes.
    ASSERT_TRUE(pumpUntil([&] { return f.state().phase() == georef::Phase::landing; }));
    EXPECT_EQ(f.leaveQuestions, 0);
    EXPECT_EQ(f.mapCount(), 0u);
}

TEST(GeorefWorkspaceMaps, TwentyMapsAtMost) {
    ListFixture f;
    ASSERT_TRUE(f.loadFirst({png(8, 8), QStringLiteral("0.png")}));
    // Adds 1.png to 19.png, which together with 0.png makes twenty.
    for (int i = 1; i < 20; ++i) {
        f.addFromDevice({png(8, 8), QString::number(i) + QStringLiteral(".png")});
    }
    // addFromDevice() does not report a wait that ran out, so the count is made certain before the
    // limit is tried.
    ASSERT_EQ(f.mapCount(), 20u);
    // Queued by hand instead of through addFromDevice(), whose wait needs the queue to become
    // empty. Here the file has to stay in it.
    f.files.push_back({png(8, 8), QStringLiteral("21.png")});
    f.listAnswer = "add";
    f.state().showMapList();
    pumpTurns();
    EXPECT_EQ(f.mapCount(), 20u);
    // The limit is applied before the file picker opens, so the user does not choose a file in
    // vain.
    EXPECT_EQ(f.files.size(), 1u);  // nothing was picked
    ASSERT_FALSE(f.state().messages().empty());
    EXPECT_EQ(f.state().messages().back(), QString::fromUtf8(kTooManyMapsMessage));
}

TEST(GeorefWorkspaceMaps, PdfAndTiffGoThroughTheirPreview) {
    ListFixture f;
    // TIFF bytes under a .jpg name: the signature alone sends this map through the preview.
    const ImageBytes tiff{0x49, 0x49, 0x2A, 0x00, 0x08, 0x00};
    ASSERT_TRUE(f.loadFirst({tiff, QStringLiteral("map.jpg")}));
    ASSERT_EQ(f.previews.size(), 1u);
    EXPECT_FALSE(f.previews[0].second);
    // A reference into the project's vector, read only before the next map is added, because
    // growing the vector may move its elements.
    const GeorefMapEntry& map = f.state().project()->maps[0];
    EXPECT_EQ(map.source, std::optional<ImageBytes>(tiff));
    // The fallback is the opposite of the expected value, here and for the PDF below, so a record
    // without the key fails the check.
    EXPECT_EQ(map.record.value("sourceTiff", false), true);

    f.addFromDevice({bytesOf("%PDF-1.4 page"), QStringLiteral("sheet")});
    ASSERT_EQ(f.previews.size(), 2u);
    EXPECT_TRUE(f.previews[1].second);
    EXPECT_EQ(f.state().project()->maps[1].record.value("sourceTiff", true), false);
    // A plain picture keeps no source.
    f.addFromDevice({png(10, 10), QStringLiteral("plain.png")});
    EXPECT_FALSE(f.state().project()->maps[2].source.has_value());
}

TEST(GeorefWorkspaceMaps, FailedLoadsGoBackWithTheirMessage) {
    ListFixture f;
    // From the landing page an unreadable picture returns to the landing page.
    f.files.push_back({ImageBytes{1, 2, 3, 4, 5, 6}, QStringLiteral("broken.png")});
    // The six bytes match no signature, so the name makes this an image and the failure comes from
    // decoding it.
    f.state().startNewProject();
    // Waits for the message and not for the phase, which is landing both before the attempt and
    // after it.
    ASSERT_TRUE(pumpUntil([&] { return !f.state().messages().empty(); }));
    EXPECT_EQ(f.state().phase(), georef::Phase::landing);
    EXPECT_EQ(f.state().messages().back(), QString::fromUtf8(kMapUnopenableMessage));

    // While adding, a failed download opens the map being worked on again, with a fresh screen
    // made from its settings, and tells the download's own message.
    ASSERT_TRUE(f.loadFirst({png(40, 30), QStringLiteral("first.png")}));
    MapImagePane* working = f.state().imageStepPane();
    ASSERT_NE(working, nullptr);
    // Taken as a starting point, so the check below does not depend on how many maps were opened
    // earlier.
    const int generation = f.state().mapGeneration();
    f.download = [](const ArchivePick&) {
        return framework::Future<ImageBytes>::failed(
            std::make_exception_ptr(MapDownloadError("ডাউনলোড সীমা শেষ")));
    };
    f.sourceAnswer = "cloud";
    f.listAnswer = "add";
    // The message about broken.png is already in the list, so only a growing count shows that a
    // new one has arrived.
    const std::size_t shown = f.state().messages().size();
    f.state().showMapList();
    ASSERT_TRUE(pumpUntil([&] { return f.state().messages().size() > shown; }));
    EXPECT_EQ(f.state().messages().back(), QStringLiteral("ডাউনলোড সীমা শেষ"));
    // Waited for separately, as the message and the reopened map need not arrive in the same turn.
    ASSERT_TRUE(pumpUntil([&] { return f.state().mapGeneration() == generation + 1; }));
    EXPECT_EQ(f.state().phase(), georef::Phase::local);
    EXPECT_NE(f.state().imageStepPane(), nullptr);
    EXPECT_NE(f.state().imageStepPane(), working);
    EXPECT_EQ(f.state().currentMapIndex(), 0u);
    EXPECT_EQ(f.state().mapName(), QStringLiteral("first.png"));
    // The failed map leaves no entry behind in the project.
    EXPECT_EQ(f.mapCount(), 1u);
    EXPECT_FALSE(f.state().adding());

    // A download that works adds the archive map under its own name.
    f.download = [](const ArchivePick&) { return framework::readyFuture(png(20, 20)); };
    // The answers "add" and "cloud" are still set, so replacing the download is all this second
    // attempt needs.
    f.state().showMapList();
    ASSERT_TRUE(pumpUntil([&] { return f.mapCount() == 2u; }));
    // The name comes from the ArchivePick that the fixture's pickCloudMap returns.
    EXPECT_EQ(f.state().mapName(), QStringLiteral("মৌজা.png"));
}

// The tool's page on a navigator: a back waits while a map loads, asks before it leaves a map
// for the project lists, and lets the page go only from there.
TEST(GeorefWorkspaceBack, ABackWaitsOutALoadingMapAndLeavesAMapForTheLists) {
    ensureApp();
    QWidget window;
    window.resize(500, 600);
    auto* nav = new framework::Navigator(&window);
    nav->setGeometry(0, 0, 500, 600);
    // A plain page at the bottom gives the tool's page something to be popped from: the count is 2
    // while the tool is open and 1 after it has gone.
    nav->push(std::make_shared<framework::PageRoute>(
        [](QWidget* parent) { return new QWidget(parent); }));
    GeorefToolScreen* screen = nullptr;
    // The builder stores the screen when the navigator runs it, so the pointer stays null until
    // then. The zero duration leaves no transition to wait for.
    nav->push(std::make_shared<framework::PageRoute>(
        [&screen](QWidget* parent) {
            screen = new GeorefToolScreen(parent);
            return screen;
        },
        framework::RouteSettings(), std::nullopt, std::chrono::milliseconds(0)));
    window.show();
    ASSERT_TRUE(pumpUntil([&] { return screen && screen->toolState(); }));
    GeorefToolScreenState& state = *screen->toolState();
    // Left open on purpose: the map stays in its loading phase until the test completes the
    // promise.
    framework::Promise<ImageBytes> download;
    GeorefMapListHooks hooks;
    hooks.pickCloudMap = [] {
        return framework::readyFuture(std::optional<ArchivePick>(ArchivePick{"tok", "m.png", ""}));
    };
    hooks.downloadCloudMap = [&download](const ArchivePick&) { return download.future(); };
    state.setMapListHooks(std::move(hooks));
    pumpTurns();
    ASSERT_EQ(nav->routeCount(), 2);

    state.addMapFromCloud();
    ASSERT_TRUE(pumpUntil([&] { return state.phase() == georef::Phase::loading; }));
    EXPECT_FALSE(nav->maybePop());
    // Gives a pop that was merely postponed the chance to show before the routes are counted.
    pumpTurns();
    EXPECT_EQ(nav->routeCount(), 2);
    EXPECT_EQ(state.phase(), georef::Phase::loading);

    download.complete(png(40, 30));
    ASSERT_TRUE(pumpUntil([&] { return state.phase() == georef::Phase::local; }));
    // A map with nothing placed on it yet is still asked about; "সেভ ছাড়া" leaves it.
    EXPECT_FALSE(nav->maybePop());
    // Looked up again on each turn, because the question appears some time after the back, and a
    // click needs a visible button.
    QPushButton* leave = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        leave =
            framework::findByKey<QPushButton>(&window, QStringLiteral("georef-leave-without-save"));
        return leave && leave->isVisible();
    }));
    // Asking alone changes nothing; the map stays open until the button is pressed.
    EXPECT_EQ(state.phase(), georef::Phase::local);
    QTest::mouseClick(leave, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return state.phase() == georef::Phase::landing; }));
    // This back was used up by leaving the map, so the tool's page is still on the navigator.
    EXPECT_EQ(nav->routeCount(), 2);

    // From the landing page the next back is accepted and takes the page itself away.
    EXPECT_TRUE(nav->maybePop());
    EXPECT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
}

namespace {

using embedding::EncodableMap;
using embedding::EncodableValue;

// The native files channel for one open: records every call and answers "openMapSource" with
// `reply`, anything else with nothing.
struct RecordingNative {
    std::vector<std::pair<std::string, EncodableValue>> calls;
    EncodableValue reply;
    // The returned function captures `this`, so the recorder must outlive every use of it. The
    // reply is read at the time of the call and may be set after call().
    mapsources::MapNativeCall call() {
        return [this](const std::string& method, const EncodableValue& arguments) {
            calls.emplace_back(method, arguments);
            return framework::readyFuture(method == "openMapSource" ? reply : EncodableValue());
        };
    }
    // The pointer leads into `calls` and is good only until another call is recorded. An index
    // past the end throws, through at().
    const EncodableValue* argument(std::size_t index, const char* key) const {
        return embedding::findStringKey(calls.at(index).second, key);
    }
};

}  // namespace

TEST(GeorefMapPreview, ATiffsPreviewIsTheNativeSourcesPictureAndTheSourceIsClosedAgain) {
    ensureApp();
    const std::vector<std::uint8_t> tiff{'I', 'I', 42, 0, 8, 0, 0, 0};
    // Not a decodable picture, and it need not be: the test expects these very bytes back. Within
    // this test the name hides the png() helper.
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 1, 2, 3};
    struct Case {
        const char* name;
        bool withPreview;
    };
    for (const Case c : {Case{"with a preview", true}, Case{"without a preview", false}}) {
        // A new recorder for each case, so the expected two calls, open and close, are counted
        // from zero.
        RecordingNative native;
        EncodableMap answer{{EncodableValue("id"), EncodableValue(std::string("tiff-7"))},
                            {EncodableValue("width"), EncodableValue(9000.0)},
                            {EncodableValue("height"), EncodableValue(6000.0)}};
        // The second case leaves the key out: the source opens, but there is no picture to return.
        if (c.withPreview) answer.emplace(EncodableValue("preview"), EncodableValue(png));
        native.reply = EncodableValue(std::move(answer));
        const auto preview = tiffPreviewBytes(tiff, native.call());
        ASSERT_TRUE(pumpUntil([&] { return preview.isCompleted(); })) << c.name;
        // Must hold before calls[0] and calls[1] are read below.
        ASSERT_EQ(native.calls.size(), 2u) << c.name;
        EXPECT_EQ(native.calls[0].first, "openMapSource");
        EXPECT_EQ(*native.argument(0, "pdf"), EncodableValue(false));
        EXPECT_EQ(*native.argument(0, "page"), EncodableValue(static_cast<std::int32_t>(1)));
        EXPECT_EQ(*native.argument(0, "previewMax"),
                  EncodableValue(static_cast<std::int32_t>(4096)));
        EXPECT_EQ(*native.argument(0, "bytes"), EncodableValue(tiff));
        // Closed again whether a picture came back or not.
        EXPECT_EQ(native.calls[1].first, "closeMapSource") << c.name;
        // Closing uses the id from the open reply, not one of the caller's own.
        EXPECT_EQ(*native.argument(1, "id"), EncodableValue(std::string("tiff-7"))) << c.name;
        if (c.withPreview) {
            ASSERT_FALSE(preview.hasError());
            EXPECT_EQ(preview.value(), png);
        } else {
            EXPECT_TRUE(preview.hasError()) << "no preview is no picture";
        }
    }
}

TEST(GeorefMapPreview, APdfsFirstPageIsReadForItsSizeAndFailsWithoutAnOpenSource) {
    ensureApp();
    // A native side that cannot open the file: the PDF renderer is never asked for the page.
    RecordingNative native;
    int drawn = 0;
    // Counts its calls, so the test can tell that the preview gave up before drawing anything.
    const mapsources::MapNativeCall renderer = [&](const std::string&, const EncodableValue&) {
        ++drawn;
        return framework::readyFuture(EncodableValue());
    };
    const std::vector<std::uint8_t> pdf{'%', 'P', 'D', 'F', '-', '1', '.', '4'};
    // `native.reply` was left empty, so the open answers without a source. Opening and drawing go
    // through two separate functions, which lets the test watch each of them.
    const auto preview = pdfFirstPagePreview(pdf, native.call(), renderer);
    ASSERT_TRUE(pumpUntil([&] { return preview.isCompleted(); }));
    EXPECT_TRUE(preview.hasError());
    // One call and no "closeMapSource": nothing was opened, so there is no id to close.
    ASSERT_EQ(native.calls.size(), 1u);
    EXPECT_EQ(native.calls[0].first, "openMapSource");
    EXPECT_EQ(*native.argument(0, "pdf"), EncodableValue(true));
    EXPECT_EQ(drawn, 0);
}
