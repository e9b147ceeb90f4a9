/*
 * Builds the records, documents and live workspace that the partition tests act on, and drives the
 * resulting widgets by mouse. A test calls build() first, because load(), ws(), phase(), tool()
 * and the toast readers all dereference the workspace it creates. load() then replaces the
 * document and switches to the partition tool, while show() puts widgets on the page and owns
 * them. Parts of a widget are found by key, so clicks and text checks do not depend on layout.
 * TearDown() runs the other way: open routes, shown widgets, workspace, then the base fixture.
 */
#pragma once
// A real Freeform workspace with all its groups and the partition palette installed, over a
// memory store, with a solved 100 x 60 ft rectangle (6000 sq ft) as its main plot and a window
// with a navigator for the workspace dialogs. Toasts stay until the test has read them.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/partition/palette_install.h"
#include "freeform/partition/partition_phase_state.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark::testing {

inline freeform::SubPlotRecord plotRecord(std::string id, std::string label, double left,
                                          double top, double right, double bottom) {
    return freeform::SubPlotRecord(
        std::move(id), std::move(label), "#ffffff",
        {point(left, top), point(right, top), point(right, bottom), point(left, bottom)});
}

inline freeform::RoadRecord roadRecord(std::string id, double left, double top, double right,
                                       double bottom, std::string location = "inside") {
    freeform::RoadRecord road(
        std::move(id), "রাস্তা", "#e2e8f0",
        {point(left, top), point(right, top), point(right, bottom), point(left, bottom)});
    road.roadLocation = std::move(location);
    return road;
}

// Writes each corner both as a drawn and as an exact point, so no solving step is needed before
// the main plot has a shape.
inline freeform::ProjectDocument rectangle(std::vector<freeform::PlotRecord> plots = {}) {
    freeform::ProjectDocument document;
    // Only the first element names its type; the remaining braces become pairs of double through
    // it.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {100.0, 60.0}, {0.0, 60.0}}) {
        document.points.push_back(point(x, y));
        document.exactPoints.emplace_back(point(x, y));
    }
    document.subPlots = std::move(plots);
    return document;
}

// Two 50 x 60 plots of 3000 sq ft each, sharing the side x = 50 and together filling rectangle().
inline std::vector<freeform::PlotRecord> halves() {
    return {plotRecord("PLOT_a", "প্লট ক", 0, 0, 50, 60),
            plotRecord("PLOT_b", "প্লট খ", 50, 0, 100, 60)};
}

class PaletteFixture : public KitFixture {
  protected:
    void SetUp() override { KitFixture::SetUp(); }
    void TearDown() override {
        // Routes go one at a time, with the events of each pop handled before the next, while the
        // workspace they were opened for still exists.
        while (nav->canPop()) {
            nav->pop();
            pumpTurns();
        }
        // Widgets go before the workspace, since they may refer to it.
        widgets.clear();
        workspace.reset();
        KitFixture::TearDown();
    }

    // Builds the workspace; `prepare` may add commands to the groups first.
    void build(std::function<void(const freeform::CommandGroupList&)> prepare = {},
               freeform::FreeformGroupServices services = {}) {
        // The order matters: prepare sees the finished groups, and the palette is installed after
        // it, over whatever it added. The list is passed as const, so prepare adds to the groups
        // in it and cannot add a group.
        freeform::CommandGroupList groups = freeform::freeformCommandGroups(std::move(services));
        if (prepare) prepare(groups);
        freeform::installPartitionPalette(groups);
        FreeformWorkspaceOptions options = fastOptions();
        options.toastLifetime = std::chrono::minutes(5);
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<freeform::MemoryProjectStore>(), options);
    }
    // The tool mode becomes partition whatever phase is passed, so a test can also combine the
    // partition tool with another phase.
    void load(freeform::ProjectDocument document,
              FreeformWorkflow phase = FreeformWorkflow::partition) {
        ws().loadDocument(std::move(document), phase);
        ws().setToolMode(std::string("partition"));
    }

    FreeformWorkspace& ws() { return *workspace; }
    freeform::PartitionPhaseState& phase() { return freeform::partitionPhaseStateOf(ws()); }
    std::string tool() const {
        return workspace->activeTool() ? workspace->activeTool()->id(*workspace) : "none";
    }
    std::string lastToast() const {
        return workspace->toasts().empty() ? "" : workspace->toasts().back().text;
    }
    // Needs at least one toast, unlike lastToast(), which returns an empty string when there is
    // none.
    ToastKind lastToastKind() const { return workspace->toasts().back().kind; }

    // Places a widget on the home page and keeps it until the test ends.
    template <class W>
    W* show(W* widget) {
        place(widget, QRect(0, 0, width, 200));
        widgets.emplace_back(widget);
        pumpTurns();
        return widget;
    }
    template <class W = QWidget>
    static W* find(QWidget* root, const QString& key) {
        return framework::findByKey<W>(root, key);
    }
    // A missing label gives a text that names its key, such as "<missing title>", so a failed
    // comparison shows what was not found.
    static std::string textOf(QWidget* root, const QString& key) {
        auto* label = find<QLabel>(root, key);
        return (label ? label->text() : QStringLiteral("<missing %1>").arg(key)).toStdString();
    }
    // A failed ASSERT leaves only this function, and the calling test runs on.
    void click(QWidget* root, const QString& key) {
        auto* button = find<QAbstractButton>(root, key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        pumpTurns();
    }

    // Declared before widgets, so that plain member destruction also takes the widgets first.
    std::unique_ptr<FreeformWorkspace> workspace;
    std::vector<std::unique_ptr<QWidget>> widgets;
};

}  // namespace quillmark::testing
