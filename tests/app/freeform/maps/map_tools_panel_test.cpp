// The map tools over the canvas, offscreen and found by their keys: the pill (busy, badge,
// taps), the collapsed and open panel by layer count, the busy import, closing, the commands the
// pills run, where the host shows the panel and when it gives way, and the setup card's place.

#include "freeform/maps/map_tools_panel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <algorithm>
#include <map>

#include "framework/keys.h"
#include "freeform/maps/map_setup_card.h"
#include "freeform/maps/map_upload.h"
#include "maps_test_support.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform::maptest {
namespace {

// Decodes UTF-8 bytes so the Bengali literals compare equal to the QStrings the widgets return.
// With the parenthesis, u8("৩") is a call to this function, not a prefixed literal.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// The keys of the open and the collapsed panel together, so a test can check that a pill is absent
// as well as present. The opening test looks up each of them with at(), so a key added here needs
// an entry there too.
const char* const kAllKeys[] = {"map-tools-toggle", "map-tool-scale",  "map-tool-calibrate",
                                "map-tool-layers",  "map-tool-import", "map-tools-close"};

// A workspace of the standard groups plus the given commands, each counting its runs.
struct CommandHarness {
    // Counted by command id. Reading the count of a command that never ran inserts it as 0, so
    // tests can compare without a lookup first. It is declared before the workspace and so
    // outlives it, which the handlers writing to it rely on.
    std::map<std::string, int> runs;
    std::unique_ptr<FreeformWorkspace> workspace;

    explicit CommandHarness(const std::vector<std::string>& commands) {
        testing::ensureApp();
        CommandGroupList groups = freeformCommandGroups();
        const std::shared_ptr<FeatureGroup> maps = featureGroupNamed(groups, "maps");
        EXPECT_NE(maps, nullptr);
        for (const std::string& id : commands) {
            // The id is captured by value because the loop's reference does not outlast the loop.
            // The harness is captured as a pointer, so it must stay where it was built.
            maps->addCommand(id, [this, id](QWidget*, FreeformWorkspace&, const std::any&) {
                ++runs[id];
                return framework::readyFuture();
            });
        }
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<MemoryProjectStore>(), quickOptions());
    }
    // Disposes of the workspace while it and the run counts still exist; the members are destroyed
    // after this body.
    ~CommandHarness() { workspace->dispose(); }
    FreeformWorkspace& ws() { return *workspace; }
};

// Ids go on from the current layer count: adding one to a document with two gives "map-3". They
// stay unique as long as no layer is removed in between. The document is written directly, so
// listeners learn of it from the single notification at the end, which is sent for a count of 0 as
// well.
void addLayers(FreeformWorkspace& workspace, int count) {
    for (int i = 0; i < count; ++i) {
        MapLayer layer;
        layer.id = "map-" + std::to_string(workspace.document().mapDocuments.size() + 1);
        workspace.document().mapDocuments.push_back(layer);
    }
    workspace.notifyListeners();
}

// A failed ASSERT leaves this helper but not the calling test, which goes on to its next check.
// isHidden() reads the button's own state, whereas isVisible() would also need every parent shown,
// and many panels here never are. A click on a disabled button does nothing and raises no failure
// here, so callers check the effect.
void click(QWidget* root, const char* key) {
    auto* button = find<QAbstractButton>(root, key);
    ASSERT_NE(button, nullptr) << key;
    ASSERT_FALSE(button->isHidden()) << key;
    button->click();
    testing::pumpTurns();
}

ToolPill* pill(QWidget* root, const char* key) {
    return find<ToolPill>(root, key);
}

