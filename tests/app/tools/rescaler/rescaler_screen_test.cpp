// The Rescaler's screen: its starting values, the whole-project history, the guarded long
// actions, the view fit, point matching through to the fit, and its tear-down.
#include <QComboBox>
#include <QLabel>
#include <filesystem>
#include <fstream>

#include "rescaler_fixture.h"
#include "shell/kits/kit_label.h"
#include "shell/common/json_text.h"
#include "tools/sheet_common/map_splice_model.h"
#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_export_worker.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

// Drives the screen through its state object and checks the result in the project and in the
// widgets. Matching tests start from openTwoCentredMaps(), where a world point (x, y) is image
// pixel (x + 100, y + 50).
class RescalerScreenTest : public RescalerFixture {
  protected:
    // A loaded map starts with its image's top left on the origin; the matching cases below
    // write their points for maps centred on it, and the view framed again over them.
    void centreMapsOnOrigin(RescalerState& s) {
        s.updateProject([](SheetProject& p) {
            for (SheetLayer& map : p.maps) map.center = {0, 0};
        });
        // The maps have moved, so the old framing no longer fits them and the taps that follow
        // could fall outside the canvas.
        s.fitView();
        pumpTurns();
    }
    // The screen with its base map (1) and comparable map (2), both 200 × 100 pixels centred on
    // the origin at scale 1.
    RescalerState& openTwoCentredMaps() {
        RescalerState& s = openScreen();
        load(1, "base.png", 1);
        load(2, "overlay.png", 2);
        // Has to follow both loads, since each load places its map with the top left corner on the
        // origin.
        centreMapsOnOrigin(s);
        return s;
    }
};

TEST_F(RescalerScreenTest, StartsFromItsDeclaredValuesOnTheLandingPanel) {
    // A state without a screen shows the bare starting values, before any layout or stored project
    // can change them.
    RescalerState fresh;
    EXPECT_EQ(fresh.canvasSize(), QSizeF(390, 600));
    EXPECT_EQ(fresh.tool(), RescTool::move);
    EXPECT_EQ(fresh.annotationColor(), 0xFFEF4444u);
    EXPECT_EQ(fresh.dragKind(), rescaler::Drag::none);
    EXPECT_EQ(fresh.dragPointIndex(), -1);
    EXPECT_EQ(fresh.matchStep(), 1);
    EXPECT_TRUE(fresh.twoPointMode());
    EXPECT_DOUBLE_EQ(fresh.scaleStep(), 1.1);
    // Without autosave there is nothing to wait for, so the future is complete from the start.
    EXPECT_TRUE(fresh.autosaveReady().isCompleted());
    EXPECT_FALSE(fresh.busyMessage());
    EXPECT_TRUE(fresh.undoStack().empty());
    EXPECT_FALSE(fresh.workStarted());
    const SheetProject& p = fresh.project();
    ASSERT_EQ(p.maps.size(), 2u);
    EXPECT_EQ(p.maps[0].name, "সাবেক ম্যাপ");
    EXPECT_EQ(p.maps[0].group, RescGroup::base);
    EXPECT_EQ(p.maps[0].color, 0xFFEF4444u);
    EXPECT_EQ(p.maps[1].name, "হাল ম্যাপ");
    EXPECT_EQ(p.maps[1].group, RescGroup::overlay);
    EXPECT_EQ(p.maps[1].color, 0xFF3B82F6u);
    EXPECT_FALSE(p.hasContent());

    RescalerState& s = openScreen();
    EXPECT_TRUE(s.showsLandingPanel());
    EXPECT_TRUE(framework::findByKey<QWidget>(screen, "resc-landing")->isVisible());
    EXPECT_FALSE(framework::findByKey<QWidget>(screen, "resc-workspace")->isVisible());
    EXPECT_NE(framework::findByKey<QWidget>(screen, "resc-start-create"), nullptr);
    EXPECT_NE(framework::findByKey<QWidget>(screen, "resc-start-open"), nullptr);
    ASSERT_TRUE(s.autosave());
    // The fingerprint starts equal to the opened project, so nothing counts as changed until an
    // edit is made.
    EXPECT_EQ(s.autosave()->lastFingerprint(), encodeJsonText(s.project().toJson()));
}

