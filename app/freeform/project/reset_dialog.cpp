/*
 * Builds the content of the reset dialog and wires its three buttons to the workspace.
 * openResetDialog hands the compact workspace dialog a factory, which makes the widget under the
 * parent it is given. Download starts an export and changes the message once that has succeeded,
 * leaving the dialog open; Reset closes the dialog and then clears the workspace; cancel only
 * closes. Export and reset use the same workspace pointer, which the dialog does not own.
 */
#include "freeform/project/reset_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/project/project_actions.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/icons/font_icon.h"

namespace quillmark::freeform {

ResetDialog::ResetDialog(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(&workspace) {
    framework::setKey(this, QStringLiteral("reset-dialog"));
    setMaximumWidth(380);
    auto* column = new QVBoxLayout(this);
    auto* badge = new QLabel(this);
    badge->setObjectName(QStringLiteral("reset-badge"));
    badge->setPixmap(namedFontIcon("restart_alt", panel_colors::kDanger, 26).pixmap(26, 26));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(48, 48);
    // The radius is half of the 48-pixel side, so the square label shows as a circle; change the
    // two together.
    badge->setStyleSheet(QStringLiteral("border-radius: 24px; background: #fee2e2;"));
    column->addWidget(badge, 0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("সব কাজ রিসেট করবেন?"), this);
    title->setObjectName(QStringLiteral("reset-title"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    message_ = new QLabel(QString::fromUtf8(kResetInitialMessage), this);
    message_->setObjectName(QStringLiteral("reset-message"));
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignCenter);
    column->addWidget(message_);

    auto* row = new QHBoxLayout();
    QPointer<ResetDialog> self(this);
    auto* download = new FilledActionButton(
        QStringLiteral("reset-download"), QStringLiteral("Download"),
        [this, self] {
            exportFreeformProjectZip(this, *workspace_)
                .onComplete([self](const framework::Future<bool>& saved) {
                    // The export can finish after the dialog has gone, so the guarded pointer is
                    // tested before anything is read through it. A closed dialog, an error or a
                    // false answer leaves the first message standing, and the error is ruled out
                    // before the value is read.
                    if (!self || !self->isVisible() || saved.hasError() || !saved.value()) return;
                    self->message_->setText(QString::fromUtf8(kResetDownloadedMessage));
                });
        },
        namedFontIcon("download", Qt::white, 18), std::nullopt, 40, this);
    auto* confirm = new FilledActionButton(
        QStringLiteral("reset-confirm"), QStringLiteral("Reset"),
        [this] {
            // Copied first, because closing may delete the dialog and this field with it before
            // resetAll runs.
            FreeformWorkspace* ws = workspace_;
            close();
            resetAll(*ws);
        },
        namedFontIcon("cleaning_services", Qt::white, 18), panel_colors::kDanger, 40, this);
    row->addWidget(download, 1);
    row->addWidget(confirm, 1);
    column->addLayout(row);
    column->addWidget(new OutlineActionButton(
        QStringLiteral("reset-cancel"), QStringLiteral("বাতিল"), [this] { close(); }, {}, 38, false,
        this));
}

QString ResetDialog::message() const {
    return message_->text();
}

// Hides the non-virtual QWidget::close, so a call through a QWidget pointer would not reach this
// one, which ends the surrounding modal.
void ResetDialog::close() {
    framework::closeModal(this);
}

framework::Future<void> openResetDialog(QWidget* context, FreeformWorkspace& workspace) {
    return showCompactWorkspaceDialog(
               context,
               [&workspace](QWidget* parent) -> QWidget* {
                   return new ResetDialog(workspace, parent);
               },
               workspace, 380)
        .then([](const std::any&) {});
}

}  // namespace quillmark::freeform
