// The workspace settings panel through a real workspace over a file store: every control changes
// its setting and the stored settings file, refusals change nothing, values stay in range, the
// current road view is never stored, and the command opens the keyed sheet.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>

#include "framework/keys.h"
#include "freeform/dialogs/section_card.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/settings_panel/settings_actions.h"
#include "freeform/settings_panel/settings_sheet.h"
#include "freeform/settings_panel/workspace_settings_panel.h"
#include "freeform/store/project_store.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_settings_store.h"
#include "shell/kits/kit_controls.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark::freeform {
namespace {

using quillmark::testing::KitFixture;
using quillmark::testing::pumpUntil;

// The autosave delay is a full minute, far longer than a step of these tests takes, so a value
// found in the file right after a tap was written by the tap itself and not by that timer.
FreeformWorkspaceOptions options() {
    FreeformWorkspaceOptions o;
    o.autosaveDelay = std::chrono::milliseconds(60000);
    o.idSeed = 11;
    return o;
}

// Runs the panel on a workspace whose store writes real files, so a test can compare three things
// after a tap: the settings in memory, the JSON on disk and what the control shows. Tests reach
// the controls by key through the helpers below, and reopen() checks what survives a restart.
class SettingsPanelTest : public KitFixture {
  protected:
    // The base set-up comes first because place() works on what it prepares. If the temporary
    // folder is invalid, the assertion ends the set-up and the test body is skipped, but TearDown
    // still runs, which is fine with a workspace that is still null.
    void SetUp() override {
        KitFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The test does not create this subfolder itself, so the store has to cope with it being
        // absent at first.
        folder = dir.path().toStdString() + "/freeform";
        store = std::make_shared<FileProjectStore>(folder);
        workspace = openFreeformWorkspace({}, store, options());
        panel = place(new WorkspaceSettingsPanel(*workspace), QRect(0, 0, 520, 600));
    }
    // The panel holds a reference to the workspace, so resetting the workspace first would leave
    // the panel pointing at a destroyed object while the window is taken down.
    void TearDown() override {
        KitFixture::TearDown();  // the panel goes with the window, before its workspace
        workspace.reset();
    }

    // Rebuilds the workspace from what is stored (a restart) and puts a new panel on it.
    void reopen() {
        // Deleting the panel also takes it out of its parent widget, so the window will not delete
        // it a second time. It has to go before the workspace it refers to.
        delete panel;
        // Without this reset the assignment below would build the new workspace while the old one
        // still lived, and two of them would work on the same folder.
        workspace.reset();
        // A fresh store object makes sure the settings come from the disk and not from something
        // the first store still holds. The member `store` stays the old object; storedFile() goes
        // on using it for the file path, which is the same because the folder is.
        workspace =
            openFreeformWorkspace({}, std::make_shared<FileProjectStore>(folder), options());
        panel = place(new WorkspaceSettingsPanel(*workspace), QRect(0, 0, 520, 600));
    }

    // Looks up a control below the panel by its key. A missing key is recorded as a non-fatal
    // failure, since a fatal assertion cannot be used in a function that returns a value, and the
    // caller gets null. tap(), checked() and text() handle that null themselves.
    template <class W = QAbstractButton>
    W* control(const QString& key) {
        W* found = framework::findByKey<W>(panel, key);
        EXPECT_NE(found, nullptr) << key.toStdString();
        return found;
    }
    // click() triggers the button directly, without a position or a laid-out widget.
    // EachToastHasItsKind sends real mouse events instead.
    void tap(const QString& key) {
        if (auto* button = control(key)) button->click();
    }
    // Switches report their state through isOn() and the other buttons through isChecked(), so one
    // helper serves both kinds. With a missing control the cast yields null, the last line returns
    // false, and the failure recorded by control() explains why.
    bool checked(const QString& key) {
        auto* button = control(key);
        if (auto* toggle = qobject_cast<::quillmark::kit::OnOffControl*>(button))
            return toggle->isOn();
        return button && button->isChecked();
    }
    QString text(const QString& key) {
        auto* label = control<QLabel>(key);
        return label ? label->text() : QString();
    }
    // Reads the file anew on each call, so a result kept in a variable does not follow later taps.
    // A file that cannot be opened gives a null value, and text that is not JSON gives a discarded
    // value instead of an exception.
    Json storedFile() {
        QFile file(QString::fromStdString(store->fileFor(kSettingsKey)));
        if (!file.open(QIODevice::ReadOnly)) return Json();
        return Json::parse(file.readAll().toStdString(), nullptr, false);
    }
    // Returns the text of the newest toast, or an empty string when there is none. In that case
    // `kind` is left untouched, so callers set it beforehand to a value they do not expect; a
    // missing toast then cannot pass as the right kind.
    std::string lastToast(ToastKind* kind = nullptr) {
        if (workspace->toasts().empty()) return {};
        if (kind) *kind = workspace->toasts().back().kind;
        return workspace->toasts().back().text;
    }

