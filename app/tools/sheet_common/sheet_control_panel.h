#pragma once
// The control panel of both sheet tools: a bottom sheet with a header, two tabs and a body that
// is built afresh from the open project after every change. "ম্যাপ কন্ট্রোল" sets the canvas
// background, which sheet is selected, and the selected sheet's visibility, lock, colour mode,
// cleaning, scale, opacity and rotation; "অ্যানোটেশন / লেয়ার" lists the annotations as layers
// with their opacity, visibility, lock and removal.
//
// The panel keeps nothing of the document: it reads everything through its host at each rebuild
// and writes through the host's change function, so the screen behind repaints and autosaves as
// for any other edit. The two tools differ in which edits are undo steps, in the status chips and
// notes over the sheet controls and in the order of the layers; the host says how.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "tools/sheet_common/sheet_project.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;

namespace quillmark::sheets {

// Shown instead of the panel while no sheet has an image.
inline constexpr const char* kNoSheetLoadedMessage = "আগে একটি ম্যাপ লোড করুন।";
inline constexpr const char* kControlPanelTitle = "কন্ট্রোল প্যানেল";
inline constexpr double kMinSheetScale = 0.0001;
inline constexpr double kMaxSheetScale = 10000;

// The factors offered for the ↑ and ↓ buttons, with their labels, in the order shown.
struct ScaleStepChoice {
    double factor;
    const char* label;
};
const std::vector<ScaleStepChoice>& scaleStepChoices();

// ---- the sheet edits behind the controls (no undo steps; callers record them) ----

// The slider's scale: an affine first becomes its nearest similarity, then the scale is the value
// kept within 0.0001 … 10000.
void setSheetScale(SheetLayer& sheet, double value);
// A step of the buttons: the new scale is worked out from the scale stored before an affine is
// dropped, then set as the slider does.
void stepSheetScale(SheetLayer& sheet, double delta);
void multiplySheetScale(SheetLayer& sheet, double factor);
// The slider's rotation: the affine dropped, the value rounded to 2 decimals.
void setSheetRotation(SheetLayer& sheet, double degrees);
// A turn of the buttons: the affine dropped, then the rotation turned by `delta` and kept within
// (−180, 180].
void turnSheet(SheetLayer& sheet, double delta);
// A sheet cropped by a kept area.
bool hasCropMask(const SheetLayer& sheet);
void removeCropMasks(SheetLayer& sheet);

// ---- value texts ----

// "1.250x", and " · " with the scale's inches per mile when known (digits in Bengali).
std::string sheetScaleText(double scale, std::optional<double> inchPerMile);
std::string sheetOpacityText(double opacity);    // "৮০%"
std::string sheetRotationText(double rotation);  // "-১৫০.০০°"

// ---- the labelled slider of the sheet tools' panels ----

// A label at the start, the value text at the end, a slider below working in whole steps of
// `unit` and showing the value kept within its range. `onPress` runs when a drag starts,
// `onChange` on every movement (held: during a drag; a keyboard or page step comes unheld) and
// `onRelease` when a drag ends.
class SheetSliderRow : public QWidget {
  public:
    struct Callbacks {
        std::function<void()> onPress;
        std::function<void(double value, bool held)> onChange;
        std::function<void()> onRelease;
    };
    SheetSliderRow(const QString& label, std::function<QString()> valueText, double value,
                   double minimum, double maximum, double unit, Callbacks callbacks,
                   QWidget* parent = nullptr);

    QSlider* slider() const { return slider_; }
    bool held() const;
    // The value text read again; the slider moved to `value` without reporting it.
    void updateText();
    void showValue(double value);

