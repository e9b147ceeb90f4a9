#pragma once
// The Freeform workspace's settings panel: area units, length format, label size and colour,
// boundary line colours, road display, side measurement display, automatic boundary
// dimensions, area breakdown, point display and locks, grid and ruler, and the magnet
// sensitivity, in eleven section cards.
//
// Every control writes through `FreeformWorkspace::updateSettings` (stored at once, no undo
// step), except the current road view, which only the open workspace keeps. The panel keeps no
// state of its own: each time the workspace notifies, every control is set again from the
// settings. Controls are found by their keys (the chip prefix, "-" and the value; "switch-" and
// the switch's name; the named buttons, sliders and readouts).

#include <QWidget>
#include <memory>

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class WorkspaceSettingsPanel : public QWidget {
    Q_OBJECT
  public:
    explicit WorkspaceSettingsPanel(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~WorkspaceSettingsPanel() override;

    // Sets every control from the workspace's settings (and its current road view).
    void refresh();

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace quillmark::freeform
