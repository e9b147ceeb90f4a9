#include "freeform/project/reset_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/project/project_actions.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

ResetDialog::ResetDialog(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(&workspace) {
    framework::setKey(this, QStringLiteral("reset-dialog"));
    setMaximumWidth(380);
    auto* column = new QVBoxLayout(this);
    auto* badge = new QLabel(QStringLiteral("⟳"), this);
    badge->setObjectName(QStringLiteral("reset-badge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(48, 48);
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
    auto* download = new QPushButton(QStringLiteral("Download"), this);
    download->setObjectName(QStringLiteral("reset-download"));
    auto* confirm = new QPushButton(QStringLiteral("Reset"), this);
    confirm->setObjectName(QStringLiteral("reset-confirm"));
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: #dc2626; color: white; }"));
    row->addWidget(download, 1);
    row->addWidget(confirm, 1);
    column->addLayout(row);
    auto* cancel = new QPushButton(QStringLiteral("বাতিল"), this);
    cancel->setObjectName(QStringLiteral("reset-cancel"));
    column->addWidget(cancel);

    QPointer<ResetDialog> self(this);
    connect(download, &QPushButton::clicked, this, [this, self] {
        exportFreeformProjectZip(this, *workspace_)
            .onComplete([self](const framework::Future<bool>& saved) {
                if (!self || !self->isVisible() || saved.hasError() || !saved.value()) return;
                self->message_->setText(QString::fromUtf8(kResetDownloadedMessage));
            });
    });
    connect(confirm, &QPushButton::clicked, this, [this] {
        FreeformWorkspace* ws = workspace_;
        close();
        resetAll(*ws);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
}

QString ResetDialog::message() const {
    return message_->text();
}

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
