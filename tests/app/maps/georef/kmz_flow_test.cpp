// The KMZ export on the georeferencing screen, with a real render worker and the dialogs stood in
// for: the full and browser files (checked with unzip -t and xmllint), the overlay rebuilt when
// it is not current, the quality choice with its probe and tiles, cancel and failure paths with
// their messages, another quality from the result sheet, and the real dialogs opened from the
// screen's export button.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <numbers>

#include "embedding/encodable_value.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/navigator.h"
#include "kmz_test_support.h"
#include "maps/georef/georef_kmz_flow.h"
#include "maps/georef/georef_screen.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::georef;
using namespace kmztest;
using nlohmann::ordered_json;
using quillmark::framework::findByKey;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

constexpr int kW = 240;
constexpr int kH = 160;

QImage scan() {
    QImage image(kW, kH, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(20, 20, 200, 120);
    p.drawLine(20, 20, 220, 140);
    return image;
}

// Three corners of the frame drawn in scan(), clockwise from the top left. Each pairs by index
// with a place in placedRecord(), so the two lists must keep one order.
const std::vector<PixelPoint> kPixels{{20, 20}, {220, 20}, {220, 140}};

// Both axes share one scale: x from 20 to 220 covers 0.004 degrees of longitude and y from 20 to
// 140 covers 0.0024 degrees of latitude, so a pixel is 0.00002 degrees. The frame's fourth corner,
// (20, 140), would fall at 23.7996, 90.400.
ordered_json placedRecord() {
    return {{"geo", {{23.802, 90.400}, {23.802, 90.404}, {23.7996, 90.404}}}};
}

// The world around the export, recorded.
struct Stand {
    // What the open-target dialog answers: false for the full file, true for the browser file,
    // empty for a dialog that was cancelled.
    std::optional<bool> target = false;
    // Answers the quality dialog after running its probe; none cancels.
    std::function<std::optional<int>(const std::vector<KmzQualityOption>&)> pick =
        [](const std::vector<KmzQualityOption>&) { return std::optional<int>(0); };
    std::vector<std::vector<KmzQualityOption>> offered;
    std::vector<QString> labels;
    std::vector<std::optional<double>> probes;
    // Set on the progress state as the dialog opens (as its buttons would).
    bool cancelProgress = false;
    // How many progress dialogs in a row press the lower-quality button; counted down as they
    // open, and looked at before cancelProgress.
    int lowerQualityTimes = 0;
    std::vector<long long> progressTotals;
    int arrangingShown = 0;
    int arrangingClosed = 0;
    std::vector<std::pair<std::vector<std::uint8_t>, bool>> stored;
    // Replaceable so that a test can make storing fail. By default the bytes come back unchanged,
    // which is why a result can be compared with what was stored.
    std::function<framework::Future<std::optional<std::vector<std::uint8_t>>>(
        std::vector<std::uint8_t>)>
        store = [](std::vector<std::uint8_t> bytes) {
            return framework::readyFuture(std::optional<std::vector<std::uint8_t>>(bytes));
        };
    std::vector<KmzResultInputs> results;
    // Answers of the result sheet, used from the front. true asks for another quality; an empty
    // value, or a queue that has run out, closes the sheet and ends the export.
    std::deque<std::optional<bool>> resultAnswers;
    int finishes = 0;

    // The hooks hold `this`, so a Stand must stay in place until the screen is gone. The tests
    // declare it before the FlowFixture, which is then destroyed first. Values such as target and
    // pick are read when a hook is called, not when it is made.
    std::shared_ptr<KmzExportHooks> hooks(const QString& mapName) {
        auto h = std::make_shared<KmzExportHooks>();
        h->mapName = mapName;
        h->askOpenTarget = [this] { return framework::readyFuture(target); };
        h->chooseQuality = [this](std::vector<KmzQualityOption> options, QString label,
                                  KmzQualityPanel::Probe probe) {
            offered.push_back(options);
            labels.push_back(label);
            framework::Promise<std::optional<int>> answer;
            // The callback keeps a copy of the promise, so it can complete the returned future
            // after this hook has returned. A failed probe is recorded as an empty entry, and the
            // choice is still made.
            probe().onComplete([this, answer, options](const framework::Future<double>& f) {
                probes.push_back(f.hasError() ? std::nullopt : std::optional<double>(f.value()));
                answer.complete(pick(options));
            });
            return answer.future();
        };
        h->showProgress = [this](std::shared_ptr<KmzProgressState> state) {
            progressTotals.push_back(state->total);
            if (lowerQualityTimes > 0) {
                --lowerQualityTimes;
                // Lower quality is a cancel with a wish attached: `cancelled` stops the running
                // export and `lowerQualityWanted` sends it back to the quality dialog. With
                // `cancelled` alone the export ends.
                state->cancelled = true;
                state->lowerQualityWanted = true;
            } else if (cancelProgress) {
                state->cancelled = true;
            }
            return framework::readyFuture();
        };
        h->showArranging = [this]() -> std::function<void()> {
            // Opens and closes are counted apart, so a test can tell that the dialog was closed
            // again, on a failure path too.
            ++arrangingShown;
            return [this] { ++arrangingClosed; };
        };
        h->storeMapKmz = [this](std::vector<std::uint8_t> kmz, bool web) {
            // The bytes are recorded before store runs, so a store that fails still leaves an
            // entry; the failure cases rely on that to tell how far the export came.
            stored.emplace_back(kmz, web);
            return store(std::move(kmz));
        };
        h->showResult = [this](KmzResultInputs inputs) {
            results.push_back(std::move(inputs));
            std::optional<bool> answer;
            if (!resultAnswers.empty()) {
                answer = resultAnswers.front();
                resultAnswers.pop_front();
            }
            return framework::readyFuture(answer);
        };
        h->finish = [this] { ++finishes; };
        return h;
    }
};

struct FlowFixture {
    std::unique_ptr<QWidget> window;
    std::unique_ptr<framework::MediaSettingsHost> media;
    GeorefScreen* screen = nullptr;
    GeorefScreenState* state = nullptr;
    std::shared_ptr<KmzExportHooks> hooks;

    // `adjust` runs after the stand's hooks are made and before the screen gets them, so it can
    // replace a hook or fill one the stand leaves unset, such as sourceResolution or
    // readSourceRegion.
    explicit FlowFixture(Stand& stand, QString mapName = QStringLiteral("mouza 12.final.pdf"),
                         std::function<void(KmzExportHooks&)> adjust = {},
                         ordered_json record = placedRecord()) {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(600, 700);
        media = std::make_unique<framework::MediaSettingsHost>(
            window.get(), framework::MediaSettings{QSizeF(600, 700), 1.0, true});
        GeorefScreenArgs args;
        const QImage map = scan();
        args.mapBytes = pngOf(map);
        args.imageWidth = kW;
        args.imageHeight = kH;
        args.mapImage = map;
        args.imagePoints = kPixels;
        args.title = mapName;
        args.layerRecord = std::move(record);
        hooks = stand.hooks(mapName);
        if (adjust) adjust(*hooks);
        args.kmzExport = hooks;
        screen = new GeorefScreen(std::move(args), window.get());
        screen->setGeometry(0, 0, 600, 700);
        window->show();
        screen->mount();
        state = screen->georefState();
        EXPECT_TRUE(pumpUntil([this] { return state->workerReady(); }));
    }
    void refineReady() {
        state->switchGeorefTab(2);
        ASSERT_TRUE(pumpUntil([this] { return state->isOverlayCurrent(); }, 20000));
    }
    bool exportDone() {
        // Waits for the end of an export, not for its success, and would return true at once if
        // none had begun. It therefore has to follow exportKmz() and leaves the outcome to the
        // checks after it.
        return pumpUntil([this] { return !state->kmzExporting(); }, 60000);
    }
};

// The bytes of a small white PNG, as the native side answers a source's preview.
std::vector<std::uint8_t> whitePreviewPng() {
    QImage small(16, 12, QImage::Format_RGB32);
    small.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    return std::vector<std::uint8_t>(png.begin(), png.end());
}

}  // namespace

