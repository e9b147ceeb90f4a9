// The measurement and partition commands through a real workspace: the unit sheet and the flag
// set after it, the fixed plot with and without an area, the free plot, the direct split, and
// the merged plot's source list.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <any>

#include "framework/keys.h"
#include "freeform/opening/measurement_command_group.h"
#include "freeform/opening/partition_command_group.h"
#include "freeform/partition/live_font_bar.h"
#include "tests/app/freeform/support/unknown_commands.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark::testing {
namespace {

// The pause between a chosen unit and the live font bar.
constexpr int kLiveFontBarDelayMs = 350;

using freeform::MeasurementCommandGroup;
using freeform::PartitionCommandGroup;
using freeform::PartitionOperations;

// Each test builds a real workspace whose partition work is replaced by functions that write to a
// shared call log. The two command groups are kept as members too, since the log entries compare
// against the partition group and one test asks it for its operations.
class CommandsTest : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        calls = std::make_shared<std::vector<std::string>>();
    }
    void TearDown() override {
        // The sheet replacement is set through a free function and would reach later tests. The
        // workspace is disposed before the base fixture is taken down, and the object itself is
        // released after it.
        freeform::setMeasurementUnitSheet({});
        if (workspace) workspace->dispose();
        KitFixture::TearDown();
        workspace.reset();
    }

    // A workspace with the standard tools, the direct split tool and the two command groups.
    void build() { build(recordingOperations()); }
    // Tests pass their own operations to control which commands exist. The extra partition-split
    // tool is there for the direct split command, which activates a tool instead of calling an
    // operation.
    void build(PartitionOperations operations) {
        auto log = newLog();
        auto tools = std::make_shared<RecordingGroup>("tools", log);
        tools->toolList = standardTools(log);
        tools->toolList.push_back(std::make_shared<LoggingTool>(
            "partition-split", std::set{FreeformWorkflow::partition}, log));
        measurement = std::make_shared<MeasurementCommandGroup>();
        partition = std::make_shared<PartitionCommandGroup>(std::move(operations));
        FreeformWorkspaceOptions options = fastOptions();
        // Long enough that a notice is still in the list when a test looks for it after waiting on
        // dialogs or pauses.
        options.toastLifetime = std::chrono::minutes(5);
        workspace = std::make_unique<FreeformWorkspace>(
            freeform::CommandGroupList{tools, measurement, partition},
            std::make_shared<freeform::MemoryProjectStore>(), options);
    }

    // Each function holds its own share of the log. The partition member is read through this when
    // an operation runs, because build assigns it after these functions have been made. The entry
    // "exit:group" thus proves that the command passed its own group.
    PartitionOperations recordingOperations() {
        PartitionOperations ops;
        auto log = calls;
        ops.exitPartition = [log, this](FreeformWorkspace&, PartitionCommandGroup& group) {
            log->push_back(std::string("exit:") + (&group == partition.get() ? "group" : "?"));
        };
        ops.checkGeometry = [log, this](FreeformWorkspace&, PartitionCommandGroup& group) {
            log->push_back(std::string("check:") + (&group == partition.get() ? "group" : "?"));
        };
        // Written with two decimals, so an area of 5 is logged as "fixed:5.00" and can be compared
        // as text.
        ops.addFixedPlot = [log](FreeformWorkspace&, double decimals) {
            log->push_back("fixed:" + QString::number(decimals, 'f', 2).toStdString());
        };
        ops.addFreePlot = [log](FreeformWorkspace& ws) {
            log->push_back("free");
            // An index no other code here sets, so finding it later shows that the operation
            // worked on the real workspace.
            ws.setActiveSubPlotIdx(4);
            return true;
        };
        return ops;
    }

    void drawPoints(int count, std::optional<std::string> unit = std::nullopt) {
        freeform::ProjectDocument document;
        // Points alternate between two heights: a count of 4 gives (0,0), (10,10), (20,0) and
        // (30,10), so three or more do not lie on one line.
        for (int i = 0; i < count; ++i) document.points.push_back(point(i * 10, i % 2 ? 10 : 0));
        document.inputUnit = unit;
        workspace->loadDocument(std::move(document), FreeformWorkflow::drawing);
        // Loading fills in a missing unit; the sheet must also cope with none at all.
        workspace->document().inputUnit = unit;
    }

    template <class T>
    static T await(framework::Future<T> future) {
        // A future that does not finish in time is reported as a failure here, before its value is
        // read.
        EXPECT_TRUE(pumpUntil([&] { return future.isCompleted(); }));
        return future.value();
    }

    bool toastShown(const std::string& text, ToastKind kind) {
        for (const auto& toast : workspace->toasts()) {
            if (toast.text == text && toast.kind == kind) return true;
        }
        return false;
    }

    std::shared_ptr<std::vector<std::string>> calls;
    std::shared_ptr<MeasurementCommandGroup> measurement;
    std::shared_ptr<PartitionCommandGroup> partition;
    std::unique_ptr<FreeformWorkspace> workspace;
};

