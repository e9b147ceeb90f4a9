/*
 * Opens the settings panel as a scrolling card inside a workspace dialog. The command handler
 * calls openWorkspaceSettings, which picks a height factor from the width and hands
 * showWorkspaceDialog a builder that calls buildSettingsSheet. The builder holds a WorkspaceRef
 * instead of a plain reference, so it can find out whether the workspace is still there when it
 * runs.
 */
#include "freeform/settings_panel/settings_sheet.h"

#include <QScrollArea>
#include <QWidget>
#include <any>

#include "framework/media_settings.h"
#include "freeform/dialogs/section_card.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/panel/panel_icons.h"
#include "freeform/settings_panel/workspace_settings_panel.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"

namespace quillmark::freeform {

double settingsSheetHeightFactor(double windowWidth) {
    return windowWidth > 640 ? 0.88 : 0.82;
}

QWidget* buildSettingsSheet(FreeformWorkspace& workspace, QWidget* parent) {
    auto* sheet = new SectionCard(
        QStringLiteral("সেটিংস"), QStringLiteral("ক্ষেত্রফলের একক, ক্যানভাস ও ম্যাগনেট নিয়ন্ত্রণ করুন।"),
        panelIcon(PanelIcon::tune, QColor(0x10, 0x3D, 0x32)),
        new WorkspaceSettingsPanel(workspace), nullptr,
        QMargins(16, 16, 16, 16), QStringLiteral("settings-sheet"), parent);
    // The card's body scrolls the panel; its scroll area keeps the name the sheet's own had.
    sheet->scrollArea()->setObjectName(QStringLiteral("settings-sheet-scroll"));
    return sheet;
}

framework::Future<void> openWorkspaceSettings(QWidget* context, FreeformWorkspace& workspace) {
    double width = framework::mediaSettingsOf(context).size.width();
    // Falls back to the window's own width when the media settings give none. If both are lacking,
    // the width stays at or below 0, which selects the factor 0.82.
    if (width <= 0 && context) width = context->window()->width();
    const WorkspaceRef ref(workspace);
    return showWorkspaceDialog(
               context,
               [ref](QWidget* parent) -> QWidget* {
                   FreeformWorkspace* live = ref.get();
                   // With the workspace gone, the dialog gets an empty widget.
                   if (!live) return new QWidget(parent);
                   return buildSettingsSheet(*live, parent);
               },
               workspace, settingsSheetHeightFactor(width))
        .then([](const std::any&) {});
}

CommandHandler openSettingsCommand() {
    return [](QWidget* context, FreeformWorkspace& workspace, const std::any&) {
        return openWorkspaceSettings(context, workspace);
    };
}

}  // namespace quillmark::freeform
