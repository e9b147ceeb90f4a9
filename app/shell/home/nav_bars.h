#pragma once
// The two navigation bars of the home shell over the same destinations: the floating
// `BottomDock` of compact windows and the `SideRail` (narrow on medium windows, wide from
// expanded), with the `TabCountBadge` on the tabs destination.

#include <QAbstractButton>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <memory>
#include <vector>

#include "framework/listenable.h"
#include "framework/tween.h"
#include "shell/home/nav_destinations.h"

class QVariantAnimation;

namespace quillmark {

class BlinkFlag;

// The count of running tool sessions on the tabs destination (hidden below 1), blinking gently
// while the motion level is full.
class TabCountBadge : public QWidget {
    Q_OBJECT
  public:
    TabCountBadge(framework::ChangeNotifier* source, std::function<int()> count,
                  QWidget* parent = nullptr);
    QString text() const { return text_; }
    QSize sizeHint() const override;
    // The blink phase drawn now: at motion level full it flips every 3.2 s (the pill lights
    // up), below full it rests off.
    bool blinkOn() const;
    BlinkFlag* blink() const { return blink_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QFont countFont() const;
    void refresh();
    std::function<int()> count_;
    QString text_;
    framework::ListenerHandle sub_;
    BlinkFlag* blink_ = nullptr;
    framework::ListenerHandle blinkSub_;
};

enum class NavItemForm { dock, railMedium, railWide };

// One destination: glyph pill (or row), label, badge; animates towards its selected look.
class NavItem : public QAbstractButton {
    Q_OBJECT
  public:
    NavItem(const NavDestination& destination, NavItemForm form, QWidget* parent = nullptr);
    ~NavItem() override;
    bool isSelectedDestination() const { return selected_; }
    void setSelectedDestination(bool selected);
    // The selection progress drawn now (0 not selected, 1 selected).
    double selectionProgress() const;
    TabCountBadge* badge() const { return badge_; }
    QSize sizeHint() const override;
    // The press ink drawn now: its strength (1 while pressed, fading to 0 after release) and how
    // far the splash has spread from the press point (0 to 1).
    double inkStrength() const { return inkStrength_; }
    double inkSpread() const { return inkSpread_; }

  protected:
    // The shell decides the selected destination; a press never toggles it.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void placeBadge();
    QPointF inkAt_;
    double inkStrength_ = 0;
    double inkSpread_ = 0;
    QVariantAnimation* spread_ = nullptr;
    QVariantAnimation* fade_ = nullptr;
    NavDestination destination_;
    NavItemForm form_;
    bool selected_;
    std::unique_ptr<framework::ImplicitValue<double>> progress_;
    framework::ListenerHandle progressSub_;
    TabCountBadge* badge_ = nullptr;
};

// Common base: builds one item per destination and can refresh the selection.
class NavBar : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;
    // Updates which destination shows selected (same order as given at construction).
    void setDestinations(const std::vector<NavDestination>& destinations);
    const std::vector<NavItem*>& items() const { return items_; }

  protected:
    std::vector<NavItem*> items_;
};

class BottomDock : public NavBar {
    Q_OBJECT
  public:
    explicit BottomDock(const std::vector<NavDestination>& destinations, QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // What lies under the dock within the blur's reach, blurred, as drawn at `reach`'s place in
    // the dock's coordinates; empty when nothing stands beneath it.
    QImage blurredBackdrop(QRect& reach) const;
};

class SideRail : public NavBar {
    Q_OBJECT
  public:
    SideRail(const std::vector<NavDestination>& destinations, bool wide, QWidget* parent = nullptr);
    bool isWide() const { return wide_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool wide_;
};

}  // namespace quillmark
