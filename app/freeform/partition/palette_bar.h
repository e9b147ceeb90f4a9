#pragma once
// The partition palette over the canvas: the strip "partition-toolbar" with one button per
// palette entry. It follows the workspace: when an entry's enabled state changes, the buttons
// are built again. Buttons run their action with the palette as the screen context.

#include <QWidget>
#include <string>
#include <vector>

#include "framework/listenable.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class ToolRail;

class PartitionPalette : public QWidget {
    Q_OBJECT
  public:
    explicit PartitionPalette(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~PartitionPalette() override;

    ToolRail* rail() const { return rail_; }
    // Builds the buttons again when an entry's enabled state changed.
    void refresh();

  private:
    void build();

    FreeformWorkspace& workspace_;
    ToolRail* rail_ = nullptr;
    std::vector<bool> enabled_;
    framework::ListenerHandle subscription_;
};

}  // namespace quillmark::freeform
