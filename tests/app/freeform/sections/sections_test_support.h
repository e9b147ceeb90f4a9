#pragma once
// Shared by the section step tests: a workspace over a memory store with a drawn outline in the
// inputting phase, a measuring panel whose steps come from the section steps, and the outlines
// whose pattern counts the tests rely on.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "freeform/panel/measuring_panel.h"
#include "freeform/sections/section_steps.h"
#include "tests/app/freeform/panel/panel_test_support.h"

namespace quillmark::freeform::testing {

// One triangulation: corner 2 is reflex, so only the diagonal 0-2 lies inside.
inline const Points kDart = {{0, 0}, {10, 0}, {4, 2}, {0, 10}};
// No triangulation at all: every corner on one line.
inline const Points kStraight = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
// Three triangulations: the dent at corner 3 rules out the diagonal 2-4.
inline const Points kDent = {{0, 0}, {10, 0}, {10, 10}, {5, 9}, {0, 10}};
inline const Points kHexagon = {{0, 0}, {10, 0}, {15, 8}, {10, 16}, {0, 16}, {-5, 8}};

struct AppFirst {
    AppFirst() { quillmark::testing::ensureApp(); }
};

// The panel's steps come from the section steps while a harness lives.
struct SectionsHarness : AppFirst {
    PanelHarness h;
    std::unique_ptr<MeasuringPanel> panel;

    explicit SectionsHarness(ProjectDocument document) {
        MeasuringPanelSteps steps;
        installSectionSteps(steps);
        setMeasuringPanelSteps(std::move(steps));
        h.load(std::move(document));
    }
    ~SectionsHarness() {
        panel.reset();
        setMeasuringPanelSteps({});
    }
    FreeformWorkspace& ws() { return h.ws(); }
    const MeasurementPlan& plan() { return h.plan(); }
    MeasuringPanel& showPanel() {
        panel = std::make_unique<MeasuringPanel>(ws());
        return *panel;
    }
    std::size_t undoDepth() { return ws().undoHistory().undoStack().size(); }
    std::vector<std::string> toastTexts() {
        std::vector<std::string> texts;
        for (const auto& toast : ws().toasts()) texts.push_back(toast.text);
        return texts;
    }
    const WorkspaceToast* lastToast() {
        return ws().toasts().empty() ? nullptr : &ws().toasts().back();
    }
};

// A drawn outline with every side measured, so that the wizard is past the side step.
inline ProjectDocument measured(Points points, const char* method,
                                std::optional<std::string> entryMode = std::nullopt,
                                std::vector<std::string> manualIds = {},
                                std::optional<bool> confirmed = false) {
    ProjectDocument document = drawn(points, method);
    setAllSides(document, 10);
    document.diagonalEntryMode = std::move(entryMode);
    document.manualDiagonalIds = std::move(manualIds);
    document.manualDiagonalConfirmed = confirmed;
    return document;
}

}  // namespace quillmark::freeform::testing
