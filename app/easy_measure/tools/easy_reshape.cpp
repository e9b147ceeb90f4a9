/*
 * Turns plots back into editable shapes: a polygon is lifted out of the plot list into the outline
 * in progress, while a circle stays in place and has its radius replaced. A circle's stored centre
 * and pixel radius are the source, and its polygon points are derived from them, so the points are
 * rebuilt after a radius change. The circle dialog converts pixels to feet with the drawing's
 * scale, shows whole feet and inches, and hands the typed values to the radius setter once it has
 * closed. The plot index is checked on opening and again on closing, because the list may change
 * in between. Only the circle path commits a history entry here.
 */
#include "easy_measure/tools/easy_reshape.h"

#include <QColor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "easy_measure/tools/easy_markers_texts.h"
#include "easy_measure/workspace/easy_finish_plot.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/compact_text_field.h"

namespace quillmark::easy {

// The first point lies at (cx + r, cy) and is not repeated at the end, so the closing edge is
// implied. With count 4 the angles are 0, π/2, π and 3π/2, a quarter turn apart. A count of zero
// or less gives an empty list.
std::vector<EasyPoint> circlePolygon(double cx, double cy, double r, int count) {
    std::vector<EasyPoint> out;
    if (count <= 0) return out;
    out.reserve(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j) {
        const double theta = j * 2 * std::numbers::pi / count;
        out.push_back({cx + r * std::cos(theta), cy + r * std::sin(theta)});
    }
    return out;
}

// Overwrites the points from the stored centre and radius, so anything that changes circleData has
// to call this afterwards or the outline keeps its old size.
void rebuildCirclePoints(EasyPlot& plot) {
    if (!plot.circleData) return;
    const CircleData& c = *plot.circleData;
    plot.points = circlePolygon(c.cx, c.cy, c.radiusPx);
}

// A length that is not finite gives 0 feet 0 inches.
FeetInches splitFeetInches(double lengthFeet) {
    FeetInches out;
    if (!std::isfinite(lengthFeet)) return out;
    const double whole = std::floor(lengthFeet);
    out.feet = static_cast<int>(whole);
    out.inches = static_cast<int>(std::lround((lengthFeet - whole) * 12));
    // Rounding can fill a whole foot: 5.97 feet leaves 0.97 × 12 = 11.64, which rounds to 12 and
    // becomes 6 feet 0 inches.
    if (out.inches == 12) {
        out.inches = 0;
        out.feet += 1;
    }
    return out;
}

void reshapePlot(EasyWorkspaceModel& model, int index) {
    auto& plots = model.drawing().plots;
    if (index < 0 || index >= static_cast<int>(plots.size())) return;
    // A circle's points are derived from its circleData, so its corners are not handed out for
    // editing one by one.
    if (plots[static_cast<std::size_t>(index)].isCircle()) return;
    // The plot is moved out first and its emptied slot erased at once; plots after it shift down
    // by one. The original index is kept in shapeEdit.
    EasyPlot plot = std::move(plots[static_cast<std::size_t>(index)]);
    plots.erase(plots.begin() + index);
    // Copied, not moved: the plot set aside below still holds its own corners while the outline is
    // being changed. These reads of the plot must stay ahead of the move into shapeEditPlot.
    model.drawing().currentPoints = plot.points;
    // Points waiting for redo belong to the previous outline and must not be added to this one.
    model.pointRedo.clear();
    // The dag number dialog of the finishing step offers the plot's own number again.
    rememberedEditDag(model) = plot.dagNo;
    model.shapeEditPlot = std::move(plot);
    model.shapeEdit = index;
    // Switched last, when the outline and the plot set aside are already in place.
    model.setToolMode(toolmode::kDraw);
}

bool setCircleRadius(EasyWorkspaceModel& model, int index, double feet, double inches) {
    auto& plots = model.drawing().plots;
    if (index < 0 || index >= static_cast<int>(plots.size())) return false;
    EasyPlot& plot = plots[static_cast<std::size_t>(index)];
    if (!plot.circleData) return false;
    const double radiusFeet = feet + inches / 12;
    const double scale = model.drawing().feetPerPixel;
    // Everything is checked before the first write, so a false result leaves the circle as it was.
    // The scale is a divisor and must be above zero.
    if (!std::isfinite(radiusFeet) || radiusFeet <= 0 || !std::isfinite(scale) || scale <= 0) {
        return false;
    }
    // For example, 10 feet 6 inches is 10.5 feet, and at 0.05 feet per pixel the radius becomes
    // 210 pixels.
    plot.circleData->radiusPx = radiusFeet / scale;
    rebuildCirclePoints(plot);
    // Recorded, so that an undo of a later step cannot silently take the new radius with it.
    model.commit("বৃত্তের ব্যাসার্ধ পরিবর্তন");
    return true;
}

namespace {

// A unit at the right end inside its field, after the number (the field's suffix); the text
// stops short of it.
class FieldSuffix : public QObject {
  public:
    // The field is the parent of both this object and the label, so they are deleted with it and
    // the caller keeps no pointer.
    FieldSuffix(QLineEdit* field, const QString& text, const QString& key)
        : QObject(field), field_(field) {
        label_ = new QLabel(text, field);
        label_->setObjectName(key);
        // Clicks on the unit pass through to the field and still place the cursor.
        label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        label_->setStyleSheet(QStringLiteral("color: #94A3B8; background: transparent;"));
        // The label needs its final size here, since its width sets the right text margin and its
        // position.
        label_->adjustSize();
        const QMargins m = field->textMargins();
        field->setTextMargins(m.left(), m.top(), label_->width() + kGap, m.bottom());
        field->installEventFilter(this);
        place();
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) place();
        // Returning false lets the field handle the event as usual; the filter only watches.
        return false;
    }

