#pragma once
// The measurement prompt's field-level widgets for one measurement key: reading the entry in
// stored units, putting a suggested value into it, and the column of extra controls under it
// (curve type choice, the button that makes a side curved, change preview and area target).
//
// The curve type chooser, the change preview and the area target panel are built by the wizard
// and the plot adjustment screens; they reach this column through MeasurementExtrasHooks.

#include <QWidget>
#include <functional>
#include <string>

#include "freeform/entry/length_input_field.h"
#include "freeform/measure/measurement_keys.h"

class QVBoxLayout;

namespace quillmark::freeform {

struct ProjectDocument;

// The entry's value in stored units (feet or degrees).
double measurementValue(const LengthInputField& field, InputKind kind, LengthInputUnit unit);

// Puts a suggested value (stored units) into the entry as texts the user can check, notifies the
// entry's listeners and reports the information message through `showInfo`.
void putSuggestedValue(LengthInputField& field, InputKind kind, LengthInputUnit unit, double value,
                       const std::function<void(const std::string&)>& showInfo);

struct MeasurementExtrasHooks {
    // Shows `current` and reports the type the user picks.
    std::function<QWidget*(CurveType current, std::function<void(CurveType)> onChoose)>
        curveTypeChooser;
    // Whether the workspace has the command that opens a side's curve settings.
    bool canOpenCurveSettings = false;
    // Closes the prompt without a result and opens the curve settings of the side.
    std::function<void(int sideIndex)> openCurveSettings;
    // Whether every measurement the method needs is there.
    bool measurementsComplete = false;
    // Given the getter of the typed value in stored units.
    std::function<QWidget*(std::function<double()> typedValue)> changePreview;
    // Given where a proposed value goes.
    std::function<QWidget*(std::function<void(double)> onValue)> areaTargetPanel;
};

class MeasurementExtras : public QWidget {
    Q_OBJECT
  public:
    // The document is read during construction only.
    MeasurementExtras(const ProjectDocument& document, const MeasurementInputKey& key,
                      LengthInputField* field, LengthInputUnit unit, MeasurementExtrasHooks hooks,
                      std::function<void(const std::string&)> showInfo, QWidget* parent = nullptr);

    // The curve type being chosen (curve prompts); read by the prompt when it saves.
    CurveType currentCurveType() const { return curveType_; }
    // Whether the user picked a type other than the stored one.
    bool curveTypeChanged() const { return curveType_ != initialCurveType_; }

  private:
    void rebuild();

    MeasurementInputKey key_;
    LengthInputField* field_;
    LengthInputUnit unit_;
    MeasurementExtrasHooks hooks_;
    std::function<void(const std::string&)> showInfo_;
    CurveType curveType_;
    CurveType initialCurveType_;
    bool offersCurveButton_ = false;
    bool hasStoredValue_ = false;
    QVBoxLayout* column_ = nullptr;
};

}  // namespace quillmark::freeform