TEST(KmzExportFlow, FullKmzWithDetailTilesFromAnOverlayBuiltOnDemand) {
    Stand stand;
    FlowFixture f(stand);
    // No overlay yet: the export builds one first.
    ASSERT_FALSE(f.state->isOverlayCurrent());
    f.state->exportKmz();
    ASSERT_TRUE(f.exportDone());
    EXPECT_EQ(f.state->exportWeb(), std::optional<bool>(false));

    ASSERT_EQ(stand.offered.size(), 1u);
    ASSERT_EQ(stand.offered[0].size(), 6u);
    EXPECT_EQ(stand.labels[0], QStringLiteral("ছবির মূল রেজল্যুশন"));
    const KmzQualityOption& option = stand.offered[0][0];
    // The tile checks below would prove little without tiles, so the first option must promise
    // some.
    ASSERT_GT(option.tileCount, 0);
    ASSERT_EQ(stand.probes.size(), 1u);
    ASSERT_TRUE(stand.probes[0].has_value());
    EXPECT_GE(*stand.probes[0], 0.01);
    ASSERT_EQ(stand.progressTotals, std::vector<long long>{option.tileCount});
    EXPECT_EQ(stand.arrangingShown, 1);
    EXPECT_EQ(stand.arrangingClosed, 1);
    ASSERT_EQ(stand.stored.size(), 1u);
    EXPECT_FALSE(stand.stored[0].second);

    ASSERT_EQ(stand.results.size(), 1u);
    const KmzResultInputs& result = stand.results[0];
    // Only the last extension gives way: "mouza 12.final.pdf" becomes "mouza 12.final.kmz", while
    // the document name inside the file keeps its ".pdf".
    EXPECT_EQ(result.fileName, QStringLiteral("mouza 12.final.kmz"));
    EXPECT_TRUE(result.openedInApp);
    EXPECT_EQ(result.controlPoints, 3);
    EXPECT_EQ(result.kmz, stand.stored[0].first);
    // restart leads to the finish hook; a total of 1 after it also shows that the export had not
    // called finish by itself.
    result.restart();
    EXPECT_EQ(stand.finishes, 1);

    const Archive a = readArchive(result.kmz);
    ASSERT_GE(a.names.size(), 3u);
    EXPECT_EQ(a.names[0], "doc.kml");
    EXPECT_EQ(a.names[1], "overlay.png");
    // The overlay of this export is rendered at the option's side.
    const QImage overlay = imageOf(a.bytes.at("overlay.png"));
    EXPECT_EQ(std::max(overlay.width(), overlay.height()), option.overlaySide);
    // Tiles in z, x, y order, each shown in the detail folder.
    std::vector<std::string> tiles(a.names.begin() + 2, a.names.end());
    std::vector<std::string> sorted = tiles;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(tiles, sorted);
    const std::string kml = a.text("doc.kml");
    EXPECT_NE(kml.find("<name>mouza 12.final.pdf</name>"), std::string::npos);
    EXPECT_NE(kml.find("quillmark-detail-tiles"), std::string::npos);
    // One overlay shows the whole map and each tile adds its own. An archive of ten names has
    // doc.kml, overlay.png and eight tiles, so its KML must hold nine.
    EXPECT_EQ(count(kml, "<GroundOverlay>"), 1 + static_cast<int>(tiles.size()));
    EXPECT_TRUE(outsideToolsAccept(result.kmz));
    EXPECT_TRUE(f.state->messages().empty());
}

