#pragma once
// Scaling everything selected (drawn items, CAD entities and one map layer) by one factor about
// one base point, as one undo step that is taken back whole when any part fails. The factor is
// typed, or, for a map layer of known paper scale, the new scale in inches per mile or as a
// ratio; the three fields follow each other.

#include <QRectF>
#include <QString>
#include <optional>
#include <string>

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

inline constexpr const char* kScaleNothingSelected =
    "আগে উপাদান নির্বাচন করুন অথবা Quick Select ব্যবহার করুন";
inline constexpr const char* kScaleUndoLabel = "নির্বাচনের Scale";
inline constexpr const char* kScaleFailedPrefix = "স্কেল করা যায়নি: ";
inline constexpr const char* kScaleInvalidInput =
    "০-এর বেশি ও সর্বোচ্চ ১০,০০,০০০ factor এবং সঠিক base point দিন";
inline constexpr double kMaxScaleFactor = 1000000;

// What the selection offers to scale, worked out when the command starts.
struct SelectionScaleTarget {
    bool hasItems = false;                // a drawn item is selected
    bool hasCad = false;                  // a CAD handle is selected
    std::optional<std::size_t> mapLayer;  // the selected map layer
    bool mapOnly = false;                 // only a map layer
    // The selection's bounds (canvas) and their centre, the suggested base point; (0, 0)
    // without bounds.
    std::optional<QRectF> bounds;
    MeasurePoint centre{0, 0};
    // The centre in the units shown (drawing units with a CAD drawing, else feet, north up).
    MeasurePoint shownBase{0, 0};
};

// None when nothing is selected and no map layer is.
std::optional<SelectionScaleTarget> selectionScaleTarget(const MeasureEditorState& state);

// The dialog's working state for one run.
struct SelectionScaleForm {
    QString factorText = QStringLiteral("1");
    QString inchesText;
    QString ratioText;
    QString baseXText;
    QString baseYText;
    bool scaleSizes = true;
    QString unitLabel;
    std::optional<QString> error;
    bool syncing = false;
    // The targeted layer's present paper scale (inches per mile), when known.
    std::optional<double> layerScale;
};

// The starting form: factor "1", the layer's scale as inches (at most 2 decimals) and ratio,
// the shown base point in its shortest text, "CAD একক" or "ফুট".
SelectionScaleForm selectionScaleForm(const MeasureEditorState& state,
                                      const SelectionScaleTarget& target,
                                      std::optional<double> layerScale);

enum class ScaleField { factor, inches, ratio };

// After an edit of `edited`: with a known layer scale s, the factor k it means (the factor
// itself, s / inches, s / (63,360 / ratio)) rewrites the two other fields (k with at most 6
// decimals, s / k and 63,360 / (s / k) with at most 2). Nothing while syncing, without s, or when
// k is not a finite number above 0.
void syncSelectionScaleFields(SelectionScaleForm& form, ScaleField edited);

// The factor and base point of a confirmed form; none (with the form's error line set) unless the
// factor is finite, above 0 and at most 1,000,000 and both base texts are finite numbers.
struct SelectionScaleInput {
    double factor = 1;
    MeasurePoint shownBase{0, 0};
    bool scaleSizes = true;
    QString factorText;
};
std::optional<SelectionScaleInput> validateSelectionScale(SelectionScaleForm& form);

// Scales the selection: the CAD entities about the base (drawing units), the items about the
// base on the canvas, the targeted map layer about it (its "nativeScaleInches" divided by the
// factor); records one undo step with the state before; sets the status line; repaints and
// saves. When any part fails, the state before is put back (the selection too) and the error
// toast "স্কেল করা যায়নি: " + the reason is shown. Gives whether it scaled.
bool applySelectionScale(MeasureEditorState& state, const SelectionScaleTarget& target,
                         const SelectionScaleInput& input);

// The command: the read-only guard ("Scale"), the refusal toast without a selection, the dialog
// and, once confirmed while the editor is still shown, the apply step.
framework::Future<void> scaleMeasureSelection(MeasureEditorState& state);

}  // namespace quillmark::primer
