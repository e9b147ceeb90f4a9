#pragma once
// The widget that shows a Freeform workspace's canvas: it paints the workspace through the canvas
// painter with the workspace's current view, repaints whenever the workspace or its repaint
// notifier fires, and reports its size as the workspace's viewport. Pointer and key input belong
// to the canvas tools, not here.

#include <QWidget>

#include "framework/listenable.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class FreeformCanvasWidget : public QWidget {
    Q_OBJECT
  public:
    // The workspace must outlive the widget.
    explicit FreeformCanvasWidget(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~FreeformCanvasWidget() override;

    FreeformWorkspace& workspace() const { return *workspace_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    FreeformWorkspace* workspace_;
    framework::ListenerHandle changes_;
    framework::ListenerHandle repaints_;
};

}  // namespace quillmark::freeform
