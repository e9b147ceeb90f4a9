#pragma once
// Small glyph elements shared by the tiles, the tab strip, the running-tools panel and the
// navigation bars.

#include <QWidget>
#include <string>

#include "framework/theme.h"
#include "shell/enums/home_enums.h"
#include "shell/registry/tool_catalog.h"

class QPainter;

namespace quillmark {

// A tool's icon at `side`: the drawn icon when the slug has one, else its catalogue font icon
// in the main colour (never an empty square).
class ToolGlyph : public QWidget {
  public:
    ToolGlyph(std::string slug, ToolIcon icon, double side, QColor main, QColor accent,
              QWidget* parent = nullptr);
    void setColours(QColor main, QColor accent);
    QSize sizeHint() const override;
    double side() const { return side_; }
    QColor mainColour() const { return main_; }
    QColor accentColour() const { return accent_; }
    // Whether the slug's drawn icon is shown (else the catalogue font icon).
    bool isDrawn() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string slug_;
    ToolIcon icon_;
    double side_;
    QColor main_;
    QColor accent_;
};

// The tool's badge: its glyph (side 0.66 x s, accent green and gold of the palette) centred in
// a rounded, gradient-filled frame of side s. Follows theme switches.
class ToolIconBadge : public QWidget {
  public:
    ToolIconBadge(const ToolCatalogEntry& entry, double side, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    double side() const { return side_; }
    // The glyph's side: 0.66 of the badge.
    double glyphSide() const;
    ToolGlyph* glyph() const { return glyph_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void followTheme();

    ToolCatalogEntry entry_;
    double side_;
    ToolGlyph* glyph_;
};

// A square of side s with corners of 0.27 s, filled with a gradient from the palette's card
// surface (top left) to its raised surface (bottom right), edged with a 0.8-pixel border; its
// child is centred. Follows theme switches.
class ToolIconFrame : public QWidget {
  public:
    ToolIconFrame(QWidget* child, double side, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QWidget* child() const { return child_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* child_;
    double side_;
};

// The frame's corner radius for a side.
double toolIconFrameRadius(double side);
// Paints the frame of side `box.width()` into `box` with the colours of `palette`.
void paintToolIconFrame(QPainter& painter, const QRectF& box, const framework::AppPalette& palette);

// A navigation destination's glyph at `side`.
class NavGlyph : public QWidget {
  public:
    NavGlyph(DockGlyphKind kind, QColor line, QColor accent, double side,
             QWidget* parent = nullptr);
    void setColours(QColor line, QColor accent);
    QSize sizeHint() const override;
    DockGlyphKind kind() const { return kind_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    DockGlyphKind kind_;
    QColor line_;
    QColor accent_;
    double side_;
};

}  // namespace quillmark
