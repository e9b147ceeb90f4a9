#include "freeform/settings_panel/settings_sheet.h"

#include <QScrollArea>
#include <QScrollBar>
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

namespace {

// A scroll area that asks for the whole height of what it shows, so the dialog grows to its
// height limit before the panel starts to scroll.
class PanelScroll : public QScrollArea {
  public:
    explicit PanelScroll(QWidget* parent) : QScrollArea(parent) {}
    QSize sizeHint() const override {
        const QWidget* inner = widget();
        if (!inner) return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return {inner->sizeHint().width() + verticalScrollBar()->sizeHint().width() + frame,
                inner->sizeHint().height() + frame};
    }
};

}  // namespace

double settingsSheetHeightFactor(double windowWidth) {
    return windowWidth > 640 ? 0.88 : 0.82;
}

QWidget* buildSettingsSheet(FreeformWorkspace& workspace, QWidget* parent) {
    auto* scroll = new PanelScroll(nullptr);
    scroll->setObjectName(QStringLiteral("settings-sheet-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(new WorkspaceSettingsPanel(workspace));
    auto* sheet = new SectionCard(
        QStringLiteral("সেটিংস"), QStringLiteral("ক্ষেত্রফলের একক, ক্যানভাস ও ম্যাগনেট নিয়ন্ত্রণ করুন।"),
        panelIcon(PanelIcon::tune, QColor(0x10, 0x3D, 0x32)), scroll, nullptr,
        QMargins(16, 16, 16, 16), QStringLiteral("settings-sheet"), parent);
    return sheet;
}

framework::Future<void> openWorkspaceSettings(QWidget* context, FreeformWorkspace& workspace) {
    double width = framework::mediaSettingsOf(context).size.width();
    if (width <= 0 && context) width = context->window()->width();
    const WorkspaceRef ref(workspace);
    return showWorkspaceDialog(
               context,
               [ref](QWidget* parent) -> QWidget* {
                   FreeformWorkspace* live = ref.get();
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
