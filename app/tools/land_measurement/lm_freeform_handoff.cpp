// The plot hand-offs with the Freeform divider and the result page's actions that work on the
// solved plot: sending it on, the proportional division and the two view toggles.

#include "tools/land_measurement/lm_freeform_handoff.h"

#include <any>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "framework/navigator.h"
#include "shell/app_services.h"
#include "shell/launcher/tool_launcher.h"
#include "shell/registry/tool_scope.h"
#include "shell/tabs/tool_session_manager.h"
#include "storage/handoffs/external_file_router.h"
#include "storage/handoffs/handoff_arguments.h"
#include "tools/land_measurement/lm_autosave.h"
#include "tools/land_measurement/lm_division_dialog.h"
#include "tools/land_measurement/lm_keys.h"
#include "tools/land_measurement/lm_result_actions.h"
#include "tools/land_measurement/lm_screen.h"

namespace quillmark::landmeasure {

namespace {

using Json = nlohmann::ordered_json;

Json numberOrNull(const std::optional<double>& value) {
    if (!value) return nullptr;
    return *value;
}

// The side index a "curves" key names: the whole text an integer, else none.
std::optional<int> sideIndexOfKey(const std::string& key) {
    int value = 0;
    const char* first = key.data();
    const char* last = key.data() + key.size();
    // std::from_chars takes a minus but no leading plus, so a plus is stepped over by hand. "+2"
    // and "2" both give 2; "2a" stops short of the end and a lone "+" leaves nothing to read, so
    // both give none.
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

// A missing key and a value of another type both come back as NaN, so the caller's one
// std::isfinite test covers them together with numbers that are not finite.
double numberAt(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || !it->is_number()) return std::numeric_limits<double>::quiet_NaN();
    return it->get<double>();
}

}  // namespace

std::optional<PlotHandoff> buildLandToFreeformHandoff(const LandMeasureDocument& document) {
    // The exact corners are tested before anything is built, because the corner loop below
    // dereferences each of them without a test of its own.
    if (document.points.size() < 3 || !document.exactPointsUsable()) return std::nullopt;

    Json inputs = Json::object();
    for (const auto& [key, value] : document.inputs.entries()) inputs[key] = numberOrNull(value);

    Json curves = Json::object();
    for (const auto& [side, curve] : document.curves) {  // ascending side order
        // The height comes from the stored measurement, not from the drawn curve. A side is left
        // out when its key is absent, its value is empty or the value is not above zero; written
        // as !(x > 0) the test also drops NaN, which x <= 0 would let through.
        const std::optional<double>* stored = document.inputs.find(curveKey(side));
        if (stored == nullptr || !*stored || !(**stored > 0)) continue;
        const double height = **stored;
        // The drawn sagitta lends just its sign. A measured height of 4 on a curve with sagitta
        // -2.5 goes out as -4; a sagitta of 0 counts as positive, and a NaN sagitta makes the
        // product NaN.
        double sign = 1;
        if (std::isnan(curve.sagitta)) {
            sign = std::numeric_limits<double>::quiet_NaN();
        } else if (curve.sagitta < 0) {
            sign = -1;
        }
        Json entry = Json::object();
        entry["type"] = curve.isArc ? "arc" : "parabolic";
        entry["t"] = 0.5;
        entry["sagitta"] = sign * height;
        entry["measurementMode"] = "midpoint";
        curves[std::to_string(side)] = std::move(entry);
    }

    Json points = Json::array();
    for (const auto& corner : document.exactPoints) {
        Json point = Json::object();
        point["x"] = corner->x;
        point["y"] = corner->y;
        points.push_back(std::move(point));
    }

    PlotHandoff handoff = Json::object();
    handoff["kind"] = kLandToFreeformKind;
    handoff["version"] = 1;
    handoff["title"] = kLandHandoffTitle;
    handoff["points"] = std::move(points);
    handoff["inputs"] = std::move(inputs);
    handoff["curves"] = std::move(curves);
    handoff["sourceFeetPerPixel"] = 1;
    return handoff;
}

std::string importedInputText(double value) {
    // Trimming works on the ASCII text, so the digits are converted last. 12.5 goes from
    // "12.500000" to "12.5"; 100 goes from "100.000000" to "100." and then "100", keeping its own
    // zeros.
    std::string text = fixedDecimals(6, value);
    // Trailing zeros and a bare point go; the exponent form of huge values has no point and is
    // kept whole (its zeros are digits of the exponent).
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return toBengaliDigits(text);
}

std::optional<std::string> importFreeformResult(LandMeasureDocument& document, const Json& answer,
                                                const ImportStatus& status) {
    // Checks first: nothing in the document changes before they pass.
    if (!answer.is_object()) return std::string(kFreeformAnswerMissing);
    const auto kind = answer.find("kind");
    if (kind == answer.end() || !kind->is_string() ||
        kind->get<std::string>() != kFreeformToLandKind) {
        return std::string(kFreeformAnswerMissing);
    }
    const auto pointList = answer.find("points");
    if (pointList == answer.end() || !pointList->is_array() || pointList->size() < 3) {
        return std::string(kFreeformAnswerMissing);
    }
    // Corners gather in a local list first, so a bad third corner cannot leave the document
    // holding two new ones.
    std::vector<LandPoint> points;
    for (const Json& entry : *pointList) {
        if (!entry.is_object()) return std::string(kFreeformAnswerMissing);
        const LandPoint corner{numberAt(entry, "x"), numberAt(entry, "y")};
        // A corner without a usable position would leave a plot that can be neither drawn nor
        // saved faithfully: the answer is refused as a whole.
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y)) {
            return std::string(kFreeformAnswerMissing);
        }
        points.push_back(corner);
    }

    document.points = points;
    document.exactPoints.assign(points.begin(), points.end());

    // Measurements and texts start empty: an old value whose key the answer lacks would otherwise
    // stay behind and be counted into the new plot.
    document.inputs = MeasurementInputs();
    document.texts = OrderedValues<std::string>();
    if (const auto it = answer.find("inputs"); it != answer.end() && it->is_object()) {
        for (const auto& [key, value] : it->items()) {
            document.inputs.set(
                key, value.is_number() ? std::optional(value.get<double>()) : std::nullopt);
        }
    }

    document.curves.clear();
    if (const auto it = answer.find("curves"); it != answer.end() && it->is_object()) {
        for (const auto& [key, value] : it->items()) {
            // A key that is no integer, or an entry that is no object, drops that one curve;
            // unlike a bad corner it does not refuse the answer.
            const auto side = sideIndexOfKey(key);
            if (!side || !value.is_object()) continue;
            document.curves[*side] = LandCurve::fromJson(value);
        }
    }

    // The divider's own strategy, version and time are not taken over.
    document.strategy = LandStrategy::diagonal;
    document.triangulationIndex = 0;
    document.triangulations.clear();
    document.triangles.clear();
    document.anglePatterns.clear();
    document.phase = LandPhase::drawing;
    document.startInput();

    for (const auto& [key, value] : document.inputs.entries()) {
        if (value && std::isfinite(*value)) document.texts.set(key, importedInputText(*value));
    }

    // A plot that does not solve is still a completed import: its issue goes to `status` while the
    // return value stays none. A caller that looks at the return value alone would miss it.
    const std::optional<LandCalculationIssue> outcome = document.calculate();
    if (status) status(outcome);
    return std::nullopt;
}