// Uses the real sheet from opening to confirming, once with the font already configured and once
// without. The offer of the font bar depends on that setting, while the unit is stored in both
// rounds.
TEST_F(CommandsTest, TheUnitSheetStoresTheChosenUnitAndLaterOffersTheLiveFontBar) {
    for (const bool fontConfigured : {false, true}) {
        build();
        drawPoints(4, "chain");
        workspace->mutableSettings().annotationFontConfigured = fontConfigured;
        // Not awaited yet: the command completes when the sheet is confirmed, so the sheet has to
        // be worked while the future is pending.
        auto ran = workspace->runCommand("measurement.openUnitSheet", anchor);

        QWidget* sheet = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            sheet = framework::findByKey<QWidget>(window.get(), "measurement-unit-sheet");
            return sheet != nullptr && sheet->isVisible();
        }));
        auto* ftin = framework::findByKey<QPushButton>(sheet, "unit-ftin");
        auto* link = framework::findByKey<QPushButton>(sheet, "unit-link");
        ASSERT_TRUE(ftin && link);
        EXPECT_EQ(framework::findByKey<QLabel>(sheet, "unit-title")->text(),
                  QStringLiteral("পরিমাপের একক"));
        EXPECT_EQ(framework::findByKey<QLabel>(sheet, "unit-subtitle")->text(),
                  QStringLiteral("ইনপুটগুলো পরবর্তীতে অটোমেটিক কনভার্ট হয়ে যাবে।"));
        EXPECT_TRUE(ftin->isChecked()) << "an unknown unit starts on feet and inches";
        EXPECT_FALSE(link->isChecked());
        // A tap on an option only selects it; the confirm button takes it.
        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_TRUE(link->isChecked());
        EXPECT_FALSE(ftin->isChecked());
        EXPECT_TRUE(link->text().contains(QStringLiteral("লিংক (Link)")));
        EXPECT_TRUE(link->text().contains(QStringLiteral("১ লিংক = ০.৬৬ ফুট")));
        EXPECT_FALSE(ran.isCompleted()) << "the sheet stays open until confirmed";
        // The document keeps its unknown unit while the sheet shows another one, so neither
        // opening it nor selecting an option writes anything.
        EXPECT_EQ(workspace->document().inputUnit, std::optional<std::string>("chain"));
        auto* confirm = framework::findByKey<QPushButton>(sheet, "unit-confirm");
        ASSERT_NE(confirm, nullptr);
        QTest::mouseClick(confirm, Qt::LeftButton);
        EXPECT_TRUE(await(ran));
        // Taken after the unit was stored, so the comparison at the end of the round sees just
        // what the delayed offer does.
        const std::int64_t revision = workspace->revision();

        EXPECT_EQ(workspace->document().inputUnit, std::optional<std::string>("link"));
        EXPECT_EQ(workspace->phase(), FreeformWorkflow::inputting);
        EXPECT_FALSE(workspace->canUndo()) << "the unit is no undo step";
        EXPECT_FALSE(freeform::fontBarOpen(*workspace)) << "not before the pause";
        if (fontConfigured) {
            // Absence cannot be waited for, so this sleeps past the moment the bar would open: 350
            // + 250 = 600 ms.
            QTest::qWait(kLiveFontBarDelayMs + 250);
            EXPECT_FALSE(freeform::fontBarOpen(*workspace));
        } else {
            ASSERT_TRUE(pumpUntil([&] { return freeform::fontBarOpen(*workspace); }, 3000));
        }
        // The offer, once made, counts as a change of the workspace; without one nothing moves.
        if (fontConfigured) {
            EXPECT_EQ(workspace->revision(), revision);
        } else {
            EXPECT_GT(workspace->revision(), revision);
        }
        // The second round needs a fresh window, otherwise a search by key could meet widgets of
        // the first sheet.
        TearDown();
        SetUp();
    }
}

