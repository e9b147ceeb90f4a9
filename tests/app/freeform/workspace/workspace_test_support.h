/*
 * Lets a test build a FreeformWorkspace and read what it did as plain strings. The harness creates
 * one shared log, gives it to the command group and to every tool, and then builds the workspace
 * from that group and a memory store. Tool and group callbacks append to the log in the order they
 * arrive, so a test checks order as well as presence. The remaining helpers make input: points on
 * a circle, boundary points and pointer events.
 */
#pragma once
// Shared by the workspace tests: a recording feature module, tools that log their activation,
// and a workspace with short delays over a memory store.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "freeform/workspace/freeform_workspace.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

using Log = std::shared_ptr<std::vector<std::string>>;

// The log is held by shared pointer, so tools, group and test all append to and read the same
// vector. Copying a Log copies only the pointer.
inline Log newLog() {
    return std::make_shared<std::vector<std::string>>();
}

// Stands in for a real canvas tool. It answers with the id and phases it was given, whatever
// workspace asks, and turning the tool "draw" on and then off leaves "+draw", "-draw" in the log.
class LoggingTool : public freeform::CanvasTool {
  public:
    LoggingTool(std::string id, std::set<FreeformWorkflow> phases, Log log)
        : id_(std::move(id)), phases_(std::move(phases)), log_(std::move(log)) {}
    std::string id(const FreeformWorkspace&) const override { return id_; }
    std::set<FreeformWorkflow> allowedPhases(const FreeformWorkspace&) const override {
        return phases_;
    }
    void attach(FreeformWorkspace&) override { log_->push_back("+" + id_); }
    void detach(FreeformWorkspace&) override { log_->push_back("-" + id_); }

  private:
    std::string id_;
    std::set<FreeformWorkflow> phases_;
    Log log_;
};

// A feature module whose contributions the test sets and whose hooks are logged as
// "<name>:<hook>".
class RecordingGroup : public freeform::CommandGroup {
  public:
    RecordingGroup(std::string name, Log log) : name_(std::move(name)), log_(std::move(log)) {}

    // Tests fill these members directly. The getters below return copies, so a later change here
    // does not alter a list that was already handed out, though the tools themselves stay shared.
    std::vector<freeform::CanvasLayer> layers;
    std::vector<std::shared_ptr<freeform::CanvasTool>> toolList;
    std::vector<freeform::PriorityItem> items;
    std::vector<freeform::HeaderAction> headers;
    std::vector<std::pair<std::string, freeform::CommandHandler>> commandList;

    std::vector<freeform::CanvasLayer> canvasLayers() override { return layers; }
    std::vector<std::shared_ptr<freeform::CanvasTool>> tools() override { return toolList; }
    std::vector<freeform::PriorityItem> priorityItems() override { return items; }
    std::vector<freeform::HeaderAction> headerActions() override { return headers; }
    std::vector<std::pair<std::string, freeform::CommandHandler>> commands() override {
        return commandList;
    }
    void attached(FreeformWorkspace&) override { log_->push_back(name_ + ":attached"); }
    void changed(FreeformWorkspace& w) override {
        // The revision is read while the hook runs, so the entry shows which state the group was
        // told about, for example "g:changed@3".
        log_->push_back(name_ + ":changed@" + std::to_string(w.revision()));
    }
    void phaseChanged(FreeformWorkspace&, FreeformWorkflow from, FreeformWorkflow to) override {
        log_->push_back(name_ + ":phase " + std::string(enumName(from)) + ">" +
                        std::string(enumName(to)));
    }
    void documentLoaded(FreeformWorkspace&) override { log_->push_back(name_ + ":loaded"); }
    void detached(FreeformWorkspace&) override { log_->push_back(name_ + ":detached"); }

  private:
    std::string name_;
    Log log_;
};

