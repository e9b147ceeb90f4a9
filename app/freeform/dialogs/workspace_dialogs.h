#pragma once
// The two dialog kinds of the Freeform workspace and its toast layer. The standard dialog slides
// up from one dialog height below its place over 300 ms into a card at most `heightFactor` of
// the window high; the compact dialog fades in while growing from 0.94 to full size over 200 ms,
// a white card with the workspace's toasts kept visible above it. Both close on a tap on the
// barrier and provide the workspace to their content.

#include <any>

#include "framework/future.h"
#include "framework/modal_route.h"

namespace quillmark {

class FreeformWorkspace;

// Places the workspace for everything below `holder` (null withdraws it).
void provideWorkspace(QWidget* holder, FreeformWorkspace* workspace);
FreeformWorkspace* workspaceOf(const QWidget* widget);

// The screen that shows the workspace (its frame) is where a dialog opens when the control that
// asked for it has no navigator above it: a command run without a context, or from a panel that
// has already closed. The frame names itself when it is built; null withdraws it.
void setWorkspaceDialogHost(FreeformWorkspace& workspace, QWidget* host);
QWidget* workspaceDialogHost(FreeformWorkspace& workspace);
// The navigator a dialog of the workspace opens in: the one above `context`, else the one above
// the workspace's screen; null when neither has one.
framework::Navigator* workspaceNavigatorFor(QWidget* context, FreeformWorkspace& workspace);
// `context` when a navigator is above it, else the workspace's screen (null without one).
QWidget* workspaceDialogContext(QWidget* context, FreeformWorkspace& workspace);

framework::Future<std::any> showWorkspaceDialog(QWidget* context, framework::ContentBuilder builder,
                                                FreeformWorkspace& workspace,
                                                double heightFactor = 0.88, int maxWidth = 560);
framework::Future<std::any> showCompactWorkspaceDialog(QWidget* context,
                                                       framework::ContentBuilder builder,
                                                       FreeformWorkspace& workspace,
                                                       int maxWidth = 320);

// The workspace's toasts, newest last, from `topOffset` below the top; a dismissed toast fades
// out until the workspace removes it. Passes pointer input through.
class WorkspaceToastLayer : public QWidget {
    Q_OBJECT
  public:
    WorkspaceToastLayer(FreeformWorkspace& workspace, int topOffset, QWidget* parent = nullptr);
    ~WorkspaceToastLayer() override;

    // The toast texts shown, in order, with whether each is fading.
    struct Shown {
        QString text;
        bool fading = false;
    };
    std::vector<Shown> shown() const;
    // Whether this layer draws the toasts now: the newest shown layer of its workspace does.
    bool drawsToasts() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace quillmark