void closeToolRouteWith(QWidget* context, const PlotHandoff& result) {
    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    // With a page to go back to, the result travels as the popped route's answer. With neither
    // such a page nor a hosting session the call does nothing and the result is dropped.
    if (navigator != nullptr && navigator->canPop()) {
        navigator->pop(std::any(result));
        return;
    }
    // The tool is the first page of its own tool session: the session closes with the answer.
    if (std::shared_ptr<ToolSession> session = hostingToolSession(context)) {
        session->resultValue = std::any(result);
        toolSessionManager().closeSession(session);
    }
}

framework::Future<void> openFreeformWithHandoff(QWidget* context, PlotHandoff handoff) {
    FreeformArguments arguments;
    arguments.plotHandoff = std::move(handoff);
    return openToolWithPayload(context, kFreeformDividerSlug,
                               handoffScreenBuilder(kFreeformDividerSlug, std::any(arguments)))
        .then([](const std::any&) {});
}

LandMeasureStart landMeasureStartFromHandoff(const std::any& arguments) {
    LandMeasureStart start;
    // The pointer form of any_cast gives null for an empty or differently typed value instead of
    // throwing, which is what lets other arguments end in a plain start.
    const auto* handed = std::any_cast<LandMeasurementArguments>(&arguments);
    if (handed == nullptr) return start;
    start.openedByFreeform = handed->returnToCaller;
    if (handed->answer) {
        // The answer is copied into the callback, since that runs later, when the arguments may be
        // gone.
        start.importFreeformAnswer = [answer = *handed->answer,
                                      returnToCaller = handed->returnToCaller](
                                         LandMeasureState& state, LandMeasureDocument& document) {
            auto message = importFreeformResult(
                document, answer, [&state](const std::optional<LandCalculationIssue>& outcome) {
                    state.setIssue(outcome);
                });
            // The plot goes back to the divider only when the divider waits for it.
            document.fromFreeform = returnToCaller;
            return message;
        };
    }
    return start;
}

