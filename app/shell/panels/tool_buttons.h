#pragma once
// The buttons of the tool pages: the square icon button, the wide primary button with its glow,
// the white secondary button, and the copy button of the result cards.

#include <QIcon>
#include <optional>

#include "shell/panels/pressable_card.h"

namespace quillmark {

// A 42 × 42 square (white with a hairline border unless given another surface) holding a
// 19-pixel icon (in the colour, else ink), with a tooltip.
class ToolIconButton : public PressableCard {
    Q_OBJECT
    Q_PROPERTY(QIcon icon READ icon)
  public:
    ToolIconButton(const QIcon& icon, Callback onTap, const QString& tooltip,
                   std::optional<QColor> colour = std::nullopt, QWidget* parent = nullptr);

    QColor iconColour() const;
    QIcon icon() const { return icon_; }
    void setIcon(const QIcon& icon);
    // The square's fill and border, for a button on a dark or coloured band where white would
    // hide a white icon.
    void setSurface(const QColor& fill, const QColor& border);
    QColor surfaceColour() const { return surface_.value_or(QColor(Qt::white)); }
    // The square's side, its corner radius and the icon's size (42, 12 and 19 unless set).
    void setMetrics(int side, double radius, int iconSize);
    double cornerRadius() const { return radius_; }
    int iconSize() const { return iconSize_; }
    // The icon's colour while the button has no on-tap (a header gives its muted colour at 45 %);
    // unset, a button without an on-tap keeps its own colour.
    void setDisabledColour(const QColor& colour);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QIcon icon_;
    std::optional<QColor> colour_;
    std::optional<QColor> surface_;
    std::optional<QColor> border_;
    std::optional<QColor> disabledColour_;
    double radius_ = 12.0;
    int iconSize_ = 19;
};

// A 54-pixel-high filled button as wide as its place; enabled exactly when it has an on-tap:
// filled with its colour and glowing (the colour at 32 %, blur 20, 8 pixels down), else grey
// without glow. The change animates over 180 ms.
class ToolPrimaryButton : public PressableCard {
    Q_OBJECT
    Q_PROPERTY(QIcon icon READ icon)
  public:
    ToolPrimaryButton(const QString& label, const QIcon& icon, Callback onTap,
                      const QColor& colour = kitColor(kitcolor::accent), QWidget* parent = nullptr);
    ~ToolPrimaryButton() override;

    QString label() const { return label_; }
    QIcon icon() const { return icon_; }
    void setLabel(const QString& label);
    void setColour(const QColor& colour);
    // Enables (with an on-tap) or disables (without) the button.
    void setAction(Callback onTap);

    // The fill and the glow's opacity drawn now.
    QColor fillColour() const;
    double glowOpacity() const;

    QSize sizeHint() const override;
    void refreshLook() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void retarget();
    QString label_;
    QIcon icon_;
    QColor colour_;
    std::unique_ptr<framework::ImplicitValue<QColor>> fill_;
    std::unique_ptr<framework::ImplicitValue<double>> glow_;
    framework::ListenerHandle fillTick_, glowTick_;
    QWidget* glowLayer_ = nullptr;
};

// A 50-pixel-high white button with a hairline border, as wide as its icon and label.
class ToolSecondaryButton : public PressableCard {
    Q_OBJECT
    Q_PROPERTY(QIcon icon READ icon)
  public:
    ToolSecondaryButton(const QString& label, const QIcon& icon, Callback onTap,
                        const QColor& colour = kitColor(kitcolor::accent),
                        QWidget* parent = nullptr);

    QString label() const { return label_; }
    QIcon icon() const { return icon_; }
    QSize sizeHint() const override;
    void refreshLook() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString label_;
    QIcon icon_;
    QColor colour_;
};

// An icon button with a copy icon and the tooltip "কপি করুন": a tap puts the copy text on the
// clipboard unchanged and shows the toast "কপি হয়েছে — " with the text's digits as shown digits.
class CopyButton : public ToolIconButton {
    Q_OBJECT
  public:
    explicit CopyButton(const QString& copyText, QWidget* parent = nullptr);

    QString copyText() const { return copyText_; }
    void setCopyText(const QString& text) { copyText_ = text; }

  private:
    void copy();
    QString copyText_;
};

}  // namespace quillmark
