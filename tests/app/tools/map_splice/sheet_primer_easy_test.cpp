// "পরিমাপ করুন" → "সহজ মাপ" from Map Splice and the Rescaler through the real launcher into the
// simple measuring workspace: the workspace opens as a tool route, holds the sent maps with
// their placement and scale (the untouched source files reopened through the native side) and
// has saved them; more maps than the workspace holds are refused in the sending tool.

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <algorithm>

#include "easy_measure/workspace/easy_measure_screen.h"
#include "easy_measure/workspace/install_easy_measure.h"
#include "framework/keys.h"
#include "framework/navigator.h"
#include "shell/registry/tool_registry.h"
#include "storage/handoffs/external_file_router.h"
#include "storage/handoffs/handoff_arguments.h"
#include "storage/map_folders/map_tool_autosave.h"
#include "tests/app/tools/map_splice/map_splice_rest_fixture.h"
#include "tests/app/tools/rescaler/rescaler_fixture.h"
#include "tools/sheet_common/sheet_primer_handoff.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;
using Json = nlohmann::ordered_json;
using embedding::EncodableMap;
using embedding::EncodableValue;

// The native map files as the easy workspace reaches them (the app's own channel): every map
// opens at 200 × 100 pixels; tiles are grey pictures of the asked size.
struct EasyNativeMaps {
    explicit EasyNativeMaps(testing::ScriptedNative& native) {
        native.on(
            "quillmark/native_files", "openMapSource",
            [this](const EncodableValue& arguments, embedding::MethodResult& result) {
                const auto* bytes = embedding::findStringKey(arguments, "bytes");
                const auto* raw = bytes ? bytes->getIf<std::vector<std::uint8_t>>() : nullptr;
                opened.push_back(raw ? *raw : std::vector<std::uint8_t>{});
                result.success(EncodableValue(EncodableMap{
                    {EncodableValue("id"), EncodableValue("easy-" + std::to_string(opened.size()))},
                    {EncodableValue("width"), EncodableValue(200.0)},
                    {EncodableValue("height"), EncodableValue(100.0)},
                    {EncodableValue("pages"), EncodableValue(1)},
                    {EncodableValue("preview"),
                     EncodableValue(testing::pngOf(testing::filledImage(20, 10, Qt::gray)))},
                }));
            });
        native.reply("quillmark/native_files", "closeMapSource", EncodableValue());
        native.on("quillmark/native_files", "renderMapTile",
                  [](const EncodableValue& arguments, embedding::MethodResult& result) {
                      const auto size = [&](const char* key) {
                          const auto* v = embedding::findStringKey(arguments, key);
                          const auto n = v ? mapsources::numberValue(v) : std::nullopt;
                          return std::max(1, static_cast<int>(n.value_or(1)));
                      };
                      result.success(EncodableValue(testing::pngOf(
                          testing::filledImage(size("width"), size("height"), Qt::gray))));
                  });
    }
    std::vector<std::vector<std::uint8_t>> opened;
};

// The easy workspace shown by the navigator's top route, once it is there.
easy::EasyWorkspace* openedWorkspace(framework::Navigator* nav) {
    if (nav->routeCount() < 2) return nullptr;
    QWidget* page = nav->currentRoute()->page();
    if (!page) return nullptr;
    auto* screen = dynamic_cast<easy::EasyMeasureScreen*>(page);
    for (QWidget* child : page->findChildren<QWidget*>()) {
        if (screen) break;
        screen = dynamic_cast<easy::EasyMeasureScreen*>(child);
    }
    return screen ? screen->workspace() : nullptr;
}

// Waits until the workspace is open and its hand-in has told its outcome.
easy::EasyWorkspace* awaitWorkspace(framework::Navigator* nav) {
    easy::EasyWorkspace* ws = nullptr;
    pumpUntil(
        [&] {
            ws = openedWorkspace(nav);
            return ws && ws->hintText().has_value() && !ws->busyText();
        },
        8000);
    pumpTurns();
    return ws;
}

