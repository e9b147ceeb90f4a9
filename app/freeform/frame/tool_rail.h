#pragma once
// The rail buttons of the Freeform workspace: `PaletteToolButton` (an icon over a small label,
// sized by its caller) and `ToolRail` (a white strip 50 high holding a row of them).
//
// These live in their own namespace: the partition palette builds buttons of the same name for
// its own strip, and the two must not meet in one program under one name.

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;

namespace quillmark::freeform::frame {

struct PaletteToolButtonSpec {
    QString key;
    QString label;
    QString icon;  // a glyph name of frame_glyphs.h
    std::function<void()> onTap;
    bool active = false;
    bool danger = false;
    bool attention = false;
    bool enabled = true;
    int width = 60;
    int height = 44;
    QString tooltip;
    std::optional<QColor> accent;
};

class PaletteToolButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit PaletteToolButton(PaletteToolButtonSpec spec, QWidget* parent = nullptr);

    const PaletteToolButtonSpec& spec() const { return spec_; }
    // The colour of icon and label in the button's current state.
    QColor contentColour() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    PaletteToolButtonSpec spec_;
};

class ToolRail : public QWidget {
    Q_OBJECT
  public:
    ToolRail(const QString& key, std::vector<QWidget*> children, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillmark::freeform::frame