TEST_F(RescalerScreenTest, UndoKeepsThirtyTextsAndRedoEmptiesOnANewPush) {
    RescalerState& s = openScreen();
    // Each push stores the project before its edit: push 0 holds the starting name and push i the
    // name from edit i - 1. The 31st push exceeds the limit of 30, so the starting text falls out
    // at the front.
    for (int i = 0; i < 31; ++i) {
        s.pushUndo();
        s.updateProject([i](SheetProject& p) { p.name = "edit " + std::to_string(i); });
    }
    ASSERT_EQ(s.undoStack().size(), 30u);
    // The first text (name "Quillmark_Project") is gone; the oldest kept is after edit 0.
    EXPECT_NE(s.undoStack().front().find("\"edit 0\""), std::string::npos);

    // The view is changed without a push, so any return to an older zoom or pan would have to come
    // from the history.
    s.updateProject([](SheetProject& p) {
        p.zoom = 3;
        p.pan = {7, 8};
    });
    // The newest stored text was taken just before edit 30, so one step back gives "edit 29".
    s.stepHistory(true);
    EXPECT_EQ(s.project().name, "edit 29");
    // The view stays as it is.
    EXPECT_DOUBLE_EQ(s.project().zoom, 3);
    EXPECT_EQ(s.project().pan, (SheetPoint{7, 8}));
    ASSERT_EQ(s.redoStack().size(), 1u);
    s.stepHistory(false);
    EXPECT_EQ(s.project().name, "edit 30");
    s.stepHistory(true);
    // The undo just above leaves a redo entry, and a new push must drop it because it belongs to a
    // branch that was left.
    s.pushUndo();
    EXPECT_TRUE(s.redoStack().empty());
}

// History entries are texts, so a step back must restore the rotation and still leave map 1 with
// its source and its opened file.
TEST_F(RescalerScreenTest, UndoKeepsTheLoadedMapFiles) {
    RescalerState& s = openScreen();
    load(1, "base.png");
    s.pushUndo();
    s.updateProject([](SheetProject& p) { p.maps[0].rotation = 30; });
    s.stepHistory(true);
    ASSERT_TRUE(s.project().maps[0].source);
    EXPECT_DOUBLE_EQ(s.project().maps[0].rotation, 0);
    EXPECT_EQ(s.mapSources().count(1), 1u);
}

TEST_F(RescalerScreenTest, FitViewFramesVisibleMapsWithImages) {
    // No image: nothing changes.
    std::vector<const SheetLayer*> none;
    SheetProject blank = blankRescalerProject();
    for (const SheetLayer& m : blank.maps) none.push_back(&m);
    // Maps without an image have no extent to frame, so the result is empty and not a default
    // view.
    EXPECT_FALSE(fitViewFor(none, QSizeF(390, 600)));

    // A map 0.5 units wide counts as 1 wide; 0.9 of the smaller ratio.
    SheetLayer thin = blank.maps[0];
    // An image of 1 by 100 pixels at scale 0.5 measures 0.5 by 50 units. Without the minimum of 1
    // the width would ask for a ratio of 800 instead of 400.
    thin.source = SheetSourceFile("a.png", "image/png", nullptr, 1, 100);
    thin.scale = 0.5;
    thin.center = {10, 20};
    const auto view = fitViewFor({&thin}, QSizeF(400, 600));
    ASSERT_TRUE(view);
    // min(400, 12) × 0.9 = 10.8, so the height decides and a tenth of the canvas height stays
    // free.
    EXPECT_DOUBLE_EQ(view->zoom, std::min(400 / 1.0, 600 / 50.0) * 0.9);
    // The pan brings the map centre to the canvas centre: 200 - 108 = 92 here and 300 - 216 = 84
    // below.
    EXPECT_DOUBLE_EQ(view->pan.x, 200 - 10 * view->zoom);
    EXPECT_DOUBLE_EQ(view->pan.y, 300 - 20 * view->zoom);
    // Hidden maps and a canvas without area give nothing.
    thin.visible = false;
    EXPECT_FALSE(fitViewFor({&thin}, QSizeF(400, 600)));
    thin.visible = true;
    // A zero width would give a zoom of 0, so such a canvas is refused.
    EXPECT_FALSE(fitViewFor({&thin}, QSizeF(0, 600)));

    RescalerState& s = openScreen();
    const double zoom = s.project().zoom;
    // With nothing to frame, the state keeps the view it has.
    s.fitView();
    EXPECT_DOUBLE_EQ(s.project().zoom, zoom);
}

