#pragma once
// The buttons of the tool pages: the square icon button, the wide primary button with its glow,
// the white secondary button, the copy button of the result cards, the key that repeats while
// held and the scrolling strip that tool buttons stand in.

#include <QIcon>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/listenable.h"
#include "shell/panels/pressable_card.h"

class QScrollArea;
class QTimer;

namespace quillmark {

namespace framework {
template <class T>
class ImplicitValue;
}

// A 42 × 42 square (white with a hairline border unless given another surface) holding a
// 19-pixel icon (in the colour, else ink), with a tooltip.
class ToolIconButton : public PressableCard {
    Q_OBJECT
    Q_PROPERTY(QIcon icon READ icon)
  public:
    ToolIconButton(const QIcon& icon, Callback onTap, const QString& tooltip,
                   std::optional<QColor> colour = std::nullopt, QWidget* parent = nullptr);

    QColor iconColour() const;
    // The icon's colour while the button reacts.
    void setColour(const QColor& colour);
    QIcon icon() const { return icon_; }
    // Runs the button as a tap does (nothing without an on-tap).
    void press();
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

// The wait in milliseconds before the repeat with count n of a held RepeatKey: 380 × 0.78^n
// rounded, never below 35 (380, 296, 231, 180, 141, 110, 86, 67, 52, 41, then 35).
int repeatKeyDelayMs(int count);

// A key 52 high with 14-pixel corners and a 1.4-pixel border that runs its action once when
// pressed and then again, faster and faster, for as long as it is held: the label in
// "QuillmarkSymbols" then "Roboto", 18, weight 800. Held, its fill and border turn amber
// (#F8C83D) and its text near black (#1B1E24), fading in and out over 90 ms. A repeat that finds
// the key no longer shown does nothing and schedules no other.
class RepeatKey : public QWidget {
    Q_OBJECT
  public:
    RepeatKey(const QString& label, std::function<void()> action, QColor text, QColor background,
              QColor border, QWidget* parent = nullptr, const QString& key = QString());
    ~RepeatKey() override;
    bool pressed() const { return pressed_; }
    int repeatCount() const { return count_; }
    // 0 at rest, 1 held.
    double pressBlend() const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void stop();
    void scheduleRepeat();
    void setPressedLook(bool pressed);

    QString label_;
    std::function<void()> action_;
    QColor text_;
    QColor background_;
    QColor border_;
    bool pressed_ = false;
    int count_ = 0;
    QTimer* timer_ = nullptr;
    std::unique_ptr<framework::ImplicitValue<double>> blend_;
    framework::ListenerHandle blendTick_;
};

// A row of controls 52 high that scrolls sideways: the children in their order, vertically
// centred, 3 in from the left and right, 1 below the top and 4 above the bottom, clipped at the
// edges; over its lower edge a scroll bar 2 thick with 3-pixel rounded ends that stays in sight
// (and can be dragged) while the row is wider than the strip.
class ToolStrip : public QWidget {
    Q_OBJECT
  public:
    explicit ToolStrip(const std::vector<QWidget*>& children, QWidget* parent = nullptr);
    QScrollArea* scrollArea() const { return area_; }
    // The thumb of the scroll bar in the strip's coordinates; empty when nothing scrolls.
    QRectF thumb() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QScrollArea* area_ = nullptr;
    QWidget* bar_ = nullptr;
};

}  // namespace quillmark
