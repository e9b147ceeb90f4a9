/*
 * Changes which items are selected and shows the row of chips for it in select mode. Selected
 * items are string keys in the model; the free functions rewrite that set or the selection mode
 * and notify the listeners. The row keeps no copy of this state: its chips call the functions, and
 * its listener reads the count, shape and subtract mode back from the model.
 */
#include "easy_measure/tools/easy_selection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <algorithm>
#include <charconv>

#include "easy_measure/document/easy_export_actions.h"
#include "easy_measure/tools/easy_mode_bar.h"
#include "easy_measure/tools/easy_selection_bar.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

// Splits at the first colon; −1 means that there is no usable index. "k:7" gives {"k", 7}, while
// "k", "k:", "k:7x", "k:-2" and "k:1:2" all give {"k", −1}, as does a number too large for an int.
std::pair<std::string, int> parseItemKey(const std::string& key) {
    const auto colon = key.find(':');
    if (colon == std::string::npos) return {key, -1};
    std::string kind = key.substr(0, colon);
    const std::string digits = key.substr(colon + 1);
    int index = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // from_chars() accepts a leading number and stops at the first other character, so the end
    // must be compared as well to turn down "7x".
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() ||
        index < 0) {
        return {std::move(kind), -1};
    }
    return {std::move(kind), index};
}

// The mode decides, not the item's state: a tap on an item already selected does not take it out
// unless subtract mode is on.
void applyTapSelection(EasyWorkspaceModel& model, const std::string& key) {
    if (model.selectionSubtract) {
        model.selection.remove(key);
    } else {
        model.selection.add(key);
    }
    model.notifyListeners();
}

// Clearing first drops keys that are no longer selectable. The count is read from the finished
// set.
int selectAll(EasyWorkspaceModel& model) {
    model.selection.clear();
    for (const auto& key : model.selectableKeys()) model.selection.add(key);
    model.notifyListeners();
    return static_cast<int>(model.selection.size());
}

// Collects into a second set because the old one is still being asked. With a, b and c selectable
// and b selected, the result is a and c; old keys that are no longer selectable drop out.
void invertSelection(EasyWorkspaceModel& model) {
    SelectionSet inverted;
    for (const auto& key : model.selectableKeys()) {
        if (!model.selection.contains(key)) inverted.add(key);
    }
    model.selection = std::move(inverted);
    model.notifyListeners();
}

// Replaces the current selection instead of adding to it. Items may have been deleted since the
// selection was kept, so only keys that are still selectable return: from a and b with b deleted,
// a remains. lastSelection itself is not changed.
void restorePreviousSelection(EasyWorkspaceModel& model) {
    const auto selectable = model.selectableKeys();
    SelectionSet restored;
    for (const auto& key : model.lastSelection.keys()) {
        if (std::find(selectable.begin(), selectable.end(), key) != selectable.end()) {
            restored.add(key);
        }
    }
    model.selection = std::move(restored);
    model.notifyListeners();
}

// An empty selection is not kept, so closing twice in a row leaves the earlier one available to
// restorePreviousSelection(). Subtract mode ends here, or the next selection would start by
// removing; the drag shape stays.
void closeSelection(EasyWorkspaceModel& model) {
    if (!model.selection.empty()) model.lastSelection = model.selection;
    model.selection.clear();
    model.selectionSubtract = false;
    model.notifyListeners();
}

QString selectionShapeLabel(const std::string& shape) {
    if (shape == "lasso") return QStringLiteral("লাসো");
    if (shape == "fence") return QStringLiteral("বেড়া");
    return QStringLiteral("বাক্স");
}

