#pragma once
// The destructive actions of the Print Desk editor: deleting one element of the page (with what
// hangs on a picture or drawing: the custom labels linked to it and its rows in the plot table)
// and throwing the page away for a new pad. Each asks through the controller's confirmation hook
// first and is one undoable edit; a new pad replaces the page and starts a fresh history.

#include <functional>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

// The general delete request: selects the element and deletes it the way its kind asks. True
// when the page now has fewer elements.
bool deleteElement(PdController& controller, const std::string& elementId);
// Deletes the selected picture or drawing of the body, unlinking its custom labels and removing
// its rows from its plot table. Nothing for any other selection.
void deleteSelectedLayer(PdController& controller);
// True when the custom label was deleted.
bool deleteCustomLabel(PdController& controller, const std::string& elementId);
// Deletes the selected free text of the body. Nothing for any other selection.
void deleteSelectedText(PdController& controller);

// What a new pad takes from the surveyor's presets, installed by the preset store's owner: puts
// the active surveyor profile on the page, when there is one.
struct PdNewPadHooks {
    std::function<void(PdController& controller, PdDocument& page)> applyActiveProfile;
};
PdNewPadHooks& pdNewPadHooks();

// Replaces the page with a new empty pad of the same paper, orientation and zoom, with the
// classic frame and the default presets; asks first when `ask` is set.
void startNewPad(PdController& controller, bool ask = true);

}  // namespace quillmark::printdesk