// The sheet is replaced by one that notes the unit it was given and answers with none. Units it
// does not offer, and no unit at all, are passed on as "ftin", while the document keeps what it
// had, even "rod".
TEST_F(CommandsTest, TheSheetStartsOnTheDocumentsUnitAndADismissalChangesNothing) {
    struct Case {
        std::optional<std::string> unit;
        std::string shown;
    };
    for (const Case& c : {Case{std::nullopt, "ftin"}, Case{"ft", "ft"}, Case{"link", "link"},
                          Case{"rod", "ftin"}}) {
        build();
        drawPoints(3, c.unit);
        auto shown = std::make_shared<std::string>();
        freeform::setMeasurementUnitSheet(
            [shown](QWidget*, FreeformWorkspace&, const std::string& current) {
                *shown = current;
                // A ready future with an empty value stands for a dismissed sheet. The command
                // still reports true, because it ran; it simply had nothing to store.
                return framework::readyFuture(std::optional<std::string>());
            });
        EXPECT_TRUE(await(workspace->runCommand("measurement.openUnitSheet", anchor)));
        EXPECT_EQ(*shown, c.shown);
        EXPECT_EQ(workspace->document().inputUnit, c.unit);
        EXPECT_EQ(workspace->phase(), FreeformWorkflow::drawing);
        // Waits 500 ms, past the pause of 350 ms, to show that a dismissal does not schedule the
        // font bar either.
        QTest::qWait(kLiveFontBarDelayMs + 150);
        EXPECT_FALSE(freeform::fontBarOpen(*workspace));
    }
}

