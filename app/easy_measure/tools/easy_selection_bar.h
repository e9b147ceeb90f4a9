#pragma once
// The manage actions on the selection: copying into the model's clipboard, deleting as one undo
// step (the dimensions tied to a deleted plot follow), and the action bar that replaces the tool
// rail while an edit action (edit, delete, copy, move, paste) is chosen: the guiding text, the
// confirm button (not for paste, which completes by a tap on the canvas) and the close button.

#include <QString>
#include <QWidget>

#include "easy_measure/model/easy_workspace_model.h"
#include "framework/listenable.h"

class QLabel;

namespace quillmark::easy {

class EasyWorkspace;

// Fills the clipboard with the selected items' JSON in selection order (a circle as "plot"),
// skipping keys that name nothing, and shows how many were copied. Changes no drawing.
void copySelection(EasyWorkspaceModel& model);
// Removes the selected items (dimensions, lines, texts, then plots, each list from its highest
// index down), empties the selection and records one history entry. Nothing when empty.
void deleteSelection(EasyWorkspaceModel& model);
// After the plot at `index` left the plot list: its automatic dimensions go, its other
// dimensions stay at their stored points untied, and later plot indexes move down by one.
void detachDimensionsOfPlot(EasyWorkspaceModel& model, int index);

// Whether the move action is armed (its selected objects can be dragged).
bool moveArmed(const EasyWorkspace& workspace);
void setMoveArmed(EasyWorkspace& workspace, bool armed);
// The guiding text of the action bar.
QString actionBarText(const EasyWorkspace& workspace);
// "মোড বন্ধ করুন": no edit action, move disarmed, manage mode off, the pan tool.
void closeEditAction(EasyWorkspace& workspace);

// The action bar; a child of the screen that follows the model and the screen's size by itself,
// shown only while an edit action is chosen.
class EasySelectionBar : public QWidget {
  public:
    EasySelectionBar(EasyWorkspace& workspace, QWidget* screen);
    void refresh();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();
    EasyWorkspace& workspace_;
    QLabel* text_ = nullptr;
    QWidget* confirm_ = nullptr;
    framework::ListenerHandle listener_;
};

// Puts the action bar on the screen (once per screen state).
EasySelectionBar* installSelectionBar(EasyWorkspace& workspace, QWidget* screen);

}  // namespace quillmark::easy
