#pragma once
// A workspace over a memory store for the choice tests, with toasts that stay long enough to be
// read, and plots built from corner lists.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/freeform/workspace/workspace_test_support.h"

namespace quillmark::testing {

using Corners = std::vector<std::pair<double, double>>;

inline FreeformWorkspaceOptions choiceOptions() {
    FreeformWorkspaceOptions o = fastOptions();
    o.toastLifetime = std::chrono::seconds(60);
    return o;
}

struct ChoiceHarness : WorkspaceHarness {
    ChoiceHarness() : WorkspaceHarness(true, choiceOptions()) { ensureApp(); }

    // Draws the outline as the document's boundary (ids "p0", "p1", ...), one undo step.
    void draw(const Corners& corners) {
        ws().applyChange([&](freeform::ProjectDocument& d) {
            d.points.clear();
            for (std::size_t i = 0; i < corners.size(); ++i) {
                auto p = point(corners[i].first, corners[i].second);
                p.id = "p" + std::to_string(i);
                d.points.push_back(p);
            }
        });
    }
    void setInputs(const std::vector<std::pair<std::string, double>>& inputs) {
        ws().applyChange([&](freeform::ProjectDocument& d) {
            for (const auto& [key, value] : inputs) d.numericInputs[key] = value;
        });
    }
    std::vector<std::string> toastTexts() const {
        std::vector<std::string> texts;
        for (const auto& t : workspace->toasts()) texts.push_back(t.text);
        return texts;
    }
    std::optional<double> input(const std::string& key) const {
        const auto& inputs = workspace->document().numericInputs;
        const auto it = inputs.find(key);
        if (it == inputs.end()) return std::nullopt;
        return it->second;
    }
};

}  // namespace quillmark::testing