// The canvas tools of the drawing, measurement and annotation modules, with the phases they
// declare.
inline std::vector<std::shared_ptr<freeform::CanvasTool>> standardTools(const Log& log,
                                                                        bool withCurve = true) {
    using P = FreeformWorkflow;
    std::vector<std::shared_ptr<freeform::CanvasTool>> tools = {
        std::make_shared<LoggingTool>("draw", std::set{P::drawing}, log),
        std::make_shared<LoggingTool>("move", std::set{P::drawing}, log),
        std::make_shared<LoggingTool>("measure-input", std::set{P::inputting}, log),
        std::make_shared<LoggingTool>("annot-edit", std::set{P::drawing, P::result}, log),
        std::make_shared<LoggingTool>(
            "dimension", std::set{P::drawing, P::inputting, P::result, P::partition}, log),
        std::make_shared<LoggingTool>(
            "cad-line", std::set{P::drawing, P::inputting, P::result, P::partition}, log),
        std::make_shared<LoggingTool>("partition", std::set{P::partition}, log)};
    // The curve tool goes last, so leaving it out does not shift the position of the other tools.
    if (withCurve)
        tools.push_back(std::make_shared<LoggingTool>("curve", std::set{P::drawing}, log));
    return tools;
}

inline FreeformWorkspaceOptions fastOptions() {
    // The toast times add up to 60 ms, half of the autosave delay. The fixed seed gives every
    // workspace built from these options the same starting point for ids.
    FreeformWorkspaceOptions o;
    o.autosaveDelay = std::chrono::milliseconds(120);
    o.toastLifetime = std::chrono::milliseconds(40);
    o.toastFade = std::chrono::milliseconds(20);
    o.idSeed = 7;
    return o;
}

// Places n points evenly on a circle of radius `scale` around the origin, counter-clockwise from
// the positive x axis. With n = 4 and scale 10 they are (10,0), (0,10), (-10,0) and (0,-10) up to
// rounding, with ids "p0" to "p3". With n = 0 the result is an empty array.
inline Json pointsJson(int n, double scale = 10) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i) {
        const double angle = 6.283185307179586 * i / n;
        list.push_back({{"x", scale * std::cos(angle)},
                        {"y", scale * std::sin(angle)},
                        {"id", "p" + std::to_string(i)}});
    }
    return list;
}

inline freeform::BoundaryPoint point(double x, double y) {
    freeform::BoundaryPoint p;
    p.x = x;
    p.y = y;
    return p;
}

// Member order matters: the log must exist before the group that receives it. The workspace is
// declared last and is therefore destroyed first, while the harness still holds the group, the
// store and the log.
struct WorkspaceHarness {
    Log log = newLog();
    std::shared_ptr<RecordingGroup> group = std::make_shared<RecordingGroup>("g", log);
    std::shared_ptr<freeform::MemoryProjectStore> store =
        std::make_shared<freeform::MemoryProjectStore>();
    std::unique_ptr<FreeformWorkspace> workspace;

    explicit WorkspaceHarness(bool withCurve = true,
                              FreeformWorkspaceOptions options = fastOptions()) {
        ensureCoreApp();
        // The group's tools must be set before the workspace is constructed from that group.
        group->toolList = standardTools(log, withCurve);
        workspace = std::make_unique<FreeformWorkspace>(freeform::CommandGroupList{group}, store,
                                                        std::move(options));
        // Drops whatever construction logged, so a test sees only its own actions. The vector is
        // emptied in place because the group and the tools hold the same pointer; a new log would
        // be cut off from them.
        log->clear();
    }
    FreeformWorkspace& ws() { return *workspace; }
    std::string activeToolId() const {
        return workspace->activeTool() ? workspace->activeTool()->id(*workspace) : "none";
    }
};

// A pointer at plan point (x, y) with the view at `zoom` and no pan; the press is at the same
// place.
inline freeform::CanvasPointerEvent planPointer(double x, double y, double zoom = 1,
                                           bool touch = false) {
    // Screen coordinates are the plan coordinates times the zoom: (3, 4) at zoom 2 gives screen
    // point (6, 8). Press and current position are equal, so the event shows no drag.
    freeform::CanvasPointerEvent p;
    p.planPoint = {x, y};
    p.pressPlanPoint = {x, y};
    p.screenPoint = {x * zoom, y * zoom};
    p.pressScreenPoint = p.screenPoint;
    p.zoom = zoom;
    p.isTouch = touch;
    return p;
}

}  // namespace quillmark::testing
