/*
 * Carries a selection from its bounds through a dialog to the scaled result. The command works out
 * a target, fills a form from it and shares that form between the dialog's widgets and the step
 * that runs after the answer. Typing updates the form, validation turns it into an input, and the
 * apply step changes the editor under a snapshot it can return to. The base point is typed in
 * shown units: CAD entities take it as it is, while items and the map layer need it converted to
 * the canvas.
 */
#include "primer_measure/cadedit/measure_selection_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <exception>
#include <memory>
#include <set>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/text_field.h"
#include "primer_measure/cadedit/cad_edit_fields.h"
#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/cadedit/measure_item_scaling.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/partition/editor_sheets.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

// Grows the bounds edge by edge, because a single point is a rectangle of no size, which
// QRectF::united treats as null and ignores. Points (2, 5) and (6, 1) give left 2, top 1, right 6,
// bottom 5.
void addToBounds(std::optional<QRectF>& bounds, double x, double y) {
    const QRectF cell(x, y, 0, 0);
    if (!bounds) {
        bounds = cell;
        return;
    }
    bounds->setLeft(std::min(bounds->left(), x));
    bounds->setTop(std::min(bounds->top(), y));
    bounds->setRight(std::max(bounds->right(), x));
    bounds->setBottom(std::max(bounds->bottom(), y));
}

QString trimmed(double value, int decimals) {
    return QString::fromStdString(trimNumberText(value, decimals));
}

std::optional<double> readNumber(const QString& text) {
    return parseBengaliDecimal(text.toStdString());
}

// The finite test is needed beside the comparison, since infinity is also above 0. An empty value
// fails as well.
bool positiveFinite(std::optional<double> v) {
    return v && std::isfinite(*v) && *v > 0;
}

}  // namespace

std::optional<SelectionScaleTarget> selectionScaleTarget(const MeasureEditorState& state) {
    const MeasureEditor& editor = state.editor();
    SelectionScaleTarget target;
    target.hasItems = !state.itemSelection().empty();
    target.hasCad = editor.cadDrawing.has_value() && !state.cadSelection.empty();
    // An index past the end of the layers counts as no layer, so later code may use
    // target.mapLayer as an index right away.
    if (state.selectedMapLayer && *state.selectedMapLayer < editor.mapLayers.size()) {
        target.mapLayer = state.selectedMapLayer;
    }
    if (!target.hasItems && !target.hasCad && !target.mapLayer) return std::nullopt;
    target.mapOnly = target.mapLayer && !target.hasItems && !target.hasCad;

    // The CAD part has to come first: it assigns the bounds, while the items and the layer only
    // widen them.
    if (target.hasCad) {
        if (auto model = measureCadModel(state)) {
            const std::set<std::string> handles(state.cadSelection.begin(),
                                                state.cadSelection.end());
            if (auto cad = model->boundsOfHandles(handles)) {
                target.bounds =
                    QRectF(QPointF(cad->left, cad->top), QPointF(cad->right, cad->bottom));
            }
        }
    }
    for (std::size_t index : state.itemSelection()) {
        // A selected index without an item adds nothing to the bounds, though it still counted for
        // hasItems.
        if (index >= editor.document.items.size()) continue;
        for (const auto& [x, y] : editor.document.items[index].points) {
            addToBounds(target.bounds, x, y);
        }
    }
    if (target.mapLayer) {
        const MeasureMapLayer& layer = editor.mapLayers[*target.mapLayer];
        // Two opposite corners are enough for an upright rectangle. A layer at (100, 50) sized 200
        // by 80 reaches to (300, 130), so alone it gives the centre (200, 90).
        addToBounds(target.bounds, layer.x, layer.y);
        addToBounds(target.bounds, layer.x + layer.drawWidth, layer.y + layer.drawHeight);
    }
    if (target.bounds) {
        const QPointF c = target.bounds->center();
        target.centre = {c.x(), c.y()};
    }
    target.shownBase = canvasToShownPoint(state, target.centre);
    return target;
}

SelectionScaleForm selectionScaleForm(const MeasureEditorState& state,
                                      const SelectionScaleTarget& target,
                                      std::optional<double> layerScale) {
    SelectionScaleForm form;
    // Without a usable scale, form.layerScale stays empty, which also keeps the inches and ratio
    // fields out of the dialog and turns the syncing off.
    if (positiveFinite(layerScale)) {
        form.layerScale = layerScale;
        form.inchesText = trimmed(*layerScale, 2);
        if (auto ratio = ratioFromInchesPerMile(*layerScale)) form.ratioText = trimmed(*ratio, 2);
    }
    // Validation later reads the base point back from these texts and not from the target, so what
    // the field shows is what gets applied.
    form.baseXText = QString::fromStdString(runtimeDoubleText(target.shownBase.first));
    form.baseYText = QString::fromStdString(runtimeDoubleText(target.shownBase.second));
    form.unitLabel = QString::fromUtf8(state.editor().cadDrawing ? "CAD একক" : "ফুট");
    return form;
}

