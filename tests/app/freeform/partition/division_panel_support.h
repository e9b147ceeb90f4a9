#pragma once
// A real Freeform workspace in the partition phase over a memory store, with a solved rectangle
// as its main plot, the canvas tools of the partition phase registered, toasts that stay long
// enough to be read, and a window with a navigator for the workspace dialogs.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/keys.h"
#include "freeform/document/plot_records.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/json_text.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark::testing {

using Corners = std::vector<std::pair<double, double>>;

inline freeform::BoundaryPoint vertex(double x, double y, std::string id = {}) {
    freeform::BoundaryPoint p = point(x, y);
    if (!id.empty()) p.id = std::move(id);
    return p;
}

inline freeform::SubPlotRecord pieceRecord(const std::string& id, const std::string& label,
                                           const Corners& corners) {
    freeform::SubPlotRecord r;
    r.id = id;
    r.label = label;
    r.color = "#fde68a";
    for (std::size_t i = 0; i < corners.size(); ++i) {
        r.points.push_back(
            vertex(corners[i].first, corners[i].second, id + "_v" + std::to_string(i)));
    }
    return r;
}

// A rectangle `width` x `height` feet, drawn and solved, with the given division records.
inline freeform::ProjectDocument solvedRectangle(double width, double height,
                                                 std::vector<freeform::PlotRecord> subPlots = {}) {
    freeform::ProjectDocument document;
    const Corners corners{{0, 0}, {width, 0}, {width, height}, {0, height}};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        document.points.push_back(
            vertex(corners[i].first, corners[i].second, "p" + std::to_string(i)));
        document.exactPoints.push_back(vertex(corners[i].first, corners[i].second));
    }
    document.subPlots = std::move(subPlots);
    return document;
}

inline FreeformWorkspaceOptions divisionOptions() {
    FreeformWorkspaceOptions o = fastOptions();
    o.toastLifetime = std::chrono::seconds(60);
    return o;
}

class DivisionFixture : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        auto group = std::make_shared<RecordingGroup>("g", log);
        group->toolList = standardTools(log);
        group->toolList.push_back(std::make_shared<LoggingTool>(
            "partition-auto-pick", std::set{FreeformWorkflow::partition}, log));
        workspace = std::make_unique<FreeformWorkspace>(
            freeform::CommandGroupList{group}, std::make_shared<freeform::MemoryProjectStore>(),
            divisionOptions());
    }
    void TearDown() override {
        KitFixture::TearDown();
        workspace.reset();
    }

    void load(freeform::ProjectDocument document) {
        ws().loadDocument(std::move(document), FreeformWorkflow::partition);
        ws().setToolMode(std::string("partition"));
    }
    FreeformWorkspace& ws() { return *workspace; }
    freeform::PartitionPhaseState& phase() { return freeform::partitionPhaseStateOf(ws()); }
    std::string tool() const {
        return workspace->activeTool() ? workspace->activeTool()->id(*workspace) : "none";
    }
    std::vector<std::string> toastTexts() const {
        std::vector<std::string> texts;
        for (const auto& t : workspace->toasts()) texts.push_back(t.text);
        return texts;
    }
    std::string lastToast() const {
        return workspace->toasts().empty() ? "" : workspace->toasts().back().text;
    }
    ToastKind lastToastKind() const { return workspace->toasts().back().kind; }
    std::size_t undoDepth() const { return workspace->undoHistory().undoStack().size(); }
    // The document's division list as JSON text, for exact comparisons.
    std::string subPlotsText() const {
        return encodeJsonText(freeform::plotRecordsJson(workspace->document().subPlots));
    }
    std::vector<std::string> subPlotIds() const {
        std::vector<std::string> ids;
        for (const auto& r : workspace->document().subPlots)
            ids.push_back(freeform::plotBase(r).id.value_or(""));
        return ids;
    }

    template <class W = QWidget>
    static W* find(QWidget* root, const QString& key) {
        return framework::findByKey<W>(root, key);
    }
    // Replaces the text of a field as typing would (select all, then the keys).
    static void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(field, c.toLatin1());
                continue;
            }
            // A character without a key of its own (a Bengali digit) arrives as key text.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(field, &release);
        }
    }

    Log log = newLog();
    std::unique_ptr<FreeformWorkspace> workspace;
};

}  // namespace quillmark::testing
