/*
 * Connects the measurement rules to the widgets of the prompt. Typed values pass from the
 * LengthInputField to stored units, and suggested values pass back into it as texts.
 * MeasurementExtras takes what it needs from the document when it is constructed, then builds its
 * column from those values and the hooks. It builds the column again after each curve type choice,
 * so the controls in it are short-lived while the choice itself stays in curveType_.
 */
#include "freeform/entry/measurement_field.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "freeform/document/project_document.h"
#include "freeform/entry/measurement_entry.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/panel_controls.h"

namespace quillmark::freeform {

double measurementValue(const LengthInputField& field, InputKind kind, LengthInputUnit unit) {
    return valueInStoredUnits(field.feet(), kind, field.mode(), unit);
}

void putSuggestedValue(LengthInputField& field, InputKind kind, LengthInputUnit unit, double value,
                       const std::function<void(const std::string&)>& showInfo) {
    // The entry receives the rounded text, not the value itself, and a later read parses that
    // text. A suggested 10.49 ft in feet and inches shows as 10 and 6 and is read back as 10.5.
    const SuggestedEntryTexts texts = suggestedEntryTexts(kind, field.mode(), unit, value);
    if (kind != InputKind::angle && field.mode() == LengthInputMode::ftIn) {
        field.setFeetAndInches(QString::fromStdString(texts.feet),
                               QString::fromStdString(texts.inches));
    } else {
        field.setSingleText(QString::fromStdString(texts.single));
    }
    if (showInfo) {
        showInfo(std::string(kSuggestedValueMessage));
    }
}

// The entry is a borrowed pointer that callbacks dereference later, so it must outlive the preview
// and the area target panel. initialCurveType_ copies curveType_ and therefore has to stay
// declared after it.
MeasurementExtras::MeasurementExtras(const ProjectDocument& document,
                                     const MeasurementInputKey& key, LengthInputField* field,
                                     LengthInputUnit unit, MeasurementExtrasHooks hooks,
                                     std::function<void(const std::string&)> showInfo,
                                     QWidget* parent)
    : QWidget(parent),
      key_(key),
      field_(field),
      unit_(unit),
      hooks_(std::move(hooks)),
      showInfo_(std::move(showInfo)),
      curveType_(initialCurveType(document, key.index)),
      initialCurveType_(curveType_) {
    // Reads the member hooks_, because the parameter was moved from in the initialiser list.
    offersCurveButton_ = offersCurvedSideButton(document, key, hooks_.canOpenCurveSettings);
    const auto stored = document.numericInputs.find(key.text());
    // Fixed at construction: a value typed later does not bring up the preview or the area panel.
    hasStoredValue_ = stored != document.numericInputs.end() && stored->second > 0;
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    rebuild();
}

void MeasurementExtras::rebuild() {
    // takeAt hands over the layout item, which is deleted here, but deleting it does not delete
    // its widget. The widget goes through deleteLater, so one whose event handler is still running
    // is not destroyed under it.
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->deleteLater();
        }
        delete item;
    }
    if (key_.kind == InputKind::curve && hooks_.curveTypeChooser) {
        // The new chooser starts from curveType_, so it shows the latest pick. initialCurveType_
        // is left alone, and picking the first type again makes curveTypeChanged() false.
        QWidget* chooser = hooks_.curveTypeChooser(curveType_, [this](CurveType chosen) {
            curveType_ = chosen;
            // The chooser reports from inside its own handler: replace it afterwards.
            QMetaObject::invokeMethod(
                this, [this] { rebuild(); }, Qt::QueuedConnection);
        });
        if (chooser != nullptr) {
            column_->addWidget(chooser);
        }
    }
    // Not tied to the curve chooser above: this button belongs to side prompts and the chooser to
    // curve prompts, so one column holds at most one of them.
    if (offersCurveButton_) {
        // The outlined secondary button of the Freeform sheets.
        const int side = key_.index;
        auto* button = new kit::OutlineActionButton(
            QStringLiteral("measure-add-curve"), QString::fromUtf8("এই বাহু বাঁকা করুন"),
            [this, side] {
                if (hooks_.openCurveSettings) {
                    hooks_.openCurveSettings(side);
                }
            },
            namedFontIcon("gesture", kit::panel_colors::kMuted, 18), 38, false, this);
        column_->addWidget(button);
    }
    // Both panels need a positive value stored for this key as well as a complete set of
    // measurements.
    if (hasStoredValue_ && hooks_.measurementsComplete) {
        if (hooks_.changePreview) {
            LengthInputField* field = field_;
            const InputKind kind = key_.kind;
            const LengthInputUnit unit = unit_;
            // The getter captures copies and reads the entry at each call, so the preview can
            // follow the typing without depending on this column. A hook may return null, and then
            // nothing is added.
            if (QWidget* preview = hooks_.changePreview(
                    [field, kind, unit] { return measurementValue(*field, kind, unit); })) {
                column_->addWidget(preview);
            }
        }
        if (hooks_.areaTargetPanel) {
            // Copies, not this: the panel may hold on to the callback.
            if (QWidget* panel = hooks_.areaTargetPanel(
                    [field = field_, kind = key_.kind, unit = unit_, info = showInfo_](double v) {
                        putSuggestedValue(*field, kind, unit, v, info);
                    })) {
                column_->addWidget(panel);
            }
        }
    }
}

}  // namespace quillmark::freeform