TEST(ToolPill, BusyShowsTheSpinnerKeepsTheBadgeAndIgnoresTaps) {
    testing::ensureApp();
    int taps = 0;
    ToolPillSpec spec;
    spec.key = QStringLiteral("plain");
    spec.label = QStringLiteral("Label");
    spec.icon = QStringLiteral("map");
    // Built before the handler, tooltip and badge go into the shared spec, so this pill has none
    // of them. Moving it below those lines would break both the width and the enabled check.
    ToolPill plain(spec);
    spec.key = QStringLiteral("pill");
    spec.onTap = [&taps] { ++taps; };
    spec.tooltip = QStringLiteral("Tip");
    spec.badge = u8("৩");
    ToolPill withBadge(spec);
    EXPECT_EQ(withBadge.toolTip(), QStringLiteral("Tip"));
    // Both pills have the same label and icon, so the badge has to account for the extra width.
    EXPECT_GT(withBadge.sizeHint().width(), plain.sizeHint().width());
    // Without a handler there is nothing to tap.
    EXPECT_FALSE(plain.isEnabled());

    withBadge.click();
    EXPECT_EQ(taps, 1);
    withBadge.setBusy(true);
    EXPECT_TRUE(withBadge.busy());
    EXPECT_FALSE(withBadge.isEnabled());
    EXPECT_EQ(withBadge.badge(), std::optional<QString>(u8("৩")));
    // Grabbing renders the pill into a pixmap, so its busy painting runs although no window is
    // shown.
    EXPECT_FALSE(withBadge.grab().isNull());
    // click() has no effect on a disabled button, so the count stays at 1 here and reaches 2 only
    // once busy is cleared.
    withBadge.click();
    EXPECT_EQ(taps, 1);
    withBadge.setBusy(false);
    withBadge.click();
    EXPECT_EQ(taps, 2);
}

TEST(MapToolsPanel, CollapsedIsOnePillWithTheLayerCountAsBadge) {
    struct Case {
        int layers;
        std::optional<const char*> badge;
    };
    // No layers means no badge, not a zero. The 12 checks that a number of two digits is converted
    // digit by digit.
    const Case cases[] = {{0, std::nullopt}, {3, "৩"}, {12, "১২"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layers);
        MapsHarness h;
        addLayers(h.ws(), c.layers);
        MapToolsPanel panel(h.ws());
        for (const char* key : kAllKeys) {
            // One comparison expects the toggle to be present and the other five keys absent. The
            // conversion to std::string matters: two char pointers would be compared by address.
            EXPECT_EQ(present(&panel, key), std::string(key) == "map-tools-toggle") << key;
        }
        ToolPill* toggle = pill(&panel, "map-tools-toggle");
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->text(), u8("ম্যাপ টুল"));
        EXPECT_EQ(toggle->toolTip(), u8("ম্যাপ টুল খুলুন"));
        EXPECT_EQ(toggle->badge().has_value(), c.badge.has_value());
        if (c.badge) {
            EXPECT_EQ(*toggle->badge(), u8(*c.badge));
        }
    }
}

TEST(MapToolsPanel, OpeningShowsTheToolsByLayerCount) {
    for (int layers : {0, 1, 2}) {
        SCOPED_TRACE(layers);
        MapsHarness h;
        addLayers(h.ws(), layers);
        MapToolsPanel panel(h.ws());
        int notified = 0;
        auto listener = h.underlay().listen([&notified] { ++notified; });
        click(&panel, "map-tools-toggle");
        EXPECT_TRUE(h.underlay().mapToolsOpen);
        // Exactly one notification: the tap has to announce the change, and not twice.
        EXPECT_EQ(notified, 1);

        const std::map<std::string, bool> shown = {
            {"map-tools-toggle", false},        {"map-tool-scale", layers > 0},
            {"map-tool-calibrate", layers > 0}, {"map-tool-layers", layers > 0},
            {"map-tool-import", true},          {"map-tools-close", true}};
        for (const char* key : kAllKeys) EXPECT_EQ(present(&panel, key), shown.at(key)) << key;

        ToolPill* import = pill(&panel, "map-tool-import");
        ASSERT_NE(import, nullptr);
        EXPECT_EQ(import->text(), u8("ম্যাপ পরিমাপ"));
        EXPECT_EQ(import->toolTip(), u8("PDF বা ছবি থেকে প্লট নিন"));
        EXPECT_TRUE(import->isEnabled());
        EXPECT_EQ(import->badge().has_value(), layers > 0);
        EXPECT_EQ(find(&panel, "map-tools-close")->toolTip(), u8("ম্যাপ টুল লুকান"));
        // Without layers the scale, calibration and layers pills do not exist and the import badge
        // is empty, so the checks below would dereference nothing.
        if (layers == 0) continue;
        EXPECT_EQ(*import->badge(), QString::fromStdString(formatBengaliDigits(layers)));
        EXPECT_EQ(pill(&panel, "map-tool-scale")->text(), QStringLiteral("Scale / DPI"));
        EXPECT_EQ(pill(&panel, "map-tool-scale")->toolTip(),
                  u8("Map scale ও DPI যেকোনো সময় পরিবর্তন করুন"));
        EXPECT_EQ(pill(&panel, "map-tool-calibrate")->text(), QStringLiteral("Manual Calibration"));
        EXPECT_EQ(pill(&panel, "map-tool-calibrate")->toolTip(),
                  u8("Automatic scale না মিললে পরিচিত দূরত্ব দিয়ে ঠিক করুন"));
        EXPECT_EQ(pill(&panel, "map-tool-layers")->text(), QStringLiteral("Map layers"));
        // A layer added while the panel is open shows in the badge.
        addLayers(h.ws(), 1);
        // Reads through the pointer fetched before the layer was added, so the panel must update
        // this pill in place; rebuilding it would leave the pointer dangling.
        EXPECT_EQ(*import->badge(), QString::fromStdString(formatBengaliDigits(layers + 1)));
    }
}

