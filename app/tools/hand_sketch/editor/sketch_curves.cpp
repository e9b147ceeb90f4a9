// Bending a side: starting and ending the edit, the bend number, the typed value and the panel.
#include "tools/hand_sketch/editor/sketch_curves.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "shell/common/bengali_text.h"
#include "shell/kits/elided_lines_label.h"
#include "tools/hand_sketch/document/sketch_geometry.h"
#include "tools/hand_sketch/document/sketch_solver.h"
#include "tools/hand_sketch/editor/sketch_editor_sheets.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"

namespace quillmark::sketch {

namespace {

// Steps over the whole slider, so 250 on either side of the straight position in the middle.
constexpr int kSliderSteps = 500;

// The side's direction turned a quarter and scaled to length 1: from (0,0) to (100,0) it is (0,1).
// Swapping a and b flips the sign, so the bend's sign depends on the order of the side's points.
// When both points coincide the divisor becomes 1 and the result is a zero vector instead of a
// division by zero.
Vec2 unitNormal(Vec2 a, Vec2 b) {
    double length = sketchPointDistance(a, b);
    if (length == 0) length = 1;
    return {-(b.y - a.y) / length, (b.x - a.x) / length};
}

// The ends of the side under edit; none when the edit no longer names a side.
std::optional<std::pair<Vec2, Vec2>> editedSide(const SketchEditor& editor) {
    if (!editor.curveEdit) return std::nullopt;
    const int p = editor.curveEdit->plot, e = editor.curveEdit->edge;
    if (p < 0 || p >= static_cast<int>(editor.document.plots.size())) return std::nullopt;
    const auto& plot = editor.document.plots[p];
    const int n = static_cast<int>(plot.points.size());
    if (e < 0 || e >= n) return std::nullopt;
    // The last side closes the outline: with 4 points, side 3 runs from point 3 back to point 0.
    return std::make_pair(plot.points[e].pos(), plot.points[(e + 1) % n].pos());
}

// Exactly two decimals in Bengali digits, never "-০.০০".
QString twoDecimals(double h) {
    return QString::fromStdString(
        formatBengaliDigits(QString::number(std::abs(h) < 0.005 ? 0.0 : h, 'f', 2).toStdString()));
}

QString bendText(double h) {
    return twoDecimals(h) + QStringLiteral(" drawing unit");
}

}  // namespace

// Projects the offset on the side's normal and halves it, since the curve's midpoint lies half the
// offset away from the side. From (0,0) to (100,0) with offset (10,40) the bend is 40 / 2 = 20;
// the 10 along the side does not count.
double sideBend(Vec2 a, Vec2 b, std::optional<Vec2> curve) {
    if (!curve) return 0;
    const Vec2 n = unitNormal(a, b);
    return (curve->x * n.x + curve->y * n.y) / 2;
}

// The inverse of sideBend(): a bend of 20 on the side (0,0) to (100,0) gives the offset (0,40). A
// shift along the side is not restored, so setting a bend makes the curve symmetrical again.
std::optional<Vec2> curveForBend(Vec2 a, Vec2 b, double h) {
    if (!std::isfinite(h) || std::abs(h) < 1e-8) return std::nullopt;
    return unitNormal(a, b) * (2 * h);
}

// The range is at least the side's length and at least 50, and the factor 1.1 keeps a strongly
// bent side's handle short of the end. Length 30 with bend 0 gives 50; length 200 with bend 300
// gives 330.
double curveSliderRange(double length, double h) {
    return std::max(length, std::max(1.1 * std::abs(h), 50.0));
}

void SketchEditor::beginCurveEdit(int plot, int edge) {
    if (plot < 0 || plot >= static_cast<int>(document.plots.size())) return;
    const int n = static_cast<int>(document.plots[plot].points.size());
    if (edge < 0 || edge >= n) return;
    if (document.plots[plot].locked) {
        notify("Layer locked—আগে unlock করুন");
        return;
    }
    // An edit still open is ended first, so that the snapshot and the starting curve below are
    // taken without it.
    if (curveEdit) cancelCurveEdit();
    selection = EditorSelection{"plot", plot, -1};
    // The snapshot serves as the undo step and the starting curve tells confirmCurveEdit() whether
    // anything changed, so both must be taken before the first setCurveBend().
    curveEdit =
        SketchCurveEdit{plot, edge, snapshot(), sketchEdgeCurve(document.plots[plot], edge)};
    refresh();
}

double SketchEditor::curveBend() const {
    const auto side = editedSide(*this);
    if (!side) return 0;
    return sideBend(side->first, side->second,
                    sketchEdgeCurve(document.plots[curveEdit->plot], curveEdit->edge));
}

// Writes straight into the document, with no undo step of its own; confirmCurveEdit() adds one for
// the whole edit. A straight side is stored as no entry in curves, not as a zero offset, which is
// why the near-zero case erases.
void SketchEditor::setCurveBend(double bend) {
    const auto side = editedSide(*this);
    if (!side) return;
    auto& curves = document.plots[curveEdit->plot].curves;
    if (const auto offset = curveForBend(side->first, side->second, bend))
        curves[curveEdit->edge] = *offset;
    else
        curves.erase(curveEdit->edge);
    refresh();
}

framework::Future<void> SketchEditor::askCurveBend() {
    if (!curveEdit) return framework::readyFuture();
    const QString current = twoDecimals(curveBend());
    auto body = [current](QWidget* parent, std::function<void()>,
                          std::function<void(std::any)> close) -> QWidget* {
        auto* page = new QWidget(parent);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        SketchTextFieldOptions options;
        options.label = QStringLiteral("ভেতরে / বাইরে বাঁক (drawing unit)");
        options.key = QStringLiteral("hs-curve-number");
        options.numeric = true;
        options.signedNumber = true;
        auto* field = makeSketchTextField(current, options, page);
        field->setFocus();
        auto apply = [close, field] {
            const auto value = parseBengaliDecimal(field->text().toStdString());
            // Text that gives no finite number closes the sheet with 0.0, the bend of a straight
            // side.
            close(value && std::isfinite(*value) ? *value : 0.0);
        };
        QObject::connect(field, &QLineEdit::returnPressed, page, apply);
        column->addWidget(field);
        column->addWidget(makeSheetPrimaryButton(
            QStringLiteral("প্রয়োগ করুন"), apply, QStringLiteral("hs-curve-number-ok"), false, page));
        return page;
    };
    return showSheet("বাঁকা উচ্চতা", body).then(whileAlive([this](const std::any& result) {
        // A sheet closed without a number carries no double, and the bend then stays as it was.
        if (const auto* value = std::any_cast<double>(&result)) setCurveBend(*value);
    }));
}

// Returns true when the edit has been closed as accepted. A crossing outline returns false with
// the edit still open, so the user can go on moving the handle; a plot index that no longer exists
// returns false and drops the edit.
bool SketchEditor::confirmCurveEdit() {
    if (!curveEdit) return false;
    const auto edit = *curveEdit;
    if (edit.plot < 0 || edit.plot >= static_cast<int>(document.plots.size())) {
        curveEdit.reset();
        refresh();
        return false;
    }
    const auto& plot = document.plots[edit.plot];
    if (!isSimpleSketchPolygon(plot.outlinePoints())) {
        notify("কার্ভ অন্য বাহুকে কাটছে। হ্যান্ডেল সরিয়ে ঠিক করুন।");
        return false;
    }
    // The coordinates are compared only when both curves exist, so reading edit.before is valid
    // there. The comparison is exact: a side brought back to precisely its old offset adds no undo
    // step.
    const auto now = sketchEdgeCurve(plot, edit.edge);
    const bool changed = now.has_value() != edit.before.has_value() ||
                         (now && (now->x != edit.before->x || now->y != edit.before->y));
    // This is the state from before the edit began, so one undo takes back the whole bend however
    // many slider moves it took.
    if (changed) pushUndo(edit.snapshot);
    curveEdit.reset();
    scheduleAutosave();
    refresh();
    return true;
}

// ---- the panel ----

SketchCurvePanel::SketchCurvePanel(SketchEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setObjectName(QStringLiteral("hs-curve-panel"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute. The
    // id selector below keeps the border and radius off the child widgets.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral(
        "#hs-curve-panel{background:white;border:1px solid #7C3AED;border-radius:18px;}"));
    // The card floats over the drawing on a soft shadow.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(15, 27, 45, 46));
    setGraphicsEffect(shadow);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("বাঁকা বাহু"), this);
    title->setStyleSheet(QStringLiteral("font-weight:700;font-size:15px;"));
    auto* hint = new QLabel(QStringLiteral("বেগুনি হ্যান্ডেল ধরে সরান অথবা স্লাইডার ব্যবহার করুন"), this);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("font-size:12px;color:#64748B;"));
    column->addWidget(title);
    column->addWidget(hint);

    auto* row = new QHBoxLayout();
    // One line: on a narrow panel the label gives way to the value chip and ends in an ellipsis.
    auto* label = new kit::ElidedLinesLabel(QStringLiteral("ভেতরে / বাইরে বাঁক"), 1, this);
    label->setObjectName(QStringLiteral("hs-curve-label"));
    QFont labelFont = label->font();
    labelFont.setPixelSize(13);
    label->setFont(labelFont);
    value_ = new QPushButton(this);
    value_->setObjectName(QStringLiteral("hs-curve-value"));
    value_->setStyleSheet(
        QStringLiteral("QPushButton{background:#F3E8FF;color:#7C3AED;"
                       "font-weight:700;border:none;border-radius:10px;"
                       "padding:4px 10px;}"));
    // The button callbacks hold the editor itself, so the editor must outlive this panel.
    SketchEditor* owner = &editor_;
    connect(value_, &QPushButton::clicked, this, [owner] { owner->askCurveBend(); });
    row->addWidget(label, 1);
    row->addWidget(value_);
    column->addLayout(row);

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("hs-curve-slider"));
    slider_->setRange(-kSliderSteps / 2, kSliderSteps / 2);
    // Violet like the handle on the canvas that it moves.
    QPalette violet = slider_->palette();
    violet.setColor(QPalette::Highlight, QColor(0x7C, 0x3A, 0xED));
    slider_->setPalette(violet);
    // Turns steps into drawing units with the range set by the last sync(): with range 50, step
    // 125 is a bend of 50 * 125 / 250 = 25.
    connect(slider_, &QSlider::valueChanged, this,
            [this](int step) { editor_.setCurveBend(range_ * step / (kSliderSteps / 2.0)); });
    column->addWidget(slider_);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(6);
    buttons->addWidget(makeSheetButton(
                           QStringLiteral("বাতিল"),
                           [owner] {
                               owner->cancelCurveEdit();
                               owner->refresh();
                           },
                           QStringLiteral("hs-curve-cancel"), this),
                       1);
    // Straightening leaves the edit open; the user still has to confirm or cancel it.
    buttons->addWidget(makeSheetButton(
                           QStringLiteral("সোজা করুন"), [owner] { owner->setCurveBend(0); },
                           QStringLiteral("hs-curve-straight"), this),
                       1);
    buttons->addWidget(makeSheetPrimaryButton(
                           QStringLiteral("নিশ্চিত করুন"), [owner] { owner->confirmCurveEdit(); },
                           QStringLiteral("hs-curve-ok"), false, this),
                       1);
    column->addLayout(buttons);
    sync();
}

void SketchCurvePanel::sync() {
    const double h = editor_.curveBend();
    value_->setText(bendText(h));
    // While the handle is held the range must stay fixed. At range 50 the end step means a bend of
    // 50, for which a short side would get range 55; the same step would then mean 55, and the
    // bend would run away under the pointer.
    if (slider_->isSliderDown()) return;
    double length = 0;
    if (const auto side = editedSide(editor_))
        length = sketchPointDistance(side->first, side->second);
    range_ = curveSliderRange(length, h);
    // Without the block, setValue() would send the rounded step back through setCurveBend() and
    // alter the drawing. At range 50 a step is 0.2, so a bend of 10.07 lands on step 50 and would
    // be rewritten as 10. The division is sound because range_ is never below 50.
    const QSignalBlocker block(slider_);
    slider_->setValue(static_cast<int>(
        std::lround(std::clamp(h, -range_, range_) / range_ * (kSliderSteps / 2.0))));
}

}  // namespace quillmark::sketch
