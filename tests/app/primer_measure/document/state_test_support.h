#pragma once
// The measuring editor's state over the store's test editor (a window, a message host and a
// scripted native side), with every toast the state shows recorded.

#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "primer_measure/document/measure_editor_state.h"
#include "tests/app/storage/primer_store/primer_test_support.h"

namespace quillmark::testing {

struct ShownToast {
    QString text;
    bool error = false;
};

class StateFixture : public PrimerFixture {
  protected:
    void SetUp() override {
        PrimerFixture::SetUp();
        state = std::make_unique<primer::MeasureEditorState>(editor);
        state->onToast = [this](const QString& text, bool error) {
            toasts.push_back({text, error});
        };
    }
    void TearDown() override {
        state.reset();
        PrimerFixture::TearDown();
    }

    // A plot with the given corners.
    static primer::MeasureItem plot(std::vector<std::pair<double, double>> points) {
        return primer::makeMeasureItem("plot", std::move(points), nlohmann::ordered_json::object());
    }

    std::unique_ptr<primer::MeasureEditorState> state;
    std::vector<ShownToast> toasts;
};

}  // namespace quillmark::testing