// Diagonals, triangulation and angle pattern were chosen while measuring in the old unit, so a new
// one clears them. The method is different: it is filled with "diagonal" when none is set, and an
// existing one is kept.
TEST_F(CommandsTest, ANewUnitStartsTheMeasuringChoicesOver) {
    build();
    drawPoints(4, "ft");
    // Puts a value other than the reset one into each field. The closing false keeps this
    // preparation out of the undo history, so the later canUndo check speaks for the unit command.
    workspace->applyChange(
        [](freeform::ProjectDocument& d) {
            d.diagonalEntryMode = "manual";
            d.manualDiagonalIds = {"a", "c"};
            d.manualDiagonalConfirmed = true;
            d.currentTriangulationIndex = 2;
            d.currentAnglePatternIndex = 3;
            d.polylineCommandActive = true;
            d.unknownKeys["tieLinePatternConfirmed"] = true;
            d.unknownKeys["kept"] = 1;
        },
        false);
    workspace->setEditingShape(true);
    const std::int64_t revision = workspace->revision();
    freeform::setMeasurementUnitSheet([](QWidget*, FreeformWorkspace&, const std::string&) {
        return framework::readyFuture(std::optional<std::string>("link"));
    });
    EXPECT_TRUE(await(workspace->runCommand("measurement.openUnitSheet", anchor)));
    const freeform::ProjectDocument& d = workspace->document();
    EXPECT_EQ(d.inputUnit, std::optional<std::string>("link"));
    EXPECT_EQ(d.measurementMethod, std::optional<std::string>("diagonal"));
    EXPECT_EQ(d.diagonalEntryMode, std::nullopt);
    EXPECT_TRUE(d.manualDiagonalIds.empty());
    EXPECT_EQ(d.manualDiagonalConfirmed, std::optional<bool>(false));
    EXPECT_EQ(d.currentTriangulationIndex, std::optional<std::int64_t>(0));
    EXPECT_EQ(d.currentAnglePatternIndex, std::optional<std::int64_t>(0));
    EXPECT_EQ(d.polylineCommandActive, std::optional<bool>(false));
    // Just this one extra key belongs to the measuring choices. Other unknown keys have to
    // survive, as "kept" shows.
    EXPECT_FALSE(d.unknownKeys.contains("tieLinePatternConfirmed"));
    EXPECT_TRUE(d.unknownKeys.contains("kept"));
    EXPECT_FALSE(workspace->editingShape());
    EXPECT_GT(workspace->revision(), revision);
    EXPECT_EQ(workspace->phase(), FreeformWorkflow::inputting);
    EXPECT_FALSE(workspace->canUndo());

    // A method already chosen stays.
    workspace->applyChange([](freeform::ProjectDocument& d) { d.measurementMethod = "angle"; },
                           false);
    // The second run starts with "link" already stored and the measuring phase already active, and
    // still must not turn "angle" back into "diagonal".
    EXPECT_TRUE(await(workspace->runCommand("measurement.openUnitSheet", anchor)));
    EXPECT_EQ(workspace->document().measurementMethod, std::optional<std::string>("angle"));
}

// The second round starts in the measuring phase, where the phase does not change. Fitting tied
// just to a phase change would leave the view untouched there.
TEST_F(CommandsTest, AChosenUnitFitsTheViewToTheDrawingEvenWhenAlreadyMeasuring) {
    for (const FreeformWorkflow start : {FreeformWorkflow::drawing, FreeformWorkflow::inputting}) {
        build();
        drawPoints(4, "ft");
        if (start != FreeformWorkflow::drawing) workspace->setPhase(start);
        workspace->setCanvasSize({800, 600});
        // Far from any fitted view, so a fit is bound to change both the zoom and the pan. The
        // canvas size is set first because fitting needs an area to fit into.
        workspace->setView(7, 1234, -987);
        const std::int64_t revision = workspace->revision();
        freeform::setMeasurementUnitSheet([](QWidget*, FreeformWorkspace&, const std::string&) {
            return framework::readyFuture(std::optional<std::string>("link"));
        });
        EXPECT_TRUE(await(workspace->runCommand("measurement.openUnitSheet", anchor)));
        EXPECT_EQ(workspace->phase(), FreeformWorkflow::inputting);
        EXPECT_GT(workspace->revision(), revision);
        const double zoom = workspace->zoom();
        const double panX = workspace->panX();
        EXPECT_NE(zoom, 7.0) << "the view was left where it stood";
        EXPECT_NE(panX, 1234.0);
        // Fitting once more changes nothing: the unit left the view fitted to the drawing.
        workspace->fitToContent();
        EXPECT_DOUBLE_EQ(workspace->zoom(), zoom);
        EXPECT_DOUBLE_EQ(workspace->panX(), panX);
        TearDown();
        SetUp();
    }
}

// The sheet's replacement would answer "link" at once, so the unchanged "ft" shows that two points
// are refused. The refusal is not a failed command: it still returns true, and the input commands
// stay registered.
TEST_F(CommandsTest, AUnitNeedsThreeDrawnPoints) {
    build();
    drawPoints(2, "ft");
    freeform::setMeasurementUnitSheet([](QWidget*, FreeformWorkspace&, const std::string&) {
        return framework::readyFuture(std::optional<std::string>("link"));
    });
    EXPECT_TRUE(await(workspace->runCommand("measurement.openUnitSheet", anchor)));
    EXPECT_EQ(workspace->document().inputUnit, std::optional<std::string>("ft"));
    EXPECT_EQ(workspace->phase(), FreeformWorkflow::drawing);
    EXPECT_TRUE(workspace->hasCommand("measurement.openInput"));
    EXPECT_TRUE(workspace->hasCommand("measurement.openNextMissing"));
}

