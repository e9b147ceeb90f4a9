#pragma once
// The selection of the select tool: which drawing items are gathered, how a tap adds or (in
// subtract mode) removes one, and the row of the tool mode bar with the count, the drag kind
// (box, lasso, fence), subtract mode, all, invert, previous, delete and close.
// Selection keys are a kind, ":" and an index into the matching drawing list: "plot:" and
// "circle:" (plots), "line:" (saved lines), "text:" (texts), "dimension:" (dimensions).

#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>

#include "easy_measure/model/easy_workspace_model.h"
#include "framework/listenable.h"

class QLabel;

namespace quillmark::easy {

class EasyWorkspace;

// The kind and index of a selection key; index -1 when the key does not parse.
std::pair<std::string, int> parseItemKey(const std::string& key);

// Adds the key (or removes it in subtract mode; a tap never toggles); notifies.
void applyTapSelection(EasyWorkspaceModel& model, const std::string& key);
// Replaces the selection with every selectable key; answers their number. Notifies.
int selectAll(EasyWorkspaceModel& model);
// Replaces the selection with the selectable keys that were not selected. Notifies.
void invertSelection(EasyWorkspaceModel& model);
// Replaces the selection with the previous selection's keys that are still selectable. Notifies.
void restorePreviousSelection(EasyWorkspaceModel& model);
// Keeps a non-empty selection as the previous one, empties it and turns subtract mode off; the
// tool stays. Notifies.
void closeSelection(EasyWorkspaceModel& model);

// The label of a drag kind: "বাক্স", "লাসো" or "বেড়া".
QString selectionShapeLabel(const std::string& shape);
// Steps box → lasso → fence → box and shows the new kind's hint.
void cycleSelectKind(EasyWorkspaceModel& model);
// Turns subtract mode over; turning it on shows its hint.
void toggleSubtractMode(EasyWorkspaceModel& model);

// The select tool's row of the tool mode bar; it follows the model by itself and stays hidden
// while a manage action (paste, move, edit, delete, copy) runs.
class EasySelectRow : public QWidget {
  public:
    explicit EasySelectRow(EasyWorkspace& workspace, QWidget* parent = nullptr);
    void setVisible(bool visible) override;
    // Re-reads the count, the drag kind and subtract mode.
    void refresh();

  private:
    bool wanted() const;
    EasyWorkspace& workspace_;
    QLabel* count_ = nullptr;
    QLabel* shape_ = nullptr;
    QWidget* subtractBox_ = nullptr;
    framework::ListenerHandle listener_;
};

// The row for the select tool, or null in any other mode.
QWidget* buildSelectRow(EasyWorkspace& workspace);

}  // namespace quillmark::easy
