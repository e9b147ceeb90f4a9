#pragma once
// A tappable choice card: an icon, the title in bold with an optional small green badge beside
// it, a grey subtitle below and a right chevron. A click or Space/Enter while focused runs the
// tap handler; without a handler the card is disabled.
//
// Parts carry keys derived from the card's key: "<key>-title", "<key>-subtitle", "<key>-badge".

#include <QFrame>
#include <QIcon>
#include <functional>
#include <optional>
#include <string>

class QLabel;

namespace quillmark::freeform {

struct OptionCardOptions {
    // The control key (objectName); empty leaves the card unnamed.
    std::string key;
    std::optional<QString> badge;
};

class OptionCard : public QFrame {
    Q_OBJECT
  public:
    OptionCard(const QString& title, const QString& subtitle, const QIcon& icon,
               std::function<void()> onTap, OptionCardOptions options = {},
               QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    // Null without a badge.
    QLabel* badgeLabel() const { return badge_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void tap();

    std::function<void()> onTap_;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* badge_ = nullptr;
    bool pressed_ = false;
};

}  // namespace quillmark::freeform