TEST(RescalerStatusLine, FirstRuleThatApplies) {
    SheetProject p = blankRescalerProject();
    // A project without images asks for uploads whatever the tool is; here even the wizard tool
    // does not change that.
    EXPECT_EQ(rescalerStatusText(p, RescTool::wizard),
              "নিচের ম্যাপ কার্ডে ট্যাপ করে সাবেক ও হাল ম্যাপ আপলোড করুন");
    // One image is enough to get past the upload rule; the second map stays empty for all the
    // cases.
    p.maps[0].source = SheetSourceFile("a.png", "image/png", nullptr, 10, 10);
    struct Case {
        RescTool tool;
        bool bound;
        std::optional<double> rmse;
        std::string text;
    };
    // The cases pin the order of the rules. The wizard hint wins although the project is bound and
    // fitted, the fit report wins over the plain move hint, and the bound note is appended to a
    // report but stands alone without one.
    const std::vector<Case> cases = {
        {RescTool::wizard, true, 1.0, "ম্যাপের উপর ট্যাপ করে পয়েন্ট দিন · টেনে সরান · দুই আঙুলে জুম"},
        {RescTool::refine, false, {}, "Point tap করে unlock করুন, তারপর টেনে সরান"},
        {RescTool::brush, false, {}, "আঙুল টেনে ইরেজ করুন · দুই আঙুলে জুম"},
        {RescTool::pen, false, {}, "ট্যাপ করে অংশটি ঘিরুন"},
        {RescTool::move, false, {}, "নির্বাচিত ম্যাপ টেনে সরান · খালি জায়গা টেনে প্যান"},
        {RescTool::move, true, {}, "বাইন্ড: সব ম্যাপ একসাথে সরে"},
        {RescTool::move, false, 1.234, "মেলানো হয়েছে · RMSE ১.২৩"},
        {RescTool::select, true, 0.5, "মেলানো হয়েছে · RMSE ০.৫০ · বাইন্ড"},
    };
    for (const Case& c : cases) {
        p.bound = c.bound;
        // The cases share one project, so the fit of an earlier case must be cleared before the
        // next one.
        p.matching.fit.reset();
        if (c.rmse) {
            // The value is shown with two decimals in Bengali digits, so 1.234 reads ১.২৩.
            FitReport r;
            r.rmse = *c.rmse;
            p.matching.fit = r;
        }
        EXPECT_EQ(rescalerStatusText(p, c.tool), c.text);
    }
}

TEST(RescalerFailureMessages, ByKindOfFailure) {
    // Unequal point counts and too few points share one text, so the expected value is taken from
    // the second kind.
    const std::string tooFew = rescalerFitErrorMessage(RescAlignError::tooFew);
    EXPECT_EQ(rescalerFailureMessage(std::make_exception_ptr(FitError(RescAlignError::mismatch))),
              tooFew);
    EXPECT_EQ(rescalerFailureMessage(std::make_exception_ptr(FitError(RescAlignError::collinear))),
              "Affine মেলাতে কমপক্ষে ৩টি পয়েন্ট লাগবে যেগুলো এক সরলরেখায় নয়।");
    // A format error already carries a text meant for the user and is shown as it is, without the
    // general prefix.
    EXPECT_EQ(rescalerFailureMessage(std::make_exception_ptr(SheetFormatError("অবৈধ affine"))),
              "অবৈধ affine");
    EXPECT_EQ(rescalerFailureMessage(
                  std::make_exception_ptr(RescTransferError(RescTransferProblem::noMaps))),
              "দয়া করে আগে ম্যাপ আপলোড করুন।");
    // Any other exception gets the general prefix in front of its own text.
    EXPECT_EQ(rescalerFailureMessage(std::make_exception_ptr(std::runtime_error("disk full"))),
              "সমস্যা হয়েছে: disk full");
}

// An export that fails inside reads the same in both sheet tools: the general prefix, then the
// failure as a state failure.
TEST(SheetExportFailureMessages, AStateFailureReadsAsBadStateAfterThePrefix) {
    // Two fixed texts and a free one show that the wording is not matched against a list: "width
    // too large" becomes the prefix, then "Bad state: ", then the text itself.
    for (const char* text : {kExportNotStartedText, kExportStoppedText, "width too large"}) {
        const auto failure = std::make_exception_ptr(ExportStateError(text));
        const std::string expected = std::string("সমস্যা হয়েছে: Bad state: ") + text;
        EXPECT_EQ(rescalerFailureMessage(failure), expected);
        EXPECT_EQ(spliceFailureMessage(failure), expected);
    }
}