// Every edit is first turned into a factor k, and the other two fields are derived from it. With s
// = 16, typing 8 inches gives k = 2 and the ratio 63,360 / 8 = 7920; typing 7920 as the ratio
// leads back to k = 2.
void syncSelectionScaleFields(SelectionScaleForm& form, ScaleField edited) {
    if (form.syncing || !positiveFinite(form.layerScale)) return;
    const double s = *form.layerScale;
    std::optional<double> k;
    switch (edited) {
        case ScaleField::factor:
            k = readNumber(form.factorText);
            break;
        case ScaleField::inches:
            if (auto inches = readNumber(form.inchesText); positiveFinite(inches)) k = s / *inches;
            break;
        case ScaleField::ratio:
            if (auto ratio = readNumber(form.ratioText); positiveFinite(ratio)) {
                // The same call works in both directions, since inches per mile and ratio are each
                // 63,360 divided by the other.
                if (auto inches = ratioFromInchesPerMile(*ratio)) k = s / *inches;
            }
            break;
    }
    // A half-typed or unusable number leaves the other fields at their last good values.
    if (!positiveFinite(k)) return;
    form.syncing = true;
    // The edited field is skipped so that the user's text is not rewritten while typing. Inches
    // and ratio come from the unrounded k, but the factor that gets applied is this text: 16 / 7
    // is used as 2.285714.
    if (edited != ScaleField::factor) form.factorText = trimmed(*k, 6);
    const double inches = s / *k;
    if (edited != ScaleField::inches) form.inchesText = trimmed(inches, 2);
    if (edited != ScaleField::ratio) {
        if (auto ratio = ratioFromInchesPerMile(inches)) form.ratioText = trimmed(*ratio, 2);
    }
    form.syncing = false;
}

// Only the factor and base texts are read. The inches and ratio fields count solely through the
// factor text that syncing wrote.
std::optional<SelectionScaleInput> validateSelectionScale(SelectionScaleForm& form) {
    const auto factor = readNumber(form.factorText);
    const auto x = readNumber(form.baseXText);
    const auto y = readNumber(form.baseYText);
    const bool factorOk = positiveFinite(factor) && *factor <= kMaxScaleFactor;
    // Zero and negative base coordinates are valid; only a text that gives no finite number is
    // refused.
    if (!factorOk || !x || !y || !std::isfinite(*x) || !std::isfinite(*y)) {
        form.error = QString::fromUtf8(kScaleInvalidInput);
        return std::nullopt;
    }
    form.error.reset();
    return SelectionScaleInput{*factor, {*x, *y}, form.scaleSizes, form.factorText};
}

