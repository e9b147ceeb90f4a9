#pragma once
// The surfaces of the community screens: the card, loading placeholders, the empty state, the
// load-failed display, the note under sample content, the width limiter, the hover highlight,
// the section header with its count, and the staggered entrance of list items.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "framework/listenable.h"
#include "shell/community_kit/community_icons.h"
#include "shell/kits/appear_transition.h"

class QVBoxLayout;
class QAbstractButton;

namespace quillmark {

namespace framework {
class AnimationController;
}

// The kits' staggered entrance is the community's: items at positions 0..3 enter 30 ms apart
// after the first frame, later ones show at once.
using StaggeredEntrance = AppearTransition;

// The child on the card surface with a 1 px border and corner radius 18; with `onTap` the whole
// card is a tap target.
class CommunityCard : public QWidget {
    Q_OBJECT
  public:
    CommunityCard(QWidget* child, int innerSpacing, std::function<void()> onTap = {},
                  QWidget* parent = nullptr);
    QWidget* child() const { return child_; }
    bool tappable() const { return static_cast<bool>(onTap_); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* child_;
    std::function<void()> onTap_;
    bool pressed_ = false;
};

// A plain block in the raised-surface colour.
class SkeletonBlock : public QWidget {
    Q_OBJECT
  public:
    SkeletonBlock(int width, int height, double cornerRadius, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double radius_;
};

// A card with a round block, two title blocks and `lines` text-line blocks.
QWidget* makeSkeletonCard(int lines, QWidget* parent = nullptr);

// A centred column: the icon on a 64 × 64 raised tile, the title, the message, the action.
class EmptyState : public QWidget {
    Q_OBJECT
  public:
    EmptyState(CommunityGlyph icon, const QString& title, const QString& message,
               QWidget* action = nullptr, QWidget* parent = nullptr);
};

// Compact: a card with the message and "আবার চেষ্টা"; full: an empty state "লোড করা যায়নি"
// with the message and a button "আবার চেষ্টা করুন" (key "community-retry"). Both call onRetry.
class LoadFailedCard : public QWidget {
    Q_OBJECT
  public:
    LoadFailedCard(const QString& message, std::function<void()> onRetry, bool compact,
                   QWidget* parent = nullptr);
    QAbstractButton* retryButton() const { return retry_; }

  private:
    QAbstractButton* retry_ = nullptr;
};

// A muted row with an info icon (key "community-sample-note").
class SampleNote : public QWidget {
    Q_OBJECT
  public:
    explicit SampleNote(const QString& text, QWidget* parent = nullptr);
};

// On compact windows the child fills the width; wider, at most 640 wide, centred at the top.
class ReadableWidth : public QWidget {
    Q_OBJECT
  public:
    explicit ReadableWidth(QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return child_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void place();
    QWidget* child_;
};

// A highlight over the child while the nearest hover scope is hovered, eased in and out over
// 150 ms (shorter or none at lower motion levels).
class HoverHighlight : public QWidget {
    Q_OBJECT
  public:
    explicit HoverHighlight(QWidget* child, QWidget* parent = nullptr);
    ~HoverHighlight() override;
    double intensity() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    class Overlay;
    void follow();
    QWidget* child_;
    Overlay* overlay_ = nullptr;
    std::unique_ptr<framework::AnimationController> intensity_;
    framework::ListenerHandle hoverListener_;
    framework::ListenerHandle intensityListener_;
};

// The title, 8 px, and a pill with "<count> <unit>" in ASCII digits.
class SectionHeader : public QWidget {
    Q_OBJECT
  public:
    SectionHeader(const QString& title, int count, const QString& unit, QWidget* parent = nullptr);
};

}  // namespace quillmark