TEST_F(RescalerScreenTest, AFailedLoadShowsOneMessageAndTheOverlayGoesWhenItCloses) {
    RescalerState& s = openScreen();
    // Set before the load starts, so that opening the picked file fails.
    failOpen = true;
    auto done = s.loadMapFile(1, fileNamed("broken.png"));
    pumpTurns();
    auto* text = waitForDialogControl("sheet-message-text");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(dialogText("sheet-message-text").startsWith(QString::fromUtf8("সমস্যা হয়েছে: ")));
    // The overlay stays until the message is closed.
    EXPECT_TRUE(s.busyMessage());
    // The action counts as running until the user has closed the message, so its future waits as
    // well.
    EXPECT_FALSE(done.isCompleted());
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    // The failure was already shown, so the caller gets false and no exception.
    EXPECT_FALSE(done.value());
    EXPECT_FALSE(s.busyMessage());
    // A failed load must not leave a half set source on the map.
    EXPECT_FALSE(s.project().maps[0].source);
}

TEST_F(RescalerScreenTest, TheRunnerShowsNothingForAnActionThatEndsAfterItsScreen) {
    int shown = 0;
    bool alive = true;
    std::vector<std::optional<std::string>> busy;
    SheetToolActionHost host;
    // Reads the variable at each call, so the test can let the screen disappear while the action
    // is running.
    host.mounted = [&] { return alive; };
    host.setBusy = [&](std::optional<std::string> text) { busy.push_back(text); };
    host.messageFor = rescalerFailureMessage;
    host.showMessage = [&](const std::string&) {
        ++shown;
        return framework::readyFuture();
    };
    // A promise under the test's control keeps the action open until the screen is gone.
    framework::Promise<int> pending;
    auto result = runSheetToolAction<int>(host, "কাজ চলছে", [&] { return pending.future(); });
    // The busy text is set at once, before the action has produced anything.
    ASSERT_EQ(busy.size(), 1u);
    EXPECT_EQ(busy[0], std::optional<std::string>("কাজ চলছে"));
    alive = false;
    pending.completeError(std::make_exception_ptr(std::runtime_error("late")));
    ASSERT_TRUE(pumpUntil([&] { return result.isCompleted(); }));
    // The late failure ends as an empty result and does not reach the caller as an exception.
    EXPECT_EQ(result.value(), std::nullopt);
    EXPECT_EQ(shown, 0);
    // Still the one entry from the start: a screen that is gone is not asked to clear its overlay
    // either.
    EXPECT_EQ(busy.size(), 1u);

    // A thrown action is a failure like any other, and success clears the busy text.
    alive = true;
    // This action throws before it returns a future. The runner must catch that too, or the
    // exception would escape into the caller.
    auto thrown = runSheetToolAction<int>(
        host, "x", []() -> framework::Future<int> { throw std::runtime_error("at once"); });
    ASSERT_TRUE(pumpUntil([&] { return thrown.isCompleted(); }));
    EXPECT_EQ(thrown.value(), std::nullopt);
    // The same counter as before, so this is the first message of the whole test.
    EXPECT_EQ(shown, 1);
    auto fine = runSheetToolAction<int>(host, "y", [] { return framework::readyFuture(7); });
    ASSERT_TRUE(pumpUntil([&] { return fine.isCompleted(); }));
    EXPECT_EQ(fine.value(), std::optional<int>(7));
    // The last call on the host clears the text, so no overlay remains after success.
    EXPECT_EQ(busy.back(), std::nullopt);
}

// Map 2 has no image, so there is no pair to match; the message must leave the tool on move.
TEST_F(RescalerScreenTest, MatchingNeedsABaseAndAnOverlayMap) {
    RescalerState& s = openScreen();
    load(1, "base.png");
    s.startMatching();
    EXPECT_EQ(dialogText("sheet-message-text"),
              QString::fromUtf8("দয়া করে অন্তত একটি সাবেক ও একটি হাল ম্যাপ আপলোড করুন।"));
    press("sheet-message-ok");
    EXPECT_EQ(s.tool(), RescTool::move);
}

