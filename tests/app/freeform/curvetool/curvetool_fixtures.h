/*
 * Builds documents in memory, reads curves, inputs and toasts back out of them, and wraps a
 * workspace whose clock stands still. A test usually shapes a document with outline and setInputs,
 * moves it into CurveHarness and then works through ws().
 */
#pragma once
// Workspaces and documents for the curved side and plot adjustment tests.

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "freeform/curvetool/curve_markers.h"
#include "freeform/document/project_document.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"

namespace quillmark::freeform::testing {

// Points get the ids p0, p1 and so on in the given order, and that order decides the side numbers
// and the sign of an outward bulge.
inline ProjectDocument outline(std::initializer_list<std::pair<double, double>> points) {
    ProjectDocument document;
    int i = 0;
    for (const auto& [x, y] : points) {
        BoundaryPoint p;
        p.x = x;
        p.y = y;
        p.id = "p" + std::to_string(i++);
        document.points.push_back(p);
    }
    return document;
}

// Overwrites keys that are present and leaves the others alone.
inline void setInputs(ProjectDocument& document,
                      std::initializer_list<std::pair<const char*, double>> values) {
    for (const auto& [key, value] : values) document.numericInputs[key] = value;
}

// Points into the document's own list, so the result must not be used after the curves change.
// Null means a straight side.
inline const CurveSpec* curveOf(const ProjectDocument& document, int edge) {
    for (const auto& [key, curve] : document.curves) {
        if (key == std::to_string(edge)) return &curve;
    }
    return nullptr;
}

inline bool hasInput(const ProjectDocument& document, const std::string& key) {
    return document.numericInputs.find(key) != document.numericInputs.end();
}

inline std::vector<std::string> toastTexts(const FreeformWorkspace& workspace, ToastKind kind) {
    std::vector<std::string> out;
    for (const auto& t : workspace.toasts()) {
        if (t.kind == kind) out.push_back(t.text);
    }
    return out;
}

// A workspace without groups (long toast lifetime so that toasts can be read), holding the
// document in the inputting phase.
struct CurveHarness {
    std::unique_ptr<FreeformWorkspace> workspace;

    explicit CurveHarness(ProjectDocument document) {
        quillmark::testing::ensureCoreApp();
        // The markers are shared by the whole process, so they are cleared before and after each
        // harness to keep one test's highlight or flash out of the next.
        resetCurveMarkers();
        FreeformWorkspaceOptions options = quillmark::testing::fastOptions();
        options.toastLifetime = std::chrono::milliseconds(60000);
        // A still clock, so that expiry times can be compared exactly.
        options.clock = [] { return std::int64_t{1'700'000'000'000}; };
        workspace = std::make_unique<FreeformWorkspace>(
            CommandGroupList{}, std::make_shared<MemoryProjectStore>(), std::move(options));
        workspace->loadDocument(std::move(document), FreeformWorkflow::inputting);
    }
    ~CurveHarness() {
        resetCurveMarkers();
        workspace->dispose();
    }
    FreeformWorkspace& ws() { return *workspace; }
};

}  // namespace quillmark::freeform::testing
