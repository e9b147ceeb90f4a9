#pragma once
// The header bar of tool screens: back button, leading element, title over subtitle, trailing
// actions and, when there are menu entries or a menu action, an overflow button.

#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/popup_menu.h"
#include "shell/panels/kit_style.h"

class QHBoxLayout;
class QScrollArea;

namespace quillmark {

class KitText;
class ToolIconButton;

struct ToolHeaderBarStyle {
    QColor ink = kitColor(kitcolor::ink);
    QColor secondary = kitColor(kitcolor::slate);
    QColor surface = QColor(Qt::white);
    int buttonSize = 40;
    int cornerRadius = 12;
    int iconSize = 20;
    QColor border = QColor(0xE0, 0xE3, 0xDE);

    // The looks the tools use: standard (the sizes above), quiet (the sketch and map tools), on
    // a dark page, and large (the calculator pages: 42, 13 and 19).
    static ToolHeaderBarStyle standard();
    static ToolHeaderBarStyle quiet();
    static ToolHeaderBarStyle onDark();
    static ToolHeaderBarStyle large();
};

struct ToolHeaderBarConfig {
    QString title;
    QString subtitle;
    // Stands in place of the title and the subtitle when given (the bar takes it).
    QWidget* titleWidget = nullptr;
    QWidget* leading = nullptr;
    std::vector<QWidget*> trailing;
    // Entries of the overflow menu; a chosen entry's value goes to onMenuChosen.
    std::vector<framework::MenuEntry> menuEntries;
    std::function<void(const QString&)> onMenuChosen;
    // An overflow button of its own instead of the menu.
    std::function<void()> menuAction;
    // The menu action's tooltip; the menu of entries always says "মেনু".
    QString menuTooltip = QStringLiteral("মেনু");
    // Runs on back; without it the bar pops the current page when it can.
    std::function<void()> backAction;
    QString backTooltip;
    ToolHeaderBarStyle style;
    // The title's and the subtitle's look when the tool gives none of its own.
    double titleSize = 15;
    int titleWeight = kitweight::extraBold;
    double titleLineHeight = 1.2;
    double subtitleSize = 11;
    int subtitleWeight = kitweight::semibold;
    int titleMaxLines = 1;
    int subtitleMaxLines = 1;
    std::optional<int> height;
    // A bar at least this high (instead of a fixed height): the row stands centred in it, and
    // titles that wrap make the bar taller rather than being cut.
    std::optional<int> minimumHeight;
};

// Builds the element the bar appends after the trailing actions inside a tool (the tool's video
// guide button) for the tool's slug, in the bar's style. Empty: nothing is appended.
using ToolHeaderGuideBuilder =
    std::function<QWidget*(QWidget* parent, const std::string& slug, const ToolHeaderBarStyle&)>;
ToolHeaderGuideBuilder& toolHeaderGuideBuilder();

// Sends the running tool to the background and shows the home screen (the tool tabs may
// replace it; the default makes no session active and counts one minimise).
std::function<void(QWidget* bar)>& toolHeaderMinimiseAction();

// The minimise button's tooltip.
QString toolHeaderMinimiseTooltip();

class ToolHeaderBar : public KitWidget {
    Q_OBJECT
  public:
    explicit ToolHeaderBar(ToolHeaderBarConfig config, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    // Gives the bar another look (a workspace switching between light and dark): its own buttons,
    // the tools' icon actions it dressed, the guide button, the title and the subtitle.
    void setStyle(const ToolHeaderBarStyle& style);
    const ToolHeaderBarStyle& style() const { return config_.style; }
    ToolIconButton* backButton() const { return back_; }
    // The overflow button ("tool-header-more"), or null when the bar shows none.
    ToolIconButton* moreButton() const { return more_; }
    // The trailing actions in their order.
    const std::vector<QWidget*>& trailing() const { return config_.trailing; }
    // The minimise button ("tool-header-minimize"), present only inside a tool session.
    ToolIconButton* minimiseButton() const { return minimise_; }
    // The guide element appended inside a tool, or null.
    QWidget* guideButton() const { return guide_; }
    // The greatest width of the trailing row for an available width (400 when unbounded).
    static int trailingLimitFor(int availableWidth);
    // The trailing row ("tool-header-actions", its actions in its widget()), and whether it fades
    // out at its start and at its end because more actions lie beyond.
    QScrollArea* actionsRow() const;
    bool actionsFadeAtStart() const;
    bool actionsFadeAtEnd() const;

    void refreshLook() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void goBack();
    void dressButton(ToolIconButton* button) const;
    void setActionsShown(bool shown);
    // Adds what depends on where the bar stands (session and tool scope) once it is placed.
    void attachToSurroundings();
    ToolHeaderBarConfig config_;
    ToolIconButton* back_ = nullptr;
    ToolIconButton* more_ = nullptr;
    ToolIconButton* minimise_ = nullptr;
    QWidget* backGroup_ = nullptr;
    QWidget* guide_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    QHBoxLayout* actionRow_ = nullptr;
    bool attached_ = false;
    KitText* title_ = nullptr;
    KitText* subtitle_ = nullptr;
    QWidget* actions_ = nullptr;
    class ToolHeaderActionsRow* actionsRow_ = nullptr;
    int actionsGap_ = -1;
};

}  // namespace quillmark
