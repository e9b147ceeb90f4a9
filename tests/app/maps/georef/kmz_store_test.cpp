// The workspace keeping each map's KMZ: a single map gets its own file, a project of two waits
// for both maps exported for the same target and then joins them, a merge refusal shows its
// message, and each map's screen gets the export hooks of its map.
#include <gtest/gtest.h>

#include <QBuffer>
#include <deque>
#include <memory>

#include "kmz_test_support.h"
#include "maps/georef/georef_screen.h"
#include "maps/georef/georef_tool_screen.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::georef;
using namespace kmztest;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

using Bytes = std::vector<std::uint8_t>;

maps::GeoBounds boundsOf(double north, double south, double east, double west) {
    maps::GeoBounds b;
    b.southWest = {south, west};
    b.northEast = {north, east};
    return b;
}

struct StoreFixture {
    std::unique_ptr<QWidget> window;
    GeorefToolScreen* screen = nullptr;
    std::deque<PickedMapFile> files;
    std::optional<std::string> listAnswer;
    std::vector<QString> hookMapNames;

    StoreFixture() {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(500, 600);
        screen = new GeorefToolScreen(window.get(), [this] {
            if (files.empty()) return framework::readyFuture(std::optional<PickedMapFile>());
            PickedMapFile next = files.front();
            files.pop_front();
            return framework::readyFuture(std::optional<PickedMapFile>(next));
        });
        screen->setGeometry(0, 0, 500, 600);
        window->show();
        screen->mount();
        GeorefMapListHooks hooks;
        hooks.chooseFromMapList = [this](std::vector<GeorefMapRow>) {
            return framework::readyFuture(listAnswer);
        };
        hooks.chooseMapSource = [] {
            return framework::readyFuture(std::optional<std::string>("device"));
        };
        state().setMapListHooks(std::move(hooks));
        state().setKmzExportAdjuster(
            [this](KmzExportHooks& h) { hookMapNames.push_back(h.mapName); });
        pumpTurns();
    }
    GeorefToolScreenState& state() { return *screen->toolState(); }

    void load(const QString& name) {
        files.push_back({pngOf(QImage(30, 20, QImage::Format_RGB32)), name});
        if (!state().project()) {
            state().startNewProject();
        } else {
            listAnswer = "add";
            state().showMapList();
        }
        // A new map opens on its image step; two points there lead on to its satellite view,
        // where a KMZ is made.
        pumpUntil([&] { return files.empty() && state().phase() == georef::Phase::local; });
        state().addImageStepPoint(PixelPoint{2, 2});
        state().addImageStepPoint(PixelPoint{20, 15});
        state().imageStepNext();
        pumpUntil([&] { return state().phase() == georef::Phase::map; });
        pumpTurns();
    }
    void open(std::size_t index) {
        listAnswer = std::to_string(index);
        state().showMapList();
        pumpUntil([&] { return state().currentMapIndex() == index; });
        pumpTurns();
    }
    // Stores `kmz`; the answer and the pending counts the dialog was shown with.
    std::pair<std::optional<Bytes>, std::vector<int>> store(Bytes kmz, bool web) {
        std::vector<int> pending;
        std::optional<std::optional<Bytes>> answer;
        state()
            .storeMapKmz(std::move(kmz), web,
                         [&](int n) {
                             pending.push_back(n);
                             return framework::readyFuture();
                         })
            .onComplete([&](const framework::Future<std::optional<Bytes>>& f) {
                answer = f.hasError() ? std::optional<Bytes>() : f.value();
            });
        EXPECT_TRUE(pumpUntil([&] { return answer.has_value(); }, 20000));
        return {answer ? *answer : std::nullopt, pending};
    }
};

const maps::GeoBounds kBounds = boundsOf(24.005, 23.995, 90.01, 90.0);

Bytes fullKmz(QColor color) {
    return writeOverlayKmz(kBounds, "m", solidPng(8, 8, color), {});
}

}  // namespace

TEST(KmzStore, ASingleMapGetsItsOwnKmz) {
    StoreFixture f;
    f.load(QStringLiteral("only.png"));
    ASSERT_EQ(f.hookMapNames, std::vector<QString>{QStringLiteral("only.png")});
    const Bytes kmz = fullKmz(Qt::red);
    const auto [answer, pending] = f.store(kmz, false);
    EXPECT_TRUE(pending.empty());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, kmz);
    const GeorefMapEntry& map = f.state().project()->maps[0];
    EXPECT_EQ(map.kmz, std::optional<Bytes>(kmz));
    EXPECT_EQ(map.record["exportWeb"], false);
}

TEST(KmzStore, TwoMapsWaitForEachOtherOnTheSameTarget) {
    StoreFixture f;
    f.load(QStringLiteral("north.png"));
    f.load(QStringLiteral("south.png"));
    ASSERT_EQ(f.state().project()->maps.size(), 2u);
    ASSERT_EQ(f.state().currentMapIndex(), 1u);

    // The second map for the browser: the first still needs its KMZ.
    const Bytes south = writeBrowserKmz(solidPng(8, 8, Qt::blue), kBounds, {}, "south");
    auto [first, pending] = f.store(south, true);
    EXPECT_FALSE(first.has_value());
    EXPECT_EQ(pending, std::vector<int>{1});
    EXPECT_TRUE(f.state().project()->maps[1].kmz.has_value());

    // The first map for the browser too: both are joined, in project order.
    f.open(0);
    const Bytes north = writeBrowserKmz(solidPng(8, 8, Qt::red), kBounds, {}, "north");
    auto [joined, none] = f.store(north, true);
    EXPECT_TRUE(none.empty());
    ASSERT_TRUE(joined.has_value());
    const Archive a = readArchive(*joined);
    EXPECT_EQ(a.names, (std::vector<std::string>{"parts/0/images/map-0.png",
                                                 "parts/1/images/map-0.png", "doc.kml"}));
    EXPECT_TRUE(outsideToolsAccept(*joined));

    // The first map again as a full KMZ: the second's target differs, so it is pending again.
    auto [again, stillPending] = f.store(fullKmz(Qt::red), false);
    EXPECT_FALSE(again.has_value());
    EXPECT_EQ(stillPending, std::vector<int>{1});
}

TEST(KmzStore, AMergeRefusalIsShownAndNoFileOffered) {
    StoreFixture f;
    f.load(QStringLiteral("a.png"));
    f.load(QStringLiteral("b.png"));
    // Eleven plain images in each map: 22 for the browser, without regions.
    std::string kml = "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>";
    for (int i = 0; i < 11; ++i)
        kml += "<GroundOverlay><Icon><href>x.png</href></Icon></GroundOverlay>";
    kml += "</Document></kml>";
    const Bytes many = storedZip({{"doc.kml", kml}, {"x.png", "x"}});
    f.store(many, true);
    f.open(0);
    auto [answer, pending] = f.store(many, true);
    EXPECT_FALSE(answer.has_value());
    EXPECT_TRUE(pending.empty());
    ASSERT_FALSE(f.state().messages().empty());
    EXPECT_EQ(f.state().messages().back(),
              QStringLiteral("সব ম্যাপ মিলে ব্রাউজারের ২০ ছবির সীমা ছাড়িয়েছে। কম মান ব্যবহার করুন বা "
                             "Quillmark দিয়ে খুলুন।"));
}
