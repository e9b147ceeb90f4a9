/*
 * Moves a manual cut line sideways in whole-inch steps, by button or by drag, and reports how far
 * it has shifted. The cut lives in the workspace model; a separate fine-cut state remembers which
 * cut it belongs to, where the line stood when fine mode began and any stepped drag in progress.
 * Steps need a valid drawing scale and a line with length, because inches become map pixels along
 * the line's normal. Nudges and drags write the new ends into the model and then notify its
 * listeners. The pad holds no cut data: it passes clicks to its handlers and shows what setState
 * gives it.
 */
#include "tools/easy_measure/easy_cut_line.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>

#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

namespace {

std::optional<std::uint64_t> cutId(const EasyWorkspaceModel& model) {
    if (!model.manualPartition) return std::nullopt;
    return model.manualPartition->id;
}

// The cut's two ends; none while the cut has fewer than two points.
std::optional<std::pair<EasyPoint, EasyPoint>> cutEnds(const EasyWorkspaceModel& model) {
    if (!model.manualPartition || model.manualPartition->cutLine.size() < 2) return std::nullopt;
    return std::make_pair(model.manualPartition->cutLine.front(),
                          model.manualPartition->cutLine.back());
}

// Needs a manual partition with a non-empty cut line, which callers establish through cutEnds
// first. Points between the two ends stay where they are.
void setCutEnds(EasyWorkspaceModel& model, EasyPoint start, EasyPoint end) {
    auto& line = model.manualPartition->cutLine;
    line.front() = start;
    line.back() = end;
}

// The unit vector to the right of the line from a to b (map y down); none for a line without
// length.
std::optional<EasyPoint> rightNormal(EasyPoint a, EasyPoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    // Written as a negated comparison so that a NaN length is refused too, before the division.
    // For a line from (0,0) to (10,0) the result is (0,-1), towards smaller y.
    if (!(length >= 1e-12)) return std::nullopt;
    return EasyPoint{dy / length, -dx / length};
}

}  // namespace

bool cutScaleValid(const EasyWorkspaceModel& model) {
    const double fpp = model.drawing().feetPerPixel;
    return std::isfinite(fpp) && fpp > 0;
}

// One inch is 1/12 foot, so at 0.5 feet per pixel it is about 0.167 pixels. Without a valid scale
// the result is 0.
double inchInMapPixels(const EasyWorkspaceModel& model) {
    return cutScaleValid(model) ? (1.0 / 12.0) / model.drawing().feetPerPixel : 0.0;
}

void syncFineCut(FineCutState& state, const EasyWorkspaceModel& model) {
    const auto id = cutId(model);
    // Two absent ids compare equal, so state made for no cut survives while there is still no cut.
    // A different id drops everything, fine mode included.
    if (state.madeFor == id) return;
    state = FineCutState{};
    state.madeFor = id;
}

// Returns false and leaves the state untouched when there is no complete cut or no valid scale.
// The sync must come before the flip, or a flag left from another cut would be inverted instead of
// starting from off.
bool toggleFineCut(FineCutState& state, const EasyWorkspaceModel& model) {
    const auto ends = cutEnds(model);
    if (!ends || !cutScaleValid(model)) return false;
    // A desktop pointer has no haptic tick; the pad's changed look is the feedback.
    syncFineCut(state, model);
    state.fine = !state.fine;
    // Offsets count from where the line stands now, so turning fine mode off and on again restarts
    // the reading at zero.
    state.origin = state.fine ? ends : std::nullopt;
    state.stepDrag.reset();
    return true;
}

// Both ends get the same shift, so the line keeps its length and direction. Negative steps move it
// the opposite way.
void nudgeManualCut(EasyWorkspaceModel& model, int steps) {
    const auto ends = cutEnds(model);
    if (!ends || !cutScaleValid(model)) return;
    const auto normal = rightNormal(ends->first, ends->second);
    if (!normal) return;
    const double distance = steps * inchInMapPixels(model);
    const EasyPoint shift{normal->x * distance, normal->y * distance};
    setCutEnds(model, {ends->first.x + shift.x, ends->first.y + shift.y},
               {ends->second.x + shift.x, ends->second.y + shift.y});
    tapFeedback();
    model.notifyListeners();
}

int fineCutOffsetInches(const FineCutState& state, const EasyWorkspaceModel& model) {
    const auto ends = cutEnds(model);
    if (!state.fine || !state.origin || !ends) return 0;
    const auto [s, e] = *state.origin;
    const double dx = e.x - s.x;
    const double dy = e.y - s.y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0)) return 0;
    // The midpoint of the present line is measured from the original start. Movement along the
    // original line adds nothing, and moving one end alone counts half: an end shifted 2 inches
    // across reads as 1.
    const double mx = (ends->first.x + ends->second.x) / 2 - s.x;
    const double my = (ends->first.y + ends->second.y) / 2 - s.y;
    const double across = (mx * -dy + my * dx) / length;
    const double inches = 12 * model.drawing().feetPerPixel * across;
    // Also covers an unusable scale, and must precede the rounding, since lround has no meaningful
    // result for NaN or infinity.
    if (!std::isfinite(inches)) return 0;
    // The left-hand normal is measured, so the sign turns to match the pad's plus button.
    const long rounded = std::lround(inches);
    // For an origin from (0,0) to (10,0) at 0.5 feet per pixel, one plus step moves the line to y
    // = -0.167; across is -0.167, inches is -1, and the result is +1.
    return rounded == 0 ? 0 : static_cast<int>(-rounded);
}

