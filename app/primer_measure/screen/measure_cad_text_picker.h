#pragma once
// Changing what a text of the CAD template shows: the template's editable texts (TEXT, MTEXT and
// ATTRIB entities), the picker dialog "CAD টেক্সট নির্বাচন" that finds one by its text or layer,
// and the command that asks for the new text and stores it as a text override of the entity's
// handle, so the template itself stays as it was read.

#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"

class QLineEdit;
class QListWidget;

namespace quillmark::cad {
class CadDrawing;
}

namespace quillmark::primer {

class MeasureEditorState;

inline constexpr const char* kCadTextPickerTitle = "CAD টেক্সট নির্বাচন";
inline constexpr const char* kCadTextPrompt = "CAD টেক্সট সম্পাদনা";
inline constexpr const char* kNoEditableCadTexts = "এই CAD ফাইলে সম্পাদনাযোগ্য টেক্সট নেই";

// One editable text as the picker lists it.
struct CadTextEntry {
    std::string handle;  // the handle's text key
    QString text;        // shown text: the override when there is one, else the entity's own
    QString layer;
};

// The drawing's editable texts, in the drawing's entity order.
std::vector<CadTextEntry> cadEditableTexts(const cad::CadDrawing& drawing);

// Positions of the entries whose text, a space and layer, lower-cased, contain the lower-cased
// search text; every position for an empty search.
std::vector<std::size_t> filterCadTexts(const std::vector<CadTextEntry>& entries,
                                        const QString& search);

// The picker's content ("cad-text-picker", 420 x 360): the search field over the list of the
// editable texts it matches; a tapped row closes the dialog with that row's position.
class CadTextPickerDialog : public QWidget {
  public:
    explicit CadTextPickerDialog(std::vector<CadTextEntry> entries, QWidget* parent = nullptr);

  private:
    void refill();

    std::vector<CadTextEntry> entries_;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
};

// The picker over `context`: a search field ("cad-text-search"), the list of rows
// ("cad-text-row-<position>") and "বাতিল" ("cad-text-cancel"). Answers the chosen position.
framework::Future<std::optional<std::size_t>> showCadTextPicker(QWidget* context,
                                                                std::vector<CadTextEntry> entries);

// Stores `text` as the text the entity `handle` shows and raises the CAD revision.
void setCadTextOverride(MeasureEditorState& state, const std::string& handle, const QString& text);

// The CAD text edit: refused for a read-only drawing; without `handle` the picker chooses among
// the editable texts (a toast when there are none); then the prompt "CAD টেক্সট সম্পাদনা"
// prefilled with the shown text. A changed text records the undo step "CAD টেক্সট সম্পাদনা",
// stores the override and asks for the autosave; the same text changes nothing.
framework::Future<void> editMeasureCadText(MeasureEditorState& state,
                                           std::optional<std::string> handle = std::nullopt);

}  // namespace quillmark::primer