// An area passed as the argument goes straight to the operation with no dialog. Without one, the
// dialog opens on 3.00 and the command waits for it.
TEST_F(CommandsTest, AFixedPlotWithAnAreaIsAddedAtOnceOtherwiseAsked) {
    build();
    EXPECT_TRUE(await(workspace->runCommand("partition.addFixedPlot", anchor, std::any(5.0))));
    EXPECT_EQ(*calls, std::vector<std::string>{"fixed:5.00"});
    EXPECT_EQ(framework::findByKey<QWidget>(window.get(), "fixed-plot-single"), nullptr);

    struct Case {
        QString typed;  // empty: cancel
        std::vector<std::string> expected;
    };
    // The empty expected list is what makes a round cancel. The second case also types nothing but
    // saves, which takes the offered 3.00. The third shows that Bengali digits are read: "৭.৫"
    // becomes 7.50.
    for (const Case& c : {Case{QString(), {}}, Case{QString(), {"fixed:3.00"}},
                          Case{QStringLiteral("৭.৫"), {"fixed:7.50"}}}) {
        calls->clear();
        auto ran = workspace->runCommand("partition.addFixedPlot", anchor);
        QLineEdit* field = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            field = framework::findByKey<QLineEdit>(window.get(), "fixed-plot-single");
            return field != nullptr && field->isVisible();
        }));
        EXPECT_EQ(field->text(), QStringLiteral("3.00"));
        if (c.expected.empty()) {
            framework::findByKey<QAbstractButton>(window.get(), "fixed-plot-close")->click();
        } else {
            if (!c.typed.isEmpty()) field->setText(c.typed);
            framework::findByKey<QAbstractButton>(window.get(), "fixed-plot-save")->click();
        }
        EXPECT_TRUE(await(ran));
        EXPECT_EQ(*calls, c.expected);
        // The next round looks for the same key, so the old dialog has to be gone first or its
        // field could be picked up instead.
        ASSERT_TRUE(pumpUntil([&] {
            auto* gone = framework::findByKey<QWidget>(window.get(), "fixed-plot-single");
            return gone == nullptr || !gone->isVisible();
        }));
    }
}

// A refused value must keep the user in the dialog: the notice appears, nothing is added and the
// command stays pending. Closing the dialog afterwards still completes it normally.
TEST_F(CommandsTest, AFixedPlotOfNoAreaIsRefusedWhileTheDialogStaysOpen) {
    build();
    auto ran = workspace->runCommand("partition.addFixedPlot", anchor);
    QLineEdit* field = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        field = framework::findByKey<QLineEdit>(window.get(), "fixed-plot-single");
        return field != nullptr && field->isVisible();
    }));
    field->setText(QStringLiteral("0"));
    framework::findByKey<QAbstractButton>(window.get(), "fixed-plot-save")->click();
    pumpTurns();
    EXPECT_FALSE(ran.isCompleted());
    EXPECT_TRUE(calls->empty());
    EXPECT_TRUE(toastShown("সঠিক ক্ষেত্রফল দিন।", ToastKind::error));
    framework::findByKey<QAbstractButton>(window.get(), "fixed-plot-close")->click();
    EXPECT_TRUE(await(ran));
}

