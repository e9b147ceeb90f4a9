/*
 * Shows a workspace's sheets as a reorderable list in a modal bottom sheet and applies what the
 * user does there to the project. The list runs opposite to project.maps: the last element of maps
 * is the top row. Dragging a row or tapping its visibility or lock button calls a SpliceWorkspace
 * method, which pushes an undo snapshot before changing the project, and the panel then rebuilds
 * its rows from the result. Rows carry sheet ids rather than positions, so a delayed action still
 * finds its sheet after the order has changed. The panel only borrows the workspace, so the row
 * handlers and rebuild() ask alive_() before touching it.
 */
#include "tools/map_splice/map_splice_sheet_list.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/icons/font_icon.h"
#include "tools/map_splice/map_splice_screen.h"
#include "tools/sheet_common/map_splice_widgets.h"
#include "tools/sheet_common/sheet_qt_text.h"

namespace quillmark::sheets {

namespace {

inline constexpr const char* kRowKeyPrefix = "spl-sheet-row-";
inline constexpr const char* kCloseTip = "বন্ধ করুন";
// These tips name what a tap will do, while the glyph shows the current state: a visible sheet
// gets kHideTip, a locked one kUnlockTip.
inline constexpr const char* kHideTip = "লুকান";
inline constexpr const char* kShowTip = "দেখান";
inline constexpr const char* kUnlockTip = "সিট আনলক করুন";
inline constexpr const char* kLockTip = "সিট লক করুন";
inline constexpr const char* kFocusText = "এই সিটে যান";
inline constexpr const char* kStateUpload = "আপলোড";
inline constexpr const char* kStateReference = "রেফারেন্স";
inline constexpr const char* kStateJoined = "জয়েন্ট হয়েছে";
inline constexpr const char* kStatePending = "জয়েন্ট বাকি";

// The part goes before the id, so the keys of one row stay distinct: id 7 gives "spl-sheet-row-7"
// for the row itself and "spl-sheet-row-dot-7" for its dot.
QString rowKey(std::int64_t id, const char* part = "") {
    return u(kRowKeyPrefix) + QString::fromUtf8(part) + QString::number(id);
}

// A flat 34 px button showing the icon-font glyph `glyph` in `ink`.
QPushButton* iconButton(const char* glyph, const QColor& ink, const QString& tip,
                        const QString& key, std::function<void()> onTap) {
    auto* button = new QPushButton();
    button->setIcon(namedFontIcon(glyph, ink, 20));
    button->setIconSize(QSize(20, 20));
    button->setProperty("iconName", QString::fromLatin1(glyph));
    button->setToolTip(tip);
    // The button has no text here, so the tip doubles as the name that assistive tools read out.
    button->setAccessibleName(tip);
    button->setFlat(true);
    button->setFixedSize(34, 34);
    framework::setKey(button, key);
    // The button is also the connection's context object, so the handler goes away with it. An
    // empty onTap is accepted and makes the tap do nothing.
    QObject::connect(button, &QPushButton::clicked, button, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
    return button;
}

// The bottom sheet's content. It keeps nothing of its own: every rebuild reads the project again.
class SheetListPanel : public QWidget {
  public:
    SheetListPanel(SpliceWorkspace& state, std::function<bool()> alive, QWidget* parent)
        : QWidget(parent), state_(state), alive_(std::move(alive)) {
        setObjectName(QStringLiteral("spl-sheet-list"));
        // A plain QWidget subclass does not paint a style sheet background without this attribute.
        // The selector below matches the object name, which keeps the white background from
        // cascading to the child widgets.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#spl-sheet-list { background: white; }"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 12, 16, 12);
        column->setSpacing(8);

        auto* header = new QHBoxLayout();
        auto* icon = new QLabel();
        icon->setPixmap(namedFontIcon("layers", QColor(0x4F, 0x46, 0xE5), 20).pixmap(20, 20));
        icon->setFixedSize(20, 20);
        icon->setProperty("iconName", QStringLiteral("layers"));
        framework::setKey(icon, QStringLiteral("spl-sheet-list-icon"));
        header->addWidget(icon);
        auto* title = new QLabel(u(kSheetListTitle));
        title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
        framework::setKey(title, QStringLiteral("spl-sheet-list-title"));
        header->addWidget(title, 1);
        header->addWidget(iconButton("close", QColor(0x4A, 0x5A, 0x70), u(kCloseTip),
                                     QStringLiteral("spl-sheet-list-close"),
                                     [this] { framework::closeModal(this); }));
        column->addLayout(header);

        auto* hint = new QLabel(u(kSheetListHint));
        hint->setWordWrap(true);
        hint->setStyleSheet(QStringLiteral("color: #4A5A70; font-size: 12px;"));
        framework::setKey(hint, QStringLiteral("spl-sheet-list-hint"));
        column->addWidget(hint);

        list_ = new QListWidget();
        framework::setKey(list_, QStringLiteral("spl-sheet-list-rows"));
        list_->setDragDropMode(QAbstractItemView::InternalMove);
        list_->setDefaultDropAction(Qt::MoveAction);
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        list_->setSpacing(3);
        list_->setFrameShape(QFrame::NoFrame);
        list_->setStyleSheet(QStringLiteral("QListWidget { background: white; }"));
        // A drop moves the item within the list's model; the model reports the move in its own
        // convention (the destination counted before the removal), turned here into the dropped
        // row's new position from the top.
        QObject::connect(list_->model(), &QAbstractItemModel::rowsMoved, list_,
                         [this](const QModelIndex&, int start, int, const QModelIndex&, int dest) {
                             if (rebuilding_) return;
                             // The model counts dest with the moved row still in place, so a
                             // downward move is one too high. Dragging row 0 below row 2 reports
                             // start 0 and dest 3, giving position 2; dragging row 3 up to row 1
                             // reports dest 1, which is used as it is.
                             const int position = dest > start ? dest - 1 : dest;
                             QListWidgetItem* item = list_->item(position);
                             if (!item) return;
                             // The item has already moved, so the one now at position is the
                             // dropped one. Its stored id is what the delayed call uses to find
                             // the sheet.
                             const std::int64_t id = item->data(Qt::UserRole).toLongLong();
                             // The list is still inside its drop: change and rebuild afterwards.
                             QPointer<SheetListPanel> self(this);
                             QTimer::singleShot(0, this, [self, id, position] {
                                 if (!self || !self->alive_()) return;
                                 self->state_.moveSheetToListRow(id, position);
                                 self->rebuild();
                             });
                         });
        column->addWidget(list_, 1);
        // Must come after list_ is created, because rebuild() uses it without a null check.
        rebuild();
    }

    // Replaces the rows with fresh ones read from the project. Call it after each change made
    // through the panel, since nothing here listens for project changes. If the workspace is no
    // longer alive, the old rows stay as they are.
    void rebuild() {
        if (!alive_()) return;
        rebuilding_ = true;
        // Old rows leave at once, so that a row of the new list is never taken for the one it
        // replaces (a pressed button is deleted only after its click has been handled).
        for (int i = 0; i < list_->count(); ++i) retireWidget(list_->itemWidget(list_->item(i)));
        // Comes after the loop above because itemWidget() can only find a row's widget while its
        // item is still in the list.
        list_->clear();
        const auto& maps = state_.project().maps;
        // Walks maps backwards so that the last sheet becomes row 0; projectIndexOfListRow()
        // reverses the same mapping when a row is dropped.
        for (auto it = maps.rbegin(); it != maps.rend(); ++it) addRow(*it);
        rebuilding_ = false;
    }

  private:
    void addRow(const SpliceSheetLayer& sheet) {
        const std::int64_t id = sheet.id;
        auto* row = new QWidget();
        framework::setKey(row, rowKey(id));
        row->setAttribute(Qt::WA_StyledBackground);
        // Uses the object name, so the key has to be set first. Selecting by that name limits the
        // grey rounded background to the row and leaves its labels and buttons alone.
        row->setStyleSheet(
            QStringLiteral("QWidget#%1 { background: #F3F4F6; border-radius: 12px; }")
                .arg(row->objectName()));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(10, 6, 6, 6);
        line->setSpacing(6);

        auto* dot = new QLabel();
        dot->setFixedSize(12, 12);
        // The colour is read with its alpha and written back as #AARRGGBB, so a half-transparent
        // red 0x80FF0000 becomes #80ff0000 in the style sheet.
        const QColor colour = QColor::fromRgba(sheet.color);
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;")
                               .arg(colour.name(QColor::HexArgb)));
        framework::setKey(dot, rowKey(id, "dot-"));
        line->addWidget(dot);

        auto* texts = new QVBoxLayout();
        texts->setSpacing(0);
        auto* name = new QLabel(QString::fromStdString(sheet.name));
        name->setStyleSheet(QStringLiteral("font-weight: 600;"));
        framework::setKey(name, rowKey(id, "name-"));
        texts->addWidget(name);
        auto* status = new QLabel(QString::fromStdString(sheetListStateText(sheet)));
        status->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 11px;"));
        framework::setKey(status, rowKey(id, "state-"));
        texts->addWidget(status);
        line->addLayout(texts, 1);

        auto alive = alive_;
        // The button handlers hold a guarded pointer, which turns null if the panel is destroyed.
        // They test it first, because alive_ is itself a member of the panel.
        QPointer<SheetListPanel> self(this);
        line->addWidget(iconButton(sheet.visible ? "visibility" : "visibility_off",
                                   QColor(0x4A, 0x5A, 0x70), u(sheet.visible ? kHideTip : kShowTip),
                                   rowKey(id, "visible-"), [self, id] {
                                       if (!self || !self->alive_()) return;
                                       self->state_.toggleSheetVisibility(id);
                                       self->rebuild();
                                   }));
        auto* lock =
            iconButton(sheet.locked ? "lock" : "lock_open",
                       sheet.locked ? QColor(0xD9, 0x77, 0x06) : QColor(0x9C, 0xA3, 0xAF),
                       u(sheet.locked ? kUnlockTip : kLockTip), rowKey(id, "lock-"), [self, id] {
                           if (!self || !self->alive_()) return;
                           self->state_.toggleSheetLockInList(id);
                           self->rebuild();
                       });
        line->addWidget(lock);
        auto* focus = iconButton("center_focus_strong", QColor(0x4F, 0x46, 0xE5), u(kFocusText),
                                 rowKey(id, "focus-"), [self, id] {
                                     if (!self || !self->alive_()) return;
                                     // The workspace reference is taken before closing, since self
                                     // may be null once the modal has gone. Closing first also
                                     // means the view is moved after the list has been dismissed.
                                     SpliceWorkspace& state = self->state_;
                                     framework::closeModal(self);
                                     state.focusSheet(id);
                                 });
        // The focus button names what it does beside its glyph.
        focus->setText(u(kFocusText));
        // iconButton() fixed the size at 34 by 34, which would cut off the text. The width is
        // freed to grow while the height stays 34.
        focus->setMinimumSize(34, 34);
        focus->setMaximumSize(QWIDGETSIZE_MAX, 34);
        focus->setStyleSheet(
            QStringLiteral("QPushButton { color: #4F46E5; font-weight: 600;"
                           " padding: 0 6px; }"
                           " QPushButton:disabled { color: #9CA3AF; }"));
        // Matches the check in focusSheet(), which does nothing for a sheet without a source.
        focus->setEnabled(sheet.source.has_value());
        line->addWidget(focus);
        // Where the list's drag handle sits.
        line->addSpacing(28);

        auto* item = new QListWidgetItem();
        item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(id));
        // ItemIsDropEnabled is left out so that a drop can only land between rows, never on top of
        // one.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        // Measured only now, when the row has its full contents; the item does not take its height
        // from the widget by itself.
        item->setSizeHint(row->sizeHint());
        list_->addItem(item);
        list_->setItemWidget(item, row);
    }

