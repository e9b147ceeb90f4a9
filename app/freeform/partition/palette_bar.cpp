#include "freeform/partition/palette_bar.h"

#include <QPointer>
#include <QVBoxLayout>

#include "freeform/partition/palette_actions.h"
#include "freeform/partition/palette_tool_button.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

std::vector<bool> enabledStates(const std::vector<PaletteEntry>& entries) {
    std::vector<bool> states;
    states.reserve(entries.size());
    for (const PaletteEntry& entry : entries) states.push_back(entry.enabled());
    return states;
}

}  // namespace

PartitionPalette::PartitionPalette(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    build();
    subscription_ = workspace_.listen([this] { refresh(); });
}

PartitionPalette::~PartitionPalette() = default;

namespace {

// The palette is rebuilt with the workspace's screen on every change, and a rebuilt palette is
// taken out of the page at once. An action that changes the workspace before it opens a dialog
// (the automatic division) would then ask from a widget outside the page, with no navigator
// above it: it asks from the workspace's frame, which stays.
QWidget* dialogContext(QWidget* palette) {
    for (QWidget* w = palette; w != nullptr; w = w->parentWidget()) {
        if (w->objectName() == QLatin1String("freeform-workspace-frame")) return w;
    }
    return palette;
}

}  // namespace

void PartitionPalette::refresh() {
    if (workspace_.isDisposed()) return;
    if (enabledStates(partitionPaletteEntries(workspace_)) != enabled_) build();
}

void PartitionPalette::build() {
    const std::vector<PaletteEntry> entries = partitionPaletteEntries(workspace_);
    enabled_ = enabledStates(entries);
    if (rail_) {
        // The old strip may hold the button whose press is being handled.
        rail_->hide();
        rail_->deleteLater();
    }
    rail_ = new ToolRail(QString::fromUtf8(kPaletteToolbarKey), 50, this);
    QPointer<PartitionPalette> self(this);
    for (const PaletteEntry& entry : entries) {
        PaletteToolButtonSpec spec;
        spec.key = QString::fromStdString(entry.key);
        spec.label = entry.label;
        spec.icon = entry.icon;
        spec.danger = entry.danger;
        spec.colour = entry.iconColour;
        spec.badge = entry.badge;
        spec.width = 60;
        spec.height = 46;
        if (entry.action) {
            spec.onTap = [self, action = entry.action] {
                if (self && !self->workspace_.isDisposed())
                    action(dialogContext(self), self->workspace_);
            };
        }
        rail_->addButton(new PaletteToolButton(std::move(spec)));
    }
    layout()->addWidget(rail_);
}

}  // namespace quillmark::freeform
