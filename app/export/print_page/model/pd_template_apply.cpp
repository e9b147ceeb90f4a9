/*
 * Puts a saved template choice on a page and connects the frame builders to the page document.
 * applySavedTemplate reads the choice with readTemplateChoice, falls back to the first template
 * and lets applyTemplateChoice do the change; the opening step and the body measuring both go
 * through it, so they see the same frame. installPrintDeskFrames has to run before a page relies
 * on the hooks it fills.
 */
#include "export/print_page/model/pd_template_apply.h"

#include "export/print_page/model/pd_classic_frame.h"
#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_json_names.h"
#include "export/print_page/model/pd_presets.h"
#include "export/print_page/model/pd_templates.h"

namespace quillmark::print_page {

bool applyTemplateChoice(PdDocument& page, const PdJson& choice) {
    const PdTemplate* tpl = pdTemplateById(jsonText(choice, "id"));
    if (!tpl) return false;
    if (!page.header.is_object()) page.header = PdJson::object();
    bool copied = false;
    for (const char* key : {"tplAyat", "tplLogo", "tplSignature", "qr"}) {
        // What the page already has wins, even an empty value, since only the key's presence is
        // tested.
        if (page.header.contains(key) || !choice.is_object() || !choice.contains(key)) continue;
        putKey(page.header, key, jsonRoundTripCopy(choice[key]));
        copied = true;
    }
    const PdJson& stored = jsonAt(choice, "settings");
    // Settings that are missing or not an object count as {}, so the comparison below has a
    // defined partner.
    const PdJson settings = stored.is_object() ? stored : PdJson::object();
    if (page.templateId() == tpl->id && page.templateSettings().dump() == settings.dump()) {
        // The template is unchanged, but the copied header values only show after the frame is
        // built again.
        if (copied && page.hasTemplate()) page.rebuildTemplateFrame();
        return copied;
    }
    // A page on "v2" is not switched to another template of the classic family; only the copied
    // header keys can have changed it.
    if (tpl->family == PdTemplateFamily::classic && page.templateId() == "v2") return copied;
    applyTemplate(page, tpl->id, settings);
    return true;
}

std::optional<PdJson> readTemplateChoice(const std::string& folder) {
    if (folder.empty()) return std::nullopt;
    std::optional<PdJson> choice = readPrintDeskJson(folder, kPrintDeskTemplateChoiceFile);
    if (!choice || !choice->is_object()) return std::nullopt;
    return choice;
}

bool applySavedTemplate(PdDocument& page, const std::string& folder) {
    try {
        const std::optional<PdJson> saved = readTemplateChoice(folder);
        return applyTemplateChoice(page, saved ? *saved : PdJson{{"id", kFirstTemplateId}});
    } catch (...) {
        return false;
    }
}

std::optional<PdBodySize> printDeskPageBodySize(const std::string& printDeskFolder) {
    return printDeskBodySize(printDeskFolder, [&printDeskFolder](PdDocument& page) {
        (void)applySavedTemplate(page, printDeskFolder);
    });
}

void applyActiveProfile(PdController& controller, PdDocument& page) {
    const std::optional<PdJson> profile = controller.presets.activeProfile();
    if (profile) (void)applyPreset(page, controller.presets, "profile", jsonText(*profile, "id"));
}

void installPrintDeskFrames(PdTextMeasure measure) {
    // Without a measure, texts break only at line feeds and count as zero wide.
    setTemplateTextMeasure(std::move(measure));
    PdFrameHooks& hooks = pdFrameHooks();
    hooks.buildClassicFrame = [](PdDocument& page, bool force) { buildClassicFrame(page, force); };
    hooks.refreshFrameElements = [](PdDocument& page) { refreshClassicFrame(page); };
    hooks.rebuildTemplateFrame = [](PdDocument& page) { rebuildTemplateFrame(page); };
    hooks.rebuildTemplateFrameFrom = [](PdDocument& page, PdPageSize oldPage, PdRect oldBody) {
        rebuildTemplateFrame(page, oldPage, oldBody);
    };
    PdOpenStepDefaults& steps = pdOpenStepDefaults();
    steps.applySampleDefaults = [](PdController& controller, PdDocument& page) {
        applySampleDefaults(page, controller.presets);
    };
    steps.applySavedTemplate = [](PdController& controller, PdDocument& page) {
        (void)applySavedTemplate(page, controller.folder());
    };
}

}  // namespace quillmark::print_page
