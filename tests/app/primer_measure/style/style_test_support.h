/*
 * Items go straight into the document's list without an editor command, so setting up a drawing
 * adds no undo label of its own, and tests reach each item by the index that adding it returned.
 */
#pragma once
// The editor state with a few drawn items of every kind the style commands reach.

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/primer_measure/document/state_test_support.h"

namespace quillmark::testing {

class StyleFixture : public StateFixture {
  protected:
    using Json = nlohmann::ordered_json;

    std::size_t add(const std::string& kind, std::vector<std::pair<double, double>> points,
                    Json data = Json::object()) {
        editor->document.items.push_back(primer::makeMeasureItem(kind, std::move(points), data));
        return editor->document.items.size() - 1;
    }
    std::size_t addPlot(Json data = Json::object()) {
        return add("plot", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, std::move(data));
    }
    std::size_t addLine(Json data = Json::object()) {
        return add("line", {{0, 0}, {20, 0}, {20, 5}}, std::move(data));
    }
    // The reference points into the items vector; adding another item may reallocate it, so call
    // this again after an add.
    Json& data(std::size_t index) { return editor->document.items[index].data; }
    const std::vector<std::string>& undoLabels() const { return state->history.undoLabels; }
};

}  // namespace quillmark::testing
