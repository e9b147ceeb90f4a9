/*
 * Builds drawn outlines as project documents, opens them in a workspace and reads back what a
 * panel shows. Tests make a document with the outline helpers, add its measurements and pass it to
 * the harness, then build panels on that same workspace. Widgets are found by their Qt object
 * names, so a renamed control makes its lookup come back empty.
 */
#pragma once
// Shared by the measuring panel tests: a workspace over a memory store holding a drawn outline
// in the inputting phase, and lookups of the panel's controls by their keys.

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>
#include <initializer_list>
#include <string>
#include <utility>

#include "freeform/document/project_document.h"
#include "freeform/panel/panel_measurement.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform::testing {

using Points = std::initializer_list<std::pair<double, double>>;

inline const Points kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
inline const Points kTriangle = {{0, 0}, {10, 0}, {0, 8}};
// An L shape: corner 3 (at 4, 4) is reflex.
inline const Points kLShape = {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
inline const Points kPentagon = {{0, 0}, {10, 0}, {13, 7}, {5, 12}, {-3, 7}};

// With no method given, the document keeps its default measurementMethod.
inline ProjectDocument drawn(Points points, const char* method = nullptr) {
    ProjectDocument document;
    for (const auto& [x, y] : points) {
        BoundaryPoint p;
        p.x = x;
        p.y = y;
        document.points.push_back(p);
    }
    if (method != nullptr) document.measurementMethod = method;
    return document;
}

// Writes one side_<i> entry per corner, so the points must be in place first; an empty outline
// gets no lengths.
inline void setAllSides(ProjectDocument& document, double length) {
    for (std::size_t i = 0; i < document.points.size(); ++i)
        document.numericInputs["side_" + std::to_string(i)] = length;
}

struct PanelHarness {
    PanelHarness() { quillmark::testing::ensureApp(); }
    quillmark::testing::WorkspaceHarness harness;
    FreeformWorkspace& ws() { return harness.ws(); }

    void load(ProjectDocument document) {
        ws().loadDocument(std::move(document), FreeformWorkflow::inputting);
    }
    const MeasurementPlan& plan() { return workspaceMeasurementPlan(ws()); }
    const std::vector<WorkspaceToast>& toasts() { return ws().toasts(); }
};

// Searches the whole tree below root and returns null when no widget has both this name and type
// T.
template <class T = QWidget>
T* byKey(QWidget* root, const QString& key) {
    return root->findChild<T*>(key);
}

// A missing label gives text naming its key, so a comparison fails readably instead of
// dereferencing null.
inline std::string labelText(QWidget* root, const QString& key) {
    auto* label = byKey<QLabel>(root, key);
    return label != nullptr ? label->text().toStdString()
                            : std::string("<missing ") + key.toStdString() + ">";
}

}  // namespace quillmark::freeform::testing