// Goes from box to lasso to fence and back to box; an unknown shape also becomes box.
void cycleSelectKind(EasyWorkspaceModel& model) {
    const std::string next = model.selectionShape == "box"     ? "lasso"
                             : model.selectionShape == "lasso" ? "fence"
                                                               : "box";
    model.selectionShape = next;
    // A box or path begun with the old shape has no meaning for the new one.
    model.selectionBox.reset();
    model.selectionPath.clear();
    if (next == "box") {
        model.showHint(
            QStringLiteral("বাক্স: বাঁ থেকে ডানে = ভিতরের সব, ডান থেকে বাঁয়ে = ছুঁয়ে যাওয়া সব"));
    } else if (next == "lasso") {
        model.showHint(
            QStringLiteral("লাসো: আঙুলে সীমা আঁকুন · ডানে শুরু = ভিতরের সব, বাঁয়ে শুরু = ছুঁয়ে যাওয়া সব"));
    } else {
        model.showHint(QStringLiteral("বেড়া: একটা দাগ টানুন · দাগ যেগুলো ছোঁবে সব বাছা হবে"));
    }
    model.notifyListeners();
}

void toggleSubtractMode(EasyWorkspaceModel& model) {
    model.selectionSubtract = !model.selectionSubtract;
    if (model.selectionSubtract) {
        model.showHint(QStringLiteral("বাদ দেওয়ার মোড: যেটা বাদ দেবেন তাতে ট্যাপ করুন বা বাক্স টানুন"));
    }
    model.notifyListeners();
}

// ---- the row ----

namespace {

// The tappable box inside the spacing box the mode bar kit wraps a chip in.
QWidget* tappable(QWidget* chip) {
    // Only direct children are searched, so this gives the box itself and not a label deeper
    // inside. A chip without such a child serves as its own tappable box.
    auto* inner = chip->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return inner ? inner : chip;
}

QWidget* keyedChip(const QString& label, std::function<void()> tap, const char* key,
                   const QColor& colour = QColor(255, 255, 255, 64)) {
    QWidget* chip = modeChip(label, std::move(tap), QIcon(), colour);
    framework::setKey(tappable(chip), QString::fromUtf8(key));
    return chip;
}

}  // namespace

