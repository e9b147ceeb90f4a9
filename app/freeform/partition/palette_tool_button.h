#pragma once
// The tool buttons of the Freeform palettes and rails: a small line icon over a short label, in
// a white rounded box, and the horizontal strip that holds them (scrolling sideways when the
// window is narrower than the strip). A button without an action, or not enabled, is greyed and
// ignores presses.

#include <QAbstractButton>
#include <QColor>
#include <QScrollArea>
#include <QString>
#include <functional>
#include <optional>

class QHBoxLayout;
class QPainter;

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

struct PaletteToolButtonSpec {
    QString key;
    QString label;
    PaletteIcon icon = PaletteIcon::lock;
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

// A horizontal strip of tool buttons, `height` high, 6 apart.
class ToolRail : public QScrollArea {
    Q_OBJECT
  public:
    explicit ToolRail(const QString& key, int height = 50, QWidget* parent = nullptr);

    void addButton(PaletteToolButton* button);
    // The buttons in order.
    QList<PaletteToolButton*> buttons() const;
    QSize sizeHint() const override;

  private:
    QWidget* strip_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    int height_;
};

}  // namespace quillmark::freeform