    // Borrowed, not owned. Check alive_() before using it in anything that runs later, such as a
    // tap or a timer.
    SpliceWorkspace& state_;
    std::function<bool()> alive_;
    QListWidget* list_ = nullptr;
    // True while rebuild() refills the list, so that the rowsMoved handler reacts only to the
    // user's drops.
    bool rebuilding_ = false;
};

}  // namespace

// Moves a sheet to index, counted in maps after the sheet has been taken out. An unknown id
// changes nothing, and an index out of range is clamped to the nearest end.
void moveSheet(SpliceProject& project, std::int64_t id, std::int64_t index) {
    auto& maps = project.maps;
    const auto found = std::find_if(maps.begin(), maps.end(),
                                    [id](const SpliceSheetLayer& sheet) { return sheet.id == id; });
    if (found == maps.end()) return;
    // Moved out before the erase, which destroys the element and invalidates found.
    SpliceSheetLayer sheet = std::move(*found);
    maps.erase(found);
    const std::int64_t at =
        std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(maps.size()));
    maps.insert(maps.begin() + at, std::move(sheet));
}

// Turns a row counted from the top into an index in maps. With maps A, B, C, D the list reads D,
// C, B, A; dropping D at row 2 gives 4 - 1 - 2 = 1, and moveSheet() makes A, D, B, C, which lists
// D at row 2 as intended.
std::int64_t projectIndexOfListRow(std::size_t sheetCount, std::int64_t rowPosition) {
    return static_cast<std::int64_t>(sheetCount) - 1 - rowPosition;
}

