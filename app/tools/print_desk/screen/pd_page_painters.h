#pragma once
// The small page canvases of the Print Desk sheets: the whole page shrunk into a box (page setup
// and template previews) and the QR code of the QR dialog, with the widgets that host them and
// repaint only when their painter's inputs changed; also a recorded path turned into a fill path
// and one line of text drawn about an anchor point.

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "export/drawing/vector_path.h"
#include "framework/listenable.h"
#include "tools/print_desk/print_page_names.h"

class QPainter;

namespace quillmark::printdesk {

// A canvas path of the recorded segments (move, line, quadratic, cubic, close) with the even-odd
// or the non-zero fill rule.
QPainterPath toFillPath(const VectorPath& path, bool evenOdd = false);

// One line of `text` in the SolaimanLipi family at `fontSize` pixels, its vertical centre on the
// anchor; align 0 centres it on the anchor's x, a positive align puts its right edge there, a
// negative one its left edge. An empty text draws nothing.
void drawAnchoredText(QPainter& painter, const QString& text, QPointF anchor, QFont::Weight weight,
                      const QColor& colour, double fontSize, int align = 0);

// The whole page scaled into the painter's box, each axis on its own.
class PdPagePreviewPainter {
  public:
    PdPagePreviewPainter(std::shared_ptr<const PageRecording> recording, PdImageCache* images);
    void paint(QPainter& painter, QSizeF size) const;
    // True when `old` shows another recording object or uses another image cache.
    bool shouldRepaint(const PdPagePreviewPainter& old) const;
    PdImageCache* images() const { return images_; }

  private:
    std::shared_ptr<const PageRecording> recording_;
    PdImageCache* images_ = nullptr;
};

// A QR code from the canvas origin: with s the canvas's shorter side and m = s / (count + 4),
// each dark module (row r, column c) fills ((c + 2) m, (r + 2) m) to ((c + 3) m, (r + 3) m) in
// opaque black, leaving a quiet zone of two modules; the light ones show what lies behind.
class QrCodePainter {
  public:
    explicit QrCodePainter(std::shared_ptr<const QrMatrix> matrix);
    void paint(QPainter& painter, QSizeF size) const;
    // True when `old` shows another matrix object.
    bool shouldRepaint(const QrCodePainter& old) const;

  private:
    std::shared_ptr<const QrMatrix> matrix_;
};

// The QR code painter in the largest square centred in the box.
class QrPreviewPainter {
  public:
    explicit QrPreviewPainter(std::shared_ptr<const QrMatrix> matrix);
    void paint(QPainter& painter, QSizeF size) const;
    // True when `old` shows another matrix object.
    bool shouldRepaint(const QrPreviewPainter& old) const;

  private:
    std::shared_ptr<const QrMatrix> matrix_;
};

// A widget that shows a page preview; a new painter repaints it only when its inputs differ, and
// every notification of the image cache (a picture finished decoding) repaints it.
class PdPagePreviewCanvas : public QWidget {
  public:
    explicit PdPagePreviewCanvas(QWidget* parent = nullptr);
    void setPainter(PdPagePreviewPainter painter);
    // How many repaints the canvas asked for (each new painter that differs, each decode).
    int repaintRequests() const { return repaints_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void requestRepaint();
    std::optional<PdPagePreviewPainter> painter_;
    framework::ListenerHandle imageListener_;
    int repaints_ = 0;
};

// A widget that shows a QR preview on white.
class PdQrPreviewCanvas : public QWidget {
  public:
    explicit PdQrPreviewCanvas(QWidget* parent = nullptr);
    void setPainter(QrPreviewPainter painter);
    int repaintRequests() const { return repaints_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<QrPreviewPainter> painter_;
    int repaints_ = 0;
};

}  // namespace quillmark::printdesk