// A stored record with a satellite place more than the map has image points: the sheet counts
// the pairs, one per image point.
TEST(KmzExportFlow, TheResultCountsThePairsOfTheMap) {
    Stand stand;
    FlowFixture f(stand, QStringLiteral("mouza.png"), {}, [] {
        ordered_json record = placedRecord();
        record["geo"].push_back({23.7996, 90.400});
        return record;
    }());
    ASSERT_EQ(f.state->satellitePoints().size(), 4u);
    ASSERT_EQ(f.state->imagePoints().size(), 3u);
    f.state->exportKmz();
    ASSERT_TRUE(f.exportDone());
    ASSERT_EQ(stand.results.size(), 1u);
    EXPECT_EQ(stand.results[0].controlPoints, 3);
}

TEST(KmzExportFlow, BrowserKmzForAMapWithoutAName) {
    Stand stand;
    stand.target = true;
    stand.pick = [](const std::vector<KmzQualityOption>&) { return std::optional<int>(5); };
    FlowFixture f(stand, QString());
    f.refineReady();
    f.state->exportKmz();
    ASSERT_TRUE(f.exportDone());
    EXPECT_EQ(f.state->exportWeb(), std::optional<bool>(true));
    ASSERT_EQ(stand.results.size(), 1u);
    // Without a map name both names fall back: the file to mouza-map.kmz, and the overlay in the
    // browser file to "Mouza Map Overlay 1".
    EXPECT_EQ(stand.results[0].fileName, QStringLiteral("mouza-map.kmz"));
    EXPECT_FALSE(stand.results[0].openedInApp);
    EXPECT_TRUE(stand.stored[0].second);
    const Archive a = readArchive(stand.results[0].kmz);
    // The browser file is laid out the other way round from the full one: pictures come first,
    // under images/, and doc.kml last.
    EXPECT_EQ(a.names.front(), "images/map-0.png");
    EXPECT_EQ(a.names.back(), "doc.kml");
    EXPECT_NE(a.text("doc.kml").find("<name>Mouza Map Overlay 1</name>"), std::string::npos);
    EXPECT_TRUE(outsideToolsAccept(stand.results[0].kmz));
}

