/*
 * Turns a tap or menu request on a page element into a dialog, sheet or edit, and stores the
 * header values that come back. bindElementActions puts a request off to the next event-loop turn,
 * elementTapAction or elementMenuAction then picks a PdElementAction, and runElementAction carries
 * it out through the hooks from screenElementActionHooks. The action is a plain value with an id,
 * so choosing what opens is separate from opening it. A hook may be empty, and several kinds then
 * fall back to the element settings. Text and QR answers arrive later and are dropped once the
 * controller is disposed.
 */
#include "tools/print_desk/screen/pd_element_actions.h"

#include <QTimer>

#include "export/print_page/model/pd_templates.h"
#include "tools/print_desk/output/pd_data_files.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_custom_labels.h"
#include "tools/print_desk/screen/pd_delete.h"
#include "tools/print_desk/screen/pd_editor_panels.h"
#include "tools/print_desk/screen/pd_element_geometry.h"
#include "tools/print_desk/screen/pd_label_drag.h"
#include "tools/print_desk/screen/pd_layout_stage.h"
#include "tools/print_desk/screen/pd_properties_sheet.h"
#include "tools/print_desk/screen/pd_scale_editor.h"
#include "tools/print_desk/screen/pd_side_label_inspector.h"
#include "tools/print_desk/screen/pd_two_point_align.h"
#include "tools/print_desk/screen/print_desk_screen.h"

