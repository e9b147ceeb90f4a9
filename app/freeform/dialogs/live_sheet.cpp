/*
 * Replaces the content of an open sheet when a notifier fires: the listener calls schedule(), a
 * zero timer calls rebuild(), and rebuild() swaps the widgets once the builder has returned a new
 * one. A failed build, a workspace that is gone or a slider being held leaves the old content
 * standing.
 */
#include "freeform/dialogs/live_sheet.h"

#include <QAbstractSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

LiveSheet::LiveSheet(FreeformWorkspace& workspace, Builder build, QWidget* parent)
    : QWidget(parent), workspace_(workspace), build_(std::move(build)) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    follow(workspace);
    rebuild();
}

LiveSheet::~LiveSheet() = default;

void LiveSheet::follow(framework::ChangeNotifier& notifier) {
    listeners_.push_back(notifier.listen([this] { schedule(); }));
}

void LiveSheet::schedule() {
    if (pending_) return;
    pending_ = true;
    QPointer<LiveSheet> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->rebuild();
    });
}

void LiveSheet::rebuild() {
    // Cleared before anything else, so that a notification arriving during the build schedules
    // another turn, and so that the early returns below do not block later ones.
    pending_ = false;
    // A slider held by the user stays while it is dragged; the sheet follows once it is let go.
    if (content_) {
        for (QAbstractSlider* slider : content_->findChildren<QAbstractSlider*>()) {
            if (!slider->isSliderDown()) continue;
            // Several notifications can land here during one drag; UniqueConnection keeps them
            // from stacking up, so letting go calls schedule() once.
            connect(slider, &QAbstractSlider::sliderReleased, this, &LiveSheet::schedule,
                    Qt::UniqueConnection);
            return;
        }
    }
    FreeformWorkspace* workspace = workspace_.get();
    if (workspace == nullptr) return;
    QWidget* next = nullptr;
    try {
        next = build_(*workspace, this);
    } catch (const std::exception& error) {
        qWarning("A workspace sheet failed to build: %s", error.what());
    }
    if (next == nullptr) return;
    if (content_) {
        content_->hide();
        column_->removeWidget(content_);
        content_->deleteLater();
    }
    content_ = next;
    column_->addWidget(content_);
    content_->show();
    ++builds_;
    updateGeometry();
}

framework::Future<std::any> showLiveWorkspaceDialog(
    QWidget* context, FreeformWorkspace& workspace, LiveSheet::Builder build, double heightFactor,
    int maxWidth, std::vector<framework::ChangeNotifier*> alsoFollow) {
    // The dialog's builder holds this reference object and not the workspace itself, so it can
    // find out that the workspace has gone by the time it runs and answer with an empty widget.
    const WorkspaceRef ref(workspace);
    return showWorkspaceDialog(
        context,
        [ref, build = std::move(build), alsoFollow](QWidget* parent) -> QWidget* {
            FreeformWorkspace* live = ref.get();
            if (live == nullptr) return new QWidget(parent);
            auto* sheet = new LiveSheet(*live, build, parent);
            for (framework::ChangeNotifier* notifier : alsoFollow) {
                if (notifier != nullptr) sheet->follow(*notifier);
            }
            return sheet;
        },
        workspace, heightFactor, maxWidth);
}

}  // namespace quillmark::freeform