TEST(MapToolsPanel, CloseCollapsesItAgain) {
    MapsHarness h;
    addLayers(h.ws(), 1);
    // Set before the panel is built, which then starts out open, so no notification is needed.
    h.underlay().mapToolsOpen = true;
    MapToolsPanel panel(h.ws());
    int notified = 0;
    auto listener = h.underlay().listen([&notified] { ++notified; });
    click(&panel, "map-tools-close");
    EXPECT_FALSE(h.underlay().mapToolsOpen);
    EXPECT_EQ(notified, 1);
    for (const char* key : kAllKeys) {
        EXPECT_EQ(present(&panel, key), std::string(key) == "map-tools-toggle") << key;
    }
}

TEST(MapToolsPanel, ImportIsBusyAndUntappableWhileTheUnderlayIsBusy) {
    CommandHarness h({"maps.import"});
    addLayers(h.ws(), 2);
    mapUnderlayOf(h.ws()).mapToolsOpen = true;
    MapToolsPanel panel(h.ws());
    ToolPill* import = pill(&panel, "map-tool-import");
    ASSERT_NE(import, nullptr);

    // The flag is a plain field, so the panel learns of a change only through the notifyChanged
    // call that follows. The same pair of steps ends the busy state below.
    mapUnderlayOf(h.ws()).busy = true;
    mapUnderlayOf(h.ws()).notifyChanged(h.ws());
    EXPECT_TRUE(import->busy());
    EXPECT_FALSE(import->isEnabled());
    EXPECT_EQ(import->badge(), std::optional<QString>(u8("২")));
    import->click();
    testing::pumpTurns();
    EXPECT_EQ(h.runs["maps.import"], 0);

    mapUnderlayOf(h.ws()).busy = false;
    mapUnderlayOf(h.ws()).notifyChanged(h.ws());
    EXPECT_FALSE(import->busy());
    click(&panel, "map-tool-import");
    EXPECT_EQ(h.runs["maps.import"], 1);
}

TEST(MapToolsPanel, EachToolRunsItsWorkspaceCommand) {
    const std::pair<const char*, const char*> tools[] = {
        {"map-tool-scale", "maps.openScale"},
        {"map-tool-calibrate", "maps.calibrate"},
        {"map-tool-layers", "maps.openLayers"},
        {"map-tool-import", "maps.import"},
    };
    CommandHarness h({"maps.openScale", "maps.calibrate", "maps.openLayers", "maps.import"});
    addLayers(h.ws(), 1);
    mapUnderlayOf(h.ws()).mapToolsOpen = true;
    MapToolsPanel panel(h.ws());
    int taps = 0;
    for (const auto& [key, command] : tools) {
        SCOPED_TRACE(key);
        click(&panel, key);
        // The counts carry over from tap to tap. After the third tap the three commands have run
        // once each and the total must be 3; a pill that also ran another command would make it 4.
        ++taps;
        EXPECT_EQ(h.runs[command], 1);
        // Each tap ran its own command and no other.
        int total = 0;
        for (const auto& run : h.runs) total += run.second;
        EXPECT_EQ(total, taps);
    }
}

