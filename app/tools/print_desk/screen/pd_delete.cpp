/*
 * Takes elements off the page and starts new pads, with the user's confirmation coming before a
 * change. A general request enters through deleteElement, which selects the element and hands it
 * to the routine for its kind; two of those routines find their target through the selection, so
 * it has to be set first. They remember the id rather than the pointer across the question, then
 * remove the element, clear the selection and commit. A new pad instead swaps the whole document,
 * so pointers and references into the old page lose their meaning there.
 */
#include "tools/print_desk/screen/pd_delete.h"

#include <algorithm>

#include "tools/print_desk/screen/pd_custom_labels.h"
#include "tools/print_desk/screen/pd_editor_panels.h"
#include "tools/print_desk/screen/pd_text_edit.h"

namespace quillmark::printdesk {

namespace {

// Erasing shifts the elements behind the match, so a PdElement pointer taken earlier must be
// looked up again after a true result. False means no element had the id and the page is
// unchanged.
bool removeById(PdDocument& page, const std::string& id) {
    auto& list = page.elements;
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const PdElement& e) { return e.id() == id; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Drops the drawing's rows from its plot table; the table goes when no row is left, otherwise its
// type size and height follow the rows that remain.
void removeOwnedTableRows(PdDocument& page, const PdElement& layer) {
    PdElement* table = nullptr;
    for (PdElement& e : page.elements) {
        if (isTableOf(e, layer)) {
            table = &e;
            break;
        }
    }
    // The type is tested through at() first, so the writable access below meets an existing array.
    if (!table || !table->at("rows").is_array()) return;
    PdJson& rows = table->map["rows"];
    const bool owns = std::any_of(rows.begin(), rows.end(),
                                  [&](const PdJson& row) { return isRowOwnedBy(row, layer); });
    // A table without rows of this drawing keeps its type size and height untouched.
    if (!owns) return;
    PdJson kept = PdJson::array();
    for (const PdJson& row : rows) {
        if (!isRowOwnedBy(row, layer)) kept.push_back(row);
    }
    // table and rows dangle once the element is erased, hence the immediate return.
    if (kept.empty()) {
        removeById(page, table->id());
        return;
    }
    const auto count = static_cast<double>(kept.size());
    rows = std::move(kept);
    // Twelve rows still get size 11; the thirteenth brings it down to 9.
    table->set("fontSize", count <= 12 ? 11 : 9);
    const double zoneHeight = page.zoneRect(table->zone()).h;
    // Three rows give 3 * 21 + 27 = 90. One row gives 48 and is raised to 50. The zone limit is
    // applied last and wins: 40 rows ask for 867, but a zone 800 high allows 732.
    table->set("h", std::min(std::max(count * 21 + 27, 50.0), zoneHeight - 68));
}

}  // namespace

bool deleteElement(PdController& controller, const std::string& elementId) {
    PdElement* element = controller.document.elementById(elementId);
    if (!element) return false;
    // Two of the routines below return nothing, so success is read from the element count. A
    // drawing that takes its table along lowers it by two, which still counts as true.
    const std::size_t before = controller.document.elements.size();
    controller.selectedId = element->id();
    const std::string type = element->type();
    // Copied because element may dangle once something is erased.
    const std::string id = element->id();
    if (type == "text" && isBodyAnnotation(*element)) {
        deleteSelectedText(controller);
    } else if (actsAsCustomLabel(*element)) {
        deleteCustomLabel(controller, id);
    } else if (type == "drawing" || type == "image") {
        deleteSelectedLayer(controller);
    } else {
        // Other kinds are simply removed, without unlinking labels or touching table rows. A
        // refusal leaves the element selected.
        if (!controller.confirm("নির্বাচিত অংশটি মুছে ফেলবেন?")) return false;
        removeById(controller.document, id);
        controller.selectedId.reset();
        controller.commit();
    }
    return controller.document.elements.size() < before;
}

void deleteSelectedLayer(PdController& controller) {
    PdElement* layer = selectedObject(controller);
    if (!layer) return;
    const std::string id = layer->id();
    if (!controller.confirm("নির্বাচিত অবজেক্টটি মুছে ফেলবেন?")) return;
    // The question may have let other code run: find the layer again.
    layer = controller.document.elementById(id);
    if (!layer) return;
    // A copy, because dropping the plot table erases an element and may shift the layer that the
    // pointer refers to.
    const PdElement gone = *layer;
    PdDocument& page = controller.document;
    for (PdElement& e : page.elements) {
        // Linked labels stay on the page as free labels: the link and its anchor point are
        // cleared, not the text.
        if (isCustomLabel(e) && e.text("linkedObjectId") == id) {
            e.set("linkedObjectId", "");
            e.set("linkX", nullptr);
            e.set("linkY", nullptr);
        }
    }
    removeOwnedTableRows(page, gone);
    removeById(page, id);
    controller.selectedId.reset();
    // Otherwise the number-moving mode would stay on for an id that is gone.
    if (controller.plotNumberMoveId == id) controller.plotNumberMoveId.reset();
    controller.commit();
}

bool deleteCustomLabel(PdController& controller, const std::string& elementId) {
    if (!controller.document.elementById(elementId)) return false;
    if (!controller.confirm("এই কাস্টম লেবেলটি মুছে ফেলবেন?")) return false;
    // The label is looked up again by id after the question; if it has gone meanwhile, nothing is
    // committed.
    if (!removeById(controller.document, elementId)) return false;
    controller.selectedId.reset();
    controller.commit();
    controller.flashStatus(std::string("কাস্টম লেবেল মুছে ফেলা হয়েছে"));
    return true;
}

void deleteSelectedText(PdController& controller) {
    PdElement* text = selectedBodyAnnotation(controller);
    if (!text) return;
    const std::string id = text->id();
    if (!controller.confirm("নির্বাচিত টেক্সটটি মুছে ফেলবেন?")) return;
    if (!removeById(controller.document, id)) return;
    controller.selectedId.reset();
    controller.commit();
}

PdNewPadHooks& pdNewPadHooks() {
    static PdNewPadHooks hooks;
    return hooks;
}

void startNewPad(PdController& controller, bool ask) {
    if (controller.isDisposed()) return;
    if (ask && !controller.confirm("নতুন প্যাড শুরু করবেন? বর্তমান অসংরক্ষিত পরিবর্তন মুছে যাবে।")) {
        return;
    }
    // A reference, not a copy: paper, orientation and zoom must be read before replaceDocument
    // puts another page in its place.
    const PdDocument& old = controller.document;
    PdDocumentInit init;
    init.elements = std::vector<PdElement>();
    init.layoutVersion = 5;
    init.step = 1;
    init.paper = old.paper;
    init.landscape = old.landscape;
    init.zoom = old.zoom;
    controller.replaceDocument(PdDocument::create(std::move(init)));
    controller.selectedId.reset();
    controller.sourceLabel.reset();
    // What pointed into the old page means nothing on the new one.
    controller.plotNumberMoveId.reset();
    controller.sideLabelEdit.reset();
    controller.layerAlignment.reset();

    PdDocument& page = controller.document;
    page.buildClassicFrame(true);
    // An empty hook is skipped. The defaults are applied before the frame is refreshed, and the
    // profile comes last, so these steps do not overwrite what it sets.
    if (const auto& apply = controller.openSteps().applySampleDefaults) apply(page);
    page.refreshFrameElements();
    if (const auto& profile = pdNewPadHooks().applyActiveProfile) profile(controller, page);
    // The page object changed, so this commit starts a fresh history instead of adding a step.
    controller.setStep(1);
    controller.flashStatus(std::string("নতুন প্যাড তৈরি হয়েছে"));
}

}  // namespace quillmark::printdesk
