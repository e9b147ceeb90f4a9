/*
 * Changes the bend of a side through its bulge, a signed number whose size gives the arc's depth
 * and whose sign gives its side; zero is straight. The commands start from the bend side held in
 * the state. Straightening, flipping and bending by radius go through changeBulge, which records
 * the undo step, writes the bulge, repaints and schedules the save in that order. Bending by
 * radius also converts feet to drawing units and finishes only after the user has answered a
 * prompt.
 */
#include "primer_measure/survey/measure_side_curves.h"

#include <cmath>
#include <memory>
#include <string>

#include "primer_measure/canvas/measure_side_bend.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/taps/measure_hit_tests.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"

namespace quillmark::primer {
namespace {

double currentBulge(const MeasureItem& target, std::size_t side) {
    const auto bulges = edgeBulges(target);
    // Bulges are stored sparsely by side number, so a side without an entry is straight.
    const auto it = bulges.find(static_cast<int>(side));
    return it == bulges.end() ? 0.0 : it->second;
}

bool isDraft(std::size_t target) {
    return target == kPlotDraftTarget || target == kLineDraftTarget;
}

void changeBulge(MeasureEditorState& state, const MeasureSideRef& side, const char* label,
                 double bulge) {
    // The undo step comes before the write, so that it can capture the side as it was.
    pushMeasureUndo(state, label);
    setSideBulge(state, side.item, side.side, bulge);
    state.repaint();
    state.update();
    state.scheduleAutosave();
}

// The side's chord in drawing units; none when the target has no such side.
std::optional<double> chordLength(const MeasureItem& target, std::size_t side) {
    const std::size_t n = target.points.size();
    if (n < 2 || side >= n) return std::nullopt;
    const MeasurePoint a = target.points[side];
    // The modulo lets the last side run back to the first point: with four points, side 3 joins
    // points 3 and 0.
    const MeasurePoint b = target.points[(side + 1) % n];
    return std::hypot(b.first - a.first, b.second - a.second);
}

}  // namespace

int windingSign(const MeasureItem& item) {
    const std::size_t n = item.points.size();
    if (!isAreaItem(item) || n < 3) return 1;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const MeasurePoint& p = item.points[i];
        const MeasurePoint& q = item.points[(i + 1) % n];
        // For the square (0,0), (1,0), (1,1), (0,1) the terms are 0, 1, 1 and 0. The sum is 2,
        // twice the area, and the sign is +1; the reverse point order gives −2 and −1.
        sum += p.first * q.second - q.first * p.second;
    }
    return sum >= 0 ? 1 : -1;
}

std::optional<double> bulgeForRadius(double radius, double chord) {
    // Written as a negated comparison so that a chord that is not a number is refused too.
    if (!(chord > 0) || !std::isfinite(chord) || !std::isfinite(radius)) return std::nullopt;
    if (radius < chord / 2 - 1e-9) return std::nullopt;
    // A radius of 5 over a chord of 8 gives a sagitta of 5 − √(25 − 16) = 2 and a bulge of 2 × 2 ÷
    // 8 = 0.5. At the smallest radius, 4, the bulge is 1, a half circle. The lower bound of 0
    // keeps the root defined when the slack admits a radius just under half the chord.
    const double sagitta = radius - std::sqrt(std::max(radius * radius - chord * chord / 4, 0.0));
    return 2 * sagitta / chord;
}

void straightenBendSide(MeasureEditorState& state) {
    if (!state.bendTarget) return;
    changeBulge(state, *state.bendTarget, kUndoStraighten, 0);
}

void flipSideBend(MeasureEditorState& state) {
    if (!state.bendTarget) return;
    const MeasureSideRef side = *state.bendTarget;
    const auto target = bendTarget(state, side.item);
    if (!target) return;
    const double bulge = currentBulge(*target, side.side);
    // Negating zero would change nothing yet still record an undo step, so a straight side gets a
    // message instead.
    if (bulge != 0) {
        changeBulge(state, side, kUndoFlipBend, -bulge);
    } else {
        state.toast(QString::fromUtf8(kBendBeforeFlip), false);
    }
}