TEST(MapToolsPanel, CalibrationAndLayersWaitForTheirCommandOrAction) {
    // The actions are process-wide; a divider assembled by an earlier test installs them.
    mapSetupActions().calibrateLayer = nullptr;
    mapSetupActions().openLayers = nullptr;
    MapsHarness h;
    addLayers(h.ws(), 1);
    h.underlay().mapToolsOpen = true;
    {
        // This panel is gone before the actions are installed; the second block builds a new one,
        // so each panel meets one fixed set of actions.
        MapToolsPanel panel(h.ws());
        EXPECT_FALSE(pill(&panel, "map-tool-calibrate")->isEnabled());
        EXPECT_FALSE(pill(&panel, "map-tool-layers")->isEnabled());
        // The scale settings are always at hand.
        EXPECT_TRUE(pill(&panel, "map-tool-scale")->isEnabled());
    }
    int calibrations = 0;
    int lists = 0;
    mapSetupActions().calibrateLayer = [&calibrations](QWidget*, FreeformWorkspace&) {
        ++calibrations;
    };
    mapSetupActions().openLayers = [&lists](QWidget*, FreeformWorkspace&) { ++lists; };
    {
        MapToolsPanel panel(h.ws());
        click(&panel, "map-tool-calibrate");
        click(&panel, "map-tool-layers");
    }
    // The installed actions hold references to the local counters, so they are cleared before the
    // test returns and the counters go out of scope.
    mapSetupActions().calibrateLayer = nullptr;
    mapSetupActions().openLayers = nullptr;
    EXPECT_EQ(calibrations, 1);
    EXPECT_EQ(lists, 1);
}

TEST(MapToolsPanelHost, ShowsAtTheLowerRightOnlyInTheDrawingAndResultPhases) {
    using Phase = FreeformWorkflow;
    const std::pair<Phase, bool> phases[] = {
        {Phase::start, false},       {Phase::drawing, true}, {Phase::inputting, false},
        {Phase::calculating, false}, {Phase::result, true},  {Phase::partition, false},
    };
    for (const auto& [phase, shown] : phases) {
        SCOPED_TRACE(static_cast<int>(phase));
        MapsHarness h;
        QWidget canvas;
        canvas.resize(1000, 700);
        // Shown (offscreen), so that its resizes reach the host at once.
        canvas.show();
        // The canvas owns the host and deletes it. Being declared after the harness, the canvas
        // goes first, so the host never outlives its workspace.
        auto* host = new MapToolsPanelHost(h.ws(), &canvas);
        h.ws().setPhase(phase);
        testing::pumpTurns();
        ASSERT_NE(host->panel(), nullptr);
        // isVisibleTo(host) tells whether the panel would show if the host did, so the answer does
        // not depend on the host's own visibility.
        EXPECT_EQ(host->panel()->isVisibleTo(host), shown);
        if (!shown) {
            // An empty size keeps the hidden host from covering the canvas and taking its input.
            EXPECT_EQ(host->size(), QSize(0, 0));
            continue;
        }
        EXPECT_EQ(host->geometry(), canvas.rect());
        const QRect panel = host->panel()->geometry();
        // The edge is x plus width, here 990. QRect::right() would give 989, one less than the
        // true edge.
        EXPECT_EQ(panel.x() + panel.width(), 1000 - 10);
        EXPECT_EQ(panel.y() + panel.height(), 700 - 10);
        // Only the pills take input.
        EXPECT_FALSE(host->mask().isEmpty());
        // The host spans the whole canvas, and input outside its mask goes to what lies below. The
        // mask must therefore stay within the panel's rectangle.
        EXPECT_TRUE(panel.contains(host->mask().boundingRect()));
        EXPECT_FALSE(host->mask().contains(QPoint(10, 10)));

        // Opened it grows upwards and stays in the corner, also when the canvas changes size.
        const int collapsedHeight = panel.height();
        click(host->panel(), "map-tools-toggle");
        canvas.resize(800, 600);
        testing::pumpTurns();
        const QRect open = host->panel()->geometry();
        EXPECT_GT(open.height(), collapsedHeight);
        EXPECT_EQ(host->geometry(), canvas.rect());
        EXPECT_EQ(open.x() + open.width(), 800 - 10);
        EXPECT_EQ(open.y() + open.height(), 600 - 10);
    }
}