// The maps of the easy workspace's autosave record on disk (empty until it is written).
Json savedEasyMaps(const std::string& appData) {
    QFile f(QString::fromStdString(mapfolders::easyAutosaveFolder(appData, "") + "/project.json"));
    if (!f.open(QIODevice::ReadOnly)) return Json::array();
    const Json record = Json::parse(f.readAll().toStdString(), nullptr, false);
    return record.is_object() && record.contains("maps") ? record["maps"] : Json::array();
}

class SpliceToEasyTest : public MapSpliceRestFixture {
  protected:
    void SetUp() override {
        MapSpliceRestFixture::SetUp();
        installEasyMeasure();
    }
    void TearDown() override {
        // The workspace closes (and saves) before the window goes.
        while (nav && nav->routeCount() > 1) {
            nav->pop();
            pumpTurns(4);
        }
        setHandoffScreenFactory(kEasyMeasureSlug, {});
        MapSpliceRestFixture::TearDown();
    }
    // Sheet 1 at 16 inches to the mile and 300 DPI; sheet 2 joined to its right.
    SpliceWorkspace& ready() {
        SpliceWorkspace& s = workspace();
        s.updateProject([](SpliceProject& p) {
            for (SpliceSheetLayer& sheet : p.maps) sheet.dpi = 300;
            p.findSheet(1)->inchPerMile = 16;
            p.findSheet(2)->center = {300, 50};
        });
        pumpTurns();
        return s;
    }
    EasyNativeMaps easyMaps{native};
};

TEST_F(SpliceToEasyTest, TheSheetsArriveInTheSimpleWorkspaceToScaleAndAreSaved) {
    ready();
    click("splice-rail-measure");
    ASSERT_NE(waitForDialogControl<QWidget>("primer-send-dialog"), nullptr);
    press("primer-handoff-easy");

    easy::EasyWorkspace* ws = awaitWorkspace(nav);
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(nav->currentRoute()->settings().name, QStringLiteral("/tool/measure-primer-easy"));
    EXPECT_EQ(ws->hintText(), u("✓ ম্যাপ স্প্লাইস থেকে ২টি ম্যাপ সঠিক স্কেলে এসেছে"));
    const easy::EasyWorkspaceModel& m = ws->model();
    ASSERT_EQ(m.maps.size(), 2u);
    // The untouched source files were reopened, in sheet order.
    ASSERT_EQ(easyMaps.opened.size(), 2u);
    EXPECT_EQ(easyMaps.opened[0], fileNamed("one.png", 1).bytes);
    EXPECT_EQ(easyMaps.opened[1], fileNamed("two.png", 2).bytes);
    EXPECT_DOUBLE_EQ(m.maps[0].x, 0);
    EXPECT_DOUBLE_EQ(m.maps[0].drawWidth, 200);
    EXPECT_DOUBLE_EQ(m.maps[1].x, 200);  // joined to the right of sheet 1
    EXPECT_DOUBLE_EQ(m.maps[1].y, 0);
    EXPECT_NEAR(m.maps[1].fpp, 1.1, 1e-12);
    EXPECT_NEAR(m.drawing().feetPerPixel, 1.1, 1e-12);  // 16 inches to the mile at 300 DPI
    EXPECT_DOUBLE_EQ(m.project.inchPerMile, 16);
    EXPECT_EQ(m.project.dpi, 300);
    EXPECT_FALSE(state->busyMessage());

    // The workspace saved the maps at once.
    ASSERT_TRUE(pumpUntil([&] { return savedEasyMaps(appData()).size() == 2; }, 8000));
    EXPECT_EQ(savedEasyMaps(appData())[1]["x"], 200);
}