bool applySelectionScale(MeasureEditorState& state, const SelectionScaleTarget& target,
                         const SelectionScaleInput& input) {
    MeasureEditor& editor = state.editor();
    const double k = input.factor;
    // One canvas base is worked out before anything changes and serves both the items and the
    // layer.
    const MeasurePoint base = shownToCanvasPoint(state, input.shownBase);
    // Taken before the first change, since it serves both as the undo state and as the way back
    // after a failure.
    const std::string before = buildMeasureSnapshot(state);
    // The restore of a failed run clears the CAD selection; the user keeps what was selected.
    const std::vector<std::string> cadSelection = state.cadSelection;
    const std::optional<std::string> pickedText = state.selectedCadText;
    try {
        if (editor.cadDrawing) {
            // A copy, so the list handed over does not alias the selection inside the state that
            // is passed along with it.
            const std::vector<std::string> handles = state.cadSelection;
            transformMeasureCadEntities(state, handles, input.shownBase, k);
        }
        // Items and CAD handles come from the present state, the layer from the target fixed
        // before the dialog opened. Their indexes are checked again because the lists may have
        // become shorter since.
        for (std::size_t index : state.itemSelection()) {
            if (index >= editor.document.items.size()) continue;
            scaleMeasureItemAbout(editor.document.items[index], editor.document.drawingStyle, base,
                                  input.scaleSizes, k);
        }
        if (target.mapLayer && *target.mapLayer < editor.mapLayers.size()) {
            MeasureMapLayer& layer = editor.mapLayers[*target.mapLayer];
            // The layer is moved by its middle: the centre must be taken with the old size and the
            // corner with the new one. With base 0, x 100, width 200 and k = 2, the centre goes
            // from 200 to 400, the width becomes 400 and x becomes 200.
            const double cx = layer.x + layer.drawWidth / 2;
            const double cy = layer.y + layer.drawHeight / 2;
            const double nx = base.first + (cx - base.first) * k;
            const double ny = base.second + (cy - base.second) * k;
            layer.drawWidth *= k;
            layer.drawHeight *= k;
            layer.x = nx - layer.drawWidth / 2;
            layer.y = ny - layer.drawHeight / 2;
            // Drawn k times larger on the same ground scale, the map reads 1/k the inches.
            if (layer.extra.is_object()) {
                // Rewritten only where a number is already recorded. At k = 2, 16 inches become 8.
                if (auto inches = layer.extra.find("nativeScaleInches");
                    inches != layer.extra.end() && inches->is_number()) {
                    *inches = inches->get<double>() / k;
                }
            }
        }
        // Reached only after every part went through, so a part that fails records no undo step
        // and schedules no autosave.
        pushMeasureUndo(state, kScaleUndoLabel, before);
        state.setStatusHint(QString::fromUtf8("স্কেল প্রয়োগ হয়েছে · ") + input.factorText +
                            QString::fromUtf8(" গুণ"));
        state.repaint();
        state.update();
        state.scheduleAutosave();
        return true;
    } catch (const std::exception& failure) {
        // Must run before the two selections are put back, or it would clear the CAD selection
        // again.
        applyMeasureSnapshot(state, before);
        state.cadSelection = cadSelection;
        state.selectedCadText = pickedText;
        state.update();
        state.toast(QString::fromUtf8(kScaleFailedPrefix) + QString::fromUtf8(failure.what()),
                    true);
        return false;
    }
}