  private:
    std::function<QString()> valueText_;
    double minimum_;
    double maximum_;
    double unit_;
    QLabel* value_ = nullptr;
    QSlider* slider_ = nullptr;
};

// ---- the panel ----

// A small rounded label over the sheet controls.
struct SheetPanelChip {
    std::string text;
    std::uint32_t background = 0;
    std::uint32_t ink = 0;
};

// A note over the sheet controls; `key` names it for tests and the look.
struct SheetPanelNote {
    std::string key;
    std::string text;
    bool warning = true;
};

// What the panel shows, read afresh from the host at every rebuild. The pointers are valid until
// the next change.
struct SheetPanelView {
    std::optional<std::uint32_t> background;
    // The sheets that have an image, in project order.
    std::vector<const SheetLayer*> sheets;
    // The selected sheet when it has an image, else none.
    const SheetLayer* selected = nullptr;
    std::vector<SheetPanelChip> chips;
    std::vector<SheetPanelNote> notes;
    // The selected sheet's printed scale as it lies now, when known.
    std::optional<double> inchPerMile;
    double scaleStep = 1.1;
    const std::vector<SheetAnnotation>* annotations = nullptr;
};

// The parts of the open document an edit may change, handed to one change.
struct SheetPanelEdit {
    std::optional<std::uint32_t>& background;
    std::optional<std::int64_t>& selectedId;
    std::vector<SheetAnnotation>& annotations;
    SheetLayer* selected;  // the selected sheet, or none
};

struct SheetControlPanelHost {
    std::function<SheetPanelView()> view;
    // Runs one edit as a state update of the screen (no undo step of its own).
    std::function<void(const std::function<void(SheetPanelEdit&)>&)> change;
    std::function<void()> pushUndo;
    std::function<void(double)> setScaleStep;
    // The colour choice for "কাস্টম": answers the chosen colour or none.
    std::function<framework::Future<std::optional<std::uint32_t>>(std::uint32_t initial)>
        chooseColour;
    // Closes the bottom sheet that holds the panel.
    std::function<void()> close;

    // Background choices, switches and the layers' opacity, visibility and lock are undo steps
    // (Map Splice) or not (the Rescaler). Sliders of the sheet, step buttons and removing a
    // layer always are.
    bool undoSimpleEdits = true;
    // The Rescaler offers transparent first; Map Splice white first.
    bool transparentFirst = false;
    // The layers list shows the topmost (last) annotation first.
    bool newestLayerFirst = false;
    // "ক্রপ মুছুন" for a cropped sheet.
    bool offersCropRemoval = true;
    // The line under "আসল রং".
    std::string ownColoursLine;

    // The layers tab's way into the annotation tools; each control is offered only while its
    // tool is given, and the panel closes before the tool starts.
    std::function<void()> addText;
    std::function<void()> addArrow;
    std::function<void(std::int64_t annotationId)> editText;
};

class SheetControlPanel : public QWidget {
  public:
    explicit SheetControlPanel(SheetControlPanelHost host, QWidget* parent = nullptr);

    int currentTab() const { return tab_; }
    void showTab(int tab);
    // Builds the open tab's body from the host's view; while a slider is held only the value
    // texts follow, the rest waits for its release.
    void refresh();

  private:
    void rebuildBody();
    void buildMapTab(QWidget* body, const SheetPanelView& view);
    void buildLayersTab(QWidget* body, const SheetPanelView& view);
    // Runs an edit of the selected sheet (an undo step first when asked), then refreshes.
    void editSheet(bool undoStep, const std::function<void(SheetLayer&)>& edit);
    void edit(bool undoStep, const std::function<void(SheetPanelEdit&)>& change);
    SheetSliderRow* addSlider(QWidget* body, const QString& key, const QString& label,
                              std::function<QString()> valueText, double value, double minimum,
                              double maximum, double unit, std::function<void(double)> onChange,
                              bool undoOnDrag);

    SheetControlPanelHost host_;
    int tab_ = 0;
    QPushButton* tabButtons_[2] = {nullptr, nullptr};
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    std::vector<SheetSliderRow*> sliders_;
    bool sliderHeld_ = false;
};

// The indigo "প্যানেল" button (62 × 56) of the sheet bars that opens the panel.
QPushButton* controlPanelButton(const QString& key, std::function<void()> onTap);

// Opens the panel as a modal bottom sheet, 62 % of the window high; completes when it closes.
// `host.close` is filled in here.
framework::Future<void> showSheetControlPanel(QWidget* context, SheetControlPanelHost host);

}  // namespace quillmark::sheets
