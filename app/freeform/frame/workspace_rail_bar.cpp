#include "freeform/frame/workspace_rail_bar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QRegion>

#include "freeform/frame/tool_rail.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"

namespace quillmark::freeform {

WorkspaceRailBar::WorkspaceRailBar(FreeformWorkspace& workspace, QWidget* context, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("freeform-rail-bar"));
    setFixedHeight(kRailBarHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    const WorkspaceRef ref(workspace);
    const auto history = [ref](const char* key, const char* icon, const char* tip, bool enabled,
                               bool undo) {
        frame::PaletteToolButtonSpec spec;
        spec.key = QString::fromLatin1(key);
        spec.label = QString::fromLatin1(tip);
        spec.icon = QString::fromLatin1(icon);
        spec.tooltip = QString::fromLatin1(tip);
        spec.enabled = enabled;
        spec.width = 46;
        spec.height = 44;
        spec.onTap = [ref, undo] {
            FreeformWorkspace* ws = ref.get();
            if (ws == nullptr) return;
            if (undo) {
                ws->undo();
            } else {
                ws->redo();
            }
        };
        return new frame::PaletteToolButton(std::move(spec));
    };
    history_ = new frame::ToolRail(
        QStringLiteral("freeform-history"),
        {history("rail-undo", "undo", "Undo", workspace.undoHistory().canUndo(), true),
         history("rail-redo", "redo", "Redo", workspace.undoHistory().canRedo(), false)},
        this);
    row->addWidget(history_, 0, Qt::AlignTop | Qt::AlignLeft);

    const std::vector<RailItem> items = workspace.railItems();
    if (!items.empty()) {
        row->addSpacing(6);
        QPointer<QWidget> where(context);
        std::vector<QWidget*> buttons;
        for (const RailItem& item : items) {
            frame::PaletteToolButtonSpec spec;
            spec.key = QStringLiteral("rail-") + QString::fromStdString(item.id);
            spec.label = QString::fromStdString(item.label);
            spec.icon = QString::fromStdString(item.icon);
            spec.tooltip = QString::fromStdString(item.tooltip);
            spec.active = item.active;
            spec.attention = item.attention;
            if (item.accent) spec.accent = QColor::fromRgba(*item.accent);
            spec.width = 60;
            spec.height = 44;
            spec.onTap = [ref, where, tap = item.onTap] {
                if (ref.get() != nullptr && tap) tap(where.data());
            };
            buttons.push_back(new frame::PaletteToolButton(std::move(spec)));
        }
        items_ = new frame::ToolRail(QStringLiteral("freeform-rail"), std::move(buttons), this);
        row->addWidget(items_, 0, Qt::AlignTop | Qt::AlignLeft);
    }
    row->addStretch(1);
}

void WorkspaceRailBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateInputRegion();
}

void WorkspaceRailBar::updateInputRegion() {
    // The strip spans the canvas's width; the space beside the rails belongs to the canvas.
    if (layout() != nullptr) layout()->activate();
    QRegion region(history_->geometry());
    if (items_ != nullptr) region += items_->geometry();
    setMask(region);
}

}  // namespace quillmark::freeform