void dragManualLineStepped(FineCutState& state, EasyWorkspaceModel& model, const std::string& kind,
                           EasyPoint image) {
    const auto ends = cutEnds(model);
    if (!ends || !cutScaleValid(model)) return;
    // The first call has no earlier position, so it counts as zero movement.
    const EasyPoint previous = state.lastImage.value_or(image);
    state.lastImage = image;
    if (!state.stepDrag) {
        const auto normal = rightNormal(ends->first, ends->second);
        if (!normal) return;
        // The normal and both ends are frozen when the drag begins. Later positions are computed
        // from these rather than from the moved line, so rounding does not build up and turning
        // the line by one end does not change the step direction.
        state.stepDrag =
            CutStepDrag{StepDrag(QPointF(normal->x, normal->y), model.drawing().feetPerPixel),
                        ends->first, ends->second};
    }
    CutStepDrag& drag = *state.stepDrag;
    const double zoom = model.view.zoom > 0 ? model.view.zoom : 1.0;
    const int change = drag.drag.advance(QPointF(image.x - previous.x, image.y - previous.y), zoom);
    if (change != 0) tapFeedback();
    const QPointF offset = drag.drag.offset();
    const EasyPoint start{drag.start.x + offset.x(), drag.start.y + offset.y()};
    const EasyPoint end{drag.end.x + offset.x(), drag.end.y + offset.y()};
    if (kind == "manualStart") {
        // The end not being dragged is taken from the model as it is now.
        setCutEnds(model, start, ends->second);
    } else if (kind == "manualEnd") {
        setCutEnds(model, ends->first, end);
    } else if (kind == "manualMid") {
        setCutEnds(model, start, end);
    }
    model.notifyListeners();
}

// 14 gives +1' 2" and -12 gives −1' 0", before the digits are turned into Bengali ones. Zero
// carries no sign.
QString nudgeOffsetText(int inches) {
    if (inches == 0) return formatBengaliDigits(QStringLiteral("0\""));
    const int magnitude = std::abs(inches);
    const int feet = magnitude / 12;
    const int rest = magnitude % 12;
    QString text = inches > 0 ? QStringLiteral("+") : QStringLiteral("−");
    if (feet > 0) text += QString::number(feet) + QStringLiteral("' ");
    text += QString::number(rest) + QStringLiteral("\"");
    return formatBengaliDigits(text);
}

MapNudgePad::MapNudgePad(Handlers handlers, bool lightColours, QWidget* parent)
    : QWidget(parent), handlers_(std::move(handlers)), light_(lightColours) {
    const QColor ink = light_ ? QColor(0x0F, 0x17, 0x2A) : Qt::white;
    const QColor muted = light_ ? QColor(0x47, 0x55, 0x69) : QColor(0xCB, 0xD5, 0xE1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);

    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    head->addWidget(kit::plainLabel(QStringLiteral("সূক্ষ্ম নিয়ন্ত্রণ"), 12, 700, ink, this), 1);
    auto* toggle = new QPushButton(this);
    toggle->setCheckable(true);
    framework::setKey(toggle, QStringLiteral("cut-fine-toggle"));
    QObject::connect(toggle, &QPushButton::clicked, this, [this] {
        if (handlers_.toggle) handlers_.toggle();
    });
    toggle_ = toggle;
    head->addWidget(toggle);
    column->addLayout(head);

    note_ = kit::plainLabel(QString(), 10, 500, muted, this);
    column->addWidget(note_);

    fineRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(fineRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto stepButton = [this](const QString& text, const QString& key, int steps) {
        auto* button = new QPushButton(text, fineRow_);
        framework::setKey(button, key);
        QObject::connect(button, &QPushButton::clicked, this, [this, steps] {
            if (handlers_.step) handlers_.step(steps);
        });
        return button;
    };
    row->addWidget(stepButton(formatBengaliDigits(QStringLiteral("− 1\"")),
                              QStringLiteral("cut-fine-minus"), -1));
    auto* offsetColumn = new QVBoxLayout();
    offsetColumn->setSpacing(0);
    offsetColumn->addWidget(kit::plainLabel(QStringLiteral("সরেছে"), 10, 500, muted, fineRow_), 0,
                            Qt::AlignHCenter);
    offset_ = kit::plainLabel(QString(), 13, 700, ink, fineRow_);
    framework::setKey(offset_, QStringLiteral("cut-fine-offset"));
    offsetColumn->addWidget(offset_, 0, Qt::AlignHCenter);
    row->addLayout(offsetColumn, 1);
    row->addWidget(stepButton(formatBengaliDigits(QStringLiteral("+ 1\"")),
                              QStringLiteral("cut-fine-plus"), 1));
    column->addWidget(fineRow_);
    // Comes last because setState uses the toggle, note, row and offset label created above.
    setState(false, 0, true);
}

void MapNudgePad::setState(bool fine, int offsetInches, bool enabled) {
    auto* toggle = static_cast<QPushButton*>(toggle_);
    toggle->setEnabled(enabled);
    // A click has already flipped the checkable button, so this brings it back to the real mode.
    // setChecked does not emit clicked, so the toggle handler is not called again.
    toggle->setChecked(fine);
    toggle->setText(fine ? QStringLiteral("✓") : QStringLiteral("—"));
    note_->setText(enabled ? QStringLiteral("প্রতি ধাপে ১ ইঞ্চি সরে")
                           : QStringLiteral("আগে ম্যাপের স্কেল দিন"));
    fineRow_->setVisible(fine);
    offset_->setText(nudgeOffsetText(offsetInches));
}

}  // namespace quillmark::easy
