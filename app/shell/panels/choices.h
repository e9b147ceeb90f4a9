#pragma once
// Choices of the tool pages: the segmented choice, the chip row, the switch tile and the row of
// action tiles.

#include <QIcon>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "framework/listenable.h"
#include "shell/panels/pressable_card.h"
#include "shell/panels/steppers.h"

class QLabel;
class QScrollArea;

namespace quillmark {

namespace framework {
template <class T>
class ImplicitValue;
}

// A 46-pixel-high track divided into equal segments; a white thumb lies under the selected one
// ((track width − 6) / number of labels wide) and slides to a new selection over 320 ms. With the
// numbered flag each label follows a circle: the selected one accent with its number, earlier
// ones done-green with a check, later ones grey with their number. A tap calls on-change(index).
class SegmentedChoice : public KitWidget {
    Q_OBJECT
  public:
    SegmentedChoice(QStringList labels, int selected, IntChanged onChange, bool numbered = false,
                    const QColor& accent = kitColor(kitcolor::accent), QWidget* parent = nullptr);
    ~SegmentedChoice() override;

    int selected() const { return selected_; }
    void setSelected(int index);
    QStringList labels() const { return labels_; }

    // The thumb as drawn now, and where it settles.
    QRectF thumbRect() const;
    QRectF thumbTargetRect() const;
    // The circle colour of a numbered segment as drawn now.
    QColor circleColour(int index) const;
    // The segment index at a point of the widget (-1: none).
    int segmentAt(const QPointF& point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    double segmentWidth() const;
    QColor circleTarget(int index) const;
    QStringList labels_;
    int selected_;
    IntChanged onChange_;
    bool numbered_;
    QColor accent_;
    int pressedIndex_ = -1;
    std::unique_ptr<framework::ImplicitValue<double>> thumb_;
    std::vector<std::unique_ptr<framework::ImplicitValue<QColor>>> circles_;
    std::vector<framework::ListenerHandle> ticks_;
};

// A horizontally scrolling row, 44 pixels high, of rounded chips 8 pixels apart: the selected
// chip ink-filled with white text, the others white with a hairline border and slate text; the
// change animates over 180 ms. Tapping a chip calls on-change(index).
class ChoiceChipRow : public KitWidget {
    Q_OBJECT
  public:
    ChoiceChipRow(QStringList labels, int selected, IntChanged onChange, QWidget* parent = nullptr);

    int selected() const { return selected_; }
    void setSelected(int index);
    // The chip of an index ("choice-chip-<index>").
    PressableCard* chip(int index) const;

  private:
    QStringList labels_;
    int selected_;
    IntChanged onChange_;
    QScrollArea* scroll_;
    std::vector<PressableCard*> chips_;
};

// A small on/off switch in the accent colour; a click asks for the other state (the owner sets
// it).
class KitSwitch : public QWidget {
    Q_OBJECT
  public:
    KitSwitch(bool on, std::function<void(bool)> onChange, QWidget* parent = nullptr);
    bool isOn() const { return on_; }
    void setOn(bool on);
    // The track's colour while on (the kit's accent unless set).
    void setActiveColour(const QColor& colour);
    QColor activeColour() const;
    QSize sizeHint() const override { return {40, 24}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool on_;
    std::function<void(bool)> onChange_;
    QColor active_;
};

// A row with the icon (accent when selected, grey otherwise), the title (15, ink) with the
// subtitle (12, grey), and a switch showing the selected flag. Flipping the switch or tapping the
// row calls on-change(not selected).
class OptionTile : public TapArea {
    Q_OBJECT
  public:
    OptionTile(const QString& title, const QString& subtitle, bool selected,
               std::function<void(bool)> onChange, const QIcon& icon, QWidget* parent = nullptr);

    bool selected() const { return selected_; }
    void setSelected(bool selected);
    KitSwitch* toggle() const { return switch_; }
    void refreshLook() override;

  private:
    bool selected_;
    std::function<void(bool)> onChange_;
    QIcon icon_;
    QLabel* iconLabel_;
    KitText* title_;
    KitText* subtitle_;
    KitSwitch* switch_;
};

struct ActionTile {
    QIcon icon;
    QString label;
    std::function<void()> onTap;
};

// A row of equally wide tiles 8 pixels apart, each 62 pixels high, white with a hairline border,
// its icon (accent) above its label (12, semibold, slate); a tap calls the tile's on-tap.
class ActionTileRow : public KitWidget {
    Q_OBJECT
  public:
    explicit ActionTileRow(std::vector<ActionTile> tiles, QWidget* parent = nullptr);
    // The tile of an index ("action-tile-<index>").
    PressableCard* tile(int index) const;

  private:
    std::vector<PressableCard*> tiles_;
};

}  // namespace quillmark
