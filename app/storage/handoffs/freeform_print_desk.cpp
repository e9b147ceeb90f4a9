/*
 * Reads the stored preset, shows the workspace's print hub with it, and opens Print Desk with the
 * hand-off the hub answers. The widget is held through a QPointer, so its destruction before the
 * hub is shown or before it answers ends the sequence quietly.
 */
#include "storage/handoffs/freeform_print_desk.h"

#include <QPointer>
#include <QWidget>

#include "shell/common/json_limits.h"
#include "shell/launcher/tool_launcher.h"
#include "storage/handoffs/external_file_router.h"

namespace quillmark {

FreeformPrintPreset freeformPrintPresetFrom(const std::optional<std::string>& storedText) {
    FreeformPrintPreset preset;
    if (!storedText || storedText->empty()) return preset;
    // Text that does not parse gives a discarded value here, which leaves the preset at its
    // defaults.
    const auto value = parseJsonLimited<nlohmann::ordered_json>(*storedText, nullptr, false);
    if (value.is_discarded()) return preset;
    // The stored text supplies the header and footer alone; the three scales stay at 1.
    preset.headerFooter = PrintHeaderFooter::fromJson(value);
    return preset;
}

FreeformPrintPreset loadFreeformPrintPreset(FreeformPrintDeskSource& workspace) {
    try {
        return freeformPrintPresetFrom(workspace.storedText(kFreeformPrintPresetKey));
    } catch (...) {
        // An unreadable store prints with the default texts.
        return FreeformPrintPreset();
    }
}

framework::Future<void> sendFreeformToPrintDesk(
    QWidget* context, std::shared_ptr<FreeformPrintDeskSource> workspace) {
    QPointer<QWidget> caller(context);
    if (!workspace) return framework::readyFuture();
    const FreeformPrintPreset preset = loadFreeformPrintPreset(*workspace);
    if (!caller) return framework::readyFuture();
    // The callback shares ownership of the workspace, so the workspace outlives the wait for the
    // user's answer.
    return workspace->showPrintHub(caller.data(), preset, kPrintHubHeightFactor)
        .then([caller, workspace](const std::optional<nlohmann::ordered_json>& handoff) {
            if (!handoff || !caller) return;
            workspace->showSuccess(QStringLiteral("Freeform ভেক্টর Print Desk-তে পাঠানো হয়েছে।"));
            (void)openPrintDesk(caller.data(), *handoff, kFreeformSlug);
        });
}

framework::Future<std::any> openPrintDesk(QWidget* context, nlohmann::ordered_json handoff,
                                          const std::string& senderSlug) {
    // The hand-off is moved into the screen builder, so it travels in memory as the screen's
    // argument.
    return openToolWithPayload(context, kPrintDeskSlug,
                               handoffScreenBuilder(kPrintDeskSlug, std::any(std::move(handoff))),
                               senderSlug);
}

}  // namespace quillmark
