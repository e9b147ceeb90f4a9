#pragma once
// The selection command bar: while anything is selected (items, a map layer or CAD entities) the
// editor shows it above the canvas with the commands that fit the selection, or, while one side
// of a plot or line is selected, the side's commands. It is built afresh on every rebuild; a
// command whose condition is not met, or that is not given, has no button.

#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "primer_measure/ribbon/measure_ribbon_commands.h"
#include "primer_measure/ribbon/measure_ribbon_panel.h"

namespace quillmark::primer {

inline constexpr const char* kSelectionCloseHint = "নির্বাচন বাতিল";

struct SelectionBarButton {
    std::string key;  // the button's object name is "selection-" + key
    QString label;
    QString tooltip;  // the label when empty
    ToolIcon icon;
    std::function<void()> action;
    bool active = false;
    bool danger = false;
};

struct SelectionBarContent {
    QString title;
    bool sideForm = false;
    std::vector<SelectionBarButton> buttons;
    std::function<void()> close;  // none: no close button
};

// Whether the bar shows: items, a map layer or CAD entities are selected.
bool selectionBarWanted(const MeasureEditorState& state);

SelectionBarContent selectionBarContent(
    MeasureEditorState& state, const std::shared_ptr<const MeasureRibbonCommands>& commands);

class SelectionCommandBar : public QWidget {
    Q_OBJECT
  public:
    SelectionCommandBar(MeasureEditorState& state,
                        const std::shared_ptr<const MeasureRibbonCommands>& commands,
                        QWidget* parent = nullptr);
};

// Puts the ribbon panels and the selection command bar into the screen's parts.
void useMeasureRibbon(MeasureEditorScreenParts& parts,
                      std::shared_ptr<const MeasureRibbonCommands> commands);
// The same with the default commands of `parts`.
void useMeasureRibbon(MeasureEditorScreenParts& parts);

}  // namespace quillmark::primer