TEST_F(RescalerScreenTest, TwoPointMatchingFitsTheOverlayOntoTheBase) {
    RescalerState& s = openTwoCentredMaps();
    s.startMatching();
    press("align-two-points");
    ASSERT_EQ(s.tool(), RescTool::wizard);
    // The step is recorded when matching starts, before the first point, so undoing it takes back
    // the whole matching.
    EXPECT_EQ(s.undoStack().size(), 1u);
    EXPECT_EQ(s.currentMatchMap()->id, 1);

    // Points are stored in image pixels: (-50, -25) becomes (50, 25) and the second valid tap (50,
    // 25) becomes (150, 75).
    s.onCanvasTap(onScreen({-50, -25}));
    // The map reaches 100 units to each side and 50 up and down, so this tap hits nothing and must
    // not use up one of the two points.
    s.onCanvasTap(onScreen({500, 500}));  // outside the map: ignored
    s.onCanvasTap(onScreen({50, 25}));
    s.onCanvasTap(onScreen({0, 0}));  // a third point in two-point mode: only a toast
    pumpTurns();
    ASSERT_EQ(s.project().matching.basePoints.size(), 2u);
    EXPECT_NEAR(s.project().matching.basePoints[0].x, 50, 1e-9);
    EXPECT_NEAR(s.project().matching.basePoints[0].y, 25, 1e-9);
    auto* counter = framework::findByKey<QLabel>(screen, "resc-match-counter");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->text(), QString::fromUtf8("২/২"));
    EXPECT_EQ(s.matchMarkers().size(), 2u);

    s.matchNext();
    pumpTurns();
    ASSERT_EQ(s.matchStep(), 2);
    EXPECT_EQ(s.currentMatchMap()->id, 2);
    // Stored as pixel (20, 10); the next tap at (20, 40) becomes (120, 90).
    s.onCanvasTap(onScreen({-80, -40}));
    s.onCanvasTap(onScreen({20, 40}));
    s.onCanvasTap(onScreen({0, 0}));  // surplus: ignored silently
    pumpTurns();
    ASSERT_EQ(s.project().matching.overlayPoints.size(), 2u);
    EXPECT_EQ(framework::findByKey<QLabel>(screen, "resc-match-hint")->text(),
              QString::fromUtf8("প্রয়োজনীয় সব পয়েন্ট নেওয়া সম্পন্ন ✓"));

    s.matchNext();
    // The result dialog opens; the placement is already there.
    ASSERT_NE(waitForDialogControl("fit-result-ok"), nullptr);
    const SheetProject& p = s.project();
    EXPECT_TRUE(p.bound);
    EXPECT_EQ(s.tool(), RescTool::move);
    ASSERT_TRUE(p.matching.fit);
    EXPECT_EQ(p.matching.fit->mode, RescAlignMode::similarity);
    // Two pairs determine a similarity exactly, so no error can remain beyond rounding.
    EXPECT_NEAR(p.matching.fit->rmse, 0, 1e-9);
    const SheetLayer& overlay = *p.findSheet(2);
    // A similarity fits into scale, rotation and centre, so the map needs no affine matrix.
    EXPECT_FALSE(overlay.affine);
    const std::vector<SheetPoint> targets = matchTargets(p);
    // Applies the map's placement to the stored pixels, which checks the result itself and not
    // just the report.
    for (std::size_t i = 0; i < 2; ++i) {
        const SheetPoint placed = overlay.placement().apply(p.matching.overlayPoints[i]);
        EXPECT_NEAR(placed.x, targets[i].x, 1e-9);
        EXPECT_NEAR(placed.y, targets[i].y, 1e-9);
    }
    // Overlay points (20, 10) → (−50, −25) and (120, 90) → (50, 25): scale √(100²+50²)/√(100²+80²).
    EXPECT_NEAR(overlay.scale, std::hypot(100, 50) / std::hypot(100, 80), 1e-9);
    EXPECT_EQ(s.statusText(), "মেলানো হয়েছে · RMSE ০.০০ · বাইন্ড");
    press("fit-result-ok");
    // The fit adds no step of its own to the one recorded at the start.
    EXPECT_EQ(s.undoStack().size(), 1u);
}