TEST_F(CommandsTest, TheOtherPartitionCommandsRunTheEnginesOperations) {
    build();
    // The split tool is declared for the partition phase, so the workspace is put there before the
    // commands run.
    workspace->setPhase(FreeformWorkflow::partition);
    EXPECT_TRUE(await(workspace->runCommand("partition.exit", anchor)));
    EXPECT_TRUE(await(workspace->runCommand("partition.checkGeometry", anchor)));
    EXPECT_TRUE(await(workspace->runCommand("partition.addFreePlot", anchor)));
    EXPECT_EQ(*calls, (std::vector<std::string>{"exit:group", "check:group", "free"}));
    EXPECT_EQ(workspace->activeSubPlotIdx(), 4);
    // The recording operation shows no notice itself, so this one comes from the command, after
    // the operation returned true.
    EXPECT_TRUE(toastShown("নতুন ফ্রি প্লট যুক্ত হয়েছে।", ToastKind::success));

    // No entry is logged for this one: it takes effect by making the partition-split tool active.
    EXPECT_TRUE(await(workspace->runCommand("partition.directSplit", anchor)));
    ASSERT_NE(workspace->activeTool(), nullptr);
    EXPECT_EQ(workspace->activeTool()->id(*workspace), "partition-split");
}

// Built with empty operations, so a command whose function is not set must be absent altogether
// instead of failing when it runs. The direct split needs no function and therefore stays.
TEST_F(CommandsTest, CommandsWithoutTheirOperationAreNotRegistered) {
    build(PartitionOperations{});
    // Has to exist before the commands run, since it collects the ids that were not found, in the
    // order they were tried.
    quillmark::testing::ExpectUnknownCommands unknown;
    const std::vector<std::string> ids = {"partition.exit", "partition.checkGeometry",
                                          "partition.addFreePlot", "partition.addFixedPlot"};
    for (const std::string& id : ids) {
        EXPECT_FALSE(workspace->hasCommand(id)) << id;
        EXPECT_FALSE(await(workspace->runCommand(id, anchor))) << id;
    }
    EXPECT_EQ(unknown.ids, ids);
    EXPECT_TRUE(workspace->hasCommand("partition.directSplit"));
}

// Calls the sheet twice on one workspace, first with no sources and then with two. The empty list
// must open nothing and must not even ask for the content widget.
TEST_F(CommandsTest, TheMergedPlotsSourcesShowInASheetOnlyWhenThereAreAny) {
    auto sources = std::make_shared<std::vector<freeform::MergedSourcePlot>>();
    auto received = std::make_shared<std::vector<std::string>>();
    PartitionOperations ops;
    // The list is read through a shared pointer on each call, so filling it after build changes
    // what the second call sees.
    ops.mergedSourcePlots = [sources](FreeformWorkspace&) { return *sources; };
    ops.mergedSourcePlotsContent = [received](FreeformWorkspace&,
                                              const std::vector<freeform::MergedSourcePlot>& list,
                                              QWidget* parent) -> QWidget* {
        // Notes what the content builder was handed, title and dag number joined by a slash, so
        // both the data and its order can be checked without reading widgets.
        for (const auto& plot : list) received->push_back(plot.title + "/" + plot.dagNo);
        auto* content = new QWidget(parent);
        framework::setKey(content, QStringLiteral("source-list"));
        content->setMinimumHeight(80);
        return content;
    };
    build(ops);
    freeform::showMergedSourcePlots(anchor, *workspace, partition->operations());
    // Lets a sheet that was wrongly opened come up before its absence is checked.
    pumpTurns();
    EXPECT_EQ(framework::findByKey<QWidget>(window.get(), "merged-source-plots"), nullptr);
    EXPECT_TRUE(received->empty());

    *sources = {{"পূর্ব খণ্ড", {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1)}, "১০১"},
                {"পশ্চিম খণ্ড", {QPointF(2, 0), QPointF(3, 0), QPointF(3, 1)}, "১০২"}};
    freeform::showMergedSourcePlots(anchor, *workspace, partition->operations());
    ASSERT_TRUE(pumpUntil([&] {
        auto* list = framework::findByKey<QWidget>(window.get(), "source-list");
        return list != nullptr && list->isVisible();
    }));
    EXPECT_EQ(*received, (std::vector<std::string>{"পূর্ব খণ্ড/১০১", "পশ্চিম খণ্ড/১০২"}));
}

}  // namespace
}  // namespace quillmark::testing
