#pragma once
// The inspector of one side label of a plot drawing: its font size, its leader arrow and its place
// (nudges, back to the automatic place, or a drag on the canvas). Changes show on the page at
// once without undo steps; "Save" makes them one undo step and "বাতিল" puts the label back as it
// was when the inspector opened.

#include <QWidget>
#include <functional>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "framework/future.h"
#include "tools/print_desk/print_page_names.h"

class QVBoxLayout;

namespace quillmark::printdesk {

// Ends the open side-label edit; with `restore` the label first gets back its starting values
// (a label that had no font size now holds 10).
void endSideLabelEdit(PdController& controller, bool restore = false);
// Moves the label of the open edit by (dx, dy) payload units from its stored place, or from where
// the painter placed it when it has none.
void nudgeSideLabel(PdController& controller, double dx, double dy);

// The inspector's actions on the label of the open edit; each does nothing without one.
void setSideLabelFontSize(PdController& controller, double size);
void autoSideLabelFontSize(PdController& controller);
void setSideLabelLeaderMode(PdController& controller, const std::string& mode);
void resetSideLabelPosition(PdController& controller);
// Ends the edit as one undo step and tells the user.
void saveSideLabelEdit(PdController& controller);

class PdSideLabelInspector : public QWidget {
  public:
    PdSideLabelInspector(PdController& controller, std::function<void()> close,
                         QWidget* parent = nullptr);
    void rebuild();

  private:
    void run(const std::function<void()>& action);

    PdController& controller_;
    std::function<void()> close_;
    QVBoxLayout* body_ = nullptr;
    QWidget* content_ = nullptr;
};

// Starts the edit and shows the inspector; nothing opens for a label that is not a side label.
// Completes when the dialog has closed.
framework::Future<bool> openSideLabelInspector(QWidget* context, PdController& controller,
                                               const std::string& elementId, int labelIndex);
// Makes long presses on side labels of plot drawings open this inspector.
void installPrintDeskSideLabelInspector();

}  // namespace quillmark::printdesk