TEST_F(RescalerScreenTest, TheMatchingPanelOffersMapPickersOnlyWithAChoiceAndAPickStartsOver) {
    RescalerState& s = openTwoCentredMaps();
    // Looked up afresh at each use, since the panel can replace its pickers when the maps or the
    // step change.
    const auto picker = [this](const char* key) {
        return framework::findByKey<QComboBox>(screen, QString::fromUtf8(key));
    };
    s.startMatching();
    press("align-two-points");
    pumpTurns();
    // One map of each role: nothing to choose.
    EXPECT_EQ(picker("resc-match-base"), nullptr);
    EXPECT_EQ(picker("resc-match-overlay"), nullptr);
    // The main button leads with its glyph: a forward arrow in step 1.
    auto* next = framework::findByKey<QPushButton>(screen, "resc-match-next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->property("iconName").toString(), QStringLiteral("arrow_forward"));
    // Matching is left before a map is added, so the next start builds its choices from all three
    // maps.
    s.stopMatching();

    // A second comparable map with an image.
    s.updateProject([](SheetProject& p) {
        // Copied from map 2 so that it has the overlay role; the id must differ, and loading gives
        // it a picture of its own.
        SheetLayer third = p.maps[1];
        third.id = 3;
        third.name = "হাল ২";
        p.maps.push_back(third);
        // Moved past the id just used by hand, so that a map added later cannot get id 3 again.
        p.nextId = 4;
    });
    load(3, "second.png", 3);
    // The new map was loaded with its corner on the origin, so all maps are centred again before
    // points are taken.
    centreMapsOnOrigin(s);
    s.startMatching();
    press("align-two-points");
    pumpTurns();
    QComboBox* base = picker("resc-match-base");
    QComboBox* overlay = picker("resc-match-overlay");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(overlay, nullptr);
    // Saves a picture of the panel when the variable names a folder; otherwise the test runs the
    // same without it.
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        screen->grab().save(dir + "/rescaler-match-pickers.png");
    }
    // The base side has a single map, yet its picker appears too: a choice on one side shows both.
    EXPECT_EQ(base->count(), 1);
    ASSERT_EQ(overlay->count(), 2);
    EXPECT_EQ(overlay->currentText(), QString::fromUtf8("হাল ম্যাপ"));
    EXPECT_EQ(overlay->itemText(1), QString::fromUtf8("হাল ২"));
    s.onCanvasTap(onScreen({-50, -25}));
    pumpTurns();
    // One point must exist before the switch, or the empty list checked later would prove nothing.
    ASSERT_EQ(s.project().matching.basePoints.size(), 1u);
    // Choosing the other comparable map empties the points and starts again at step 1.
    overlay = picker("resc-match-overlay");
    // The arrow key selects the next entry as a user would, so the picker's own signal starts the
    // change.
    QTest::keyClick(overlay, Qt::Key_Down);
    pumpTurns();
    EXPECT_EQ(s.project().matching.overlayId, std::optional<std::int64_t>(3));
    EXPECT_EQ(s.project().matching.baseId, std::optional<std::int64_t>(1));
    // The base map stayed the same, but its points go too, because the matching starts over as a
    // whole.
    EXPECT_TRUE(s.project().matching.basePoints.empty());
    EXPECT_EQ(s.matchStep(), 1);
    EXPECT_EQ(picker("resc-match-overlay")->currentText(), QString::fromUtf8("হাল ২"));

    // Step 2's main button shows the layers glyph, and its finished hint is green.
    s.onCanvasTap(onScreen({-50, -25}));
    s.onCanvasTap(onScreen({50, 25}));
    s.matchNext();
    pumpTurns();
    ASSERT_EQ(s.matchStep(), 2);
    EXPECT_EQ(framework::findByKey<QPushButton>(screen, "resc-match-next")->property("iconName"),
              QStringLiteral("layers"));
    s.onCanvasTap(onScreen({-50, -25}));
    s.onCanvasTap(onScreen({50, 25}));
    pumpTurns();
    auto* hint = framework::findByKey<QLabel>(screen, "resc-match-hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), QColor(0x05, 0x96, 0x69));
}

TEST_F(RescalerScreenTest, TheStatusLineKeepsToTwoLinesAndTheMatchingTitleToOneCutWithAnEllipsis) {
    // A narrow page: the matching hint of the status line needs more than two lines.
    width = 110;
    // The narrow width has to be set before the screen is built, since the page is laid out with
    // it.
    RescalerState& s = openScreen();
    load(1, "base.png", 1);
    load(2, "overlay.png", 2);
    s.startMatching();
    press("align-two-points");
    pumpTurns();
    auto* status = framework::findByKey<kit::KitLabel>(screen, "resc-status");
    ASSERT_NE(status, nullptr);
    // The label keeps the full text; shortening affects the shown lines alone.
    EXPECT_EQ(status->property("text").toString(), QString::fromStdString(s.statusText()));
    // The lines as they are drawn after wrapping and cutting, which is where the limit of two can
    // be seen.
    const QStringList lines = status->property("shownLines").toStringList();
    ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
    // Ending in the ellipsis character proves that text was cut and that the status did not simply
    // fit.
    EXPECT_TRUE(lines.back().endsWith(QChar(0x2026))) << lines.join(QChar(0x7C)).toStdString() << " at " << status->width();
    auto* title = framework::findByKey<kit::KitLabel>(screen, "resc-match-title");
    ASSERT_NE(title, nullptr);
    const QStringList titleLines = title->property("shownLines").toStringList();
    ASSERT_EQ(titleLines.size(), 1);
    EXPECT_TRUE(titleLines.front().endsWith(QChar(0x2026))) << titleLines.front().toStdString();
}

// The other matching tests call the state directly; this one sends a real mouse click, so it also
// covers the way from the widget to the state.
TEST_F(RescalerScreenTest, AClickOnTheCanvasWidgetTakesAPoint) {
    RescalerState& s = openTwoCentredMaps();
    s.startMatching();
    press("align-two-points");
    auto* canvas = framework::findByKey<QWidget>(screen, "resc-canvas");
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(canvas->isVisible());
    // The state must know the widget's real size, because the framing and with it the tap
    // positions are worked out from it.
    EXPECT_EQ(s.canvasSize(), QSizeF(canvas->size()));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, onScreen({-50, -25}).toPoint());
    pumpTurns();
    ASSERT_EQ(s.project().matching.basePoints.size(), 1u);
    // The click is rounded to whole pixels and may be off by half a pixel, which is 0.5 / zoom map
    // units at scale 1; the tolerance is twice that.
    EXPECT_NEAR(s.project().matching.basePoints[0].x, 50, 1.0 / s.project().zoom);
    EXPECT_NEAR(s.project().matching.basePoints[0].y, 25, 1.0 / s.project().zoom);
}

