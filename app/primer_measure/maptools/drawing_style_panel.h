#pragma once
// The drawing style panel of the measuring editor: sizes, colours, the style of new lines,
// drawing aids and what the drawing shows. Each change of the drawing is one labelled undo step
// with the autosave; the pin size and magnifier switches are app-wide preferences without undo.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "primer_measure/document/measure_editor_state.h"
#include "shell/prefs/measure_preferences.h"

class QVBoxLayout;

namespace quillmark::primer {

struct StyleColour {
    const char* name;
    const char* colour;
};
inline constexpr StyleColour kStyleColourPalette[] = {
    {"লাল", "#dc2626"},    {"নীল", "#2563eb"},  {"সবুজ", "#16a34a"},   {"হলুদ", "#facc15"},
    {"গোলাপি", "#ec4899"}, {"কমলা", "#ea580c"}, {"বেগুনি", "#9333ea"}, {"আকাশি", "#06b6d4"},
    {"কালো", "#111827"},   {"সাদা", "#ffffff"}};

inline constexpr const char* kUndoLineStyle = "লাইন স্টাইল";
inline constexpr const char* kUndoSnap = "স্ন্যাপ";
inline constexpr const char* kUndoCornerDots = "পয়েন্ট দেখান / লুকান";
inline constexpr const char* kUndoSideLabelPosition = "বাহুর লেবেলের অবস্থান";

// A setting holds true.
bool drawingSettingOn(const MeasureEditorState& state, const std::string& key);
// Every key holds true.
bool drawingSettingsAllOn(const MeasureEditorState& state, const std::vector<std::string>& keys);

// One undo step `undoLabel`, every key set to the opposite of "all on" (a partly-on group turns
// fully on), the autosave.
void toggleDrawingSettings(MeasureEditorState& state, const std::vector<std::string>& keys,
                           const std::string& undoLabel);
// "newLineStyle" set to "normal", "dashed" or "dotted" (undo step "লাইন স্টাইল").
void setNewLineStyle(MeasureEditorState& state, const std::string& style);
// "segLabelPos": "middle" when it was "outside", else "outside" (undo step
// "বাহুর লেবেলের অবস্থান").
void toggleSideLabelPosition(MeasureEditorState& state);
// A size in feet under `key` with the undo step `undoLabel`; the scaled label sizes are marked as
// the user's.
void setDrawingSize(MeasureEditorState& state, const std::string& key, const std::string& undoLabel,
                    double feet);

// What the panel takes from the rest of the app; unset entries use the app's own, and the "আরও"
// buttons are shown only for the commands given.
struct DrawingStyleServices {
    // Keeps new preferences app-wide and writes them (default: the app's holder and its file).
    std::function<void(const MeasurePreferences&)> savePreferences;
    std::function<void()> openStyleSheet;
    std::function<void()> quickSelect;
};

// The pin size switch: "zoom" when it was "fixed", else "fixed".
void toggleCornerPinSize(const DrawingStyleServices& services);
// The magnifier switch.
void toggleMagnifier(const DrawingStyleServices& services);

// The panel body ("drawing-style-panel"). Keys: size rows "font-size" and "line-width" (with the
// size input's own keys); swatches "style-line-colour-<i>" and "style-text-colour-<i>"; chips
// "style-line-normal", "style-line-dashed", "style-line-dotted", "style-snap",
// "style-corner-dots", "style-pin-size", "style-magnifier", "style-side-labels-outside", and
// "style-show-<n>" for the eight display chips in order; "style-more-sheet",
// "style-more-quick-select".
class DrawingStylePanel : public QWidget {
    Q_OBJECT
  public:
    DrawingStylePanel(MeasureEditorState& state, DrawingStyleServices services = {},
                      QWidget* parent = nullptr);
    ~DrawingStylePanel() override;

    void rebuild();

  private:
    MeasureEditorState* state_;
    DrawingStyleServices services_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* content_ = nullptr;
    std::uint64_t prefsListener_ = 0;
};

}  // namespace quillmark::primer