void removeWholeCurve(MeasureEditorState& state) {
    // A draft's target number is a marker rather than a position in the item list, so it must not
    // be used as an index.
    if (!state.bendTarget || isDraft(state.bendTarget->item)) return;
    auto& items = state.editor().document.items;
    if (state.bendTarget->item >= items.size()) return;
    pushMeasureUndo(state, kUndoRemoveCurve);
    nlohmann::ordered_json& data = items[state.bendTarget->item].data;
    if (data.is_object()) data.erase("curve");
    state.repaint();
    state.update();
    state.scheduleAutosave();
}

framework::Future<void> bendSideByRadius(MeasureEditorState& state) {
    const auto refuse = [&state] {
        state.toast(QString::fromUtf8(kPickSideFirst), false);
        return framework::readyFuture();
    };
    if (!state.bendTarget) return refuse();
    const MeasureSideRef side = *state.bendTarget;
    const auto target = bendTarget(state, side.item);
    // A smoothed item is refused here as well, with the same message as a missing side.
    if (!target || isCurve(*target)) return refuse();
    const double feet = state.editor().document.feetPerPixel;
    if (!(feet > 0)) {
        state.toast(QString::fromUtf8(kSetScaleFirst), true);
        return framework::readyFuture();
    }
    const std::optional<double> chord = chordLength(*target, side.side);
    // A side whose two ends coincide has no arc to bend to.
    if (!chord || !(*chord > 0)) return refuse();
    // The shortest radius is half the side in feet: a chord of 100 units at 0.5 ft per unit is 50
    // ft long, so the prompt names 25.
    const std::string minimum = formatGroupedBengali(2, *chord * feet / 2);
    MeasureTapContext& context = measureTapContext(state);
    if (!context.askText) return framework::readyFuture();
    const QString title =
        QStringLiteral("বাঁকের ব্যাসার্ধ (ফুট) · সর্বনিম্ন ") + QString::fromStdString(minimum);
    // The radius carries no direction, so the sign is settled before the prompt opens: an existing
    // bend keeps its side, and a straight one takes the default for its kind of target.
    const int sign = currentBulge(*target, side.side) != 0
                         ? (currentBulge(*target, side.side) > 0 ? 1 : -1)
                         : (isDraft(side.item) ? 1 : windingSign(*target));
    MeasureEditorState* s = &state;
    std::weak_ptr<MeasureEditor> editor = state.editorPtr();
    const double c = *chord;
    return context.askText(title, QString())
        .then([s, editor, side, feet, c, sign, minimum](std::optional<QString> answer) {
            auto e = editor.lock();
            if (!answer || !e || !e->mounted() || s->disposed()) return;
            // Digits and decimal mark are normalised first, so a radius typed in Bengali or ASCII
            // digits reaches the parser in one form.
            const std::string text =
                bengaliToAsciiDigits(normaliseDecimalMark(answer->trimmed().toStdString()));
            const std::optional<double> typed = parseBengaliDecimal(text);
            // The typed feet are divided by the scale because the chord is in drawing units. With
            // 0.5 ft per unit, 25 ft becomes 50 units.
            const std::optional<double> bulge =
                typed ? bulgeForRadius(*typed / feet, c) : std::nullopt;
            // Unreadable text and a radius that is too short both end here with the same message,
            // and no undo step is recorded.
            if (!bulge) {
                s->toast(QStringLiteral("ব্যাসার্ধ বাহুর অর্ধেকের (") +
                             QString::fromStdString(minimum) +
                             QStringLiteral(" ফুট) কম হতে পারে না"),
                         true);
                return;
            }
            changeBulge(*s, side, kUndoBendByRadius, sign * *bulge);
        });
}

}  // namespace quillmark::primer
