#pragma once
// How an opened CAD drawing reads, changed without touching its records: a text's replacement,
// a layer's colour and visibility, and the drawing unit (how many feet one drawing unit is).
// Each change is one undo step and is saved.

#include <QString>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"
#include "shell/kits/dialog_frame.h"

class QComboBox;
class QLineEdit;

namespace quillmark::kit {
class ToggleSwitch;
}

namespace quillmark::primer {

inline constexpr const char* kCadTextUndoLabel = "CAD টেক্সট সম্পাদনা";
inline constexpr const char* kCadLayerUndoLabel = "CAD লেয়ার প্রপার্টিজ";
inline constexpr const char* kDrawingUnitUndoLabel = "টেমপ্লেটের একক";
inline constexpr const char* kNoEditableCadText = "এই CAD ফাইলে সম্পাদনাযোগ্য টেক্সট নেই";
inline constexpr const char* kLayerColourRefused = "#RRGGBB রং দিন";

// A text of the drawing that can be replaced (block contents included), as the chooser lists it.
struct CadTextCandidate {
    std::string handle;
    QString text;  // as shown: the replacement, else its own text
    QString layer;
};
// Every TEXT, MTEXT and ATTRIB record, in the drawing's order; empty without a drawing.
std::vector<CadTextCandidate> cadTextCandidates(const MeasureEditorState& state);

// Stores `text` as the replacement of the text `handle` unless it equals `shownText`: one undo
// step, the override, the CAD revision raised, the autosave. An empty text is stored like any
// other. Gives whether it changed anything; refused (with the read-only message) for a read-only
// drawing.
bool applyCadTextEdit(MeasureEditorState& state, const std::string& handle, const QString& text,
                      const QString& shownText);

// The CAD text command: the read-only guard, then, for `handle` (or, without one, after the toast
// when the drawing has no text), the text prompt with the shown text, and the edit once answered
// while the editor is still shown. Without a handle and with texts, it gives the candidates to
// `choose` (the CAD text chooser) first.
framework::Future<void> editCadText(
    MeasureEditorState& state, std::optional<std::string> handle,
    std::function<framework::Future<std::optional<std::string>>(std::vector<CadTextCandidate>)>
        choose = {});

// What the layer dialog starts from.
struct CadLayerForm {
    QString name;
    QString colourText;  // the layer's colour edit, else the colour its entities show
    bool visible = true;
    int entityCount = 0;
};
// None without a drawing.
std::optional<CadLayerForm> cadLayerForm(const MeasureEditorState& state,
                                         const nlohmann::ordered_json& layerRecord);

// Sets the layer's colour (a trimmed "#rrggbb", any case) and visibility in one undo step; a
// colour that does not read shows the error toast "#RRGGBB রং দিন" and changes nothing. Gives
// whether it was applied.
bool applyCadLayerProperties(MeasureEditorState& state, const QString& name,
                             const QString& colourText, bool visible);

// Whether a trimmed colour text reads as "#rrggbb" (either case).
bool isLayerColourText(const QString& text);

// The layer dialog "লেয়ার প্রপার্টিজ · " + name: the entity count and the drawing's own unit code,
// the colour field "লেয়ারের রং (#RRGGBB)" and the switch "দৃশ্যমান", both starting from `form` and
// written back into it as the user changes them. "বাতিল" answers false; "প্রয়োগ" answers true
// when the trimmed colour reads as "#rrggbb", else keeps the dialog open and calls `refused`.
class CadLayerPropertiesDialog : public DialogFrame {
  public:
    CadLayerPropertiesDialog(std::shared_ptr<CadLayerForm> form, std::int64_t drawingUnitCode,
                             std::function<void()> refused, QWidget* parent = nullptr);

    QLineEdit* colourField() const { return colour_; }
    kit::ToggleSwitch* visibleSwitch() const { return visible_; }

  private:
    struct Parts;
    static std::shared_ptr<Parts> buildParts(const std::shared_ptr<CadLayerForm>& form,
                                             std::int64_t drawingUnitCode,
                                             std::function<void()> refused);
    CadLayerPropertiesDialog(const std::shared_ptr<Parts>& parts, QWidget* parent);

    QLineEdit* colour_ = nullptr;
    kit::ToggleSwitch* visible_ = nullptr;
};

// The layer command: the read-only guard ("লেয়ার বদলানো"), then the dialog "লেয়ার প্রপার্টিজ · "
// + name with the entity count and the drawing's own unit code, the colour field and the switch
// "দৃশ্যমান"; "প্রয়োগ" keeps the dialog open with the error toast for a colour that does not
// read, else closes it and applies the edit while the editor is still shown.
framework::Future<void> editCadLayer(MeasureEditorState& state,
                                     const nlohmann::ordered_json& layerRecord);

// The offered drawing units (code, name), in order.
struct DrawingUnitChoice {
    std::int64_t code;
    const char* name;
};
const std::vector<DrawingUnitChoice>& offeredDrawingUnits();
// The unit dialog's first choice: the project's override, else the drawing's $INSUNITS; a code
// not offered gives foot when the document's feet per pixel is exactly 1, else metre.
std::int64_t drawingUnitStartCode(const MeasureEditorState& state);
// Makes `code`, of `feetPerUnit` feet a unit, the drawing unit in one undo step: map layers keep
// their size in feet (drawn size × old feet per pixel ÷ the new one), the document's feet per
// pixel becomes `feetPerUnit` and the project keeps the code as "cadUnitCodeOverride". Nothing
// for a factor that is not a positive number (the maps would lose their size).
bool applyTemplateUnit(MeasureEditorState& state, std::int64_t code, double feetPerUnit);

// The unit dialog "টেমপ্লেটের মূল একক": the six offered units in one drop-down by name, starting on
// `*chosen` and writing the code the user picks back into it, with the note on what changes.
// "বাতিল" answers false, "প্রয়োগ" true; the caller reads the code from `chosen`.
class TemplateUnitDialog : public DialogFrame {
  public:
    explicit TemplateUnitDialog(std::shared_ptr<std::int64_t> chosen, QWidget* parent = nullptr);

    QComboBox* unitChoice() const { return units_; }

  private:
    TemplateUnitDialog(QComboBox* units, QWidget* parent);

    QComboBox* units_ = nullptr;
};

// The unit command: the read-only guard ("একক বদলানো"), the dialog "টেমপ্লেটের মূল একক" with the
// six units as one choice from drawingUnitStartCode, and the chosen unit with its feet per unit
// applied on "প্রয়োগ" while the editor is still shown.
framework::Future<void> editDrawingUnit(MeasureEditorState& state);

}  // namespace quillmark::primer