EasySelectRow::EasySelectRow(EasyWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    framework::setKey(this, QStringLiteral("easy-select-row"));
    EasyWorkspace* ws = &workspace;
    count_ = kit::plainLabel(QString(), 12, 700, Qt::white);
    framework::setKey(count_, QStringLiteral("easy-select-count"));
    // Starts without text; refresh() writes the current shape into the label found here.
    QWidget* shapeChip = keyedChip(
        QString(), [ws] { cycleSelectKind(ws->model()); }, "easy-select-shape");
    shape_ = shapeChip->findChild<QLabel*>();
    // Subtract mode shows a red chip while on.
    subtractBox_ = new QWidget();
    auto* subtractRow = new QHBoxLayout(subtractBox_);
    subtractRow->setContentsMargins(0, 0, 0, 0);
    subtractRow->setSpacing(0);
    QWidget* off = keyedChip(
        QStringLiteral("বাদ দিন"), [ws] { toggleSubtractMode(ws->model()); },
        "easy-select-subtract");
    QWidget* on = keyedChip(
        QStringLiteral("বাদ দিচ্ছেন"), [ws] { toggleSubtractMode(ws->model()); },
        "easy-select-subtract-on", QColor(0xDC, 0x26, 0x26));
    // These names sit on the outer spacing boxes, while the keys went to the inner ones. refresh()
    // finds the boxes by name and shows one of the two, and the hidden one takes its spacing with
    // it.
    off->setObjectName(QStringLiteral("off"));
    on->setObjectName(QStringLiteral("on"));
    subtractRow->addWidget(off);
    subtractRow->addWidget(on);
    QWidget* all = keyedChip(
        QStringLiteral("সব"),
        [ws] {
            const int n = selectAll(ws->model());
            ws->showHint(formatBengaliDigits(QString::number(n)) +
                         QStringLiteral("টি নির্বাচিত হয়েছে।"));
        },
        "easy-select-all");
    QWidget* invert = keyedChip(
        QStringLiteral("উল্টো"), [ws] { invertSelection(ws->model()); }, "easy-select-invert");
    QWidget* previous = keyedChip(
        QStringLiteral("আগের"), [ws] { restorePreviousSelection(ws->model()); },
        "easy-select-previous");
    QWidget* remove = keyedChip(
        QStringLiteral("মুছুন"),
        [ws] {
            // Tells the user why nothing happens, instead of running a delete on an empty
            // selection.
            if (ws->model().selection.empty()) {
                ws->showHint(QStringLiteral("কিছু নির্বাচিত নেই!"));
                return;
            }
            deleteSelection(ws->model());
        },
        "easy-select-delete");
    // The selection's own outputs: Print Desk with exactly the selected items, and the plot DXF.
    QWidget* desk = keyedChip(
        QStringLiteral("Desk v2"),
        [ws] { sendToPrintDesk(*ws, true).catchError([](std::exception_ptr) {}); },
        "easy-select-desk");
    QWidget* dxf = keyedChip(
        QStringLiteral("DXF"),
        [ws] {
            if (ws->model().selection.empty()) {
                ws->showHint(QStringLiteral("আগে প্লট নির্বাচন করুন"));
                return;
            }
            exportPlots(*ws, plotreport::CoordinateExportKind::dxf)
                .catchError([](std::exception_ptr) {});
        },
        "easy-select-dxf");
    QWidget* close =
        modeGlyphChip("close", kModeChipCloseTip, [ws] { closeSelection(ws->model()); });
    framework::setKey(tappable(close), QStringLiteral("easy-select-close"));
    const QLinearGradient fill = modeBarFill(QColor(0x0F, 0x76, 0x6E), QColor(0x0E, 0x74, 0x90));
    QWidget* bar =
        modeBar(fill, QIcon(),
                {count_, shapeChip, subtractBox_, all, invert, previous, remove, desk, dxf, close});
    auto* column = new QHBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    // Comes after the chips are built, because refresh() uses the count label and the subtract box
    // without a null check. The call below fills in the first texts.
    listener_ = workspace.model().listen([this] { refresh(); });
    refresh();
}

// The select tool stays active during an edit action, so the tool alone does not decide whether
// the row belongs on screen.
bool EasySelectRow::wanted() const {
    const EasyWorkspaceModel& m = workspace_.model();
    return m.toolMode == toolmode::kSelectTool && !m.editAction;
}

// show() also arrives here, so a request to show the row while it is not wanted hides it instead.
void EasySelectRow::setVisible(bool visible) {
    QWidget::setVisible(visible && wanted());
}

// Can hide the row but does not show it again: when an edit action ends, the owner has to call
// setVisible(true).
void EasySelectRow::refresh() {
    const EasyWorkspaceModel& m = workspace_.model();
    count_->setText(formatBengaliDigits(QString::number(m.selection.size())) +
                    QStringLiteral(" টি নির্বাচিত"));
    if (shape_) shape_->setText(QStringLiteral("টানা: ") + selectionShapeLabel(m.selectionShape));
    if (auto* off = subtractBox_->findChild<QWidget*>(QStringLiteral("off"))) {
        off->setVisible(!m.selectionSubtract);
    }
    if (auto* on = subtractBox_->findChild<QWidget*>(QStringLiteral("on"))) {
        on->setVisible(m.selectionSubtract);
    }
    // Shown by its owner only; a manage action hides it.
    if (!wanted() && isVisible()) QWidget::setVisible(false);
}

// Gives null for any other tool, so the caller must check. The row is made without a parent, and
// the caller has to place it in a widget that will own it.
QWidget* buildSelectRow(EasyWorkspace& workspace) {
    if (workspace.model().toolMode != toolmode::kSelectTool) return nullptr;
    return new EasySelectRow(workspace);
}

}  // namespace quillmark::easy
