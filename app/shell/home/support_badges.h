#pragma once
// Small support pieces the helpline card and the support contact panel draw: the round support
// badge (a headset on a green disc) and the messaging service's glyph.

#include <QColor>
#include <QWidget>

class QPainter;

namespace quillmark {

// The support glyph (a headset in white with a light gold microphone) filling `square`.
void paintSupportGlyph(QPainter& painter, const QRectF& square);
// The messaging service's glyph (a speech bubble holding a handset) in `colour`, filling
// `square`.
void paintMessagingGlyph(QPainter& painter, const QRectF& square, const QColor& colour);

inline const QColor kMessagingGlyphInk{0x0B, 0x14, 0x1A};

// A circle `diameter` wide filled with a diagonal gradient from #1D5E4B (top left) to #103D32
// (bottom right), holding the support glyph over its whole square.
class SupportBadge : public QWidget {
  public:
    explicit SupportBadge(int diameter, QWidget* parent = nullptr);
    int diameter() const { return diameter_; }
    QSize sizeHint() const override { return {diameter_, diameter_}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int diameter_;
};

// The messaging service's glyph in near-black #0B141A on a 20 × 20 square.
class MessagingGlyph : public QWidget {
  public:
    explicit MessagingGlyph(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {20, 20}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillmark
