/*
 * Builds the floating rails from the workspace's state at construction: whether undo and redo are
 * possible, and which rail items it offers. That state is not read again here, so a changed state
 * needs a new bar. Taps go back to the workspace through a reference that is checked on each tap,
 * because a button may outlive what it acts on. On each resize the bar is masked down to the
 * strip, which leaves the rest of its width to the canvas.
 */
#include "freeform/frame/workspace_rail_bar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QRegion>

#include "freeform/frame/frame_glyphs.h"
#include "freeform/frame/scroll_strip.h"
#include "freeform/partition/palette_tool_button.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"

namespace quillmark::freeform {

namespace {

// The rails float over the canvas: their buttons take the rails' tone and leave the keyboard
// focus with the canvas.
PaletteToolButtonSpec railButtonSpec(const QString& key, const QString& label, const QString& glyph,
                                     const QString& tooltip, int width) {
    PaletteToolButtonSpec spec;
    spec.key = key;
    spec.label = label;
    // The glyph name is captured by value because the painter runs long after this function has
    // returned.
    spec.icon =
        ToolIconPainter([glyph](QPainter& painter, const QRectF& box, const QColor& colour) {
            paintFrameGlyph(painter, glyph, box, colour);
        });
    spec.tooltip = tooltip;
    spec.width = width;
    spec.height = 44;
    spec.tone = ToolButtonTone::violet;
    spec.takesFocus = false;
    return spec;
}

}  // namespace

WorkspaceRailBar::WorkspaceRailBar(FreeformWorkspace& workspace, QWidget* context, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("freeform-rail-bar"));
    setFixedHeight(kRailBarHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The handlers keep this instead of a plain reference to the workspace, and do nothing once
    // get() returns null.
    const WorkspaceRef ref(workspace);
    const auto history = [ref](const char* key, const char* icon, const char* tip, bool enabled,
                               bool undo) {
        PaletteToolButtonSpec spec =
            railButtonSpec(QString::fromLatin1(key), QString::fromLatin1(tip),
                           QString::fromLatin1(icon), QString::fromLatin1(tip), 46);
        spec.enabled = enabled;
        spec.onTap = [ref, undo] {
            FreeformWorkspace* ws = ref.get();
            if (ws == nullptr) return;
            if (undo) {
                ws->undo();
            } else {
                ws->redo();
            }
        };
        return new PaletteToolButton(std::move(spec));
    };
    history_ = new ToolRail(QStringLiteral("freeform-history"), kRailBarHeight, this,
                            ToolRailLook::framed);
    history_->addButton(
        history("rail-undo", "undo", "Undo", workspace.undoHistory().canUndo(), true));
    history_->addButton(
        history("rail-redo", "redo", "Redo", workspace.undoHistory().canRedo(), false));
    // The strip starts with the history rail alone; the item rail joins it below only if there are
    // items, and items_ otherwise stays null.
    strip_ = new kit::ScrollStrip({history_}, this);

    const std::vector<RailItem> items = workspace.railItems();
    if (!items.empty()) {
        // Turns null when the context widget is destroyed, so a late tap passes null to the
        // handler instead of a dangling pointer.
        QPointer<QWidget> where(context);
        items_ = new ToolRail(QStringLiteral("freeform-rail"), kRailBarHeight, this,
                              ToolRailLook::framed);
        for (const RailItem& item : items) {
            PaletteToolButtonSpec spec = railButtonSpec(
                QStringLiteral("rail-") + QString::fromStdString(item.id),
                QString::fromStdString(item.label), QString::fromStdString(item.icon),
                QString::fromStdString(item.tooltip), 60);
            spec.selected = item.active;
            spec.warning = item.attention;
            // An entry's own icon colour tells a state of its own; a selected or highlighted
            // entry shows that state's colours instead.
            if (item.accent && !item.active && !item.attention)
                spec.colour = QColor::fromRgba(*item.accent);
            // The handler is copied out of the item, since the list of items dies with this
            // constructor. The test of tap matters too: calling an empty std::function throws.
            spec.onTap = [ref, where, tap = item.onTap] {
                if (ref.get() != nullptr && tap) tap(where.data());
            };
            items_->addButton(new PaletteToolButton(std::move(spec)));
        }
        strip_->addChild(items_);
    }
    row->addWidget(strip_, 0, Qt::AlignTop | Qt::AlignLeft);
    row->addStretch(1);
}

void WorkspaceRailBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateInputRegion();
}

void WorkspaceRailBar::updateInputRegion() {
    // The strip spans the canvas's width; the space beside the rails belongs to the canvas.
    if (layout() != nullptr) layout()->activate();
    setMask(QRegion(strip_->geometry()));
}

}  // namespace quillmark::freeform
