#include "freeform/wizard/step_bar_dock.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include "framework/keys.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

QIcon iconFor(QStyle* style, StepIcon icon) {
    switch (icon) {
        case StepIcon::forwardArrow:
            return style->standardIcon(QStyle::SP_ArrowForward);
        case StepIcon::calculator:
            return style->standardIcon(QStyle::SP_FileDialogDetailedView);
        case StepIcon::dashboard:
            return style->standardIcon(QStyle::SP_FileDialogListView);
        case StepIcon::split:
            return style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    }
    return {};
}

}  // namespace

StepBarDock::StepBarDock(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    framework::setKey(this, QStringLiteral("freeform-dock"));
    auto* layout = new QHBoxLayout(this);
    back_ = new QPushButton(this);
    framework::setKey(back_, QStringLiteral("dock-back"));
    back_->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    main_ = new QPushButton(this);
    framework::setKey(main_, QStringLiteral("dock-main"));
    busy_ = new QProgressBar(main_);
    framework::setKey(busy_, QStringLiteral("dock-main-busy"));
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedSize(18, 18);
    next_ = new QPushButton(this);
    framework::setKey(next_, QStringLiteral("dock-next"));
    next_->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    next_->setLayoutDirection(Qt::RightToLeft);
    spacer_ = new QWidget(this);
    layout->addWidget(back_);
    layout->addStretch(1);
    layout->addWidget(main_);
    layout->addStretch(1);
    layout->addWidget(next_);
    layout->addWidget(spacer_);

    // The offer's actions may change the workspace, which rebuilds this dock; the bar they
    // belong to is copied first so that the running action stays alive.
    const auto press = [this](StepAction StepBar::*action) {
        if (!bar_) return;
        const StepAction run = (*bar_).*action;
        if (run) run(this);
    };
    connect(back_, &QPushButton::clicked, this, [press] { press(&StepBar::backAction); });
    connect(main_, &QPushButton::clicked, this, [this, press] {
        if (bar_ && bar_->mainActive()) press(&StepBar::mainAction);
    });
    connect(next_, &QPushButton::clicked, this, [press] { press(&StepBar::nextAction); });

    subscription_ = workspace_.listen([this] { rebuild(); });
    rebuild();
}

StepBarDock::~StepBarDock() = default;

void StepBarDock::rebuild() {
    bar_ = workspace_.isDisposed() ? std::nullopt : chooseStepBar(workspace_);
    if (!bar_) {
        back_->hide();
        main_->hide();
        next_->hide();
        spacer_->hide();
        return;
    }
    const StepBar& bar = *bar_;
    back_->setVisible(static_cast<bool>(bar.backAction));
    back_->setText(QString::fromStdString(bar.backLabel));
    back_->setEnabled(bar.backEnabled);

    main_->show();
    main_->setText(QString::fromStdString(bar.mainLabel));
    main_->setEnabled(bar.mainActive());
    main_->setIcon(bar.mainBusy ? QIcon() : iconFor(style(), bar.mainIcon));
    busy_->setVisible(bar.mainBusy);
    main_->setProperty("tone", bar.tone == DockTone::primary ? "primary" : "normal");
    main_->setDefault(bar.tone == DockTone::primary);

    next_->setVisible(static_cast<bool>(bar.nextAction));
    next_->setText(QString::fromStdString(bar.nextLabel));
    next_->setEnabled(bar.nextEnabled);
    // With a back but no next button a spacer as wide as the back button keeps the main button
    // in the middle.
    const bool balance = bar.backAction && !bar.nextAction;
    spacer_->setVisible(balance);
    if (balance) spacer_->setFixedWidth(back_->sizeHint().width());
}

}  // namespace quillmark::freeform
