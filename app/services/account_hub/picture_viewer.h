#pragma once
// The full-screen viewer of the profile picture: a black page with the picture centred, zoomed
// with the wheel between half and four times its fitted size and panned by dragging, and a white
// close button in the top-left corner.

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include "framework/future.h"

namespace quillmark {

class PictureViewer : public QWidget {
    Q_OBJECT
  public:
    static constexpr double kMinScale = 0.5;
    static constexpr double kMaxScale = 4.0;

    explicit PictureViewer(const QString& path, QWidget* parent = nullptr);

    bool hasPicture() const { return !picture_.isNull(); }
    double scale() const { return scale_; }
    // Multiplies the zoom by `factor`, kept within 0.5 to 4.
    void zoomBy(double factor);
    QPointF offset() const { return offset_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QImage picture_;
    QWidget* close_ = nullptr;
    double scale_ = 1.0;
    QPointF offset_;
    QPointF dragFrom_;
};

// Pushes the viewer for the picture at `path` on the navigator above `context`; completes when it
// is closed.
framework::Future<void> openPictureViewer(QWidget* context, const QString& path);

}  // namespace quillmark
