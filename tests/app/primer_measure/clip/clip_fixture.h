#pragma once
// The measuring editor's state over a small CAD drawing, with helpers to add items and to tap the
// canvas through the tap dispatcher (points given as already snapped).

#include <QString>
#include <chrono>
#include <string>
#include <vector>

#include "primer_measure/clip/measure_clip_commands.h"
#include "primer_measure/clip/measure_clip_install.h"
#include "primer_measure/taps/measure_tap_actions.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "tests/app/primer_measure/cadedit/cad_test_support.h"

namespace quillmark::testing {

class ClipFixture : public CadStateFixture {
  protected:
    void SetUp() override {
        CadStateFixture::SetUp();
        editor->document.feetPerPixel = 1;
        // Armed, never fired, while a test runs.
        editor->autosaveDelay = std::chrono::minutes(10);
        primer::installClipToolHandlers();
    }
    void TearDown() override {
        primer::setMeasureToolTapHandler(primer::MeasureEditorTool::paste, {});
        primer::setMeasureToolTapHandler(primer::MeasureEditorTool::basePoint, {});
        primer::releaseMeasureTapContext(*state);
        CadStateFixture::TearDown();
    }

    primer::MeasureItem& add(const std::string& kind, std::vector<primer::MeasurePoint> points,
                             Json data = Json::object()) {
        editor->document.items.push_back(primer::makeMeasureItem(kind, std::move(points), data));
        return editor->document.items.back();
    }
    // A unit-free square plot with its top-left corner at (x, y).
    primer::MeasureItem& square(double x, double y, double side, Json data = Json::object()) {
        return add("plot", {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}, data);
    }
    primer::MeasureItem& item(std::size_t index) { return editor->document.items.at(index); }
    std::size_t itemCount() const { return editor->document.items.size(); }

    void tap(primer::MeasurePoint p) {
        primer::handleCanvasTap(*state, p, true);
        pumpTurns();
    }

    std::vector<std::string> undoLabels() const { return state->history.undoLabels; }
    std::string hint() const { return state->statusHint().toStdString(); }
    std::vector<std::size_t> selection() const { return state->itemSelection(); }
    std::string lastToast() const {
        return toasts.empty() ? std::string() : toasts.back().text.toStdString();
    }
    bool lastToastIsError() const { return !toasts.empty() && toasts.back().error; }

    // The stamp of a copied group id `old` + "-" + stamp + `n`; empty when the id has another
    // form or the stamp is not all digits.
    static std::string copiedIdStamp(const std::string& id, const std::string& old, int n) {
        const std::string head = old + "-";
        const std::string tail = std::to_string(n);
        if (id.size() <= head.size() + tail.size() || id.rfind(head, 0) != 0 ||
            id.compare(id.size() - tail.size(), tail.size(), tail) != 0) {
            return {};
        }
        const std::string stamp = id.substr(head.size(), id.size() - head.size() - tail.size());
        for (char c : stamp) {
            if (c < '0' || c > '9') return {};
        }
        return stamp;
    }
};

}  // namespace quillmark::testing