// The order of the tests matters: a sheet without a source shows the upload text even in the base
// group, and joined counts only for sheets outside that group.
std::string sheetListStateText(const SpliceSheetLayer& sheet) {
    if (!sheet.source) return kStateUpload;
    if (sheet.group == RescGroup::base) return kStateReference;
    return sheet.joined ? kStateJoined : kStatePending;
}

// ---- the screen's side ----

framework::Future<void> SpliceWorkspace::showSheetList() {
    if (!mounted()) return framework::readyFuture();
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("spl-sheet-list-sheet");
    options.background = QColor(Qt::white);
    options.topRadius = 20;
    options.fullHeight = true;
    QWidget* window = screen()->window();
    // Six tenths of the window height, but at least 240: a window 800 high gives 480, while one
    // 300 high would give 180 and is raised to 240.
    const int height = std::max(240, (window ? window->height() : 800) * 6 / 10);
    return framework::showAppBottomSheet(
               screen(),
               [this, alive = aliveCheck(), height](QWidget* parent) -> QWidget* {
                   auto* panel = new SheetListPanel(*this, alive, parent);
                   panel->setFixedHeight(height);
                   return panel;
               },
               options)
        .then([](const std::any&) {});
}

void SpliceWorkspace::moveSheetToListRow(std::int64_t sheetId, int rowPosition) {
    // Unknown ids leave before the snapshot, so they add no undo step that would change nothing.
    // The two toggles below do the same.
    if (!project_.findSheet(sheetId)) return;
    pushUndoSnapshot();
    setState([&] {
        moveSheet(project_, sheetId, projectIndexOfListRow(project_.maps.size(), rowPosition));
    });
}

void SpliceWorkspace::toggleSheetVisibility(std::int64_t sheetId) {
    if (!project_.findSheet(sheetId)) return;
    pushUndoSnapshot();
    setState([&] {
        // Looked up afresh inside the change and dereferenced without a null check, relying on the
        // test at the top of the method.
        SpliceSheetLayer* sheet = project_.findSheet(sheetId);
        sheet->visible = !sheet->visible;
    });
}

void SpliceWorkspace::toggleSheetLockInList(std::int64_t sheetId) {
    if (!project_.findSheet(sheetId)) return;
    pushUndoSnapshot();
    setState([&] {
        SpliceSheetLayer* sheet = project_.findSheet(sheetId);
        sheet->locked = !sheet->locked;
    });
}

// Selects the sheet and zooms to it alone. It pushes no undo snapshot itself, unlike the editing
// methods above.
void SpliceWorkspace::focusSheet(std::int64_t sheetId) {
    const SpliceSheetLayer* sheet = project_.findSheet(sheetId);
    if (!sheet || !sheet->source) return;
    selectSheet(sheetId);
    zoomToSheets(std::vector<std::int64_t>{sheetId});
}

}  // namespace quillmark::sheets