framework::Future<void> scaleMeasureSelection(MeasureEditorState& state) {
    if (guardReadOnlyCad(state, QString::fromUtf8(kGuardScale))) return framework::readyFuture();
    const std::optional<SelectionScaleTarget> target = selectionScaleTarget(state);
    if (!target) {
        state.toast(QString::fromUtf8(kScaleNothingSelected), false);
        return framework::readyFuture();
    }
    MeasureEditor& editor = state.editor();
    std::optional<double> layerScale;
    QString subtitle = QString::fromUtf8("নির্বাচিত উপাদান");
    // The index needs no further check, as selectionScaleTarget tested it against the same layers
    // just above.
    if (target->mapLayer) {
        const MeasureMapLayer& layer = editor.mapLayers[*target->mapLayer];
        layerScale = mapLayerInchesPerMile(state, layer);
        subtitle = QString::fromStdString(layer.name);
    }
    // Shared ownership, because the form must outlive this function: the builder, the signal
    // handlers and the step after the dialog all hold it.
    auto form =
        std::make_shared<SelectionScaleForm>(selectionScaleForm(state, *target, layerScale));

    framework::ContentBuilder builder = [form, target, subtitle](QWidget*) -> QWidget* {
        std::vector<QWidget*> content;
        // The pointers for inches and ratio stay null when the layer scale is unknown, which is
        // why they are tested before use below.
        framework::TextField* inches = nullptr;
        framework::TextField* ratio = nullptr;
        framework::TextField* factor = nullptr;
        framework::TextField* baseX = nullptr;
        framework::TextField* baseY = nullptr;
        if (form->layerScale) {
            content.push_back(
                new ValueRow(QString::fromUtf8("এখনকার স্কেল"),
                             QString::fromStdString(formatMapScaleText(*form->layerScale))));
            content.push_back(new SpacedRow(
                {labelledField(QString::fromUtf8("১ মাইলে ইঞ্চি"), {}, QString::fromUtf8("ইঞ্চি"),
                               "properties-scale-inches", form->inchesText, &inches),
                 labelledField(QString::fromUtf8("অনুপাত"), QString::fromUtf8("১ : "), {},
                               "properties-scale-ratio", form->ratioText, &ratio)}));
        }
        content.push_back(labelledField("Scale factor", {}, QString::fromUtf8("×"),
                                        "properties-scale-factor", form->factorText, &factor));
        content.push_back(dialogText(QString::fromUtf8("২ = দ্বিগুণ · ০.৫ = অর্ধেক · ১ = একই আকার")));
        content.push_back(
            new SpacedRow({labelledField("Base point X", {}, form->unitLabel,
                                         "properties-scale-base-x", form->baseXText, &baseX),
                           labelledField("Base point Y", {}, form->unitLabel,
                                         "properties-scale-base-y", form->baseYText, &baseY)}));
        // Without items the switch is left out and scaleSizes keeps its default, which has no
        // effect then because only items read it.
        if (target->hasItems) {
            content.push_back(editorSwitchRow(QString::fromUtf8("লেখা ও রেখার মাপও স্কেল হবে"),
                                              QStringLiteral("properties-scale-sizes"),
                                              form->scaleSizes,
                                              [form](bool on) { form->scaleSizes = on; }));
        }
        content.push_back(new NoteBox(QString::fromUtf8(
            target->mapOnly ? "শুধু এই ম্যাপ ছোট-বড় হবে। আঁকা প্লট ও অন্য ম্যাপ অপরিবর্তিত থাকবে।"
                            : "সমান অনুপাতে (২D) স্কেল হবে। CAD-এর text ও block-এর আকারও বদলাবে।")));
        auto* error = new NoteBox(QString::fromUtf8(kScaleInvalidInput), true);
        framework::setKey(error, "properties-scale-error");
        // A refused click on the apply button reveals it. An accepted click closes the dialog, so
        // it never has to be hidden again.
        error->setVisible(false);
        content.push_back(error);

        // Typing in one scale field rewrites the other two.
        const auto follow = [form, inches, ratio, factor](ScaleField edited) {
            syncSelectionScaleFields(*form, edited);
            if (factor && edited != ScaleField::factor) factor->setText(form->factorText);
            if (inches && edited != ScaleField::inches) inches->setText(form->inchesText);
            if (ratio && edited != ScaleField::ratio) ratio->setText(form->ratioText);
        };
        // textEdited fires for typing but not for setText, so the texts written by follow do not
        // set off another round.
        QObject::connect(factor, &QLineEdit::textEdited, [form, follow](const QString& text) {
            form->factorText = text;
            follow(ScaleField::factor);
        });
        if (inches) {
            QObject::connect(inches, &QLineEdit::textEdited, [form, follow](const QString& text) {
                form->inchesText = text;
                follow(ScaleField::inches);
            });
        }
        if (ratio) {
            QObject::connect(ratio, &QLineEdit::textEdited, [form, follow](const QString& text) {
                form->ratioText = text;
                follow(ScaleField::ratio);
            });
        }
        // The base point has no part in the scale arithmetic, so its edits are only stored.
        QObject::connect(baseX, &QLineEdit::textEdited,
                         [form](const QString& text) { form->baseXText = text; });
        QObject::connect(baseY, &QLineEdit::textEdited,
                         [form](const QString& text) { form->baseYText = text; });

        auto* cancel = dialogAnswerButton(QString::fromUtf8("বাতিল"), false);
        framework::setKey(cancel, "properties-scale-cancel");
        // Becomes null if the box is destroyed, so the click handler cannot reach a dead widget.
        QPointer<NoteBox> errorLine = error;
        auto* apply = dialogButton(QString::fromUtf8("স্কেল প্রয়োগ"), DialogButtonKind::filled);
        framework::setKey(apply, "properties-scale-apply");
        QObject::connect(apply, &QPushButton::clicked, [form, apply, errorLine] {
            // Validation only decides here whether the dialog may close; its result is dropped and
            // worked out again after the answer.
            if (validateSelectionScale(*form)) {
                framework::closeModal(apply, true);
            } else if (errorLine) {
                errorLine->setVisible(true);
            }
        });
        auto* frame = new DialogFrame({QStringLiteral("Scale"),
                                       subtitle,
                                       namedFontIcon("aspect_ratio", QColor(0x4F, 0x46, 0xE5), 18),
                                       content,
                                       {cancel, apply},
                                       360});
        framework::setKey(frame, "properties-scale-dialog");
        return frame;
    };

    // Held weakly so that an open dialog does not keep a closed editor alive.
    std::weak_ptr<MeasureEditor> weakEditor = state.editorPtr();
    MeasureEditorState* statePtr = &state;
    return showEditorDialog(state, builder)
        .then([weakEditor, statePtr, form, target](std::any answer) {
            const auto editor = weakEditor.lock();
            // The type is tested before the cast because any_cast throws on a mismatch. An empty
            // answer or false counts as not confirmed.
            const bool confirmed =
                answer.has_value() && answer.type() == typeid(bool) && std::any_cast<bool>(answer);
            // The order matters: the raw state pointer is used only after the editor was found
            // alive and mounted.
            if (!confirmed || !editor || !editor->mounted() || statePtr->disposed()) return;
            if (auto input = validateSelectionScale(*form))
                applySelectionScale(*statePtr, *target, *input);
        });
}

}  // namespace quillmark::primer
