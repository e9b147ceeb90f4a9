#pragma once
// Shared by the frame tests: a feature group whose contributions the test sets, a tool with a
// bottom panel that records keys, and a frame over a real workspace in a window of a given size.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "freeform/frame/freeform_workspace_frame.h"
#include "freeform/wizard/step_bar.h"
#include "freeform/workspace/freeform_workspace.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform::testsupport {

class FrameTestGroup : public CommandGroup, public StepBarOffering {
  public:
    std::vector<WorkspacePanel> panelList;
    std::vector<RailItem> rail;
    std::vector<std::shared_ptr<CanvasTool>> toolList;
    std::vector<HeaderAction> headers;
    int priority = 0;
    std::optional<StepBar> offer;

    std::vector<WorkspacePanel> panels() override { return panelList; }
    std::vector<RailItem> railItems(FreeformWorkspace&) override { return rail; }
    std::vector<std::shared_ptr<CanvasTool>> tools() override { return toolList; }
    std::vector<HeaderAction> headerActions() override { return headers; }
    int stepBarPriority() const override { return priority; }
    std::optional<StepBar> stepBarOffer(FreeformWorkspace&) override { return offer; }
};

// A drawing tool that keeps the keys it is given and offers a bottom panel of `panelHeight`
// (none when 0).
class PanelTool : public CanvasTool {
  public:
    explicit PanelTool(std::string id = "draw", int panelHeight = 0)
        : id_(std::move(id)), panelHeight_(panelHeight) {}
    std::string id(const FreeformWorkspace&) const override { return id_; }
    std::set<FreeformWorkflow> allowedPhases(const FreeformWorkspace&) const override {
        return {FreeformWorkflow::drawing};
    }
    bool handleKey(FreeformWorkspace&, const CanvasKeyEvent& event) override {
        keys.push_back(event.key);
        return true;
    }
    QWidget* bottomPanel(FreeformWorkspace&, QWidget* parent) override {
        if (panelHeight_ <= 0) return nullptr;
        auto* panel = new QLabel(QStringLiteral("tool panel"), parent);
        panel->setObjectName(QStringLiteral("tool-bottom-panel"));
        panel->setFixedHeight(panelHeight_);
        return panel;
    }
    std::vector<int> keys;

  private:
    std::string id_;
    int panelHeight_;
};

inline RailItem railItem(std::string id, double order,
                         std::set<FreeformWorkflow> phases = {
                             FreeformWorkflow::drawing, FreeformWorkflow::inputting,
                             FreeformWorkflow::calculating, FreeformWorkflow::result,
                             FreeformWorkflow::partition}) {
    RailItem item;
    item.id = std::move(id);
    item.label = item.id;
    item.icon = "settings";
    item.tooltip = "tip " + item.id;
    item.order = order;
    item.phases = std::move(phases);
    return item;
}

inline WorkspacePanel fixedPanel(PanelSlot slot, double order, const QString& key, int height,
                                 std::function<bool(const FreeformWorkspace&)> visible = {}) {
    WorkspacePanel panel;
    panel.slot = slot;
    panel.order = order;
    panel.visible = visible ? std::move(visible) : [](const FreeformWorkspace&) { return true; };
    panel.build = [key, height](QWidget* parent, FreeformWorkspace&) -> QWidget* {
        auto* label = new QLabel(key, parent);
        label->setObjectName(key);
        label->setFixedHeight(height);
        return label;
    };
    return panel;
}

// An overlay panel laid over the whole area with one card of `height` at its bottom.
inline WorkspacePanel cardOverlay(double order, const QString& key, int height) {
    WorkspacePanel panel;
    panel.slot = PanelSlot::overlay;
    panel.order = order;
    panel.visible = [](const FreeformWorkspace&) { return true; };
    panel.build = [key, height](QWidget* parent, FreeformWorkspace&) -> QWidget* {
        auto* host = new QWidget(parent);
        host->setObjectName(key);
        auto* column = new QVBoxLayout(host);
        column->addStretch(1);
        auto* card = new QLabel(key, host);
        card->setObjectName(key + QStringLiteral("-card"));
        card->setFixedHeight(height);
        column->addWidget(card);
        return host;
    };
    return panel;
}

inline FreeformWorkspaceOptions frameOptions() {
    FreeformWorkspaceOptions options = quillmark::testing::fastOptions();
    // Long enough that a test sees every toast it waits for.
    options.toastLifetime = std::chrono::milliseconds(20000);
    return options;
}

// A workspace and its frame inside a window of the given size (the window has no layout, so its
// size is exactly the one asked for).
struct FrameHarness {
    std::shared_ptr<MemoryProjectStore> store = std::make_shared<MemoryProjectStore>();
    std::unique_ptr<FreeformWorkspace> workspace;
    std::unique_ptr<QWidget> window;
    FreeformWorkspaceFrame* frame = nullptr;

    explicit FrameHarness(CommandGroupList groups, QSize size = QSize(900, 700)) {
        quillmark::testing::ensureApp();
        workspace = std::make_unique<FreeformWorkspace>(std::move(groups), store, frameOptions());
        window = std::make_unique<QWidget>();
        window->resize(size);
        frame = new FreeformWorkspaceFrame(*workspace, window.get());
        frame->setGeometry(QRect(QPoint(0, 0), size));
        window->show();
        settle();
    }
    ~FrameHarness() {
        window.reset();
        quillmark::testing::pumpTurns(2);
    }
    FreeformWorkspace& ws() { return *workspace; }
    void resizeWindow(QSize size) {
        window->resize(size);
        frame->setGeometry(QRect(QPoint(0, 0), size));
        settle();
    }
    static void settle() { quillmark::testing::pumpTurns(3); }
    template <class T = QWidget>
    T* find(const QString& key) const {
        return frame->findChild<T*>(key);
    }
};

}  // namespace quillmark::freeform::testsupport
