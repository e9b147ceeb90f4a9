/*
 * Registers the same screen under one slug for two ways in: opened as a tool it starts without a
 * hand-off, opened by a sender it gets whatever handoffFrom can read from the arguments.
 */
#include "tools/print_desk_screen/install_print_desk.h"

#include <any>

#include "shell/handoffs/external_file_router.h"
#include "shell/handoffs/freeform_print_desk.h"
#include "shell/tools/tool_registry.h"
#include "tools/print_desk_screen/print_desk_screen.h"

namespace quillmark {

namespace {

// The hand-off a sender passes: a JSON value, or nothing (an empty or foreign argument).
std::optional<printdesk::PdJson> handoffFrom(const std::any& arguments) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so an
    // argument of another type falls through to nullopt.
    if (const auto* json = std::any_cast<nlohmann::ordered_json>(&arguments)) return *json;
    if (const auto* maybe = std::any_cast<std::optional<nlohmann::ordered_json>>(&arguments)) {
        return *maybe;
    }
    return std::nullopt;
}

}  // namespace

void installPrintDesk() {
    registerToolScreen(kPrintDeskSlug, [](QWidget* context) -> QWidget* {
        return new printdesk::PrintDeskScreen(std::nullopt, context);
    });
    setHandoffScreenFactory(kPrintDeskSlug, [](QWidget* context, const std::any& arguments) {
        return static_cast<QWidget*>(
            new printdesk::PrintDeskScreen(handoffFrom(arguments), context));
    });
}

}  // namespace quillmark
