/*
 * Sets up what the area fix tests stand on: real command groups go into a real workspace backed by
 * an in-memory project store, and a test then loads a document made from plot records. The fixture
 * owns the workspace from SetUp to TearDown, and open() replaces the document, so one test can
 * call it several times. Tests act through widget keys and read results back from the stored
 * records and the toast list.
 */
#pragma once
// A workspace in the partition phase over a window with a navigator, with the partition tools,
// the area fix and the hatch sheet installed: a 100 x 100 main plot cut into a top and a bottom
// half.

#include <QAbstractButton>
#include <QTest>
#include <chrono>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "framework/keys.h"
#include "freeform/document/project_document.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/partition/area_fix_install.h"
#include "freeform/partition/hatch_sheet_install.h"
#include "freeform/tools/partition_tools.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark::testing {

// Corners run (0, top), (100, top), (100, top + 50), (0, top + 50), so side 0 is the upper edge
// and side 2 the lower one. Halves at top 0 and top 50 share the line y = 50.
inline freeform::SubPlotRecord halfRecord(const char* id, const char* label, double top,
                                          std::optional<std::string> colour = "#ffffff") {
    return freeform::SubPlotRecord(
        id, label, std::move(colour),
        {point(0, top), point(100, top), point(100, top + 50), point(0, top + 50)});
}

class PartitionWorkspaceFixture : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        FreeformWorkspaceOptions options = fastOptions();
        // Long enough for a toast to be still listed when a test reads it after pumping events.
        options.toastLifetime = std::chrono::minutes(5);
        auto groups = freeform::freeformCommandGroups();
        freeform::installPartitionTools(groups);
        freeform::installAreaFix(groups);
        freeform::installHatchSheet(groups);
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<freeform::MemoryProjectStore>(), options);
    }
    void TearDown() override {
        // Mirrors SetUp: the workspace was made after the base set-up, so it goes before the base
        // tear-down.
        workspace.reset();
        KitFixture::TearDown();
    }

    FreeformWorkspace& ws() { return *workspace; }
    void open(std::vector<freeform::PlotRecord> plots) {
        freeform::ProjectDocument document;
        for (const auto& [x, y] :
             std::vector<std::pair<double, double>>{{0, 0}, {100, 0}, {100, 100}, {0, 100}}) {
            document.points.push_back(point(x, y));
            document.exactPoints.emplace_back(point(x, y));
        }
        document.subPlots = std::move(plots);
        ws().loadDocument(std::move(document), FreeformWorkflow::partition);
        ws().setView(1, 0, 0);
    }
    std::string lastToast() const {
        return workspace->toasts().empty() ? "" : workspace->toasts().back().text;
    }
    // Needs at least one toast, since back() on an empty vector is undefined; lastToast() gives an
    // empty string in that case.
    ToastKind lastToastKind() const { return workspace->toasts().back().kind; }
    const freeform::PlotRecordBase& record(int i) const {
        return freeform::plotBase(workspace->document().subPlots[static_cast<std::size_t>(i)]);
    }
    // The stored sub-plot records as JSON text, to compare whole documents.
    std::vector<std::string> storedPlots() const {
        std::vector<std::string> out;
        for (const auto& r : workspace->document().subPlots)
            out.push_back(std::visit([](const auto& x) { return x.toJson().dump(); }, r));
        return out;
    }
    template <class W>
    W* key(const char* name) {
        return framework::findByKey<W>(window.get(), QString::fromUtf8(name));
    }
    // A failed ASSERT leaves this helper but not the calling test, which carries on with its next
    // line.
    void click(const char* name) {
        auto* button = key<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        pumpTurns();
    }

    std::unique_ptr<FreeformWorkspace> workspace;
};

}  // namespace quillmark::testing
