#pragma once
// A canvas intent that acts on the corner of the main boundary under a tap. A module creates it
// with its own identifier and the action to apply; a tap away from every corner does nothing.

#include <functional>
#include <string>

#include "freeform/workspace/command_group.h"
#include "freeform/workspace/workspace_types.h"

namespace quillmark::freeform {

class VertexTapIntent : public CanvasIntent {
  public:
    // The action gets the workspace, the corner's index and the intent's identifier and answers
    // whether it changed anything.
    using Action = std::function<bool(FreeformWorkspace&, int vertex, const std::string& id)>;
    using Enabled = std::function<bool(const FreeformWorkspace&)>;

    VertexTapIntent(std::string id, Action action, Enabled enabled = {});

    const std::string& id() const { return id_; }
    bool enabledFor(const FreeformWorkspace& workspace) const override;
    // `point` is in plan coordinates; a corner counts within the mouse's pick distance on screen.
    bool run(FreeformWorkspace& workspace, CanvasPoint point) override;

  private:
    std::string id_;
    Action action_;
    Enabled enabled_;
};

}  // namespace quillmark::freeform

namespace quillmark::freeform {

// The result module's intent, carrying the module's name: in the result phase, with no tool or
// the annotation edit tool active, a tap on a corner of the main boundary selects that corner
// (its handle is drawn selected). Added to the "result" group of `groups`.
void installCornerTapIntent(const CommandGroupList& groups);

}  // namespace quillmark::freeform
