/*
 * Supplies the bars of the partition sub-tools and keeps the family's state in step with the
 * workflow phase. The point-mode bar's close button and the phase change both act through the
 * workspace's tool mode, and the shared phase state holds what outlives a single bar.
 */
#include "freeform/partition/sub_tool_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include "framework/keys.h"
#include "freeform/partition/auto_pick.h"
#include "freeform/partition/integrity_check.h"
#include "freeform/partition/palette_tool_button.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

const QColor kAccent{0x10, 0x3D, 0x32};

// A square showing one palette glyph.
class GlyphView : public QWidget {
  public:
    GlyphView(PaletteIcon icon, QColor colour, QWidget* parent)
        : QWidget(parent), icon_(icon), colour_(std::move(colour)) {
        setFixedSize(20, 20);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintPaletteIcon(painter, icon_, QRectF(rect()), colour_);
    }

  private:
    PaletteIcon icon_;
    QColor colour_;
};

}  // namespace

PointModeBar::PointModeBar(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(12, 6, 6, 6);
    row->setSpacing(8);
    row->addWidget(new GlyphView(PaletteIcon::addLocation, kAccent, content), 0, Qt::AlignVCenter);
    row->addWidget(
        partitionLabel(QStringLiteral("Point mode: বাহুতে tap করলে point যোগ, point-এ tap করলে "
                                      "delete হবে।"),
                       12.5, 600, kPartitionTextInk, content, QStringLiteral("point-tool-text"),
                       true),
        1);
    // The callback holds a guarded pointer, which turns null when the bar is destroyed, so a late
    // press does nothing instead of reaching a dead bar.
    QPointer<PointModeBar> self(this);
    row->addWidget(new BarCloseButton(
        [self] {
            if (self) closePointMode(self->workspace_);
        },
        QStringLiteral("point-tool-close"), content));
    auto* column = new QHBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new PartitionBarFrame(QStringLiteral("point-tool-bar"), content, kAccent,
                                            QMargins(), this));
}

void closePointMode(FreeformWorkspace& workspace) {
    workspace.setToolMode(std::string(kPartitionTool));
    workspace.showToast(kPointModeClosedToast, ToastKind::info);
}

// Each call builds a new bar under the given parent; null means the tool has no bar here.
QWidget* partitionSubToolBar(QWidget* parent, FreeformWorkspace& workspace,
                             const std::string& toolId) {
    if (toolId == kAutoPickTool) {
        return new AutoPickBar(workspace, partitionPhaseStateOf(workspace), parent);
    }
    if (toolId == kPointModeTool) return new PointModeBar(workspace, parent);
    return nullptr;
}

void followPartitionPhase(FreeformWorkspace& workspace, FreeformWorkflow oldPhase,
                          FreeformWorkflow newPhase) {
    PartitionPhaseState& state = partitionPhaseStateOf(workspace);
    if (newPhase == FreeformWorkflow::partition) {
        // Only a real entry reopens the card: a call from partition to partition leaves a closed
        // card closed.
        if (oldPhase != FreeformWorkflow::partition) state.statusShown = true;
        const CanvasTool* tool = workspace.activeTool();
        // rfind with position 0 is a prefix test: "partition-point" gives 0 and stays active,
        // while an id without the prefix gives npos and is replaced, as is having no tool.
        if (!tool || tool->id(workspace).rfind("partition", 0) != 0) {
            workspace.setToolMode(std::string(kPartitionTool));
        }
        return;
    }
    // Both the report and the panel state go, so the next visit starts with no verdict and no
    // preview holding the card back.
    if (oldPhase == FreeformWorkflow::partition) {
        clearIntegrityReport(workspace);
        state.panelState.reset();
    }
}

}  // namespace quillmark::freeform
