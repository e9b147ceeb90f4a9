#include "shell/launcher/freeform_screen.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QColor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include "framework/app_lifecycle.h"
#include "framework/frame_scheduler.h"
#include "framework/keys.h"
#include "framework/scope.h"
#include "shell/panels/progress_ring.h"

namespace quillmark {

namespace {

FreeformWorkspacePreparer& preparerSlot() {
    static FreeformWorkspacePreparer preparer;
    return preparer;
}

bool isTextInput(const QWidget* widget) {
    if (!widget) return false;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) {
        return true;
    }
    if (auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
    return false;
}

}  // namespace

void setFreeformWorkspacePreparer(FreeformWorkspacePreparer preparer) {
    preparerSlot() = std::move(preparer);
}

bool routeFreeformKey(FreeformPageWorkspace* workspace, const QWidget* focused, QKeyEvent* event) {
    if (!workspace || !event) return false;
    // Typing in a field never triggers workspace keys.
    if (isTextInput(focused)) return false;
    if (FreeformPageWorkspace::KeyHandler own = workspace->ownKeyHandler()) {
        if (own(event)) return true;
    }
    for (const FreeformPageWorkspace::KeyHandler& handler : workspace->keyHandlers()) {
        if (handler && handler(event)) return true;
    }
    return false;
}

FreeformScreen::FreeformScreen(std::any openingArgument, QWidget* parent)
    : QWidget(parent), openingArgument_(std::move(openingArgument)) {
    framework::setKey(this, QStringLiteral("freeform-screen"));
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, QColor(0xF4, 0xF6, 0xF2));
    setPalette(page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Preparing: a centred busy indicator, no keyboard area.
    // The toolkit's usual circular indicator: 36 across, a 4-pixel ring in the theme's green.
    auto* progress = new ProgressRing(this, 36, QColor(0x2E, 0x7D, 0x32), 4.0);
    framework::setKey(progress, QStringLiteral("freeform-preparing"));
    layout->addStretch(1);
    layout->addWidget(progress, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    body_ = progress;
    setFocusPolicy(Qt::NoFocus);
    // The keyboard area exists from the start; it takes focus only once there is a workspace.
    // Keys it receives and does not use travel up to the page, which routes them.
    focusNode_ = new QWidget(this);
    framework::setKey(focusNode_, QStringLiteral("freeform"));
    focusNode_->setFocusPolicy(Qt::NoFocus);
    focusNode_->setGeometry(0, 0, 0, 0);
    lifecycle_ =
        framework::AppLifecycle::instance().observe([this](framework::AppLifecycleState state) {
            using framework::AppLifecycleState;
            if (state != AppLifecycleState::inactive && state != AppLifecycleState::paused) return;
            if (workspace_ && !workspace_->isDisposed() && workspace_->hasWork()) {
                workspace_->autosaveNow();
            }
        });
}

FreeformScreen::~FreeformScreen() {
    lifecycle_.reset();
    changes_.reset();
    if (workspace_ && !workspace_->isDisposed() && workspace_->hasContent()) {
        workspace_->autosaveNow();
    }
    if (prepared_ && workspace_) workspace_->dispose();
}

void FreeformScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!started_) {
        started_ = true;
        prepare();
    }
}

void FreeformScreen::prepare() {
    if (!preparerSlot()) return;
    QPointer<FreeformScreen> self(this);
    // The workspace is made only for a page that is still there once its store is open.
    auto pageShown = [self] { return !self.isNull(); };
    preparerSlot()(pageShown).onComplete(
        [self](const framework::Future<std::shared_ptr<FreeformPageWorkspace>>& ready) {
            // The page may have been closed while the store opened.
            if (!self || ready.hasError() || !ready.value()) return;
            self->workspace_ = ready.value();
            self->prepared_ = true;
            self->showWorkspace();
        });
}

void FreeformScreen::showWorkspace() {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Keyboard area: the page takes focus once shown and passes keys to the workspace.
    focusNode_->setFocusPolicy(Qt::StrongFocus);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(focusNode_);
    // Everything under the page finds the workspace.
    framework::provide<FreeformPageWorkspace>(this, workspace_.get());
    changes_ = workspace_->changes().listen([this] { rebuildView(); });
    rebuildView();
    workspace_->applyOpeningArgument(openingArgument_);
    setFocus(Qt::OtherFocusReason);
    if (!afterFrameScheduled_) {
        afterFrameScheduled_ = true;
        QPointer<FreeformScreen> self(this);
        framework::afterThisFrame([self] {
            if (self && self->workspace_) self->workspace_->afterFirstFrame();
        });
    }
}

void FreeformScreen::rebuildView() {
    if (!workspace_) return;
    delete body_;
    body_ = workspace_->buildView(this);
    if (body_) layout()->addWidget(body_);
}

void FreeformScreen::keyPressEvent(QKeyEvent* event) {
    const QWidget* focused = QApplication::focusWidget();
    if (focused == this || focused == focusNode_) focused = nullptr;
    if (routeFreeformKey(workspace_.get(), focused, event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quillmark
