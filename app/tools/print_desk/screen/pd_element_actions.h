#pragma once
// What a tap or a long press on a page element opens, and the writes through which those actions
// and the template and QR panels change the page header (each saved at once).
//
// A tap opens the element's editor: the cells of a design template's frame and the locked header
// texts outside the body open their panel, sheet or dialog; unlocked texts and table cells are
// edited in place. A long press (or the secondary button) opens the element's action menu: the
// same template and preset actions, the side-label inspector of a plot drawing, the properties
// sheet of a body element, else the element's settings in its guided step.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_qr.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_text_edit.h"

class QWidget;

namespace quillmark::printdesk {

class PdLayoutStage;
class PrintDeskScreenState;

// ---- header values ----------------------------------------------------------------------------
// The saving step of every header change: a commit with an undo step, "state.json" written at
// once, then "template.json" rewritten with the page's template choice (a failure of that write
// is ignored).
void saveHeaderChange(PdController& controller);
// Puts the value under the header key (none removes the key), rebuilds the design-template frame
// when one is active, and saves.
void setHeaderValue(PdController& controller, std::string_view key, std::optional<PdJson> value);
// Writes one setting of the active design template (nothing without one) and saves.
void setTemplateSettingAndSave(PdController& controller, std::string_view key, PdJson value);

// Asks for the QR content: shows the QR dialog and hands its answer (none when dismissed) on.
using PdQrAnswer = std::function<void(const std::optional<PdQrSpec>& answer)>;
using PdQrAsk = std::function<void(PdQrAnswer answer)>;
// Shows the QR dialog through `showDialog` and stores its answer under the header's "qr" (removed
// when the answer has nothing to show); a dismissed dialog changes nothing.
void placeQrFromDialog(PdController& controller, const PdQrAsk& showDialog);

// ---- what opens -------------------------------------------------------------------------------
enum class PdElementActionKind {
    none,
    qrDialog,
    pageSetup,
    presetSheet,
    scaleEditor,
    elementSettings,
    textEdit,
    tableCellEdit,
    sideLabelInspector,
    propertiesSheet,
};

struct PdElementAction {
    PdElementActionKind kind = PdElementActionKind::none;
    std::string elementId;
    std::string presetKind;           // presetSheet
    std::optional<PdTableCell> cell;  // tableCellEdit
    int sideLabelIndex = -1;          // sideLabelInspector
    bool offersCustomLabel = false;   // propertiesSheet
};

// The template or preset action of an element (its "tplAction", its "presetKey", the scale
// header), or none.
std::optional<PdElementAction> templateOrPresetAction(const PdElement& element);
// What a tap on the element at the page point opens.
PdElementAction elementTapAction(const PdElement& element, PdPoint pagePoint);
// What a long press on the element at the page point opens.
PdElementAction elementMenuAction(PdController& controller, const PdElement& element,
                                  PdPoint pagePoint);

// The screen's openers. One that is not there falls back on the element's settings.
struct PdElementActionHooks {
    PdQrAsk showQrDialog;
    std::function<void()> openPageSetupSheet;
    std::function<void(const std::string& kind)> openPresetSheet;
    std::function<void()> openScaleEditor;
    std::function<void(const std::string& elementId, int labelIndex)> openSideLabelInspector;
    // The custom-label action is empty unless the sheet offers it.
    std::function<void(const std::string& elementId, std::function<void()> customLabelAction)>
        openPropertiesSheet;
    std::function<void(const std::string& elementId)> openCustomLabelSheet;
    std::function<void(const std::string& elementId)> openElementSettings;
    // The text dialog: title, initial text, several lines; `done` hears the text, or none when
    // the dialog was cancelled.
    using TextAnswer = std::function<void(const std::optional<std::string>& text)>;
    std::function<void(const QString& title, const std::string& initial, bool multiLine,
                       TextAnswer done)>
        editText;
};

void runElementAction(PdController& controller, const PdElementAction& action,
                      const PdElementActionHooks& hooks);
// The tap handler; nothing for an element that is gone.
void openElementEditor(PdController& controller, const PdElementActionHooks& hooks,
                       const std::string& elementId, PdPoint pagePoint);
// The long-press and secondary-button handler; nothing for an element that is gone.
void openElementMenu(PdController& controller, const PdElementActionHooks& hooks,
                     const std::string& elementId, PdPoint pagePoint);

// The sheets and dialogs that other parts of Print Desk contribute, each shown over `context`
// for the controller's page. Their owners install them at start-up; a missing one is left out.
struct PdElementOpeners {
    std::function<framework::Future<std::optional<PdQrSpec>>(QWidget* context,
                                                             PdController& controller)>
        qrDialog;
    std::function<void(PrintDeskScreenState& state)> pageSetupSheet;
    std::function<void(QWidget* context, PdController& controller, const std::string& kind)>
        presetSheet;
    std::function<void(QWidget* context, PdController& controller)> scaleEditor;
    std::function<void(QWidget* context, PdController& controller, const std::string& elementId,
                       int labelIndex)>
        sideLabelInspector;
    std::function<void(QWidget* context, PdController& controller, const std::string& elementId,
                       std::function<void()> customLabelAction)>
        propertiesSheet;
};
PdElementOpeners& pdElementOpeners();

// The screen's hooks: its own element settings, the text dialog, the custom label sheet, and the
// installed openers.
PdElementActionHooks screenElementActionHooks(PrintDeskScreenState& state);
// Binds the stage's tap, menu and delete requests to these actions.
void bindElementActions(PrintDeskScreenState& state, PdLayoutStage& stage);

}  // namespace quillmark::printdesk