TEST_F(SpliceToEasyTest, MoreSheetsThanTheSimpleWorkspaceHoldsAreRefusedInMapSplice) {
    ready();
    state->updateProject([](SpliceProject& p) {
        SpliceSheetLayer third = p.maps[1];
        third.id = 10;
        p.maps.push_back(third);
    });
    pumpTurns();
    const int routes = nav->routeCount();
    click("splice-rail-measure");
    ASSERT_NE(waitForDialogControl<QWidget>("primer-send-dialog"), nullptr);
    press("primer-handoff-easy");
    EXPECT_EQ(dialogText("sheet-message-text"), u(kEasyMeasureTooManyMapsText));
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == routes; }));
    pumpTurns(8);
    EXPECT_EQ(nav->routeCount(), routes);
    EXPECT_EQ(openedWorkspace(nav), nullptr);
    EXPECT_TRUE(easyMaps.opened.empty());
    EXPECT_FALSE(state->busyMessage());
}

class RescalerToEasyTest : public RescalerFixture {
  protected:
    void SetUp() override {
        RescalerFixture::SetUp();
        installEasyMeasure();
    }
    void TearDown() override {
        while (nav && nav->routeCount() > 1) {
            nav->pop();
            pumpTurns(4);
        }
        setHandoffScreenFactory(kEasyMeasureSlug, {});
        if (screen) {
            delete screen;
            screen = nullptr;
        }
        RescalerFixture::TearDown();
    }
    void click(const char* key) {
        auto* button = framework::findByKey<QPushButton>(screen, QString::fromUtf8(key));
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
        pumpTurns();
    }
    EasyNativeMaps easyMaps{native};
};

TEST_F(RescalerToEasyTest, TheOverlayKeepsItsOwnScaleBesideTheBaseMap) {
    screen = place(new RescalerScreen(options()), QRect(0, 0, width, height));
    pumpTurns();
    state = screen->rescalerState();
    ASSERT_TRUE(pumpUntil([&] { return state->autosaveReady().isCompleted(); }));
    load(1, "base.png", 1);
    load(2, "overlay.png", 2);
    state->updateProject([](SheetProject& p) {
        for (SheetLayer& map : p.maps) {
            map.center = {100, 50};
            map.dpi = 300;
            map.masks.clear();
            map.recolor = false;
        }
        p.findSheet(1)->scale = 1;
        p.findSheet(1)->inchPerMile = 16;
        p.findSheet(2)->scale = 0.5;  // a map at twice the base map's scale, drawn half as large
    });
    pumpTurns();
    click("resc-rail-measure");
    ASSERT_NE(waitForDialogControl<QWidget>("primer-mode-dialog"), nullptr);
    press("primer-handoff-easy");

    easy::EasyWorkspace* ws = awaitWorkspace(nav);
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(ws->hintText(), QString::fromUtf8("✓ রিস্কেলার থেকে ২টি ম্যাপ সঠিক স্কেলে এসেছে"));
    const easy::EasyWorkspaceModel& m = ws->model();
    ASSERT_EQ(m.maps.size(), 2u);
    EXPECT_EQ(easyMaps.opened[0], fileNamed("base.png", 1).bytes);
    EXPECT_DOUBLE_EQ(m.maps[0].drawWidth, 200);
    EXPECT_NEAR(m.maps[0].fpp, 1.1, 1e-12);
    // The overlay lies centred on the base map, 100 × 50 pixels of map 1, its own 200-pixel
    // image at 0.55 feet per pixel.
    EXPECT_DOUBLE_EQ(m.maps[1].x, 50);
    EXPECT_DOUBLE_EQ(m.maps[1].y, 25);
    EXPECT_DOUBLE_EQ(m.maps[1].drawWidth, 100);
    EXPECT_NEAR(m.maps[1].fpp, 0.55, 1e-12);
    EXPECT_NEAR(m.drawing().feetPerPixel, 1.1, 1e-12);
    EXPECT_DOUBLE_EQ(m.project.inchPerMile, 16);
    ASSERT_TRUE(pumpUntil([&] { return savedEasyMaps(appData()).size() == 2; }, 8000));
}

}  // namespace
}  // namespace quillmark::sheets