  private:
    static constexpr int kGap = 10;
    void place() {
        label_->move(field_->width() - label_->width() - kGap,
                     (field_->height() - label_->height()) / 2);
    }
    QLineEdit* field_;
    QLabel* label_ = nullptr;
};

}  // namespace

// The returned row has no parent, so the caller must put it into a layout or dialog that takes
// ownership. The two field pointers turn null once their widgets are destroyed.
RadiusFields radiusRow(const QString& feet, const QString& inches, bool focusFeet) {
    RadiusFields out;
    out.row = new QWidget();
    auto* row = new QHBoxLayout(out.row);
    row->setContentsMargins(0, 6, 0, 0);
    row->setSpacing(10);
    auto column = [&](const QString& caption, const QString& suffix, const QString& text,
                      const QString& key, bool focus) {
        auto* box = new QWidget();
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(4);
        col->addWidget(new CompactFieldCaption(caption));
        CompactTextFieldOptions o;
        o.initialText = text;
        o.numeric = true;
        o.autofocus = focus;
        o.key = key;
        auto* field = new CompactTextField(std::move(o));
        new FieldSuffix(field, suffix, key + QStringLiteral("-suffix"));
        col->addWidget(field);
        row->addWidget(box, 1);
        return field;
    };
    out.feet = column(QStringLiteral("ব্যাসার্ধ (ফিট)"), QStringLiteral("ফিট"), feet,
                      QStringLiteral("easy-radius-feet"), focusFeet);
    out.inches = column(QStringLiteral("ব্যাসার্ধ (ইঞ্চি)"), QStringLiteral("ইঞ্চি"), inches,
                        QStringLiteral("easy-radius-inches"), false);
    return out;
}

namespace {

const QColor kViolet{0x8B, 0x5C, 0xF6};

// The value the dialog closes with, carried as std::any; its absence means that nothing is to be
// changed.
struct RadiusAnswer {
    double feet = 0;
    double inches = 0;
    QString feetText;
    QString inchesText;
};

}  // namespace

