#pragma once
// A reference to a workspace that delayed steps (after a dialog, a file read, a save) can hold:
// `get()` answers none once the workspace is gone or disposed, so a late answer never reaches a
// closed project. The reference watches a token kept in the workspace's attachments, which dies
// with the workspace.

#include <memory>

#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

class WorkspaceRef {
  public:
    explicit WorkspaceRef(FreeformWorkspace& workspace)
        : workspace_(&workspace),
          token_(workspace.attachment<Token>("workspace.lifeToken").alive) {}

    FreeformWorkspace* get() const {
        if (token_.expired() || workspace_->isDisposed()) return nullptr;
        return workspace_;
    }

    // The same workspace, still the one the reference was taken from.
    bool operator==(const WorkspaceRef& other) const {
        return workspace_ == other.workspace_ && token_.lock() == other.token_.lock();
    }

  private:
    struct Token {
        std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    };

    FreeformWorkspace* workspace_;
    std::weak_ptr<bool> token_;
};

}  // namespace quillmark::freeform
