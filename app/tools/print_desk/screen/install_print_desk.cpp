#include "tools/print_desk/screen/install_print_desk.h"

#include <any>

#include "export/drawing/pd_text_wrap.h"
#include "export/print_page/model/pd_template_apply.h"
#include "shell/registry/tool_registry.h"
#include "storage/handoffs/external_file_router.h"
#include "storage/handoffs/freeform_print_desk.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_blank_pad.h"
#include "tools/print_desk/screen/pd_delete.h"
#include "tools/print_desk/screen/pd_page_setup.h"
#include "tools/print_desk/screen/pd_presets_sheet.h"
#include "tools/print_desk/screen/pd_profile_setup.h"
#include "tools/print_desk/screen/pd_qr_dialog.h"
#include "tools/print_desk/screen/pd_recent_work.h"
#include "tools/print_desk/screen/print_desk_screen.h"

namespace quillmark {

namespace {

// The hand-off a sender passes: a JSON value, or nothing (an empty or foreign argument).
std::optional<loose_json::PdJson> handoffFrom(const std::any& arguments) {
    if (const auto* json = std::any_cast<nlohmann::ordered_json>(&arguments)) return *json;
    if (const auto* maybe = std::any_cast<std::optional<nlohmann::ordered_json>>(&arguments)) {
        return *maybe;
    }
    return std::nullopt;
}

}  // namespace

void installPrintDesk() {
    // Recent work as the start screen; the blank pad's layout for the page model.
    printdesk::installRecentWorkStartScreen();
    printdesk::installBlankPadFrameHooks();
    // The classic and design-template frames, with the text measuring of the renderer, and the
    // surveyor's own profile on every new pad.
    printdesk::installPrintDeskFrames(
        {printdesk::wrapTextLines, printdesk::measureTextWidthCached});
    printdesk::pdNewPadHooks().applyActiveProfile = printdesk::applyActiveProfile;
    // The page setup, preset and QR sheets among the element openers; the profile setup on
    // opening.
    printdesk::installPrintDeskPageSetup();
    printdesk::installPrintDeskPresetSheet();
    printdesk::installPrintDeskQrDialog();
    printdesk::installPrintDeskProfileSetup();
    registerToolScreen(kPrintDeskSlug, [](QWidget* context) -> QWidget* {
        return new printdesk::PrintDeskScreen(std::nullopt, context);
    });
    setHandoffScreenFactory(kPrintDeskSlug, [](QWidget* context, const std::any& arguments) {
        return static_cast<QWidget*>(
            new printdesk::PrintDeskScreen(handoffFrom(arguments), context));
    });
}

}  // namespace quillmark
