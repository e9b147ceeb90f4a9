#pragma once
// The program's brand lockup: the logo tile, the wordmark "Quillmark" and, when asked for, the
// tagline under it. The sign-in pages show it large on their dark header, the home header small
// on the page colour.

#include <QColor>
#include <QWidget>

class QLabel;
class QPainter;

namespace quillmark {

// The program's logo for the lockup and the splash: the cached or asset image, else null.
QPixmap brandLogoPixmap(double devicePixelRatio);

// Paints the logo tile into the square `tile`: the very dark green rounded tile (corner 0.3 of
// its side, a 1-pixel brand-green border) with the logo inside, or a quill stroke in the brand
// green where the logo asset is missing.
void paintBrandTile(QPainter& painter, const QRectF& tile, bool onDark, double devicePixelRatio);

// Paints the tile's two soft glows of the brand green around the square `tile` (blur 8 at 20 %
// and blur 26 at 10 % on dark, 8 % and 3 % otherwise), for a surface beneath the lockup to draw
// before the lockup itself: they reach well beyond the tile's own widget.
void paintBrandTileShadows(QPainter& painter, const QRectF& tile, bool onDark);

// The square logo tile of the lockup (a very dark green rounded tile with the logo inside).
class BrandLogoTile : public QWidget {
    Q_OBJECT
  public:
    BrandLogoTile(double size, bool onDark, QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double size_;
    bool onDark_;
};

class BrandLockup : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* kWordmark = "Quillmark";
    static constexpr const char* kTagline = "জমি পরিমাপ ও মৌজা ম্যাপ";

    BrandLockup(double logoSize, double wordmarkSize, bool withTagline, bool onDark,
                QWidget* parent = nullptr);

    double logoSize() const { return logoSize_; }
    double wordmarkSize() const { return wordmarkSize_; }
    bool withTagline() const { return tagline_ != nullptr; }
    bool onDark() const { return onDark_; }
    QLabel* wordmark() const { return wordmark_; }
    // The logo tile, whose glows the surface beneath paints (paintBrandTileShadows).
    QWidget* tile() const { return tile_; }
    // Null without the tagline.
    QLabel* tagline() const { return tagline_; }
    // White on dark, else the theme's primary colour.
    QColor wordmarkColour() const;

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void applyColours();

    double logoSize_;
    double wordmarkSize_;
    bool onDark_;
    QLabel* wordmark_ = nullptr;
    QLabel* tagline_ = nullptr;
    QWidget* tile_ = nullptr;
};

}  // namespace quillmark