namespace quillmark::printdesk {

namespace {

constexpr const char* kQrRemoved = "QR সরানো হয়েছে — ঘর ফাঁকা থাকবে";
constexpr const char* kQrPlaced = "QR বসানো হয়েছে";

// Fills in only the kind and the id; the caller adds the cell, preset kind or label index that the
// kind needs.
PdElementAction actionFor(PdElementActionKind kind, const PdElement& element) {
    PdElementAction action;
    action.kind = kind;
    action.elementId = element.id();
    return action;
}

}  // namespace

// ---- header values ----------------------------------------------------------------------------

void saveHeaderChange(PdController& controller) {
    // The order matters: the change is committed and the page state saved before the template file
    // is tried, so a failed file write costs neither of them. A disposed controller gets none of
    // the three.
    if (controller.isDisposed()) return;
    controller.commit();
    controller.saveStateNow();
    if (controller.folder().empty()) return;
    try {
        writeSavedTemplate(controller.folder(), controller.document);
    } catch (...) {
        // The page state is saved; the template file keeps its last choice.
    }
}

void setHeaderValue(PdController& controller, std::string_view key, std::optional<PdJson> value) {
    PdDocument& page = controller.document;
    // Both branches below need a JSON object, so a header holding anything else is replaced by an
    // empty one.
    if (!page.header.is_object()) page.header = PdJson::object();
    if (value) {
        putKey(page.header, key, std::move(*value));
    } else {
        // No value means the key is removed, not stored as null; removing a key that is not there
        // changes nothing.
        page.header.erase(std::string(key));
    }
    // The frame is rebuilt before saving so that the saved page already shows the new value.
    if (page.hasTemplate()) page.rebuildTemplateFrame();
    saveHeaderChange(controller);
}

// The template map and its settings are copied, the setting put in, and the copy stored back, so
// that the old map stays intact for undo.
void setTemplateSettingAndSave(PdController& controller, std::string_view key, PdJson value) {
    setTemplateSetting(controller.document, key, std::move(value));
    saveHeaderChange(controller);
}

void placeQrFromDialog(PdController& controller, const PdQrAsk& showDialog) {
    if (!showDialog) return;
    // The answer may come long after this function has returned. The disposed check itself reads
    // the controller, so the object must still exist then; the screen's hook sees to that by
    // dropping answers once the screen is gone.
    PdController* c = &controller;
    showDialog([c](const std::optional<PdQrSpec>& answer) {
        if (!answer || c->isDisposed()) return;
        // An empty spec with mode none removes the "qr" key. An empty spec with another mode is
        // stored, so the mode is kept, yet the status still reports an empty place. A spec with
        // payload text or a picture is stored and reported as placed. A dismissed dialog changes
        // nothing.
        const bool nothing = isQrSpecEmpty(*answer) && answer->mode == PdQrMode::none;
        setHeaderValue(*c, "qr", nothing ? std::nullopt : std::optional<PdJson>(answer->toJson()));
        c->flashStatus(std::string(isQrSpecEmpty(*answer) ? kQrRemoved : kQrPlaced));
    });
}

// ---- what opens -------------------------------------------------------------------------------

std::optional<PdElementAction> templateOrPresetAction(const PdElement& element) {
    // The first match wins: an element with "tplAction" "qr" opens the QR dialog even if it also
    // has a preset key. A "tplAction" outside these names falls through to the later tests, and an
    // empty result leaves the choice to the caller.
    const std::string tplAction = element.text("tplAction");
    if (tplAction == "qr") return actionFor(PdElementActionKind::qrDialog, element);
    if (tplAction == "logo" || tplAction == "signature" || tplAction == "ayat" ||
        tplAction == "dag" || tplAction == "date") {
        return actionFor(PdElementActionKind::pageSetup, element);
    }
    if (std::optional<std::string> kind = presetKeyOf(element)) {
        PdElementAction action = actionFor(PdElementActionKind::presetSheet, element);
        action.presetKind = *kind;
        return action;
    }
    if (element.id() == "pd2-header-scale") {
        return actionFor(PdElementActionKind::scaleEditor, element);
    }
    return std::nullopt;
}

PdElementAction elementTapAction(const PdElement& element, PdPoint pagePoint) {
    // A locked header text with "tplAction" "date" opens the page setup. The same text unlocked,
    // or a locked text in the body, goes on to the plain text edit below.
    if (element.isLocked() && element.zone() != "body") {
        if (std::optional<PdElementAction> action = templateOrPresetAction(element)) {
            return *action;
        }
        return actionFor(PdElementActionKind::elementSettings, element);
    }
    const std::string type = element.type();
    if (type == "text") return actionFor(PdElementActionKind::textEdit, element);
    if (type == "table") {
        const std::optional<PdTableCell> cell = plotTableCellAt(element, pagePoint);
        // A point outside the cells, or a cell with a negative row, falls through to the none
        // action, so such a tap opens nothing.
        if (cell && cell->row >= 0) {
            PdElementAction action = actionFor(PdElementActionKind::tableCellEdit, element);
            action.cell = cell;
            return action;
        }
    }
    return actionFor(PdElementActionKind::none, element);
}

PdElementAction elementMenuAction(PdController& controller, const PdElement& element,
                                  PdPoint pagePoint) {
    // Unlike the tap, the menu tests neither lock nor zone first, so an unlocked template text
    // reaches its sheet this way while a tap edits its text.
    if (std::optional<PdElementAction> action = templateOrPresetAction(element)) return *action;
    // A side label is tried before the plot it belongs to; a point that misses the labels falls
    // through to the plot's own properties. The hit test takes the zoom along with the page point.
    if (isPrimerPlotSet(element)) {
        if (std::optional<PlacedSideLabel> label =
                sideLabelAt(controller, element, pagePoint, controller.document.zoom)) {
            PdElementAction action = actionFor(PdElementActionKind::sideLabelInspector, element);
            action.sideLabelIndex = label->labelIndex;
            return action;
        }
    }
    if (opensPropertiesSheet(element)) {
        PdElementAction action = actionFor(PdElementActionKind::propertiesSheet, element);
        // This only notes that the link is wanted; runElementAction builds it, and only if the
        // hook for it is set.
        action.offersCustomLabel = actsAsCustomLabel(element);
        return action;
    }
    // Boxes and elements outside the body end here.
    return actionFor(PdElementActionKind::elementSettings, element);
}

void runElementAction(PdController& controller, const PdElementAction& action,
                      const PdElementActionHooks& hooks) {
    // The name refers into the action, so callbacks that outlive this call capture the id by
    // value, which copies the string. The two local lambdas capture by reference because they run
    // before the call returns.
    const std::string& id = action.elementId;
    const auto settings = [&] {
        if (hooks.openElementSettings) hooks.openElementSettings(id);
    };
    const auto properties = [&] {
        if (!hooks.openPropertiesSheet) {
            settings();
            return;
        }
        // The element is selected before its sheet opens; the fallback to the settings leaves the
        // selection as it was.
        selectElement(controller, id);
        // Stays empty when no link is offered, and the sheet is handed the empty function.
        std::function<void()> customLabel;
        if (action.offersCustomLabel && hooks.openCustomLabelSheet) {
            customLabel = [open = hooks.openCustomLabelSheet, id] { open(id); };
        }
        hooks.openPropertiesSheet(id, std::move(customLabel));
    };
    switch (action.kind) {
        case PdElementActionKind::none:
            return;
        case PdElementActionKind::qrDialog:
            if (hooks.showQrDialog) {
                placeQrFromDialog(controller, hooks.showQrDialog);
            } else {
                settings();
            }
            return;
        case PdElementActionKind::pageSetup:
            if (hooks.openPageSetupSheet) {
                hooks.openPageSetupSheet();
            } else {
                settings();
            }
            return;
        case PdElementActionKind::presetSheet:
            if (hooks.openPresetSheet) {
                hooks.openPresetSheet(action.presetKind);
            } else {
                settings();
            }
            return;
        case PdElementActionKind::scaleEditor:
            if (hooks.openScaleEditor) {
                hooks.openScaleEditor();
            } else {
                settings();
            }
            return;
        case PdElementActionKind::elementSettings:
            settings();
            return;
        case PdElementActionKind::sideLabelInspector:
            if (hooks.openSideLabelInspector) {
                hooks.openSideLabelInspector(id, action.sideLabelIndex);
            } else {
                // The fallbacks form a chain: inspector, then properties sheet, then element
                // settings, and nothing if that hook is empty too.
                properties();
            }
            return;
        case PdElementActionKind::propertiesSheet:
            properties();
            return;
        case PdElementActionKind::textEdit: {
            // Looked up again by id, since the action does not hold the element. The answer
            // callback likewise keeps only the id, because the element may be gone by the time the
            // dialog closes.
            const PdElement* element = controller.document.elementById(id);
            if (!element || !hooks.editText) return;
            PdController* c = &controller;
            hooks.editText(textEditTitle(*element), element->text("text"), true,
                           [c, id](const std::optional<std::string>& text) {
                               // No text means the dialog was cancelled; an empty text is a real
                               // answer and is passed on.
                               if (text && !c->isDisposed()) setElementText(*c, id, *text);
                           });
            return;
        }
        case PdElementActionKind::tableCellEdit: {
            const PdElement* element = controller.document.elementById(id);
            if (!element || !action.cell || !hooks.editText) return;
            PdController* c = &controller;
            // Copied out because the action may no longer exist when the answer comes.
            const PdTableCell cell = *action.cell;
            hooks.editText(QStringLiteral("ছক সম্পাদনা"), tableCellText(*element, cell), false,
                           [c, id, cell](const std::optional<std::string>& text) {
                               if (text && !c->isDisposed()) {
                                   setTableCell(*c, id, cell.row, cell.column, *text);
                               }
                           });
            return;
        }
    }
}

void openElementEditor(PdController& controller, const PdElementActionHooks& hooks,
                       const std::string& elementId, PdPoint pagePoint) {
    const PdElement* element = controller.document.elementById(elementId);
    // The request runs a turn after the tap, so the element may have been deleted meanwhile;
    // nothing opens then.
    if (!element) return;
    runElementAction(controller, elementTapAction(*element, pagePoint), hooks);
}

void openElementMenu(PdController& controller, const PdElementActionHooks& hooks,
                     const std::string& elementId, PdPoint pagePoint) {
    const PdElement* element = controller.document.elementById(elementId);
    if (!element) return;
    runElementAction(controller, elementMenuAction(controller, *element, pagePoint), hooks);
}

// ---- the screen ---------------------------------------------------------------------------------

PdElementOpeners& pdElementOpeners() {
    // One table shared by all screens, made on first use. It is returned by reference, so an
    // opener installed here counts for hooks built afterwards.
    static PdElementOpeners openers;
    return openers;
}

PdElementActionHooks screenElementActionHooks(PrintDeskScreenState& state) {
    PdElementActionHooks hooks;
    PdElementOpeners openers = pdElementOpeners();
    // The properties sheet, the scale editor and the side-label inspector live in this folder:
    // they stand in for openers that were not installed.
    if (!openers.propertiesSheet) {
        openers.propertiesSheet = [](QWidget* context, PdController& c, const std::string& id,
                                     std::function<void()> link) {
            openPropertiesSheet(context, c, id, std::move(link));
        };
    }
    if (!openers.scaleEditor) {
        openers.scaleEditor = [](QWidget* context, PdController& c) {
            (void)openScaleEditor(context, c);
        };
    }
    if (!openers.sideLabelInspector) {
        openers.sideLabelInspector = [](QWidget* context, PdController& c, const std::string& id,
                                        int index) {
            (void)openSideLabelInspector(context, c, id, index);
        };
    }
    PdController* controller = state.controller();
    // Without a controller the hooks stay empty and no action opens anything.
    if (!controller) return hooks;
    // The hooks refer to the state and this controller, so they must not be kept beyond either;
    // bindElementActions builds them afresh for each request.
    PdController& c = *controller;
    if (auto open = openers.qrDialog) {
        hooks.showQrDialog = [&state, &c, open](PdQrAnswer answer) {
            // The answer reaches the page only while the screen is still there.
            (void)open(state.screen(), c)
                .then(state.guarded([answer = std::move(answer)](
                                        const std::optional<PdQrSpec>& spec) { answer(spec); }));
        };
    }
    if (auto open = openers.pageSetupSheet) {
        hooks.openPageSetupSheet = [&state, open] { open(state); };
    }
    if (auto open = openers.presetSheet) {
        hooks.openPresetSheet = [&state, &c, open](const std::string& kind) {
            open(state.screen(), c, kind);
        };
    }
    if (auto open = openers.scaleEditor) {
        hooks.openScaleEditor = [&state, &c, open] { open(state.screen(), c); };
    }
    if (auto open = openers.sideLabelInspector) {
        hooks.openSideLabelInspector = [&state, &c, open](const std::string& id, int index) {
            open(state.screen(), c, id, index);
        };
    }
    if (auto open = openers.propertiesSheet) {
        hooks.openPropertiesSheet = [&state, &c, open](const std::string& id,
                                                       std::function<void()> customLabel) {
            open(state.screen(), c, id, std::move(customLabel));
        };
    }
    // This hook and the two below use no installed opener, so they are set whenever there is a
    // controller.
    hooks.openCustomLabelSheet = [&state, &c](const std::string& id) {
        (void)openCustomLabelSheet(state.screen(), c, id);
    };
    hooks.openElementSettings = [&state](const std::string& id) { state.openElementSettings(id); };
    hooks.editText = [&state](const QString& title, const std::string& initial, bool multiLine,
                              PdElementActionHooks::TextAnswer done) {
        // The answer reaches the page only while the screen is still there.
        (void)showTextEditDialog(state.screen(), title, QString::fromStdString(initial), multiLine)
            .then(state.guarded([done = std::move(done)](const std::optional<QString>& text) {
                // Null stays null through the conversion, so a cancelled dialog remains distinct
                // from a text that was cleared.
                done(text ? std::optional<std::string>(text->toStdString()) : std::nullopt);
            }));
    };
    return hooks;
}

// The callbacks set here hold the state by reference, so the stage must not call them after the
// state is gone.
void bindElementActions(PrintDeskScreenState& state, PdLayoutStage& stage) {
    // The stage hands the request over from inside its pointer handling; the sheets and dialogs
    // open on the next turn, once the gesture is finished.
    const auto later = [&state, &stage](std::function<void(PdController&)> run) {
        auto step = state.guarded([&state, run = std::move(run)] {
            // The controller is fetched when the step runs, not when it is queued, because it may
            // have gone or been disposed in between.
            if (PdController* controller = state.controller();
                controller && !controller->isDisposed()) {
                run(*controller);
            }
        });
        // The stage is the timer's context object, so a stage destroyed before the next turn takes
        // the pending step with it.
        QTimer::singleShot(0, &stage, [step]() mutable { step(); });
    };
    stage.onElementTap = [&state, later](const std::string& id, PdPoint point) {
        // Id and point are captured by value, as the reference the stage passes in need not last
        // until the next turn.
        later([&state, id, point](PdController& controller) {
            openElementEditor(controller, screenElementActionHooks(state), id, point);
        });
    };
    stage.onElementMenu = [&state, later](const std::string& id, PdPoint point) {
        later([&state, id, point](PdController& controller) {
            openElementMenu(controller, screenElementActionHooks(state), id, point);
        });
    };
    stage.onDeleteElement = [later](const std::string& id) {
        // Deletion waits as well, so the element does not vanish while the stage is still handling
        // the pointer event on it.
        later([id](PdController& controller) { (void)deleteElement(controller, id); });
    };
    // A pick is handled at once, inside the stage's callback, instead of on the next turn. The id
    // may be empty, and the point is passed on either way.
    stage.onPickAlignmentPoint = [&state](const std::optional<std::string>& id, PdPoint point) {
        if (PdController* controller = state.controller()) {
            pickAlignmentPoint(*controller, id, point);
        }
    };
}

}  // namespace quillmark::printdesk