framework::Future<void> openCircleEdit(QWidget* context,
                                       const std::shared_ptr<EasyWorkspaceModel>& model,
                                       int index) {
    if (!model) return framework::readyFuture();
    const auto& plots = model->drawing().plots;
    if (index < 0 || index >= static_cast<int>(plots.size()) ||
        !plots[static_cast<std::size_t>(index)].circleData) {
        return framework::readyFuture();
    }
    const double radiusFeet =
        plots[static_cast<std::size_t>(index)].circleData->radiusPx * model->drawing().feetPerPixel;
    const FeetInches split = splitFeetInches(radiusFeet);
    // The callbacks hold the model weakly, so an open dialog does not keep the workspace alive.
    std::weak_ptr<EasyWorkspaceModel> weak = model;
    auto builder = [weak, split](QWidget*) -> QWidget* {
        // The fields show the radius as every number is shown, in Bengali digits; what is typed
        // back may use either digits.
        RadiusFields fields = radiusRow(formatBengaliDigits(QString::number(split.feet)),
                                        formatBengaliDigits(QString::number(split.inches)), true);
        // Shared by both button callbacks, which run after the builder has returned.
        auto holder = std::make_shared<RadiusFields>(fields);
        CompactDialogButtonOptions cancel;
        cancel.label = QStringLiteral("বাতিল");
        cancel.key = QStringLiteral("easy-circle-edit-cancel");
        cancel.onTap = [holder] {
            if (holder->feet) framework::closeModal(holder->feet);
        };
        CompactDialogButtonOptions update;
        update.label = QStringLiteral("আপডেট করুন");
        update.key = QStringLiteral("easy-circle-edit-update");
        update.variant = CompactButtonVariant::primary;
        update.fill = kViolet;
        update.onTap = [holder, weak] {
            if (!holder->feet || !holder->inches) return;
            RadiusAnswer a;
            a.feetText = holder->feet->text();
            a.inchesText = holder->inches->text();
            a.feet = typedLength(a.feetText);
            a.inches = typedLength(a.inchesText);
            // Only the combined radius must be positive, so either field may be 0, and inches may
            // exceed 11: 2 feet 18 inches counts as 3.5 feet. A rejected entry leaves the dialog
            // open.
            const double sum = a.inches / 12 + a.feet;
            if (!std::isfinite(sum) || sum <= 0) {
                if (auto m = weak.lock()) m->showHint(QStringLiteral("সঠিক ব্যাসার্ধ দিন!"));
                return;
            }
            framework::closeModal(holder->feet, a);
        };
        CompactDialogOptions dialog;
        dialog.icon = namedFontIcon("edit_note", kViolet, 18);
        dialog.accent = kViolet;
        dialog.title = QStringLiteral("বৃত্ত সম্পাদনা");
        dialog.content = {fields.row};
        dialog.actions = {new CompactDialogButton(std::move(cancel)),
                          new CompactDialogButton(std::move(update))};
        auto* body = new CompactDialog(std::move(dialog));
        framework::setKey(body, QStringLiteral("easy-circle-edit-dialog"));
        return body;
    };
    return showCompactDialog(context, builder, kCompactDialogMaxWidth)
        .then([weak, index](const std::any& answer) {
            const auto target = weak.lock();
            if (!target || target->disposed()) return;
            // The pointer form of any_cast gives null instead of throwing when the dialog was
            // cancelled and closed without a RadiusAnswer.
            const auto* a = std::any_cast<RadiusAnswer>(&answer);
            if (!a) return;
            const auto& list = target->drawing().plots;
            if (index < 0 || index >= static_cast<int>(list.size())) return;
            // The radius has already passed the dialog's own check, so the hint below speaks of
            // the map scale.
            if (!setCircleRadius(*target, index, a->feet, a->inches)) {
                target->showHint(QStringLiteral("আগে ম্যাপের স্কেল ঠিক করুন"));
                return;
            }
            target->showHint(
                QStringLiteral("✓ বৃত্ত আপডেট: r = ") +
                formatBengaliDigits(formatNumberPlain(a->feet)) + QStringLiteral("' ") +
                formatBengaliDigits(formatNumberPlain(a->inches)) + QStringLiteral("\""));
        });
}

}  // namespace quillmark::easy
