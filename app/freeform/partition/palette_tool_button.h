#pragma once
// The tool buttons of the Freeform palettes and rails: a small line icon over a short label, in
// a white rounded box, and the horizontal strip that holds them. A button without an action, or
// not enabled, is greyed and ignores presses. The same control serves the partition palette and
// the workspace's history and item rails; the two differ only in their tone and in whether the
// strip scrolls or sits in its own framed box.

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <variant>

class QHBoxLayout;
class QPainter;
class QRectF;
class QScrollArea;

namespace quillmark::freeform {

// The glyphs the palettes draw (named by meaning).
enum class PaletteIcon {
    lock,
    scissors,
    mosaic,
    texture,
    addRoad,
    textFields,
    ruler,
    spaceBar,
    alternateRoute,
    printer,
    close,
    addLocation
};

// Draws `icon` in `colour` inside `box`.
void paintPaletteIcon(QPainter& painter, PaletteIcon icon, const QRectF& box, const QColor& colour);

// Draws an icon the palettes do not know (a glyph of another part of the workspace) into the box
// in the colour given.
using ToolIconPainter = std::function<void(QPainter&, const QRectF&, const QColor&)>;
using ToolButtonIcon = std::variant<PaletteIcon, ToolIconPainter>;

// Draws `icon` in `colour` inside `box`; an empty painter draws nothing.
void paintToolButtonIcon(QPainter& painter, const ToolButtonIcon& icon, const QRectF& box,
                         const QColor& colour);

// The colour scheme of a button: the palettes' indigo, or the violet of the rails over the
// workspace canvas (deeper indigo ink, violet outline when selected, its own label font).
enum class ToolButtonTone { indigo, violet };

struct PaletteToolButtonSpec {
    QString key;
    QString label;
    ToolButtonIcon icon = PaletteIcon::lock;
    // None draws the button disabled.
    std::function<void()> onTap;
    bool selected = false;
    bool danger = false;
    bool warning = false;
    bool enabled = true;
    int width = 60;
    int height = 46;
    QString tooltip;
    std::optional<QColor> colour;
    // A small badge at the top right ("BETA"); none when empty.
    QString badge;
    ToolButtonTone tone = ToolButtonTone::indigo;
    // Whether a press takes the keyboard focus; rails floating over the canvas leave it there.
    bool takesFocus = true;
};

class PaletteToolButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit PaletteToolButton(PaletteToolButtonSpec spec, QWidget* parent = nullptr);

    const PaletteToolButtonSpec& spec() const { return spec_; }
    // Enabled and with an action.
    bool isActive() const;
    // The colours the button paints with now.
    QColor contentColor() const;
    QColor fillColor() const;
    QColor borderColor() const;
    double borderWidth() const { return spec_.selected ? 1.4 : 1.0; }

    QSize sizeHint() const override { return {spec_.width, spec_.height}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    PaletteToolButtonSpec spec_;
};

// How a strip shows: `scrolling` has no box of its own, keeps its buttons 6 apart and scrolls
// sideways when it is narrower than they are; `framed` is a white rounded box hugging its
// buttons, 3 apart, with the buttons at its top.
enum class ToolRailLook { scrolling, framed };

// A horizontal strip of tool buttons, `height` high.
class ToolRail : public QWidget {
    Q_OBJECT
  public:
    explicit ToolRail(const QString& key, int height = 50, QWidget* parent = nullptr,
                      ToolRailLook look = ToolRailLook::scrolling);

    ToolRailLook look() const { return look_; }
    void addButton(PaletteToolButton* button);
    // The buttons in order.
    QList<PaletteToolButton*> buttons() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ToolRailLook look_;
    QScrollArea* scroller_ = nullptr;
    QWidget* strip_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    int height_;
};

}  // namespace quillmark::freeform
