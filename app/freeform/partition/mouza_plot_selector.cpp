/*
 * Builds the card that switches between the plots picked for division, and the overlay panel that
 * centres it on the canvas. One filter over the document decides both whether the panel is visible
 * and which entries the drop-down gets. The entries are read once, in the constructor, into a list
 * of ids parallel to the drop-down. A user's choice travels from row index to id and then to the
 * call that opens the plot.
 */
#include "freeform/partition/mouza_plot_selector.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/keys.h"
#include "freeform/choice/mouza_partition.h"
#include "freeform/document/project_document.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/overlay_region.h"

namespace quillmark::freeform {

// Walks the plots rather than the picked ids, so a duplicate id in the selection adds nothing
// twice and an id without a plot is skipped. Picked ids C, A over plots A, B, C give A, C. The
// pointers refer into the document's own list and must not be kept across a change to it.
std::vector<const MouzaPlot*> pickedMouzaPlots(const ProjectDocument& document) {
    std::vector<const MouzaPlot*> picked;
    const std::vector<std::string>& ids = document.selectedMouzaPlotIds;
    for (const MouzaPlot& plot : document.mouzaPlots) {
        if (plot.id && std::find(ids.begin(), ids.end(), *plot.id) != ids.end()) {
            picked.push_back(&plot);
        }
    }
    return picked;
}

bool mouzaPlotSelectorVisible(const FreeformWorkspace& workspace) {
    return workspace.phase() == FreeformWorkflow::partition &&
           pickedMouzaPlots(workspace.document()).size() > 1;
}

MouzaRootSelect::MouzaRootSelect(FreeformWorkspace& workspace, QWidget* parent)
    : kit::PanelCard(QStringLiteral("mouza-root-select"), nullptr, QMargins(12, 6, 8, 6), parent),
      workspace_(workspace) {
    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* label = new QLabel(QStringLiteral("Plot"), this);
    label->setStyleSheet(QStringLiteral("color: #4A5A70; font-weight: bold;"));
    row->addWidget(label);

    box_ = new QComboBox(this);
    framework::setKey(box_, QStringLiteral("mouza-root-select-plot"));
    box_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const ProjectDocument& document = workspace.document();
    // Stays -1 when the active plot is unset or not among the picked ones.
    int current = -1;
    for (const MouzaPlot* plot : pickedMouzaPlots(document)) {
        if (current < 0 && document.activeMouzaPlotId && *plot->id == *document.activeMouzaPlotId) {
            current = static_cast<int>(ids_.size());
        }
        // The id can be dereferenced because the filter drops plots without one. Id and entry are
        // added together, so row n of the box belongs to ids_[n].
        ids_.push_back(*plot->id);
        box_->addItem(QString::fromStdString(plot->label.value_or("")));
    }
    // QComboBox selects its first entry by itself when filled, so -1 has to be set explicitly to
    // show no plot as open.
    box_->setCurrentIndex(current);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so filling
    // the box opens no plot.
    connect(box_, &QComboBox::activated, this, [this](int index) { choose(index); });
    row->addWidget(box_);
    setChild(body);
}

void MouzaRootSelect::choose(int index) {
    FreeformWorkspace* workspace = workspace_.get();
    if (workspace == nullptr || index < 0 || static_cast<std::size_t>(index) >= ids_.size()) return;
    // Copied, so the id does not depend on this card's list while the plot is being opened.
    const std::string id = ids_[static_cast<std::size_t>(index)];
    // The open plot chosen again changes nothing (and leaves no empty undo step).
    if (workspace->document().activeMouzaPlotId == id) return;
    openMouzaPlotForPartition(*workspace, id, false);
}

WorkspacePanel mouzaPlotSelectorPanel() {
    WorkspacePanel panel;
    panel.slot = PanelSlot::overlay;
    panel.order = kMouzaPlotSelectorOrder;
    panel.composition = kMapsOverlayKey;
    panel.visible = mouzaPlotSelectorVisible;
    panel.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
        // Covers the canvas; the frame lets only the card take input.
        auto* host = new QWidget(parent);
        host->setObjectName(QStringLiteral("mouza-root-select-host"));
        auto* column = new QVBoxLayout(host);
        column->setContentsMargins(0, 8, 0, 0);
        auto* row = new QHBoxLayout();
        row->addStretch(1);
        row->addWidget(new MouzaRootSelect(workspace, host));
        row->addStretch(1);
        column->addLayout(row);
        column->addStretch(1);
        return host;
    };
    return panel;
}

}  // namespace quillmark::freeform
