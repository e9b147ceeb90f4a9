#pragma once
// The ribbon's group panels: the strip of buttons under section captions that the toolbar's
// group buttons open in the screen's panel slots. The panel changes nothing itself; each button
// starts one editor command, which decides whether it may run. Its content follows every state
// update of the editor, so texts, highlights and which buttons show always match the state; the
// bodies of the groups "style" and "scale" are built once and keep what is typed into them.

#include <QFrame>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "primer_measure/document/measure_tools.h"
#include "primer_measure/ribbon/measure_ribbon_commands.h"
#include "shell/registry/tool_catalog.h"

class QScrollArea;

namespace quillmark::primer {

class MeasureEditorState;

inline constexpr const char* kCloseSubmenuHint = "submenu বন্ধ করুন";

struct RibbonButton {
    std::string key;  // the button's object name is "ribbon-" + key
    QString label;
    ToolIcon icon;
    std::function<void()> action;
    QString hint;  // the accessibility text; the label when empty
    bool active = false;
    bool danger = false;
};

struct RibbonSection {
    QString caption;  // none: the buttons continue without a caption
    std::vector<RibbonButton> buttons;
};

struct RibbonPanelContent {
    QString title;
    QString text;  // the line above the buttons
    std::vector<RibbonSection> sections;
    QString help;  // the line under the buttons
};

// The group ids that have a panel, in the toolbar's order.
const std::vector<std::string>& ribbonGroupIds();
bool isRibbonGroup(const std::string& id);
// The panel title of a group id; empty for an id without a panel.
QString ribbonGroupTitle(const std::string& id);

// The panel of `group` for the current state. Actions capture the state and the commands.
RibbonPanelContent ribbonPanelContent(MeasureEditorState& state, const std::string& group,
                                      const std::shared_ptr<const MeasureRibbonCommands>& commands);

class RibbonPanel : public QFrame {
    Q_OBJECT
  public:
    RibbonPanel(MeasureEditorState& state, std::string group, bool bottom,
                std::shared_ptr<const MeasureRibbonCommands> commands, QWidget* parent = nullptr);
    ~RibbonPanel() override;

    const std::string& group() const { return group_; }
    // Shows the state now (the editor's updates call it).
    void rebuild();
    // The most height the panel takes: 0.38 of the window's, never above 250.
    int heightCap() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildHeader();

    MeasureEditorState& state_;
    std::string group_;
    std::shared_ptr<const MeasureRibbonCommands> commands_;
    QWidget* content_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The panel of a group id in its top (`bottom` false) or bottom form; none for an id without one.
QWidget* buildRibbonSubmenu(MeasureEditorState& state, const std::string& group, bool bottom,
                            std::shared_ptr<const MeasureRibbonCommands> commands,
                            QWidget* parent = nullptr);

}  // namespace quillmark::primer
