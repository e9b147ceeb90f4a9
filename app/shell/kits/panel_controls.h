#pragma once
// Small controls shared by the panels, bars and sheets of the Freeform divider: the filled and
// the outlined action button, the framed bar of the partition tools with its close button and
// chips, and the card that carries the road tool bars. None keeps state of its own beyond the
// fields it is built from; each calls its action when tapped. Texts use the Bengali UI font.
//
// The buttons and chips are push buttons (found by their key, clicked like any button); each
// paints itself so the look does not depend on the desktop style.

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QMargins>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPainter;
class QVariantAnimation;

namespace quillmark::kit {

// The colours of these controls.
namespace panel_colors {
inline const QColor kAccent{0x10, 0x3D, 0x32};        // dark green: fills, chips, frames
inline const QColor kInk{0x0F, 0x1B, 0x2D};           // main text
inline const QColor kMuted{0x4A, 0x5A, 0x70};         // secondary text and icons
inline const QColor kLine{0xE0, 0xE3, 0xDE};          // borders, disabled fills
inline const QColor kDanger{0xDC, 0x26, 0x26};        // destructive actions
inline const QColor kDisabledText{0x8B, 0x98, 0xAC};  // labels of chips without an action
}  // namespace panel_colors

// What the filled and the outlined action button share: the key, the action (none disables the
// button), a fixed height that grows when the label takes two lines, and the label cut to at most
// two lines at the width it gets.
class ActionButton : public QPushButton {
    Q_OBJECT
  public:
    // A new action; none disables the button.
    void setOnPressed(std::function<void()> onPressed);
    bool hasAction() const { return static_cast<bool>(onPressed_); }
    int buttonHeight() const { return height_; }
    // The label as painted at the current width (at most two lines).
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // At least the button's height; taller when the label takes two lines.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    ActionButton(const QString& key, const QString& label, std::function<void()> onPressed,
                 const QIcon& icon, int height, const QFont& font, int iconSize, QWidget* parent);
    // The icon's size as painted; 0 without an icon.
    int shownIconSize() const;
    // The icon and the label lines, centred in the button less its padding.
    void paintContent(QPainter& painter, const QColor& colour);

  private:
    std::function<void()> onPressed_;
    int height_;
    int iconSize_;
};

// The filled main button of the Freeform sheets: fill `color` (the accent when none) with white
// icon and bold label; without an action it is disabled and filled line grey.
class FilledActionButton : public ActionButton {
    Q_OBJECT
  public:
    FilledActionButton(const QString& key, const QString& label, std::function<void()> onPressed,
                       const QIcon& icon = {}, std::optional<QColor> color = std::nullopt,
                       int height = 40, QWidget* parent = nullptr);

    void setColor(std::optional<QColor> color);
    // What the button paints now: the fill, and the colour of its icon and label.
    QColor fillColor() const;
    QColor contentColor() const { return QColor(Qt::white); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<QColor> color_;
};

// The outlined secondary button of the Freeform sheets: line grey border with muted grey
// content, or with `danger` red content and a red border at 40 % opacity.
class OutlineActionButton : public ActionButton {
    Q_OBJECT
  public:
    OutlineActionButton(const QString& key, const QString& label, std::function<void()> onPressed,
                        const QIcon& icon = {}, int height = 38, bool danger = false,
                        QWidget* parent = nullptr);

    bool isDanger() const { return danger_; }
    void setDanger(bool danger);
    QColor borderColor() const;
    QColor contentColor() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool danger_;
};

// The white framed bar of the partition tools: rounded, lightly shadowed, its border 1.3 wide in
// the accent colour when one is given, else 1.0 wide in line grey. `margin` lies outside the
// card. The child is owned by the frame.
class PartitionBarFrame : public QWidget {
    Q_OBJECT
  public:
    PartitionBarFrame(const QString& key, QWidget* child,
                      std::optional<QColor> accentColor = std::nullopt, QMargins margin = {},
                      QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    // Replaces the child (the old one is deleted).
    void setChild(QWidget* child);
    std::optional<QColor> accentColor() const { return accent_; }
    QMargins outerMargin() const { return margin_; }
    double borderWidth() const { return accent_ ? 1.3 : 1.0; }
    QColor borderColor() const { return accent_.value_or(panel_colors::kLine); }
    // The card's rectangle inside the widget (the widget less the margin).
    QRect cardRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* child_ = nullptr;
    std::optional<QColor> accent_;
    QMargins margin_;
};

// The compact close button of a bar: 34 × 34, a muted grey cross, tooltip "বন্ধ".
class BarCloseButton : public QPushButton {
    Q_OBJECT
  public:
    explicit BarCloseButton(std::function<void()> onTap, const QString& key = {},
                            QWidget* parent = nullptr);
    QSize sizeHint() const override { return {34, 34}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<void()> onTap_;
};

// A pill-shaped chip of the partition bars. With a = `color` or the accent: selected chips are
// filled a with white bold content; soft chips are filled a at 12 % with bold content in a;
// plain chips are white with a line grey border and muted grey content. A chip without an action
// is disabled and its label is light grey. Colour changes run over 200 ms.
class BarChip : public QPushButton {
    Q_OBJECT
  public:
    BarChip(const QString& key, const QString& label, std::function<void()> onTap,
            bool soft = false, std::optional<QColor> color = std::nullopt, const QIcon& icon = {},
            bool selected = false, QWidget* parent = nullptr);
    ~BarChip() override;

    void setOnTap(std::function<void()> onTap);
    bool hasAction() const { return static_cast<bool>(onTap_); }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isSoft() const { return soft_; }
    void setSoft(bool soft);
    void setColor(std::optional<QColor> color);

    // The colours the chip settles on for its current fields (painting moves towards them).
    QColor fillColor() const;
    QColor borderColor() const;
    QColor labelColor() const;
    // The label's weight: 700 when selected or soft, else 500.
    int labelWeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Look {
        QColor fill;
        QColor border;
        QColor label;
    };
    Look targetLook() const;
    void restyle();

    std::function<void()> onTap_;
    bool soft_;
    std::optional<QColor> color_;
    bool selected_;
    Look from_;
    Look shown_;
    QVariantAnimation* animation_ = nullptr;
};

// The icon of a check chip: a small box, ticked or empty, drawn in white for the chip to tint.
QIcon chipTickBoxIcon(bool ticked);

// The card that carries a road tool bar over the canvas: white, rounded, a 1-wide line grey
// border and a light shadow, set in from the canvas edges. The child is owned by the card.
class RoadPanelCard : public QWidget {
    Q_OBJECT
  public:
    RoadPanelCard(QWidget* child, const QString& key, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    void setChild(QWidget* child);
    QRect cardRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* child_ = nullptr;
};

}  // namespace quillmark::kit
