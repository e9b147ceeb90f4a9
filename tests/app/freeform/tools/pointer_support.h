/*
 * Turns pointer and key calls into lines of text, so that a test can compare a whole gesture with
 * a list of strings. The tool and the handlers made by recordingHandler write through the Log they
 * are given; when they share one, their lines interleave in call order. The group keeps its key
 * lines in a log of its own. Answers such as a claim come from public flags or arguments that the
 * test sets, and points pass through pointText to keep the expected strings short.
 */
#pragma once
// A recording canvas tool and a group whose hit handlers and long-press menus the test sets.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "freeform/workspace/command_group.h"
#include "freeform/workspace/freeform_workspace.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"

namespace quillmark::testing {

// Rounds to three decimals and drops trailing zeros: 110 prints as 110 and 12.3456 as 12.346. A
// tiny negative such as -0.0001 rounds to negative zero and prints as -0.
inline std::string pointText(freeform::CanvasPoint p) {
    auto num = [](double v) {
        const double r = std::round(v * 1000) / 1000;
        std::string s = std::to_string(r);
        // to_string writes six decimals, so 110.000000 is cut to "110." here and the next line
        // drops the dot. The dot stops the cut, which is why the zero of 110 itself survives.
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    };
    return num(p.x) + "," + num(p.y);
}

// Logs every pointer call as "<id>:<op> <screen>" (drags also with their delta).
class RecordingPointerTool : public freeform::CanvasTool {
  public:
    RecordingPointerTool(std::string id, Log log) : id_(std::move(id)), log_(std::move(log)) {}

    // The flags are read at each call, so a test can change an answer between two presses without
    // building a new tool.
    bool claims = true;
    bool precision = false;
    bool dragLoupe = false;
    bool suppressMenu = false;

    std::string id(const FreeformWorkspace&) const override { return id_; }
    std::set<FreeformWorkflow> allowedPhases(const FreeformWorkspace&) const override {
        using P = FreeformWorkflow;
        return {P::start, P::drawing, P::inputting, P::result, P::partition};
    }
    PressMode pointerMode(const FreeformWorkspace&) const override {
        return precision ? PressMode::precision : PressMode::normal;
    }
    void onTap(FreeformWorkspace&, const freeform::CanvasPointerEvent& p) override {
        log_->push_back(id_ + ":tap " + pointText(p.screenPoint) + (p.isTouch ? " touch" : ""));
    }
    void onHover(FreeformWorkspace&, const freeform::CanvasPointerEvent& p) override {
        log_->push_back(id_ + ":hover " + pointText(p.screenPoint));
    }
    DragClaim onDragStart(FreeformWorkspace&, const freeform::CanvasPointerEvent& p) override {
        log_->push_back(id_ + ":dragStart " + pointText(p.screenPoint));
        // With none the drag stays unclaimed, and the recogniser pans the view instead of sending
        // updates.
        return claims ? DragClaim::claimed : DragClaim::none;
    }
    void onDragUpdate(FreeformWorkspace&, const freeform::CanvasPointerEvent& p) override {
        log_->push_back(id_ + ":dragUpdate " + pointText(p.screenPoint) + " d" +
                        pointText(p.delta));
    }
    void onDragEnd(FreeformWorkspace&, const freeform::CanvasPointerEvent& p) override {
        log_->push_back(id_ + ":dragEnd " + pointText(p.screenPoint));
    }
    void clearPreview(FreeformWorkspace&) override { log_->push_back(id_ + ":clearPreview"); }
    bool showsPrecisionLoupe(const FreeformWorkspace&) const override { return dragLoupe; }
    bool ownsLongPress(const FreeformWorkspace&) const override { return suppressMenu; }

  private:
    std::string id_;
    Log log_;
};

class PointerGroup : public freeform::CommandGroup {
  public:
    std::vector<std::shared_ptr<freeform::CanvasTool>> toolList;
    std::vector<freeform::CanvasHitHandler> handlers;
    std::vector<freeform::ContextMenuProvider> providers;
    Log keys = newLog();

    std::vector<std::shared_ptr<freeform::CanvasTool>> tools() override { return toolList; }
    std::vector<freeform::CanvasHitHandler> hitHandlers() override { return handlers; }
    std::vector<freeform::ContextMenuProvider> contextMenuProviders() override { return providers; }
    bool handleKey(FreeformWorkspace&, const freeform::CanvasKeyEvent& event) override {
        keys->push_back(std::to_string(event.key) + (event.down ? " down" : " up"));
        // Only Escape counts as handled, on the way down and up alike; other keys are logged but
        // reported as not handled.
        return event.key == Qt::Key_Escape;
    }
};

// A handler that logs its calls as "<id>:tap" / "<id>:claim" and answers as told.
inline freeform::CanvasHitHandler recordingHandler(std::string id, int priority, Log log,
                                                   bool takesTap, bool claimsDrag,
                                                   bool active = true) {
    // dragTool keeps its default here, which sends a claimed drag to the tool annot-edit. A test
    // that wants a claim without a drag tool resets it on the returned handler.
    freeform::CanvasHitHandler handler;
    handler.id = id;
    handler.priority = priority;
    handler.isActive = [active](const FreeformWorkspace&) { return active; };
    handler.onTap = [id, log, takesTap](FreeformWorkspace&, const freeform::CanvasPointerEvent& p) {
        log->push_back(id + ":tap " + pointText(p.screenPoint));
        return takesTap;
    };
    handler.claimDrag = [id, log, claimsDrag](FreeformWorkspace&,
                                              const freeform::CanvasPointerEvent& p) {
        log->push_back(id + ":claim " + pointText(p.screenPoint));
        return claimsDrag ? DragClaim::claimed : DragClaim::none;
    };
    return handler;
}

}  // namespace quillmark::testing
