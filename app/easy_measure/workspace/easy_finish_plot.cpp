/*
 * Turns the corners tapped into the model's outline in progress into a finished plot, and asks for
 * its dag number in a dialog. namePlot drives the flow: dagDialogStart decides whether the dialog
 * opens and with what text, the buttons close it with a DagDialogResult, and applyDagResult hands
 * that to finishOutline or writes it to an existing plot. An absent plot index means the outline
 * in progress throughout. A dag number remembered for a redraw lives outside the model in a static
 * map, so it has to be forgotten explicitly once the redraw is done.
 */
#include "easy_measure/workspace/easy_finish_plot.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <map>
#include <memory>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/compact_text_field.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

namespace {

// In drawing pixels. Corners closer than this count as one; addPoint and finishOutline share the
// limit.
constexpr double kSamePoint = 1e-6;

double distance(EasyPoint a, EasyPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The remembered dag numbers, keyed by model; an entry goes with its model.
std::map<const EasyWorkspaceModel*, std::optional<std::string>>& editDags() {
    // Built on first use and kept until the program ends. A std::map keeps references to its
    // values valid while other entries come and go, which rememberedEditDag relies on when it
    // hands one out.
    static std::map<const EasyWorkspaceModel*, std::optional<std::string>> dags;
    return dags;
}

// A price-tag sign for the dialog's header.
QIcon tagIcon() {
    QPixmap pixmap(48, 48);
    // A new QPixmap holds undefined pixels, so it has to be cleared before the outline is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x60, 0xA5, 0xFA), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tag;
    tag.moveTo(6, 24);
    tag.lineTo(22, 8);
    tag.lineTo(40, 8);
    tag.lineTo(40, 26);
    tag.lineTo(24, 42);
    tag.closeSubpath();
    p.drawPath(tag);
    p.drawEllipse(QPointF(32, 16), 3, 3);
    return QIcon(pixmap);
}

}  // namespace

// Looking up creates an empty entry when the model has none, so the caller can read or assign
// through the reference. The reference dies with forgetEditDag for the same model.
std::optional<std::string>& rememberedEditDag(const EasyWorkspaceModel& model) {
    return editDags()[&model];
}

void forgetEditDag(const EasyWorkspaceModel& model) {
    // The key is a bare address: an entry left behind would be found by a later model created at
    // the same place. Erasing a missing entry does nothing.
    editDags().erase(&model);
}

void addPoint(EasyWorkspaceModel& model, EasyPoint point) {
    auto& outline = model.drawing().currentPoints;
    // Only the last corner is compared, so tapping the first corner again to close the shape is
    // accepted here and dropped later by finishOutline.
    if (!outline.empty() && distance(outline.back(), point) < kSamePoint) return;
    outline.push_back(point);
    // A new corner starts a new course, so points undone earlier can no longer be brought back
    // after it.
    model.pointRedo.clear();
    model.notifyListeners();
}

QString defaultPlotName(const EasyWorkspaceModel& model) {
    // With no plots yet this gives "প্লট ১". The name must be taken before the new plot is added,
    // otherwise the count would already include it.
    return QStringLiteral("প্লট ") +
           formatBengaliDigits(QString::number(model.drawing().plots.size() + 1));
}

std::optional<int> finishOutline(EasyWorkspaceModel& model, std::optional<std::string> dagNo) {
    EasyDrawing& d = model.drawing();
    // The cleaning works on a copy, so an outline that turns out too small stays in the model for
    // the user to continue.
    std::vector<EasyPoint> corners;
    for (const auto& p : d.currentPoints) {
        if (corners.empty() || distance(corners.back(), p) >= kSamePoint) corners.push_back(p);
    }
    // The closing side is implied, so a last corner equal to the first is removed. Taps A, A, B,
    // C, A become A, B, C, A above and A, B, C here, which is just enough; A, B, A ends as two
    // corners and is refused.
    while (corners.size() >= 2 && distance(corners.back(), corners.front()) < kSamePoint) {
        corners.pop_back();
    }
    if (corners.size() < 3) return std::nullopt;

    int index = 0;
    QString hint;
    std::string label;
    // Reshaping: the plot taken aside comes back with its name and other properties, and only its
    // corners, visibility and, if given, dag number change.
    if (model.shapeEdit && model.shapeEditPlot) {
        EasyPlot plot = std::move(*model.shapeEditPlot);
        plot.points = std::move(corners);
        plot.visible = true;
        // None keeps the plot's own number, whereas an empty string overwrites it with nothing.
        if (dagNo) plot.dagNo = *dagNo;
        // Insertion may go at most to the end: a plot taken from index 3 returns to index 2 when
        // only two plots remain.
        index = std::min(*model.shapeEdit, static_cast<int>(d.plots.size()));
        // The hint reads the plot's name, so it is put together before the plot is moved into the
        // list.
        hint = QStringLiteral("✓ ") + QString::fromStdString(plot.name) +
               QStringLiteral(" আপডেট হয়েছে!");
        d.plots.insert(d.plots.begin() + index, std::move(plot));
        label = "প্লটের আকৃতি এডিট";
    } else {
        EasyPlot plot;
        plot.name = defaultPlotName(model).toStdString();
        plot.points = std::move(corners);
        plot.dagNo = dagNo.value_or(std::string());
        index = static_cast<int>(d.plots.size());
        hint = QStringLiteral("✓ ") + QString::fromStdString(plot.name) + QStringLiteral(" সম্পন্ন!");
        d.plots.push_back(std::move(plot));
        label = "নতুন প্লট";
    }
    // The outline and the reshaping state are cleared before the commit, so the committed state
    // shows the finished plot and no leftover outline.
    d.currentPoints.clear();
    model.pointRedo.clear();
    model.shapeEdit.reset();
    model.shapeEditPlot.reset();
    model.commit(label);
    model.showHint(hint, kDefaultHintMs);
    return index;
}

std::optional<QString> dagDialogStart(EasyWorkspaceModel& model, std::optional<int> plotIndex) {
    const auto& plots = model.drawing().plots;
    if (!plotIndex) {
        // The preview point goes even when the dialog is then refused for too few corners.
        model.previewPoint.reset();
        if (model.drawing().currentPoints.size() < 3) {
            model.showHint(QStringLiteral("কমপক্ষে ৩টি পয়েন্ট দরকার!"));
            return std::nullopt;
        }
        if (model.shapeEdit) {
            // In a redraw the field starts with the remembered number; a new plot starts with an
            // empty field.
            return QString::fromStdString(rememberedEditDag(model).value_or(std::string()));
        }
        return QString();
    }
    // The range is checked while the index is still signed; cast first, -1 would become a huge
    // position.
    if (*plotIndex < 0 || *plotIndex >= static_cast<int>(plots.size())) return std::nullopt;
    return QString::fromStdString(plots[static_cast<std::size_t>(*plotIndex)].dagNo);
}

void applyDagResult(EasyWorkspaceModel& model, std::optional<int> plotIndex,
                    const DagDialogResult& result) {
    // Spaces around the number are dropped, so a field of blanks saves an empty dag number.
    const std::string text = result.text.trimmed().toStdString();
    if (!plotIndex) {
        // Skipping passes none rather than an empty string: a reshaped plot then keeps its number
        // and a new plot gets an empty one.
        finishOutline(model, result.save ? std::optional<std::string>(text) : std::nullopt);
        forgetEditDag(model);
    } else {
        auto& plots = model.drawing().plots;
        // The index was checked when the dialog opened, but the list may have changed while it was
        // open.
        if (result.save && *plotIndex >= 0 && *plotIndex < static_cast<int>(plots.size())) {
            plots[static_cast<std::size_t>(*plotIndex)].dagNo = text;
        }
        model.commit("দাগ নং আপডেট");
        model.showHint(result.save ? QStringLiteral("✓ দাগ নং আপডেট হয়েছে!")
                                   : QStringLiteral("দাগ নং অপরিবর্তিত রাখা হয়েছে"));
    }
    model.commit("প্লট সম্পন্ন");
}

framework::Future<void> namePlot(QWidget* context, const std::shared_ptr<EasyWorkspaceModel>& model,
                                 std::optional<int> plotIndex) {
    if (!model) return framework::readyFuture();
    const auto initial = dagDialogStart(*model, plotIndex);
    if (!initial) return framework::readyFuture();
    // The builder holds its own copy of the start text, so it does not depend on this function's
    // locals when it runs.
    auto builder = [initial = *initial](QWidget*) -> QWidget* {
        auto* intro = kit::plainLabel(QStringLiteral("এই প্লটের দাগ নম্বর লিখুন (ঐচ্ছিক)।"), 13, 400,
                                      QColor(0x94, 0xA3, 0xB8));
        intro->setWordWrap(true);
        auto* gap = new QWidget();
        gap->setFixedHeight(12);
        CompactTextFieldOptions fieldOptions;
        fieldOptions.initialText = initial;
        fieldOptions.hint = QStringLiteral("যেমন: ১২৩৪");
        fieldOptions.autofocus = true;
        fieldOptions.key = QStringLiteral("easy-dag-field");
        // The callbacks are needed before the field exists, so they share a holder that is filled
        // once it is created. The QPointer inside turns null when the field is destroyed, and a
        // late tap then does nothing.
        auto holder = std::make_shared<QPointer<CompactTextField>>();
        fieldOptions.onSubmit = [holder](const QString& text) {
            if (*holder) framework::closeModal(*holder, DagDialogResult{true, text});
        };
        auto* field = new CompactTextField(std::move(fieldOptions));
        *holder = field;

        CompactDialogButtonOptions skipOptions;
        skipOptions.label = QStringLiteral("বাদ দিন");
        skipOptions.key = QStringLiteral("easy-dag-skip");
        skipOptions.onTap = [holder] {
            if (*holder) framework::closeModal(*holder, DagDialogResult{false, QString()});
        };
        CompactDialogButtonOptions saveOptions;
        saveOptions.label = QStringLiteral("সেভ করুন");
        saveOptions.key = QStringLiteral("easy-dag-save");
        saveOptions.variant = CompactButtonVariant::primary;
        saveOptions.onTap = [holder] {
            if (*holder) framework::closeModal(*holder, DagDialogResult{true, (*holder)->text()});
        };
        CompactDialogOptions dialog;
        dialog.icon = tagIcon();
        dialog.title = QStringLiteral("দাগ নং প্রবেশ করান");
        dialog.content = {intro, gap, field};
        dialog.actions = {new CompactDialogButton(std::move(skipOptions)),
                          new CompactDialogButton(std::move(saveOptions))};
        auto* body = new CompactDialog(std::move(dialog));
        framework::setKey(body, QStringLiteral("easy-dag-dialog"));
        return body;
    };
    // A dialog that closes after its screen was torn down changes nothing.
    std::weak_ptr<EasyWorkspaceModel> weak = model;
    // The model is held weakly while the dialog is open, so an open dialog does not keep a closed
    // workspace's model alive.
    return showCompactDialog(context, builder, kCompactDialogMaxWidth)
        .then([weak, plotIndex](const std::any& answer) {
            const auto target = weak.lock();
            if (!target || target->disposed()) return;
            // A dismissal carries no DagDialogResult, so the cast gives null and the outline stays
            // as it was.
            if (const auto* result = std::any_cast<DagDialogResult>(&answer)) {
                applyDagResult(*target, plotIndex, *result);
            }
        });
}

}  // namespace quillmark::easy