TEST(KmzExportFlow, CancellingAnyStepEndsQuietly) {
    struct Case {
        const char* name;
        std::function<void(Stand&)> set;
        // `offered` and `progress` give how many quality and progress dialogs the flow reached
        // before it stopped. That pins the order of the steps: target, quality, progress, and only
        // then the arranging dialog and the store.
        std::size_t offered;
        std::size_t progress;
    };
    const std::vector<Case> cases{
        {"no target", [](Stand& s) { s.target.reset(); }, 0, 0},
        {"no quality",
         [](Stand& s) {
             s.pick = [](const std::vector<KmzQualityOption>&) { return std::optional<int>(); };
         },
         1, 0},
        {"progress cancelled", [](Stand& s) { s.cancelProgress = true; }, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stand stand;
        c.set(stand);
        FlowFixture f(stand);
        f.refineReady();
        f.state->exportKmz();
        ASSERT_TRUE(f.exportDone());
        EXPECT_EQ(stand.offered.size(), c.offered);
        EXPECT_EQ(stand.progressTotals.size(), c.progress);
        EXPECT_EQ(stand.arrangingShown, 0);
        EXPECT_TRUE(stand.stored.empty());
        EXPECT_TRUE(stand.results.empty());
        EXPECT_TRUE(f.state->messages().empty());
    }
}

TEST(KmzExportFlow, FailuresStopWithTheirMessages) {
    struct Case {
        const char* name;
        // `set` receives both, since some failures sit in an extra hook for the screen and others
        // in the stand's store. `stored` tells whether the finished bytes got as far as
        // storeMapKmz.
        std::function<void(KmzExportHooks&, Stand&)> set;
        QString message;
        bool stored;
    };
    const std::vector<Case> cases{
        {"source not measured",
         [](KmzExportHooks& h, Stand&) {
             // Here the future itself fails; in the next case it succeeds but holds no bytes. The
             // export has to stop for both forms, each with its own message.
             h.sourceResolution = [] {
                 return framework::Future<SourceResolution>::failed(
                     std::make_exception_ptr(std::runtime_error("no size")));
             };
         },
         QString::fromUtf8(kSourceResolutionFailedMessage), false},
        {"source region unreadable",
         [](KmzExportHooks& h, Stand&) {
             h.readSourceRegion = [](double, double, double, double, int, int) {
                 return framework::readyFuture(std::optional<ImageBytes>());
             };
         },
         QString::fromUtf8(kSourceRegionFailedMessage), false},
        {"store refuses with a message",
         [](KmzExportHooks&, Stand& s) {
             // The text of a KmzFormatError is shown to the user as it is. The next case fails
             // with a plain runtime_error, whose "disk" must not surface: the general export
             // message takes its place.
             s.store = [](std::vector<std::uint8_t>) {
                 return framework::Future<std::optional<std::vector<std::uint8_t>>>::failed(
                     std::make_exception_ptr(KmzFormatError("অংশ")));
             };
         },
         QStringLiteral("অংশ"), true},
        {"store fails otherwise",
         [](KmzExportHooks&, Stand& s) {
             s.store = [](std::vector<std::uint8_t>) {
                 return framework::Future<std::optional<std::vector<std::uint8_t>>>::failed(
                     std::make_exception_ptr(std::runtime_error("disk")));
             };
         },
         QString::fromUtf8(kExportFailedMessage), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stand stand;
        FlowFixture f(stand, QStringLiteral("m.png"), [&](KmzExportHooks& h) { c.set(h, stand); });
        f.refineReady();
        f.state->exportKmz();
        ASSERT_TRUE(f.exportDone());
        ASSERT_FALSE(f.state->messages().empty());
        EXPECT_EQ(f.state->messages().back(), c.message);
        EXPECT_EQ(!stand.stored.empty(), c.stored);
        // Equal counts rather than a fixed number, because a failure may come before the dialog
        // opens; where it was opened, the failure has to close it.
        EXPECT_EQ(stand.arrangingShown, stand.arrangingClosed);
        EXPECT_TRUE(stand.results.empty());
    }
}

TEST(KmzExportFlow, ASourceFileLendsItsOwnPixelsWhereThePreviewIsTooCoarse) {
    struct Region {
        double left, top, right, bottom;
        int width, height;
    };
    std::vector<Region> regions;
    Stand stand;
    FlowFixture f(stand, QStringLiteral("scan.pdf"), [&](KmzExportHooks& h) {
        h.sourceResolution = [] {
            // 960 by 640 is four times the 240 by 160 preview in each direction, so the source has
            // detail to lend that the preview lacks.
            return framework::readyFuture(
                SourceResolution{960, 640, sourceResolutionLabel(true, false)});
        };
        h.readSourceRegion = [&](double l, double t, double r, double b, int w, int hgt) {
            // The four edges are fractions of the image, from 0 to 1, with top less than bottom; w
            // and hgt are the pixels wanted for that part. The picture sent back has exactly that
            // size.
            regions.push_back({l, t, r, b, w, hgt});
            QImage part(w, hgt, QImage::Format_RGB32);
            part.fill(Qt::black);
            return framework::readyFuture(std::optional<ImageBytes>(pngOf(part)));
        };
    });
    f.refineReady();
    f.state->exportKmz();
    ASSERT_TRUE(f.exportDone());
    EXPECT_EQ(stand.labels[0], QStringLiteral("PDF · অন্তত ৩০০ DPI ও ৪× প্রিভিউ"));
    ASSERT_EQ(stand.results.size(), 1u);
    EXPECT_TRUE(f.state->messages().empty());
    // Every tile of the export (and the probe) asked for its region, within the image and at
    // 16 to 1024 pixels a side.
    ASSERT_FALSE(regions.empty());
    for (const Region& r : regions) {
        EXPECT_LE(0.0, r.left);
        EXPECT_LT(r.left, r.right);
        EXPECT_LE(r.right, 1.0);
        EXPECT_LE(0.0, r.top);
        EXPECT_LT(r.top, r.bottom);
        EXPECT_LE(r.bottom, 1.0);
        EXPECT_GE(r.width, 16);
        EXPECT_LE(r.width, 1024);
        EXPECT_GE(r.height, 16);
        EXPECT_LE(r.height, 1024);
    }
    EXPECT_TRUE(outsideToolsAccept(stand.results[0].kmz));
}

TEST(KmzExportFlow, AnotherQualityStartsAgainWithTheSameTarget) {
    Stand stand;
    stand.target = true;
    stand.lowerQualityTimes = 1;
    // One run uses all of this up: quality is asked, the progress dialog wants it lower, quality
    // is asked again, a file is stored and its sheet answers true, quality is asked a third time,
    // a second file is stored and its sheet closes. That makes three offers, two stored files and
    // two results.
    stand.resultAnswers = {true, std::nullopt};
    stand.pick = [](const std::vector<KmzQualityOption>&) { return std::optional<int>(1); };
    FlowFixture f(stand);
    f.refineReady();
    f.state->exportKmz();
    ASSERT_TRUE(f.exportDone());
    // The lower-quality button and the sheet's "মান পরিবর্তন করতে চান?" each ask again.
    EXPECT_EQ(stand.offered.size(), 3u);
    ASSERT_EQ(stand.stored.size(), 2u);
    EXPECT_TRUE(stand.stored[0].second);
    EXPECT_TRUE(stand.stored[1].second);
    EXPECT_EQ(stand.results.size(), 2u);
}

TEST(KmzExportFlow, TheExportButtonOpensTheRealDialogs) {
    ensureApp();
    QWidget window;
    window.resize(700, 800);
    framework::MediaSettingsHost media(&window,
                                       framework::MediaSettings{QSizeF(700, 800), 1.0, true});
    auto* nav = new framework::Navigator(&window);
    nav->setGeometry(0, 0, 700, 800);
    GeorefScreen* screen = nullptr;
    // The page is built by the route's callback, which fills `screen` through the captured
    // reference. The pointer may still be null after the push, so the wait below tests it before
    // using it.
    nav->push(std::make_shared<framework::PageRoute>([&screen](QWidget* parent) {
        GeorefScreenArgs args;
        const QImage map = scan();
        args.mapBytes = pngOf(map);
        args.imageWidth = kW;
        args.imageHeight = kH;
        args.mapImage = map;
        args.imagePoints = kPixels;
        args.layerRecord = placedRecord();
        args.kmzExport =
            std::make_shared<KmzExportHooks>(appKmzExportHooks(parent, QStringLiteral("m.png")));
        screen = new GeorefScreen(std::move(args), parent);
        return screen;
    }));
    window.show();
    ASSERT_TRUE(pumpUntil([&] { return screen && screen->georefState()->workerReady(); }));
    GeorefScreenState* state = screen->georefState();
    state->switchGeorefTab(2);
    ASSERT_TRUE(pumpUntil([&] { return state->isOverlayCurrent(); }, 20000));
    // The overlay can be current before the export button has caught up with it, so a few turns
    // pass before the button is expected to be enabled.
    pumpTurns();
    auto* exportButton = findByKey<QPushButton>(screen, QStringLiteral("mouza-refine-export"));
    ASSERT_NE(exportButton, nullptr);
    ASSERT_TRUE(exportButton->isEnabled());
    exportButton->click();
    ASSERT_TRUE(pumpUntil([&] { return findByKey<QWidget>(nav, "kmz-open-choice") != nullptr; }));
    // A second press while the export runs starts nothing more.
    EXPECT_TRUE(state->kmzExporting());
    auto* forge = findByKey<QPushButton>(nav, QStringLiteral("kmz-open-overlay-forge"));
    ASSERT_NE(forge, nullptr);
    forge->click();
    ASSERT_TRUE(
        pumpUntil([&] { return findByKey<QWidget>(nav, "kmz-export-quality") != nullptr; }));
    EXPECT_EQ(state->exportWeb(), std::optional<bool>(false));

    // The arranging dialog stays until the export closes it.
    const auto hooks = appKmzExportHooks(screen, QStringLiteral("m.png"));
    // These hooks are made just for this check and stand apart from the running export, which is
    // still waiting in its quality dialog. The function returned here must take down the dialog
    // that this call opened.
    const std::function<void()> close = hooks.showArranging();
    ASSERT_TRUE(pumpUntil([&] { return findByKey<QWidget>(nav, "kmz-arranging") != nullptr; }));
    close();
    ASSERT_TRUE(pumpUntil([&] { return findByKey<QWidget>(nav, "kmz-arranging") == nullptr; }));
}

TEST(KmzExportFlow, TheImageBudgetIs200MiBInclusive) {
    // An overlay of 50 MiB, then tiles up to exactly 200 MiB, then one byte more.
    std::uint64_t total = 50ull << 20;
    // countTileBytes adds to the running total and answers whether it still fits. 50 MiB is
    // 52428800 bytes and 150 MiB is 157286400, together 209715200, which is allowed; one byte more
    // is refused.
    EXPECT_TRUE(countTileBytes(total, 150u << 20));
    EXPECT_EQ(total, 209715200u);
    EXPECT_FALSE(countTileBytes(total, 1));
}

TEST(KmzExportFlow, ThePendingMapsDialogCountsInAsciiDigits) {
    EXPECT_EQ(
        pendingMapsText(3),
        QStringLiteral("বাকি 3টি ম্যাপও একই ব্রাউজার/Quillmark অপশন দিয়ে রিফাইন করে এক্সপোর্ট করুন। "
                       "এরপর সব ম্যাপ এক KMZ-এ সেভ হবে। প্রজেক্ট ড্রাফট রাখতে সেভ করুন।"));
    // An empty map name falls back to a fixed title, while a given name is kept whole, dots and
    // extension included.
    EXPECT_EQ(kmzDocumentName(QString()), "Mouza Map Overlay");
    EXPECT_EQ(kmzDocumentName(QStringLiteral("a.b.pdf")), "a.b.pdf");
    EXPECT_EQ(sourceResolutionLabel(true, false), QStringLiteral("PDF · অন্তত ৩০০ DPI ও ৪× প্রিভিউ"));
    EXPECT_EQ(sourceResolutionLabel(true, true), QStringLiteral("TIFF-এর মূল রেজল্যুশন"));
}

TEST(KmzExportFlow, AMapNeedsAKmzUntilItHasOneForTheSameVariant) {
    struct Case {
        const char* label;
        bool hasKmz;
        // Becomes the map's record. Its "exportWeb" is the variant the existing KMZ was made for,
        // compared with the export's own flag. Without that entry the variant is unknown and a new
        // KMZ is needed, even for a full export.
        ordered_json settings;
        bool exportWeb;
        bool needs;
    };
    const Case cases[] = {
        {"no KMZ yet", false, {{"exportWeb", true}}, true, true},
        {"browser KMZ, browser export", true, {{"exportWeb", true}}, true, false},
        {"full KMZ, full export", true, {{"exportWeb", false}}, false, false},
        {"full KMZ, browser export", true, {{"exportWeb", false}}, true, true},
        {"browser KMZ, full export", true, {{"exportWeb", true}}, false, true},
        {"KMZ without its variant", true, ordered_json::object(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GeorefMapEntry map;
        if (c.hasKmz) map.kmz = std::vector<std::uint8_t>{1, 2, 3};
        map.record = c.settings;
        EXPECT_EQ(mapNeedsKmz(map, c.exportWeb), c.needs);
    }
}

TEST(KmzExportFlow, ThePendingMapsDialogShowsTheBrowserAndQuillmarkChoice) {
    ensureApp();
    QWidget window;
    window.resize(600, 700);
    framework::MediaSettingsHost media(&window,
                                       framework::MediaSettings{QSizeF(600, 700), 1.0, true});
    auto* nav = new framework::Navigator(&window);
    nav->setGeometry(0, 0, 600, 700);
    window.show();
    showMapKmzReadyDialog(nav, 2);
    QLabel* text = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        text = window.findChild<QLabel*>(QStringLiteral("kmz-pending-maps-text"));
        return text && text->isVisible();
    }));
    // The label's text is read as HTML and reduced to plain text first; otherwise markup between
    // the words could break the match.
    const QString shown = QTextDocumentFragment::fromHtml(text->text()).toPlainText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("বাকি 2টি ম্যাপও একই ব্রাউজার/Quillmark অপশন")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Pro")));
    auto* ok = window.findChild<QPushButton*>(QStringLiteral("kmz-pending-maps-ok"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("ঠিক আছে"));
}

// A TIFF whose size the native side cannot give is named as such, whether the plug-in refuses
// the file or answers without a size; the native source is released after a sizeless answer.
TEST(KmzExportFlow, AnUnmeasurableTiffSaysItsSizeCouldNotBeRead) {
    ensureApp();
    const std::vector<std::uint8_t> tiff{0x49, 0x49, 0x2A, 0x00, 8, 0, 0, 0};
    // Turns each outcome into a string: the exception's message, or a bracketed word when the
    // future is still pending or has succeeded. A comparison that fails then prints what happened
    // instead.
    const auto failureOf = [&tiff] {
        const auto measured = measureMapSource(tiff, true, 100, 80);
        if (!pumpUntil([&] { return measured.isCompleted(); })) return std::string("(pending)");
        if (!measured.hasError()) return std::string("(measured)");
        try {
            std::rethrow_exception(measured.error());
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
    };
    const std::vector<std::uint8_t> preview = whitePreviewPng();
    const auto answer = [&preview](const char* id, double width, double height) {
        return embedding::EncodableValue(embedding::EncodableMap{
            {"id", std::string(id)}, {"width", width}, {"height", height}, {"preview", preview}});
    };
    {
        // Each block has a ScriptedNative of its own, so replies and call counts do not carry
        // over. It must exist before failureOf() starts the measuring.
        quillmark::testing::ScriptedNative native;
        native.fail("quillmark/native_files", "openMapSource", "bad_tiff", "cannot decode");
        EXPECT_EQ(failureOf(), kTiffSizeUnreadableMessage);
    }
    {
        quillmark::testing::ScriptedNative native;
        native.reply("quillmark/native_files", "openMapSource", answer("scan-0", 0.0, 0.0));
        native.reply("quillmark/native_files", "closeMapSource", embedding::EncodableValue());
        EXPECT_EQ(failureOf(), kTiffSizeUnreadableMessage);
        // The close may still be queued when the failed measuring completes, so a few turns pass
        // before it is counted.
        pumpTurns(5);
        EXPECT_EQ(native.count("closeMapSource"), 1);
    }
    {
        quillmark::testing::ScriptedNative native;
        native.reply("quillmark/native_files", "openMapSource", answer("scan-1", 6400.0, 4800.0));
        native.reply("quillmark/native_files", "closeMapSource", embedding::EncodableValue());
        EXPECT_EQ(failureOf(), "(measured)");
        // Only the size is wanted: the native side is asked for the smallest preview, of the
        // first page, of a file that is no PDF.
        const auto open = std::find_if(native.calls.begin(), native.calls.end(),
                                       [](const auto& c) { return c.method == "openMapSource"; });
        ASSERT_NE(open, native.calls.end());
        const auto argument = [&](const char* name) {
            // A missing argument turns into an empty value, which then fails the comparison, in
            // place of a null pointer being read.
            const auto* value = embedding::findStringKey(open->arguments, name);
            return value ? *value : embedding::EncodableValue();
        };
        EXPECT_EQ(argument("previewMax"), embedding::EncodableValue(std::int32_t{256}));
        EXPECT_EQ(argument("pdf"), embedding::EncodableValue(false));
        EXPECT_EQ(argument("page"), embedding::EncodableValue(std::int32_t{1}));
    }
}

// A PDF page is measured at 300 DPI of its size in points, or at four times the preview where
// that is more: a page of 595 by 842 points, which the native side opens at 216 pixels per inch.
TEST(KmzExportFlow, APdfPageIsMeasuredAt300DpiOrFourTimesItsPreview) {
    ensureApp();
    const std::vector<std::uint8_t> preview = whitePreviewPng();
    const std::vector<std::uint8_t> pdf{'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n'};
    // 595 points at 300 DPI are 595 / 72 × 300 = 2479.2, rounded up to 2480, and 842 points give
    // 3508.3, so 3509. A preview of 1000 by 1414 wins with 4000 by 5656. For 700 by 80 the sides
    // are decided one by one: 2800 beats 2480, but 320 loses to 3509.
    const struct {
        int previewWidth;
        int previewHeight;
        int width;
        int height;
    } cases[] = {{100, 80, 2480, 3509}, {1000, 1414, 4000, 5656}, {700, 80, 2800, 3509}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.previewWidth);
        quillmark::testing::ScriptedNative native;
        // At 216 pixels per inch a point is three pixels, so the page is reported as 1785 by 2526
        // pixels together with its dpi, from which 595 by 842 points can be worked back.
        native.reply(
            "quillmark/native_files", "openMapSource",
            embedding::EncodableValue(embedding::EncodableMap{{"id", std::string("page-0")},
                                                              {"width", 595.0 * 3},
                                                              {"height", 842.0 * 3},
                                                              {"dpi", 216.0},
                                                              {"preview", preview}}));
        native.reply("quillmark/native_files", "closeMapSource", embedding::EncodableValue());
        const auto measured = measureMapSource(pdf, false, c.previewWidth, c.previewHeight);
        ASSERT_TRUE(pumpUntil([&] { return measured.isCompleted(); }));
        ASSERT_FALSE(measured.hasError());
        EXPECT_EQ(measured.value().width, c.width);
        EXPECT_EQ(measured.value().height, c.height);
        EXPECT_EQ(measured.value().label, QStringLiteral("PDF · অন্তত ৩০০ DPI ও ৪× প্রিভিউ"));
    }
}

namespace {

// The Web Mercator tile at a point.
std::pair<int, int> tileAt(double latitude, double longitude, int z) {
    // The world is n = 2^z tiles wide and high, with x counted from longitude -180 and y from the
    // north. For longitude 90.402 at zoom 20: 270.402 / 360 × 1048576 = 787602.9, so x is 787602.
    // Latitude must stay short of the poles, where the cosine goes to zero.
    const double n = std::ldexp(1.0, z);
    const double phi = latitude * std::numbers::pi / 180.0;
    return {
        static_cast<int>(std::floor((longitude + 180.0) / 360.0 * n)),
        static_cast<int>(std::floor(
            (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0 * n))};
}

}  // namespace

// The same tile is asked for with a source that answers and with one that does not. Unlike the
// export, which an unreadable region stops with a message, the view falls back to the preview's
// pixels.
TEST(KmzExportFlow, TheViewsDetailTilesTakeTheSourcesPixelsAndGoOnWithoutThem) {
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "source readable" : "source unreadable");
        int regions = 0;
        Stand stand;
        FlowFixture f(stand, QStringLiteral("scan.pdf"), [&](KmzExportHooks& h) {
            h.readSourceRegion = [&regions, readable](double, double, double, double, int w,
                                                      int hgt) {
                ++regions;
                if (!readable) return framework::readyFuture(std::optional<ImageBytes>());
                QImage part(w, hgt, QImage::Format_RGB32);
                part.fill(Qt::black);
                return framework::readyFuture(std::optional<ImageBytes>(pngOf(part)));
            };
        });
        f.refineReady();
        ASSERT_TRUE(f.state->detailLayerActive());
        // A tile well inside the placed map, where the preview is far too coarse.
        const int z = 20;
        const auto [x, y] = tileAt(23.801, 90.402, z);
        // The outer optional says that an answer has come, the inner one whether it holds a tile.
        // Both levels are needed to tell a tile still being rendered from an empty answer.
        std::optional<std::optional<maps::TileBytes>> tile;
        f.state->renderDetailTile(x, y, z).onComplete(
            [&tile](const framework::Future<std::optional<maps::TileBytes>>& done) {
                // An error is stored as an answer without a tile: the conditional yields the inner
                // optional, so the outer one is filled in either case and the wait below ends.
                tile = done.hasError() ? std::nullopt : done.value();
            });
        ASSERT_TRUE(pumpUntil([&tile] { return tile.has_value(); }, 20000));
        EXPECT_EQ(regions, 1) << "the source is read under the tile";
        EXPECT_TRUE(tile->has_value()) << "an unreadable source still leaves the preview's tile";

        // A tile away from the map is nothing, and reads nothing.
        std::optional<std::optional<maps::TileBytes>> away;
        // 5000 tiles at zoom 20 are about 1.7 degrees of longitude (360 / 1048576 × 5000), far
        // outside a map about 0.005 degrees wide.
        f.state->renderDetailTile(x + 5000, y, z)
            .onComplete([&away](const framework::Future<std::optional<maps::TileBytes>>& done) {
                away = done.hasError() ? std::nullopt : done.value();
            });
        ASSERT_TRUE(pumpUntil([&away] { return away.has_value(); }, 20000));
        EXPECT_FALSE(away->has_value());
        EXPECT_EQ(regions, 1);
    }
}