    // Declared first and so destroyed last: the folder is removed from disk only after the store
    // and the workspace are gone.
    QTemporaryDir dir;
    std::string folder;
    // Shared with the workspace that SetUp opens, so storedFile() asks for the path from the very
    // store that workspace writes to.
    std::shared_ptr<FileProjectStore> store;
    std::unique_ptr<FreeformWorkspace> workspace;
    // Not owned by the fixture: the window deletes it, except in reopen(), which deletes and
    // replaces it.
    WorkspaceSettingsPanel* panel = nullptr;
};

// The rows run in order on one workspace, and later checks build on what they leave behind. Point
// view, for instance, goes from selected to hidden to all, so at the end only the chip for all may
// be marked.
TEST_F(SettingsPanelTest, EachChoiceStoresItsSettingAndMarksItsChip) {
    struct Case {
        const char* key;
        const char* setting;
        Json stored;
        // Null means that the row makes no check on toasts, not that none appears.
        const char* toast;
    };
    const Case cases[] = {
        {"area-mode-multiple", "mainAreaMode", "multiple", nullptr},
        {"sub-unit-katha", "subPlotAreaUnit", "katha", nullptr},
        {"length-unit-link", "displayLengthUnit", "link", nullptr},
        {"scale-mode-fixed", "annotationScaleMode", "fixed",
         "জুম করলেও লেখার screen size একই থাকবে।"},
        {"scale-mode-world", "annotationScaleMode", "world", "লেখা এখন চিত্রের সাথে বড়/ছোট হবে।"},
        {"road-default-guided", "defaultRoadDisplayMode", "guided",
         "Guided Road View default হিসেবে সংরক্ষিত হয়েছে।"},
        {"road-default-road", "defaultRoadDisplayMode", "road",
         "Road View default হিসেবে সংরক্ষিত হয়েছে।"},
        {"main-edge-dimension", "mainEdgeMeasurementMode", "dimension", nullptr},
        {"sub-edge-hidden", "subPlotEdgeMeasurementMode", "hidden", nullptr},
        {"point-view-selected", "pointViewMode", "selected",
         "Point View: শুধু selected plot-এর point দেখা যাবে।"},
        {"point-view-hidden", "pointViewMode", "hidden", "Point View বন্ধ করা হয়েছে।"},
        {"point-view-all", "pointViewMode", "all", "Point View: সব point দেখা যাবে।"},
        {"label-color-#7c3aed", "annotationGlobalColor", "#7c3aed", nullptr},
        {"main-line-#047857", "mainLineColor", "#047857", nullptr},
        {"sub-line-#ffffff", "subPlotLineColor", "#ffffff", nullptr},
        {"plot-font-SolaimanLipi", "plotInteriorFontFamily", "SolaimanLipi",
         "প্লটের ভিতরের font: SolaimanLipi"},
    };
    for (const Case& c : cases) {
        const auto revision = workspace->revision();
        tap(QString::fromUtf8(c.key));
        EXPECT_EQ(storedFile()[c.setting], c.stored) << c.key;
        // Comparing the whole file with the settings in memory also catches a tap that changes a
        // second setting without saving it.
        EXPECT_EQ(workspaceSettingsToJson(workspace->settings()), storedFile()) << c.key;
        EXPECT_TRUE(checked(QString::fromUtf8(c.key))) << c.key;
        EXPECT_GT(workspace->revision(), revision) << c.key;
        if (c.toast) {
            EXPECT_EQ(lastToast(), c.toast) << c.key;
        }
    }
    // The scale mode rows touch this flag besides annotationScaleMode, and the table compares just
    // one setting by name for each row.
    EXPECT_TRUE(storedFile()["annotationScaleModeChosen"].get<bool>());
    // Only the chip of the current value is marked.
    EXPECT_FALSE(checked("point-view-hidden"));
    EXPECT_FALSE(checked("label-color-#0f172a"));
    EXPECT_FALSE(workspace->canUndo()) << "settings never enter the undo history";

    // What was stored is what a restart shows.
    reopen();
    // Three rows from different parts of the table stand for the rest: one is read from the loaded
    // settings, two from the chips of the new panel.
    EXPECT_EQ(workspace->settings().subPlotAreaUnit, "katha");
    EXPECT_TRUE(checked("length-unit-link"));
    EXPECT_TRUE(checked("main-line-#047857"));
}

// Each switch is tapped twice and ends where it began, so the rows do not affect each other. The
// grid starts on, so its first tap expects off and its second expects on; the others go the
// opposite way.
TEST_F(SettingsPanelTest, EachSwitchStoresItsSetting) {
    struct Case {
        const char* name;
        const char* setting;
        bool initially;
        const char* toastOn;
        const char* toastOff;
    };
    const Case cases[] = {
        {"auto-boundary-dimension", "autoDimensionOnBoundary", false,
         "BO Auto Dimension চালু হয়েছে।", "BO Auto Dimension বন্ধ হয়েছে।"},
        {"detailed-area", "showDetailedAreaBreakdown", false, nullptr, nullptr},
        {"point-names", "showPointNames", false, "Point-এর ছোট নাম দেখানো হবে।",
         "Point-এর নাম লুকানো হয়েছে।"},
        {"grid", "showGridBg", true, nullptr, nullptr},
        {"ruler", "showRuler", false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const QString key = QStringLiteral("switch-") + QString::fromUtf8(c.name);
        EXPECT_EQ(checked(key), c.initially) << c.name;
        // The expected state also picks the toast: a switch that starts off must show its toastOn
        // text after the first tap and its toastOff text after the second.
        for (const bool expected : {!c.initially, c.initially}) {
            tap(key);
            EXPECT_EQ(storedFile()[c.setting], expected) << c.name;
            EXPECT_EQ(checked(key), expected) << c.name;
            const char* toast = expected ? c.toastOn : c.toastOff;
            if (toast) {
                EXPECT_EQ(lastToast(), toast) << c.name;
            }
        }
    }
    EXPECT_EQ(text("switch-grid-title"), "গ্রাফ ব্যাকগ্রাউন্ড");
    EXPECT_EQ(text("switch-point-names-description"), "ডিফল্ট বন্ধ; চালু করলে compact আকারে দেখাবে");
}

// Both edge modes start as hidden, so the change to dimension is visible. Switching off does not
// bring hidden back: the earlier modes are overwritten, not remembered.
TEST_F(SettingsPanelTest, DimensionOnlyViewTurnsBothEdgeModesIntoDimensions) {
    tap("main-edge-hidden");
    tap("sub-edge-hidden");
    tap("switch-dimension-only");
    Json stored = storedFile();
    EXPECT_TRUE(stored["dimensionOnlyView"].get<bool>());
    EXPECT_EQ(stored["mainEdgeMeasurementMode"], "dimension");
    EXPECT_EQ(stored["subPlotEdgeMeasurementMode"], "dimension");
    EXPECT_TRUE(checked("main-edge-dimension"));
    // Switching it off leaves the edge modes as they are.
    tap("switch-dimension-only");
    stored = storedFile();
    EXPECT_FALSE(stored["dimensionOnlyView"].get<bool>());
    EXPECT_EQ(stored["mainEdgeMeasurementMode"], "dimension");
    EXPECT_EQ(stored["subPlotEdgeMeasurementMode"], "dimension");
}

// In single mode a tap replaces the unit; in multiple mode it adds or removes one. The result
// follows a fixed order, not the order of taps: acre and decimal plus sqft become decimal, sqft,
// acre. In the third row the stored hectare drops out as soon as bigha is tapped.
TEST_F(SettingsPanelTest, MainAreaUnitsFollowTheModeAndKeepOneUnit) {
    using Units = std::vector<std::string>;
    struct Case {
        const char* mode;
        Units stored;
        const char* tapped;
        Units expected;
    };
    const Case cases[] = {
        {"single", {"decimal"}, "acre", {"acre"}},
        {"multiple", {"acre", "decimal"}, "sqft", {"decimal", "sqft", "acre"}},
        {"multiple", {"hectare", "katha"}, "bigha", {"katha", "bigha"}},
        {"multiple", {"acre", "decimal", "katha"}, "decimal", {"acre", "katha"}},
    };
    for (const Case& c : cases) {
        // Setting the start state directly makes lists possible that earlier taps would not leave,
        // such as one with hectare. It also means that the panel must pick up the new mode before
        // the tap, or the tap would be handled by the old rule.
        workspace->updateSettings([&](WorkspaceSettings& s) {
            s.mainAreaMode = c.mode;
            s.mainAreaUnits = c.stored;
        });
        tap(QStringLiteral("main-unit-") + QString::fromUtf8(c.tapped));
        EXPECT_EQ(workspace->settings().mainAreaUnits, c.expected) << c.tapped;
        EXPECT_EQ(storedFile()["mainAreaUnits"].get<Units>(), c.expected) << c.tapped;
        // Goes through the panel's whole row of units, so a chip that stays marked by mistake
        // fails just as one that is not marked.
        for (const char* unit : kPanelAreaUnits) {
            const bool in =
                std::find(c.expected.begin(), c.expected.end(), unit) != c.expected.end();
            EXPECT_EQ(checked(QStringLiteral("main-unit-") + QLatin1String(unit)), in) << unit;
        }
    }

    // The last selected unit stays, with an error.
    workspace->updateSettings([](WorkspaceSettings& s) {
        // The loop ends with acre and katha selected, so the list is cut to one unit here;
        // otherwise the tap on katha would be an ordinary removal.
        s.mainAreaMode = "multiple";
        s.mainAreaUnits = {"katha"};
    });
    // An unchanged revision shows that the refused tap did not even write the same value again.
    const auto revision = workspace->revision();
    tap("main-unit-katha");
    // Starts as info so that the check for error passes only if a toast really set it.
    ToastKind kind = ToastKind::info;
    EXPECT_EQ(lastToast(&kind), "কমপক্ষে একটি ক্ষেত্রফল একক নির্বাচন রাখুন।");
    EXPECT_EQ(kind, ToastKind::error);
    EXPECT_EQ(workspace->revision(), revision);
    EXPECT_EQ(storedFile()["mainAreaUnits"], Json::array({"katha"}));
    EXPECT_TRUE(checked("main-unit-katha")) << "a refused tap leaves the chip marked";
    EXPECT_EQ(text("area-mode-hint"), "মাল্টিপল মোডে এক বা একাধিক একক টিক দিন।");

    // Leaving for single keeps the first unit only.
    workspace->updateSettings([](WorkspaceSettings& s) { s.mainAreaUnits = {"sqft", "acre"}; });
    // The mode is still multiple here with sqft before acre, so sqft is the unit that remains.
    tap("area-mode-single");
    EXPECT_EQ(storedFile()["mainAreaUnits"], Json::array({"sqft"}));
    EXPECT_EQ(storedFile()["mainAreaMode"], "single");
    EXPECT_EQ(text("area-mode-hint"), "সিঙ্গল মোডে একটি একক নির্বাচন করুন।");
}

// One tap moves the scale by 0.1 and the result is held between 0.01 and 10. From 0.01, minus
// would give -0.09 and stays at 0.01; from 25, minus gives 24.9, which is still too high and
// becomes 10.
TEST_F(SettingsPanelTest, TheLabelScaleStaysWithinItsRangeInHundredths) {
    struct Case {
        double start;
        const char* key;
        double expected;
    };
    const Case cases[] = {
        {0.01, "label-scale-minus", 0.01}, {10, "label-scale-plus", 10},
        {1.05, "label-scale-plus", 1.15},  {1, "label-scale-minus", 0.9},
        {25, "label-scale-minus", 10},
    };
    for (const Case& c : cases) {
        workspace->updateSettings([&](WorkspaceSettings& s) { s.annotationGlobalScale = c.start; });
        tap(QString::fromUtf8(c.key));
        EXPECT_DOUBLE_EQ(workspace->settings().annotationGlobalScale, c.expected) << c.start;
        EXPECT_DOUBLE_EQ(storedFile()["annotationGlobalScale"].get<double>(), c.expected)
            << c.start;
    }

    // A scale above the slider's end (from the live font bar) shows the slider at its end and
    // the whole percentage in the readout.
    workspace->updateSettings([](WorkspaceSettings& s) { s.annotationGlobalScale = 25; });
    auto* slider = control<QSlider>("label-scale-slider");
    ASSERT_NE(slider, nullptr);
    // The slider counts in hundredths, so its end of 1000 stands for a scale of 10, while the
    // readout shows the real 25 as 2500 percent.
    EXPECT_EQ(slider->value(), 1000);
    EXPECT_EQ(text("label-scale-readout"), "২৫০০%");
    // Moving a slider from code emits the same change signal as dragging it. If the panel stored
    // the value on that signal while refreshing itself, the scale of 25 would be overwritten with
    // the slider's 10.
    EXPECT_EQ(workspace->settings().annotationGlobalScale, 25) << "showing it stores nothing";

    // Here the change signal must be stored: 250 hundredths are a scale of 2.5.
    slider->setValue(250);
    EXPECT_DOUBLE_EQ(storedFile()["annotationGlobalScale"].get<double>(), 2.5);
    EXPECT_EQ(text("label-scale-readout"), "২৫০%");

    // Moves the colour away from its default first, so that the reset has something to undo
    // besides the scale.
    tap("label-color-#b45309");
    tap("label-style-reset");
    const Json stored = storedFile();
    EXPECT_EQ(stored["annotationGlobalScale"], 1.0);
    EXPECT_EQ(stored["annotationGlobalColor"], "#0f172a");
    EXPECT_EQ(stored["plotInteriorFontFamily"], "SolaimanLipi");
    EXPECT_EQ(lastToast(), "Global label style reset হয়েছে।");
    // This is the pointer fetched before the reset, so the panel has to update its slider in
    // place; replacing the widget would leave the pointer dangling.
    EXPECT_EQ(slider->value(), 100);
    EXPECT_TRUE(checked("label-color-#0f172a"));
    EXPECT_FALSE(checked("label-color-#b45309"));
}

// A stored colour need not be one of the swatches. The main line then shows no mark at all, while
// the sub-plot colour, stored with capitals, still finds its lower-case swatch.
TEST_F(SettingsPanelTest, ColoursOutsideTheRowMarkNoSwatchAndResetToRed) {
    workspace->updateSettings([](WorkspaceSettings& s) {
        s.mainLineColor = "#123456";
        s.subPlotLineColor = "#60A5FA";
    });
    for (const char* colour : kSwatchColors) {
        EXPECT_FALSE(checked(QStringLiteral("main-line-") + QLatin1String(colour))) << colour;
    }
    EXPECT_TRUE(checked("sub-line-#60a5fa")) << "colours compare in lower case";
    tap("line-color-reset");
    EXPECT_EQ(storedFile()["mainLineColor"], "#ef4444");
    EXPECT_EQ(storedFile()["subPlotLineColor"], "#ef4444");
    EXPECT_EQ(lastToast(), "মূল ও সাব-প্লটের line color লাল করা হয়েছে।");
    EXPECT_TRUE(checked("main-line-#ef4444"));
}

// One tap moves the level by 1 and the result is held between 1 and 10: 9.5 goes to 10, not 10.5.
// A start value below the range is not raised first, so 0.4 becomes 1.4. The readout is ten times
// the level, here 14 percent.
TEST_F(SettingsPanelTest, TheMagnetLevelStaysWithinOneToTen) {
    struct Case {
        double start;
        const char* key;
        double expected;
        const char* readout;
    };
    const Case cases[] = {
        {5, "magnet-plus", 6, "৬০%"},     {10, "magnet-plus", 10, "১০০%"},
        {1, "magnet-minus", 1, "১০%"},    {2, "magnet-minus", 1, "১০%"},
        {9.5, "magnet-plus", 10, "১০০%"}, {0.4, "magnet-plus", 1.4, "১৪%"},
    };
    for (const Case& c : cases) {
        workspace->updateSettings([&](WorkspaceSettings& s) { s.magnetLevel = c.start; });
        tap(QString::fromUtf8(c.key));
        EXPECT_DOUBLE_EQ(storedFile()["magnetLevel"].get<double>(), c.expected) << c.start;
        EXPECT_EQ(text("magnet-level"), QString::fromUtf8(c.readout)) << c.start;
        auto* bar = control<QWidget>("magnet-bar");
        ASSERT_NE(bar, nullptr);
        // The bar is filled by a tenth of the level, so 1.4 gives 0.14, in step with the readout.
        EXPECT_DOUBLE_EQ(bar->property("fraction").toDouble(), c.expected / 10) << c.start;
    }
    // Halves round up in the readout.
    workspace->updateSettings([](WorkspaceSettings& s) { s.magnetLevel = 4.25; });
    EXPECT_EQ(text("magnet-level"), "৪৩%");
    EXPECT_EQ(magnetPercent(4.25), 43);
}

// There are two values: a stored default and a current view that belongs to the running workspace.
// The chips show the current view if one was chosen and the default otherwise, so after a restart
// the default, guided, is marked again.
TEST_F(SettingsPanelTest, TheCurrentRoadViewLivesOnlyWithTheWorkspace) {
    tap("road-default-guided");
    EXPECT_TRUE(checked("road-view-guided")) << "the default shows while none was chosen";
    // The dump covers the whole settings file, so the later comparison would also notice the view
    // being stored under some other name.
    const std::string before = storedFile().dump();
    const auto revision = workspace->revision();
    tap("road-view-hidden");
    EXPECT_TRUE(checked("road-view-hidden"));
    EXPECT_FALSE(checked("road-view-guided"));
    EXPECT_EQ(shownRoadView(*workspace), "hidden");
    EXPECT_GT(workspace->revision(), revision) << "the canvas is asked to repaint";
    EXPECT_EQ(workspace->settings().defaultRoadDisplayMode, "guided");
    EXPECT_EQ(storedFile().dump(), before) << "the current view is not stored";

    reopen();
    // The new workspace has no current view at all, which differs from having one that happens to
    // equal the default.
    EXPECT_FALSE(currentRoadViewOf(*workspace).has_value());
    EXPECT_TRUE(checked("road-view-guided"));
    EXPECT_FALSE(checked("road-view-hidden"));
}

// Both locks start on, so the first tap unlocks and the second locks again. Each row therefore
// checks both toasts and leaves its setting as it was.
TEST_F(SettingsPanelTest, TheLockChipsFlipTheLocksWithTheirToasts) {
    struct Case {
        const char* key;
        const char* setting;
        const char* unlocked;
        const char* locked;
    };
    const Case cases[] = {
        {"settings-point-lock", "pointsLocked", "Point unlock হয়েছে—এখন point সরানো যাবে।",
         "Point lock হয়েছে—ভুল touch-এ point সরবে না।"},
        {"settings-text-lock", "textsLocked", "Text unlock হয়েছে—এখন লেখা সরানো যাবে।",
         "Text lock হয়েছে—লেখা ভুলে সরবে না।"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(checked(c.key)) << "locked by default";
        tap(c.key);
        EXPECT_FALSE(storedFile()[c.setting].get<bool>()) << c.key;
        EXPECT_FALSE(checked(c.key));
        EXPECT_EQ(lastToast(), c.unlocked);
        tap(c.key);
        EXPECT_TRUE(storedFile()[c.setting].get<bool>()) << c.key;
        EXPECT_TRUE(checked(c.key));
        EXPECT_EQ(lastToast(), c.locked);
        EXPECT_EQ(control(c.key)->height(), 42);
    }
}

// Every message of the panel is a plain information toast, except the refusal to drop the last
// area unit, which is an error; none of them is a success toast.
TEST_F(SettingsPanelTest, EachToastHasItsKind) {
    struct Case {
        const char* key;
        const char* toast;
        ToastKind kind;
    };
    // The rows share one workspace, and the last depends on the one before it: area-mode-multiple
    // has changed the mode, and decimal is by then the only selected unit, so tapping it is
    // refused.
    const Case cases[] = {
        {"scale-mode-fixed", "জুম করলেও লেখার screen size একই থাকবে।", ToastKind::info},
        {"plot-font-SolaimanLipi", "প্লটের ভিতরের font: SolaimanLipi", ToastKind::info},
        {"label-style-reset", "Global label style reset হয়েছে।", ToastKind::info},
        {"line-color-reset", "মূল ও সাব-প্লটের line color লাল করা হয়েছে।", ToastKind::info},
        {"road-default-guided", "Guided Road View default হিসেবে সংরক্ষিত হয়েছে।", ToastKind::info},
        {"road-default-road", "Road View default হিসেবে সংরক্ষিত হয়েছে।", ToastKind::info},
        {"switch-auto-boundary-dimension", "BO Auto Dimension চালু হয়েছে।", ToastKind::info},
        {"point-view-hidden", "Point View বন্ধ করা হয়েছে।", ToastKind::info},
        {"switch-point-names", "Point-এর ছোট নাম দেখানো হবে।", ToastKind::info},
        {"area-mode-multiple", nullptr, ToastKind::info},
        {"main-unit-decimal", "কমপক্ষে একটি ক্ষেত্রফল একক নির্বাচন রাখুন।", ToastKind::error},
    };
    // Tall enough for every section, as the sheet's scroll area gives it.
    panel->window()->resize(520, panel->sizeHint().height());
    panel->resize(520, panel->sizeHint().height());
    // Lets the layout place the controls at the new size; the clicks below aim at the centre of
    // each control's rectangle, which has to be final by then.
    QApplication::processEvents();
    for (const Case& c : cases) {
        QWidget* target = control<QWidget>(QString::fromUtf8(c.key));
        ASSERT_NE(target, nullptr) << c.key;
        ASSERT_FALSE(target->rect().isEmpty()) << c.key;
        const std::size_t before = workspace->toasts().size();
        // A real mouse event, unlike tap(), so it also shows that the control reacts to a press
        // and release at its centre.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        if (!c.toast) {
            EXPECT_EQ(workspace->toasts().size(), before) << c.key;
            continue;
        }
        // Exactly one more toast: a control that reports the same change twice fails here, though
        // its last text would be right.
        ASSERT_EQ(workspace->toasts().size(), before + 1) << c.key;
        // Starts as success, a kind that no row expects, so a kind that was never filled in cannot
        // match.
        ToastKind kind = ToastKind::success;
        EXPECT_EQ(lastToast(&kind), c.toast) << c.key;
        EXPECT_EQ(kind, c.kind) << c.key;
    }
}

// No events are processed between the update and the checks, so the panel has to refresh itself
// within updateSettings() and not on a later turn of the event loop.
TEST_F(SettingsPanelTest, ThePanelShowsChangesMadeElsewhere) {
    workspace->updateSettings([](WorkspaceSettings& s) {
        s.showRuler = true;
        s.pointViewMode = "selected";
        s.magnetLevel = 7;
    });
    EXPECT_TRUE(checked("switch-ruler"));
    EXPECT_TRUE(checked("point-view-selected"));
    EXPECT_EQ(text("magnet-level"), "৭০%");
    EXPECT_TRUE(checked("plot-font-SolaimanLipi")) << "the only font is always marked";
}

// The limit lies between 640 and 641: a width of exactly 640 still counts as narrow.
TEST(SettingsSheetHeight, WideWindowsGiveTheSheetMoreOfTheirHeight) {
    EXPECT_DOUBLE_EQ(settingsSheetHeightFactor(641), 0.88);
    EXPECT_DOUBLE_EQ(settingsSheetHeightFactor(1280), 0.88);
    EXPECT_DOUBLE_EQ(settingsSheetHeightFactor(640), 0.82);
    EXPECT_DOUBLE_EQ(settingsSheetHeightFactor(360), 0.82);
}

// Opens the panel the way the application does, through a command, so the workspace gets the
// command groups. Nothing is read back from disk, so a memory store is enough.
class SettingsCommandTest : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        workspace = std::make_unique<FreeformWorkspace>(
            freeformCommandGroups(), std::make_shared<MemoryProjectStore>(), options());
    }
    void TearDown() override {
        // A sheet left open by a failed test refers to the workspace, so the window goes first
        // here too.
        KitFixture::TearDown();
        workspace.reset();
    }
    std::unique_ptr<FreeformWorkspace> workspace;
};

