#pragma once
// The header bar of tool screens: back button, leading element, title over subtitle, trailing
// actions and, when there are menu entries or a menu action, an overflow button.

#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "framework/popup_menu.h"
#include "shell/panels/kit_style.h"

namespace quillmark {

class KitText;
class ToolIconButton;

struct ToolHeaderBarStyle {
    QColor ink = kitColor(kitcolor::ink);
    QColor secondary = kitColor(kitcolor::grey);
    QColor surface = QColor(Qt::white);
    int buttonSize = 42;
    int cornerRadius = 13;
    int iconSize = 19;
};

struct ToolHeaderBarConfig {
    QString title;
    QString subtitle;
    QWidget* leading = nullptr;
    std::vector<QWidget*> trailing;
    // Entries of the overflow menu; a chosen entry's value goes to onMenuChosen.
    std::vector<framework::MenuEntry> menuEntries;
    std::function<void(const QString&)> onMenuChosen;
    // An overflow button of its own instead of the menu.
    std::function<void()> menuAction;
    QString menuTooltip;
    // Runs on back; without it the bar pops the current page when it can.
    std::function<void()> backAction;
    QString backTooltip;
    ToolHeaderBarStyle style;
    double titleSize = 20;
    int titleWeight = kitweight::bold;
    double subtitleSize = 12;
    int titleMaxLines = 1;
    std::optional<int> height;
};

class ToolHeaderBar : public KitWidget {
    Q_OBJECT
  public:
    explicit ToolHeaderBar(ToolHeaderBarConfig config, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    ToolIconButton* backButton() const { return back_; }
    // The overflow button ("tool-header-more"), or null when the bar shows none.
    ToolIconButton* moreButton() const { return more_; }
    // The trailing actions in their order.
    const std::vector<QWidget*>& trailing() const { return config_.trailing; }

    void refreshLook() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void goBack();
    ToolHeaderBarConfig config_;
    ToolIconButton* back_ = nullptr;
    ToolIconButton* more_ = nullptr;
    KitText* title_ = nullptr;
    KitText* subtitle_ = nullptr;
    QWidget* actions_ = nullptr;
};

}  // namespace quillmark