TEST(MapToolsPanelHost, GivesWayToTheSetupCardAndTheCalibrationCard) {
    MapsHarness h;
    QWidget canvas;
    canvas.resize(1000, 700);
    auto* host = new MapToolsPanelHost(h.ws(), &canvas);
    h.ws().setPhase(FreeformWorkflow::drawing);
    auto shown = [&] { return host->panel()->isVisibleTo(host); };
    ASSERT_TRUE(shown());

    // A file opening: the setup card shows its progress.
    auto pending = uploadMapFile(h.ws(), pickedFile("scan.png"));
    // Checked before the open request is answered, while the upload is still pending and no layer
    // exists yet.
    EXPECT_FALSE(shown());
    EXPECT_EQ(host->size(), QSize(0, 0));
    h.answer(0, std::make_shared<FakeSource>(600, 400, 300));
    ASSERT_TRUE(await(pending));
    // The new layer's setup card.
    EXPECT_TRUE(h.underlay().editedLayerId.has_value());
    EXPECT_FALSE(shown());
    closeSetup(h.ws());
    // The panel is back before the next case starts, so the next hiding can come only from the
    // calibration.
    EXPECT_TRUE(shown());

    // A two-point calibration.
    MapCalibrationRun run;
    run.layerId = h.doc().mapDocuments.front().id;
    h.underlay().calibration = run;
    h.underlay().notifyChanged(h.ws());
    EXPECT_FALSE(shown());
    h.underlay().calibration.reset();
    h.underlay().notifyChanged(h.ws());
    EXPECT_TRUE(shown());

    // The scale tool opens the setup card at its scale step, and the panel gives way.
    click(host->panel(), "map-tools-toggle");
    click(host->panel(), "map-tool-scale");
    EXPECT_EQ(h.underlay().stage, SetupStage::scale);
    EXPECT_FALSE(shown());
    EXPECT_EQ(host->size(), QSize(0, 0));
}

TEST(InstallMapSetup, AlsoInstallsTheToolsPanelUnderTheSetupCard) {
    testing::ensureApp();
    CommandGroupList groups = freeformCommandGroups();
    installMapSetup(groups);
    FreeformWorkspace workspace(groups, std::make_shared<MemoryProjectStore>(), quickOptions());
    std::map<QString, double> orders;
    for (const WorkspacePanel& panel : workspace.panelsIn(PanelSlot::overlay)) {
        QWidget parent;
        QWidget* built = panel.build(&parent, workspace);
        // The parent deletes the built widget at the end of each round, so its key and order are
        // copied out now. A build may also return null, which is skipped.
        if (built) orders[framework::keyOf(built)] = panel.order;
    }
    // The counts are asserted first because operator[] below would insert an order of 0 for a
    // missing host and could let the comparison pass.
    ASSERT_EQ(orders.count(QStringLiteral("map-tools-host")), 1u);
    ASSERT_EQ(orders.count(QStringLiteral("map-setup-host")), 1u);
    // Lower orders are drawn first: the setup card covers the tools panel.
    EXPECT_LT(orders[QStringLiteral("map-tools-host")], orders[QStringLiteral("map-setup-host")]);
    workspace.dispose();
}

TEST(MapSetupCardHost, FloatsOverTheBottomOfTheCanvas) {
    // A wide canvas, one narrower than the card's full width, and a very low one. The expected
    // card widths are 360, 284 and 360, at x 320, 8 and 70.
    const QSize canvases[] = {{1000, 700}, {300, 240}, {500, 150}};
    for (const QSize& size : canvases) {
        // Packs both sizes into one number for the failure message: 300 by 240 reads 3000240.
        SCOPED_TRACE(size.width() * 10000 + size.height());
        MapsHarness h;
        QWidget canvas;
        canvas.resize(size);
        auto* host = new MapSetupCardHost(h.ws(), &canvas);
        auto pending = uploadMapFile(h.ws(), pickedFile("scan.png"));
        h.answer(0, std::make_shared<FakeSource>(600, 400, 300));
        ASSERT_TRUE(await(pending));
        testing::pumpTurns();
        QWidget* scroll = find(host, "map-setup-scroll");
        ASSERT_NE(scroll, nullptr);
        const QRect card = scroll->geometry();
        EXPECT_EQ(card.width(), std::min(360, size.width() - 16));
        EXPECT_EQ(card.x(), (size.width() - card.width()) / 2);
        EXPECT_EQ(card.y() + card.height(), size.height() - 8);
        // For a height of 700 the limit is 518, for 240 it is 177. At 150 the floor of 160 exceeds
        // the canvas, so the tighter bound comes from the margins: bottom at 142 and top at 8 or
        // lower leave at most 134.
        EXPECT_LE(card.height(), std::max(160, static_cast<int>(0.74 * size.height())));
        EXPECT_GE(card.y(), 8);
        EXPECT_GT(card.height(), 0);
    }
}

}  // namespace
}  // namespace quillmark::freeform::maptest
