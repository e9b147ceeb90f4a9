/*
 * Prepares an editor a test can drive without a person at the prompts. SetUp replaces the text
 * prompt with one that records its title and answers from textAnswers, so answers are queued
 * before the command that asks. Commands then change the document, the history, the hint and the
 * toasts, which the small readers return as plain values. Dialog widgets are looked up by key on
 * the current page, and TearDown releases the tap context that holds the replaced prompt.
 */
#pragma once
// The measuring editor's state over a small CAD drawing, with the editor's text prompt answered
// from a queue (none left: dismissed), and a survey project whose drawing was generated from its
// points (layers SURVEY_POINTS and SURVEY_LABELS, no source file).

#include <QString>
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "survey_points/survey_points.h"
#include "tests/app/primer_measure/cadedit/cad_test_support.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

// A free function, so points can also be built outside the fixture; the code argument ends up in
// the description field.
inline survey::SurveyPoint surveyPointOf(std::string id, double e, double n,
                                         std::optional<double> z = std::nullopt,
                                         std::string code = {}) {
    survey::SurveyPoint p;
    p.id = std::move(id);
    p.easting = e;
    p.northing = n;
    p.elevation = z;
    p.description = std::move(code);
    return p;
}

class SurveyFixture : public CadStateFixture {
  protected:
    void SetUp() override {
        // The base comes first because the lines below write through editor and state.
        CadStateFixture::SetUp();
        // One foot per pixel lets tests read coordinates directly as feet.
        editor->document.feetPerPixel = 1;
        editor->document.drawingStyle = primer::normalizeDrawingSettings(std::nullopt);
        // Armed, never fired, while a test runs.
        editor->autosaveDelay = std::chrono::minutes(10);
        primer::measureTapContext(*state).askText = [this](const QString& title, const QString&) {
            asked.push_back(title);
            std::optional<QString> answer;
            if (!textAnswers.empty()) {
                // A queued entry may itself be empty, which dismisses that one prompt while later
                // answers stay in the queue.
                answer = textAnswers.front();
                textAnswers.pop_front();
            }
            // The future is already complete, so no test has to wait for a person to answer.
            return framework::readyFuture(answer);
        };
    }
    void TearDown() override {
        // The context holds a callback that captures this fixture, so it is released while the
        // state is still there to be passed.
        primer::releaseMeasureTapContext(*state);
        CadStateFixture::TearDown();
    }

    // The returned reference points into the document's items; take it again through item() once
    // the list has changed.
    primer::MeasureItem& add(const std::string& kind, std::vector<primer::MeasurePoint> points,
                             Json data = Json::object()) {
        editor->document.items.push_back(primer::makeMeasureItem(kind, std::move(points), data));
        return editor->document.items.back();
    }
    primer::MeasureItem& item(std::size_t index) { return editor->document.items.at(index); }

    static survey::SurveyPoint point(std::string id, double e, double n,
                                     std::optional<double> z = std::nullopt,
                                     std::string code = {}) {
        return surveyPointOf(std::move(id), e, n, z, std::move(code));
    }

    // The CAD object list a survey drawing of `points` has: the two layers, a POINT and a TEXT
    // per point.
    static Json surveyObjects(const std::vector<survey::SurveyPoint>& points) {
        Json objects = Json::array();
        objects.push_back({{"object", "BLOCK_HEADER"}, {"handle", "1F"}, {"name", "*Model_Space"}});
        objects.push_back({{"object", "LAYER"}, {"handle", "11"}, {"name", "SURVEY_POINTS"}});
        objects.push_back({{"object", "LAYER"}, {"handle", "12"}, {"name", "SURVEY_LABELS"}});
        // Handles are written in decimal from 256: the first point gets 256 for its POINT and 257
        // for its TEXT, the next 258 and 259. They stay clear of the layer and block handles
        // above.
        int handle = 0x100;
        for (const survey::SurveyPoint& p : points) {
            objects.push_back({{"entity", "POINT"},
                               {"handle", std::to_string(handle++)},
                               {"ownerhandle", "1F"},
                               {"layer", Json::array({5, 1, "11"})},
                               {"point", Json::array({p.easting, p.northing, 0})}});
            objects.push_back({{"entity", "TEXT"},
                               {"handle", std::to_string(handle++)},
                               {"ownerhandle", "1F"},
                               {"layer", Json::array({5, 1, "12"})},
                               {"ins_pt", Json::array({p.easting, p.northing})},
                               {"height", 2},
                               {"text_value", p.id}});
        }
        return objects;
    }

    // A survey project of `points`: its drawing generated from them, the points in the project
    // map.
    void openSurvey(const std::vector<survey::SurveyPoint>& points, Json drawingObjects = {}) {
        // Starts from the base fixture's stored drawing and replaces just its object list. A null
        // drawingObjects, the default, means generating the objects, while an empty array is taken
        // as given and makes an empty drawing.
        Json stored = storedDrawing();
        stored["source"]["OBJECTS"] =
            drawingObjects.is_null() ? surveyObjects(points) : std::move(drawingObjects);
        editor->cadDrawing = stored;
        // The points are stored whichever objects were used, so a test can pair them with a
        // drawing that does not match.
        editor->document.projectMap["surveyPoints"] = survey::surveyPointsJson(points);
    }

    std::vector<std::string> undoLabels() const { return state->history.undoLabels; }
    std::string hint() const { return state->statusHint().toStdString(); }
    std::string lastToast() const {
        return toasts.empty() ? std::string() : toasts.back().text.toStdString();
    }

    // Null both when no dialog is open and when the page has no such widget.
    template <class W = QWidget>
    W* control(const char* key) {
        QWidget* page = dialogPage();
        return page ? framework::findByKey<W>(page, QString::fromUtf8(key)) : nullptr;
    }
    // Pumps events until the widget appears; it can still return null if the wait gives up, so
    // callers check the result.
    template <class W = QWidget>
    W* waitFor(const char* key) {
        W* found = nullptr;
        pumpUntil([&] { return (found = control<W>(key)) != nullptr; });
        return found;
    }

    // Taken from the front, so several prompts get their answers in the order they were queued.
    std::deque<std::optional<QString>> textAnswers;
    // Titles are kept for dismissed prompts too, so an empty list proves nothing was asked.
    std::vector<QString> asked;
};

}  // namespace quillmark::testing
