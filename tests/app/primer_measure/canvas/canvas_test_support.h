#pragma once
// A measuring editor state with its canvas on an offscreen window, at a known view (2 canvas
// pixels per drawing pixel, drawing origin at canvas (100, 50)), and the toasts it shows.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <memory>

#include "primer_measure/canvas/measure_canvas_view.h"
#include "primer_measure/document/measure_editor.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/taps/measure_hit_tests.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

struct ShownCanvasToast {
    QString text;
    bool error = false;
};

class CanvasFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        host = std::make_unique<QWidget>();
        host->resize(800, 600);
        editor = primer::MeasureEditor::create(host.get());
        editor->documentOpen = true;
        // Autosaves stay armed for the tests to see; none fires while a test runs.
        editor->autosaveDelay = std::chrono::minutes(10);
        state = std::make_unique<primer::MeasureEditorState>(editor);
        state->onToast = [this](const QString& text, bool error) {
            toasts.push_back({text, error});
        };
        view = new primer::MeasureCanvasView(*state, host.get());
        view->resize(800, 600);
        host->show();
        state->setViewTransform(kView);
        // Haptics and CAD picks have no native side in tests.
        auto& context = primer::measureTapContext(*state);
        context.haptic = [] {};
        context.surveyHaptic = [](int) {};
    }
    void TearDown() override {
        editor->cancelAutosave();
        delete view;
        primer::releaseMeasureTapContext(*state);
        state.reset();
        editor.reset();
        host.reset();
    }

    // The canvas position of a drawing point under the fixture's view.
    static QPoint at(double x, double y) {
        const QPointF p = kView.map(QPointF(x, y));
        return p.toPoint();
    }
    static primer::MeasureItem plot(std::vector<std::pair<double, double>> points) {
        return primer::makeMeasureItem("plot", std::move(points), nlohmann::ordered_json::object());
    }
    static primer::MeasureItem line(std::vector<std::pair<double, double>> points) {
        return primer::makeMeasureItem("line", std::move(points), nlohmann::ordered_json::object());
    }
    std::vector<primer::MeasureItem>& items() { return editor->document.items; }
    std::size_t undoCount() const { return state->history.undoEntries.size(); }

    inline static const QTransform kView = QTransform(2, 0, 0, 2, 100, 50);

    std::unique_ptr<QWidget> host;
    primer_store::MeasureEditorPtr editor;
    std::unique_ptr<primer::MeasureEditorState> state;
    primer::MeasureCanvasView* view = nullptr;
    std::vector<ShownCanvasToast> toasts;
};

}  // namespace quillmark::testing
