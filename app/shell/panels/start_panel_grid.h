#pragma once
// The start page of a measuring or map tool before a project is open: the scrolling page with its
// graph-paper background, titled sections, the responsive grid of action cards, the action card
// and the row that offers to continue earlier work. Colours come from the page's panel palette.

#include <QIcon>
#include <QString>
#include <QColor>
#include <QPointF>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "shell/panels/kit_style.h"
#include "shell/panels/panel_palette.h"

class QLabel;
class QPainter;
class QScrollArea;
class QVBoxLayout;

namespace quillmark {

namespace framework {
class AnimationController;
}

class KitText;
class PanelButton;

// A card of the start panels that reacts to a tap with an ink highlight; Enter and Space tap it
// too when it has focus.
class PanelTapCard : public KitWidget {
    Q_OBJECT
  public:
    explicit PanelTapCard(std::function<void()> onTap, QWidget* parent = nullptr);
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
    bool isPressed() const { return pressed_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The highlight over the card while it is pressed.
    void paintPressed(QPainter& painter, const QRectF& shape, double radius) const;
    // A completed tap; calls on-tap.
    virtual void tapped();

    std::function<void()> onTap_;
    bool pressed_ = false;
};

// The whole start page: the palette's page background with the graph-paper pattern; provides the
// palette (dark or light) to everything inside. Its content scrolls ("tool-start-page"), centred
// and at most the maximum width wide, padded 14 at the top and sides and 28 at the bottom; the
// children fill the width, 14 pixels apart.
class StartPanelGrid : public KitWidget {
    Q_OBJECT
  public:
    StartPanelGrid(std::vector<QWidget*> children, bool dark, int maxWidth = 620,
                   QWidget* parent = nullptr);
    ~StartPanelGrid() override;

    bool isDark() const { return dark_; }
    void setDark(bool dark);
    void addChild(QWidget* child);
    QScrollArea* scrollArea() const { return scroll_; }
    // The column the children stand in.
    QWidget* column() const { return column_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool dark_;
    PanelPalette palette_;
    QScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    QVBoxLayout* columnLayout_ = nullptr;
};

// Two cards side by side when two of at least 270 pixels fit with a 10-pixel gap (550 pixels or
// more), each (width − 10) / 2 wide and 10 pixels apart both ways; otherwise one column with 9
// pixels between the cards.
class StartPanelCardGrid : public QWidget {
    Q_OBJECT
  public:
    explicit StartPanelCardGrid(std::vector<QWidget*> children, QWidget* parent = nullptr);

    static constexpr int kTwoColumnWidth = 550;
    static bool twoColumnsAt(int width) { return width >= kTwoColumnWidth; }
    const std::vector<QWidget*>& cards() const { return children_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    static int childHeight(const QWidget* child, int width);
    void place();
    std::vector<QWidget*> children_;
};

// A header row (a gold bar, the title in 14.5 extra-bold, the subtitle beside it), then the
// children in a card grid.
class StartPanelSection : public KitWidget {
    Q_OBJECT
  public:
    StartPanelSection(const QString& title, const QString& subtitle, std::vector<QWidget*> children,
                      QWidget* parent = nullptr);
    StartPanelCardGrid* grid() const { return grid_; }
    void refreshLook() override;

  private:
    KitText* title_ = nullptr;
    KitText* subtitle_ = nullptr;
    StartPanelCardGrid* grid_ = nullptr;
};

// An action card (at least 74 high, 18-pixel corners, a soft shadow): the icon box, the badge,
// title and subtitle, and a forward arrow in a circle. A tap calls on-tap.
class StartPanelAction : public PanelTapCard {
    Q_OBJECT
  public:
    StartPanelAction(const QIcon& icon, const QString& title, const QString& subtitle,
                     std::function<void()> onTap, const QString& badge = QString(),
                     bool primary = false, QWidget* parent = nullptr);

    bool isPrimary() const { return primary_; }
    QString title() const;
    // The border colour drawn for the card.
    QColor borderColour() const;
    void refreshLook() override;
    ~StartPanelAction() override;

    // Strength of the press ink now (0 when nothing shows).
    double inkOpacity() const;
    // The card's fill and shadow as drawn now (between two looks while they change).
    QColor shownSurface() const { return shownSurface_; }
    QColor shownShadow() const { return shownShadow_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void releaseInk();

    QIcon icon_;
    bool primary_;
    QLabel* iconBox_ = nullptr;
    QLabel* badge_ = nullptr;
    KitText* title_ = nullptr;
    KitText* subtitle_ = nullptr;
    QLabel* arrow_ = nullptr;
    QPointer<QWidget> decoration_;
    // The press ink: a splash growing from the press point, fading out after release.
    std::unique_ptr<framework::AnimationController> spread_;
    std::unique_ptr<framework::AnimationController> fade_;
    QPointF inkOrigin_;
    bool inkDown_ = false;
    // A new look (light or dark page) glides from the one shown over 200 ms.
    std::unique_ptr<framework::AnimationController> look_;
    QColor shownSurface_;
    QColor shownBorder_;
    QColor shownShadow_;
    QColor fromSurface_;
    QColor fromBorder_;
    QColor fromShadow_;
};

// A bordered box for any other content of a start page: 16-pixel corners, the palette's card
// surface and card border, the inner margin around its child.
class StartPanelBox : public KitWidget {
    Q_OBJECT
  public:
    explicit StartPanelBox(QWidget* child, int innerMargin = 12, QWidget* parent = nullptr);
    QWidget* child() const { return child_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* child_;
};

// A green-tinted row that offers to continue earlier work: the icon box, the title over the
// subtitle, a filled button with the action label ("saved-projects-restore") that calls on-open,
// and, when on-remove is given, a close button ("বাদ দিন") that calls it.
class StartPanelRecentItem : public KitWidget {
    Q_OBJECT
  public:
    StartPanelRecentItem(const QIcon& icon, const QString& title, const QString& subtitle,
                         const QString& actionLabel, std::function<void()> onOpen,
                         std::function<void()> onRemove = nullptr, QWidget* parent = nullptr);

    PanelButton* openButton() const { return open_; }
    // The rounded box the icon stands in, and the subtitle under the title.
    QLabel* iconLabel() const { return iconBox_; }
    KitText* subtitleText() const { return subtitle_; }
    // The close button, or null without on-remove.
    PanelButton* removeButton() const { return remove_; }
    void refreshLook() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QIcon icon_;
    QLabel* iconBox_ = nullptr;
    KitText* title_ = nullptr;
    KitText* subtitle_ = nullptr;
    PanelButton* open_ = nullptr;
    PanelButton* remove_ = nullptr;
};

}  // namespace quillmark