void installLandMeasureHandoffScreen() {
    setHandoffScreenFactory(kLandMeasureSlug, [](QWidget* context, const std::any& arguments) {
        return static_cast<QWidget*>(
            new LandMeasureScreen(landMeasureStartFromHandoff(arguments), context));
    });
}

// ---- result actions -------------------------------------------------------------------------

framework::Future<void> sendToFreeform(LandMeasureState& state) {
    // The plot is captured before the autosave starts, so what is sent is the document as it stood
    // at this call, even if it changes while the write runs.
    std::optional<PlotHandoff> handoff = buildLandToFreeformHandoff(state.document());
    if (!handoff) return framework::readyFuture();
    framework::Promise<void> finished;
    auto ran = std::make_shared<bool>(false);
    // The guarded step may be skipped, so `ran` records whether it took place; the flag is shared
    // because this step and the autosave callback both hold it. The captured hand-off is moved out
    // on the second path, so the step is good for one run.
    auto carryOn = state.guarded([&state, handoff = *handoff, finished, ran]() mutable {
        *ran = true;
        if (state.document().fromFreeform) {
            closeToolRouteWith(state.screen(), handoff);
            finished.complete();
            return;
        }
        openFreeformWithHandoff(state.screen(), std::move(handoff))
            .onComplete(
                [finished](const framework::Future<void>&) mutable { finished.complete(); });
    });
    // A failed write is silent; the plot goes on all the same.
    scheduleLandMeasureAutosave(state.autosave())
        .onComplete([carryOn, finished, ran](const framework::Future<void>&) mutable {
            // A step that ran completes the promise itself, possibly much later when the divider
            // closes. Completing it here as well would end the future early, hence the test of the
            // flag.
            carryOn();
            if (!*ran) finished.complete();  // the screen is gone: nothing more to do
        });
    return finished.future();
}

framework::Future<void> openProportionalDivision(LandMeasureState& state) {
    const LandMeasureDocument& document = state.document();
    if (!document.exactPointsUsable() || state.screen() == nullptr) {
        state.showMessage(std::string(kMeasureFirstMessage));
        return framework::readyFuture();
    }
    // Without a calculation result the dialog still opens, just with no total. A quotient of
    // 2.34567 is passed on as 2.346.
    std::optional<double> totalShatak;
    if (document.result) {
        totalShatak = roundToDecimals(3, document.result->area / kSquareFeetPerShatak);
    }
    return showLandDivisionDialog(state.screen(), document.figureCorners(), totalShatak);
}

void toggleExactView(LandMeasureState& state) {
    state.document().exactView = !state.document().exactView;
    // The selected part is cleared whichever way the view is switched, and before markChanged, so
    // listeners told there find the new view without the old selection.
    state.setSelectedPart(std::nullopt);
    state.markChanged();
    if (state.document().exactView) state.showMessage(std::string(kExactViewHint));
}

void toggleColours(LandMeasureState& state) {
    state.document().showColors = !state.document().showColors;
    state.markChanged();
}

}  // namespace quillmark::landmeasure
