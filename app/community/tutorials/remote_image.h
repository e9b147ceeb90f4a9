#pragma once
// Video pictures: the still of a video covering its 16:9 area under the play button, loaded
// through the app-wide picture loader (secure addresses only), with a placeholder meanwhile.

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

#include "services/client/remote_image_loader.h"

class QPainter;
class QRectF;
class QSizeF;

namespace quillmark {

// The part of a picture of `image` size that covers an area of `area` size when scaled to it with
// the aspect ratio kept: the whole height or width, centred, the overhang cut off.
QRectF coverSourceRect(const QSize& image, const QSizeF& area);

// Draws the picture covering the area (cropped, not stretched).
void paintImageCovering(QPainter& painter, const QRectF& area, const QImage& image);

// The placeholder of a video picture: a dark gradient with a faint video mark.
void paintVideoPlaceholder(QPainter& painter, const QRectF& area);

// A video's 16:9 picture: the still of the address covering the area, the placeholder while it
// loads, without an address or when it fails, and the red play button on top. Its height
// follows its width.
class VideoThumbnailView : public QWidget {
    Q_OBJECT
  public:
    struct Style {
        double cornerRadius = 12;
        // Off when the picture sits at the top of a card whose lower part goes on below it.
        bool roundBottom = true;
        QSizeF playButton{48, 34};
        double playRadius = 10;
        // The play arrow's icon size (the arrow of a 24-unit icon drawn at this size); 0: an
        // arrow in proportion to the button.
        double playArrow = 0;
        // Off: without a picture the area stays the plain near-black background.
        bool placeholderMark = true;
    };

    // Null loader: the app-wide one.
    VideoThumbnailView(const std::optional<QString>& url, Style style,
                       RemoteImageLoader* loader = nullptr, QWidget* parent = nullptr);

    bool showsImage() const { return !image_.isNull(); }
    bool loading() const { return loading_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 9 / 16; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    Style style_;
    QImage image_;
    bool loading_ = false;
};

}  // namespace quillmark
