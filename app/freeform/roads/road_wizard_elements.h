#pragma once
// The small elements the road bars over the canvas are made of: the header (icon, title, close
// button), the option chip, the action button and the option tile, plus the line icons they
// show. Each element carries an optional key (its objectName) and calls its action when tapped.

#include <QColor>
#include <QIcon>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace quillmark::freeform {

namespace road_bar_colors {
inline const QColor kAccent{0x10, 0x3D, 0x32};
inline const QColor kInk{0x0F, 0x1B, 0x2D};
inline const QColor kMuted{0x4A, 0x5A, 0x70};
inline const QColor kLine{0xE0, 0xE3, 0xDE};
inline const QColor kTileFill{0xF4, 0xF6, 0xF2};
}  // namespace road_bar_colors

// Line icons of the road bars: "add-road", "route", "branch", "undo", "redo", "check",
// "check-filled", "close", "arrow-forward", "arrow-back", "shield". An unknown name gives a dot.
QIcon roadBarIcon(const QString& name, const QColor& colour, int size = 16);

// Icon (16, accent), title (bold, one line, elided) filling the row, and a close button (tooltip
// "বন্ধ করুন") that runs `onClose`.
class RoadPanelHeader : public QWidget {
    Q_OBJECT
  public:
    RoadPanelHeader(const QString& title, const QString& icon, std::function<void()> onClose,
                    const QString& closeKey = {}, QWidget* parent = nullptr);
    QString title() const;
    QPushButton* closeButton() const { return close_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void elideTitle();

    QString fullTitle_;
    QLabel* title_ = nullptr;
    QPushButton* close_ = nullptr;
};

// A 36-high chip: selected ones filled with the accent and a white bold label, the others white
// with a line grey border and an ink label.
class RoadOptionChip : public QPushButton {
    Q_OBJECT
  public:
    RoadOptionChip(const QString& label, bool selected, std::function<void()> onTap,
                   const QString& key = {}, QWidget* parent = nullptr);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The label's point size as drawn: 12.5, less when the label is scaled down to fit.
    double labelPointSize() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QFont labelFont() const;

    bool selected_;
};

// A 38-high button with an optional leading icon: primary ones filled with their colour (the
// accent when none) and a white bold label; secondary ones white with a line grey border and the
// label in their colour (ink when none).
class RoadActionButton : public QPushButton {
    Q_OBJECT
  public:
    RoadActionButton(const QString& label, std::function<void()> onTap, bool primary,
                     const QString& icon = {}, std::optional<QColor> colour = std::nullopt,
                     const QString& key = {}, QWidget* parent = nullptr);
    bool isPrimary() const { return primary_; }
    QColor colour() const { return colour_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The label as drawn: the whole label, or its start and an ellipsis where it does not fit.
    QString shownLabel() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QFont labelFont() const;
    int labelRoom() const;

    bool primary_;
    QColor colour_;
};

// A 42-high tile with an icon above its label: selected ones accent filled with white content,
// the others light grey with an accent icon; a disabled tile is faded and does nothing.
class RoadOptionTile : public QPushButton {
    Q_OBJECT
  public:
    RoadOptionTile(const QString& label, const QString& icon, bool enabled, bool selected,
                   std::function<void()> onTap, const QString& key = {}, QWidget* parent = nullptr);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The label's font at its full size (11 pt), before it is scaled down to fit.
    QFont labelFont() const;

    bool selected_;
};

}  // namespace quillmark::freeform
