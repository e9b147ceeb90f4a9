#pragma once
// Undo and redo of the easy workspace and the bottom tool column with the view commands.
//
// Undo and redo work on three layers, first match only: the points of a line being drawn with
// the line tool (only in that tool), the points of the plot being drawn, and then the labelled
// snapshots of the edit history. Point and line steps record nothing and arm no autosave; a
// history step restores the drawing only (never the scale, the calibration, the maps or the
// view).
//
// The bottom column (lower left corner): "Redo", "Undo", "Print" (the print and export hub) and
// "Edit", which unfolds the view commands (turn left and right by a quarter, zoom in and out
// about the view's centre, fit) and the bin that clears the drawing as one undoable step.

#include <QWidget>
#include <functional>
#include <vector>

namespace quillmark::easy {

class EasyWorkspace;
class EasyWorkspaceModel;

void undo(EasyWorkspaceModel& model);
void redo(EasyWorkspaceModel& model);
// Restores one history entry (drawing, selection dropped, autosave armed, a hint naming the
// entry); nothing for an index outside the history.
void restoreHistoryEntry(EasyWorkspaceModel& model, int index);

// Turns the view by quarter turns (+1 clockwise, −1 counter-clockwise), the rotation kept in
// [0, 2π), and fits the content again (default top space).
void rotateView(EasyWorkspaceModel& model, int quarterTurns);

class EasyBottomColumn : public QWidget {
  public:
    EasyBottomColumn(EasyWorkspace& workspace, QWidget* parent = nullptr);

    bool viewToolsOpen() const { return viewToolsOpen_; }
    void setViewToolsOpen(bool open);
    // Follows the theme and the fold state.
    void refresh();

  private:
    EasyWorkspace& workspace_;
    bool viewToolsOpen_ = false;
    QWidget* viewTools_ = nullptr;
    // Each button's theme follower.
    std::vector<std::function<void(bool dark)>> themed_;
};

}  // namespace quillmark::easy