TEST_F(SettingsCommandTest, TheCommandOpensTheSheetAtBothWindowWidths) {
    ASSERT_TRUE(workspace->hasCommand("settings.open"));
    const auto& headers = workspace->headerActions();
    const auto header = std::find_if(headers.begin(), headers.end(),
                                     [](const HeaderAction& a) { return a.id == "settings"; });
    ASSERT_NE(header, headers.end());
    EXPECT_EQ(header->label, "সেটিংস খুলুন");
    EXPECT_EQ(header->order, 50);

    struct Case {
        int width;
        int height;
        double factor;
    };
    // 900 is above the limit of 640, so the dialog gets 0.88 of 700, which is 616 pixels; 600 is
    // below it and gives 0.82 of 800, which is 656.
    for (const Case& c : {Case{900, 700, 0.88}, Case{600, 800, 0.82}}) {
        resizeTo(c.width, c.height);
        // The result completes only when the dialog is closed, so the test keeps it and works on
        // the open sheet in the meantime; waiting for it here would never end.
        auto opened = workspace->runCommand("settings.open", anchor);
        QWidget* dialog = nullptr;
        SectionCard* sheet = nullptr;
        // The dialog appears while events are processed, so the pointers are looked up again on
        // each pass until both are found and the dialog is visible.
        ASSERT_TRUE(pumpUntil([&] {
            dialog = framework::findByKey<QWidget>(window.get(), "workspace-dialog");
            sheet = framework::findByKey<SectionCard>(window.get(), "settings-sheet");
            return dialog && sheet && dialog->isVisible();
        })) << c.width;
        // The pump stops as soon as the dialog is visible; this extra wait gives its size time to
        // settle before the exact height check.
        QTest::qWait(400);
        EXPECT_EQ(sheet->title(), "সেটিংস");
        EXPECT_EQ(sheet->subtitle(), "ক্ষেত্রফলের একক, ক্যানভাস ও ম্যাগনেট নিয়ন্ত্রণ করুন।");
        EXPECT_TRUE(sheet->hasIcon());
        auto* panel = sheet->findChild<WorkspaceSettingsPanel*>();
        ASSERT_NE(panel, nullptr);
        // The panel is taller than any window here, so the dialog takes its whole share.
        EXPECT_EQ(dialog->height(), static_cast<int>(std::floor(c.height * c.factor))) << c.width;
        // Its controls work through the open workspace.
        auto* ruler = framework::findByKey<QAbstractButton>(panel, "switch-ruler");
        ASSERT_NE(ruler, nullptr);
        // Read first and not assumed, because the workspace is shared by both rounds and the
        // second starts with the ruler as the first left it.
        const bool ruled = workspace->settings().showRuler;
        ruler->click();
        EXPECT_EQ(workspace->settings().showRuler, !ruled);
        // A tap on the barrier closes it.
        QTest::mouseClick(dialog->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
        ASSERT_TRUE(pumpUntil([&] { return opened.isCompleted(); })) << c.width;
        // The command may complete before the widgets are gone. Without this wait the next round
        // could find the old sheet by its key and measure it at the wrong window size.
        ASSERT_TRUE(pumpUntil([&] {
            return framework::findByKey<QWidget>(window.get(), "settings-sheet") == nullptr;
        }));
    }
}

}  // namespace
}  // namespace quillmark::freeform
