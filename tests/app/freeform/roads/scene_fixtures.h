#pragma once
// Workspaces loaded with a small division, for the scene and road write-back tests.

#include <memory>
#include <string>

#include "freeform/document/project_document.h"
#include "freeform/store/project_store.h"
#include "freeform/workspace/freeform_workspace.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform::scene_test {

// A workspace without groups holding the document `json` (a project document's JSON text).
inline std::unique_ptr<FreeformWorkspace> workspaceWith(const std::string& json) {
    testing::ensureCoreApp();
    FreeformWorkspaceOptions options;
    options.idSeed = 11;
    auto ws = std::make_unique<FreeformWorkspace>(CommandGroupList{},
                                                  std::make_shared<MemoryProjectStore>(), options);
    ws->loadDocument(readProjectDocument(Json::parse(json)));
    return ws;
}

// The 100 x 100 main square, drawn and solved.
inline const char* kSquare =
    R"("points": [{"x":0,"y":0},{"x":100,"y":0},{"x":100,"y":100},{"x":0,"y":100}],
       "exactPoints": [{"x":0,"y":0},{"x":100,"y":0},{"x":100,"y":100},{"x":0,"y":100}])";

}  // namespace quillmark::freeform::scene_test
