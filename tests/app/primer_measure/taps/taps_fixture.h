/*
 * Replaces the questions and vibrations of a state's tap context with functions that read and
 * write the fixture's own members. A test queues answers, sends a tap, and calls `settle` so that
 * the waiting work runs before anything is checked. Number and text questions each use up one
 * queued answer, in order, and all questions leave their trace in `asked`. The other helpers
 * prepare the document directly or read the undo history.
 */
#pragma once
// The measuring editor's state with a tap context whose questions are answered by the test
// (queued answers; none left means "dismissed") and whose vibrations are recorded.

#include <QTransform>
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "primer_measure/taps/measure_tap_context.h"
#include "tests/app/primer_measure/document/state_test_support.h"

namespace quillmark::testing {

class TapsFixture : public StateFixture {
  protected:
    void SetUp() override {
        StateFixture::SetUp();
        editor->document.feetPerPixel = 1;
        // Armed, never fired, while a test runs.
        editor->autosaveDelay = std::chrono::minutes(10);
        primer::MeasureTapContext& context = primer::measureTapContext(*state);
        context.askNumber = [this](const QString& title, double initial) {
            asked.push_back(title);
            askedInitial.push_back(initial);
            // Stays empty when the queue has run out, which looks the same to the caller as a
            // queued `nullopt`: the question was dismissed.
            std::optional<double> answer;
            if (!numberAnswers.empty()) {
                answer = numberAnswers.front();
                numberAnswers.pop_front();
            }
            return framework::readyFuture(answer);
        };
        context.askText = [this](const QString& title, const QString&) {
            asked.push_back(title);
            std::optional<QString> answer;
            if (!textAnswers.empty()) {
                answer = textAnswers.front();
                textAnswers.pop_front();
            }
            return framework::readyFuture(answer);
        };
        context.confirmPointDelete = [this]() {
            asked.push_back(QStringLiteral("confirm"));
            return framework::readyFuture(confirmAnswer);
        };
        context.surveyHaptic = [this](int ms) { pulses.push_back(ms); };
        context.haptic = [this] { ++haptics; };
    }
    void TearDown() override {
        // The context is looked up by the state and its functions point back into this fixture, so
        // it is released before the base class tears down.
        primer::releaseMeasureTapContext(*state);
        StateFixture::TearDown();
    }

    void setZoom(double zoom) { state->setViewTransform(QTransform::fromScale(zoom, zoom)); }
    void snapOn(bool on = true) { editor->document.drawingStyle["snap"] = on; }

    // Bypasses the tap actions, so no undo step is recorded and `undoCount` still counts only what
    // the test does.
    primer::MeasureItem& addItem(const std::string& kind, std::vector<primer::MeasurePoint> points,
                                 nlohmann::ordered_json data = nlohmann::ordered_json::object()) {
        editor->document.items.push_back(primer::makeMeasureItem(kind, std::move(points), data));
        return editor->document.items.back();
    }
    std::string lastUndoLabel() const {
        return state->history.undoLabels.empty() ? std::string() : state->history.undoLabels.back();
    }
    std::size_t undoCount() const { return state->history.undoLabels.size(); }
    // Runs the continuations of answered questions.
    void settle() { pumpTurns(); }

    std::deque<std::optional<double>> numberAnswers;
    std::deque<std::optional<QString>> textAnswers;
    // Not a queue: it answers every confirmation until the test changes it.
    bool confirmAnswer = true;
    std::vector<QString> asked;
    std::vector<double> askedInitial;
    std::vector<int> pulses;
    int haptics = 0;
};

}  // namespace quillmark::testing
