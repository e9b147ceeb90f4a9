#pragma once
// Small round icon buttons of the home panels (arrows, pause, play), showing the icon font's
// glyphs.

#include <QAbstractButton>
#include <QColor>

namespace quillmark {

enum class HeroGlyph { chevronLeft, chevronRight, pause, play, forward, refresh, plus, close };

class HeroIconButton : public QAbstractButton {
    Q_OBJECT
  public:
    HeroIconButton(HeroGlyph glyph, const QString& tooltip, QWidget* parent = nullptr);

    HeroGlyph glyph() const { return glyph_; }
    void setGlyph(HeroGlyph glyph);
    void setColours(const QColor& ink, const QColor& fill);
    void setGlyphSize(int size);
    // How opaque the whole button is drawn (0 draws nothing).
    void setPaintOpacity(double opacity);
    double paintOpacity() const { return paintOpacity_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    HeroGlyph glyph_;
    QColor ink_ = Qt::white;
    QColor fill_ = Qt::transparent;
    int glyphSize_ = 20;
    double paintOpacity_ = 1.0;
};

// The icon font's name for `glyph` ("chevron_left").
const char* heroGlyphName(HeroGlyph glyph);

// Draws the glyph in `box` with `colour`.
void paintHeroGlyph(class QPainter& painter, HeroGlyph glyph, const QRectF& box,
                    const QColor& colour);

}  // namespace quillmark