TEST_F(RescalerScreenTest, ManyPointModeAsksForThreeAndStepTwoCountsMustMatch) {
    RescalerState& s = openTwoCentredMaps();
    s.startMatching();
    press("align-more-points");
    ASSERT_FALSE(s.twoPointMode());
    s.onCanvasTap(onScreen({-50, -25}));
    s.onCanvasTap(onScreen({50, 25}));
    pumpTurns();
    // The button is enabled at two points but the step needs three.
    EXPECT_TRUE(framework::findByKey<QPushButton>(screen, "resc-match-next")->isEnabled());
    // The button accepts the press and the check follows inside: two points are too few in this
    // mode, so a message appears and step 1 stays.
    s.matchNext();
    EXPECT_EQ(dialogText("sheet-message-text"),
              QString::fromUtf8("এই পদ্ধতিতে কমপক্ষে ৩টি পয়েন্ট বাছাই করুন।"));
    press("sheet-message-ok");
    EXPECT_EQ(s.matchStep(), 1);
    // The two earlier points were kept, so this third one is enough to go on.
    s.onCanvasTap(onScreen({50, -25}));
    s.matchNext();
    pumpTurns();
    ASSERT_EQ(s.matchStep(), 2);
    s.onCanvasTap(onScreen({-50, -25}));
    // One point here against three on the base map: the counts differ, so no fit is tried.
    s.matchNext();
    EXPECT_EQ(dialogText("sheet-message-text"),
              QString::fromUtf8("সাবেক ম্যাপের সমান সংখ্যক (৩টি) পয়েন্ট হাল ম্যাপেও দিন।"));
    press("sheet-message-ok");
    EXPECT_FALSE(s.project().matching.fit);
}

// The point history is separate from the project history: taps are taken back and restored within
// the current step.
TEST_F(RescalerScreenTest, PointUndoRedoAndResetStayWithinTheirStep) {
    RescalerState& s = openTwoCentredMaps();
    s.startMatching();
    press("align-two-points");
    s.onCanvasTap(onScreen({-50, -25}));
    s.onCanvasTap(onScreen({50, 25}));
    s.undoMatchPoint();
    s.undoMatchPoint();
    EXPECT_TRUE(s.project().matching.basePoints.empty());
    EXPECT_EQ(s.pointRedo().size(), 2u);
    // The point taken back last returns first. That is the first tap, since both were removed, so
    // pixel (50, 25) comes back and not (150, 75).
    s.redoMatchPoint();
    ASSERT_EQ(s.project().matching.basePoints.size(), 1u);
    EXPECT_NEAR(s.project().matching.basePoints[0].x, 50, 1e-9);
    EXPECT_NEAR(s.project().matching.basePoints[0].y, 25, 1e-9);
    s.redoMatchPoint();
    s.matchNext();
    pumpTurns();
    ASSERT_EQ(s.matchStep(), 2);
    // An empty step has nothing to take back; the call must not reach into the points of step 1 or
    // put one of them on the redo list.
    s.undoMatchPoint();  // nothing in step 2 yet
    EXPECT_TRUE(s.pointRedo().empty());
    s.onCanvasTap(onScreen({0, 0}));
    s.resetMatchStep();
    EXPECT_TRUE(s.project().matching.overlayPoints.empty());
    // The reset clears the points of step 2 and keeps the finished base points.
    EXPECT_EQ(s.project().matching.basePoints.size(), 2u);
    // None of the three records a whole-project undo step.
    EXPECT_EQ(s.undoStack().size(), 1u);
}

// A tap on the comparable map once it holds as many points as the base map adds nothing but
// still drops the points taken back: the Redo has nothing left to bring.
TEST_F(RescalerScreenTest, ASurplusTapInStepTwoAddsNothingAndEmptiesTheRedo) {
    RescalerState& s = openTwoCentredMaps();
    s.startMatching();
    press("align-more-points");
    // Four taps and one undo leave three base points and one entry in the redo list.
    for (const SheetPoint& p :
         std::vector<SheetPoint>{{-50, -25}, {50, 25}, {50, -25}, {-50, 25}}) {
        s.onCanvasTap(onScreen(p));
    }
    s.undoMatchPoint();
    s.matchNext();
    pumpTurns();
    ASSERT_EQ(s.matchStep(), 2);
    // The entry survives the change of step, and without it the final check would pass for
    // nothing.
    ASSERT_EQ(s.pointRedo().size(), 1u);
    // The three points are written straight into the project, because taking them by taps would
    // already empty the redo list.
    s.updateProject([](SheetProject& p) { p.matching.overlayPoints = {{1, 1}, {2, 2}, {3, 3}}; });
    pumpTurns();
    ASSERT_TRUE(framework::findByKey<QPushButton>(screen, "resc-match-redo")->isEnabled());

    auto* canvas = framework::findByKey<QWidget>(screen, "resc-canvas");
    ASSERT_NE(canvas, nullptr);
    // A real click goes through the canvas, so the enabled state of the button is checked along
    // the same path.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, onScreen({0, 0}).toPoint());
    pumpTurns();
    EXPECT_EQ(s.project().matching.overlayPoints.size(), 3u);
    EXPECT_TRUE(s.pointRedo().empty());
    // The button follows the list, so it must be refreshed although no point was added.
    EXPECT_FALSE(framework::findByKey<QPushButton>(screen, "resc-match-redo")->isEnabled());
}

TEST_F(RescalerScreenTest, TearDownSavesWithForceAndClosesEverySource) {
    RescalerState& s = openScreen();
    load(1, "base.png", 1);
    load(2, "overlay.png", 2);
    // Nothing has been written so far, so the file found later must come from the tear-down.
    EXPECT_FALSE(std::filesystem::exists(autosaveFolder() + "/project.json"));
    ASSERT_EQ(s.mapSources().size(), 2u);
    // The deletion runs from the event loop, so it takes effect while the turns below are pumped.
    // The state goes with its screen and must not be used after that.
    screen->deleteLater();
    // Cleared at once, so that the fixture does not touch the deleted screen later.
    screen = nullptr;
    pumpTurns();
    // The save goes on after the screen is gone, so the test waits for the file.
    ASSERT_TRUE(
        pumpUntil([&] { return std::filesystem::exists(autosaveFolder() + "/project.json"); }));
    EXPECT_TRUE(std::filesystem::exists(autosaveFolder() + "/sources/map1.png"));
    EXPECT_TRUE(std::filesystem::exists(autosaveFolder() + "/sources/map2.png"));
    // One close per loaded map; a smaller number would mean that an opened image was left behind.
    ASSERT_TRUE(pumpUntil([&] { return files.of("closeMapSource").size() == 2; }));
}

// The counterpart of the forced save: a project that still equals its starting fingerprint must
// not create a file even at tear-down.
TEST_F(RescalerScreenTest, AnUntouchedProjectIsNeverWritten) {
    openScreen();
    screen->deleteLater();
    screen = nullptr;
    // A missing file cannot be waited for, so several turns give a wrongly started save the time
    // to show itself.
    pumpTurns(10);
    EXPECT_FALSE(std::filesystem::exists(autosaveFolder() + "/project.json"));
}

}  // namespace
}  // namespace quillmark::sheets
