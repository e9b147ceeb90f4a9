#pragma once
// The small line glyphs of the catalogue, the search panel, the update card and the help card,
// drawn with the painter so they need no icon font.

#include <QColor>
#include <QWidget>

class QPainter;

namespace quillmark {

enum class CatalogueGlyph {
    search,
    searchOff,
    close,
    refresh,
    arrowForward,
    openOutward,
    wrench,
    sparkle,
    systemUpdate,
    checkCircle,
    errorOutline,
    supportAgent,
    pin,
    pinFilled,
    phone,
    rocket,
};

// Draws the glyph filling `box` in `colour`.
void paintCatalogueGlyph(QPainter& painter, CatalogueGlyph glyph, const QRectF& box,
                         const QColor& colour);

// A square widget showing one glyph.
class CatalogueGlyphView : public QWidget {
  public:
    CatalogueGlyphView(CatalogueGlyph glyph, int side, QColor colour, QWidget* parent = nullptr);
    void setGlyph(CatalogueGlyph glyph);
    void setColour(const QColor& colour);
    // Turns the glyph about its centre (degrees), for the spinning refresh mark.
    void setRotation(double degrees);
    CatalogueGlyph glyph() const { return glyph_; }
    QColor colour() const { return colour_; }
    QSize sizeHint() const override { return {side_, side_}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    CatalogueGlyph glyph_;
    int side_;
    QColor colour_;
    double rotation_ = 0;
};

}  // namespace quillmark
