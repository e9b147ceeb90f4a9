#pragma once
// The editor page's drawing area: the sketch painted with the editor's previews, the touch
// loupe, the hint line at the top left, the zoom column at the top right and, at the bottom,
// the bar of a selected plot or else the "Shapes" button. Mouse, pen and touch pointers and the
// wheel go to the editor's pointer handlers.

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace quillmark::sketch {

class SketchEditor;

// Styles a one- or two-line pill label and rounds both its ends to its present height.
void roundPill(QLabel* pill, const QString& style);

class SketchCanvasView : public QWidget {
    Q_OBJECT
  public:
    explicit SketchCanvasView(SketchEditor& editor, QWidget* parent = nullptr);

    // Brings the hint, zoom label and bottom panel up to the editor's state and repaints.
    void refreshView();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void placeOverlays();
    // The hint in at most two lines and the selection title in one, each cut with an ellipsis.
    void elideHint();
    void elideSelectionTitle();
    QWidget* buildSelectionBar();
    QWidget* buildSelectionChips(QWidget* bar);

    SketchEditor& editor_;
    QLabel* hint_ = nullptr;
    QWidget* zoomColumn_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QWidget* selectionBar_ = nullptr;
    QLabel* selectionTitle_ = nullptr;
    QString hintText_;
    QString selectionTitleText_;
    bool layoutQueued_ = false;
};

}  // namespace quillmark::sketch
