/*
 * Copies or deletes what the model's selection names and drives the bar that guides a running edit
 * action. Selection keys are split into a kind and an index into one of the drawing's lists, so an
 * index holds only until that list changes, and deletion is ordered around this. The bar keeps no
 * copy of the action: it listens to the model and re-reads the edit action and the selection
 * whenever it refreshes. Whether a move is armed is held by the canvas's gestures, not by the
 * model.
 */
#include "easy_measure/tools/easy_selection_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>
#include <functional>
#include <map>

#include "easy_measure/tools/easy_canvas_widget.h"
#include "easy_measure/tools/easy_gestures.h"
#include "easy_measure/tools/easy_selection.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "easy_measure/workspace/easy_selection_actions.h"
#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

namespace {

template <class List>
bool inRange(const List& list, int index) {
    // The sign test comes first because parseItemKey answers -1 for a key that does not parse.
    return index >= 0 && index < static_cast<int>(list.size());
}

bool isAutoKind(const std::string& kind) {
    return kind == "auto-side" || kind == "auto-diagonal";
}

}  // namespace

void copySelection(EasyWorkspaceModel& model) {
    const EasyDrawing& d = model.drawing();
    // Cleared before any key is read, so an empty or fully stale selection ends with an empty
    // clipboard and a count of zero, not with the earlier copy.
    model.clipboard.clear();
    for (const auto& key : model.selection.keys()) {
        const auto [kind, index] = parseItemKey(key);
        // Circles live in the plots list too, so "circle:2" stores plots[2] under "plot".
        if ((kind == "plot" || kind == "circle") && inRange(d.plots, index)) {
            model.clipboard.emplace_back("plot", d.plots[static_cast<std::size_t>(index)].toJson());
        } else if (kind == "line" && inRange(d.savedLines, index)) {
            model.clipboard.emplace_back("line",
                                         d.savedLines[static_cast<std::size_t>(index)].toJson());
        } else if (kind == "text" && inRange(d.textObjects, index)) {
            model.clipboard.emplace_back("text",
                                         d.textObjects[static_cast<std::size_t>(index)].toJson());
        } else if (kind == "dimension" && inRange(d.dimensions, index)) {
            model.clipboard.emplace_back("dimension",
                                         d.dimensions[static_cast<std::size_t>(index)].toJson());
        }
    }
    model.showHint(QStringLiteral("✓ ") +
                   formatBengaliDigits(QString::number(model.clipboard.size())) +
                   QStringLiteral("টি অবজেক্ট কপি হয়েছে"));
}

// Must run once for each removed plot, before the next one goes. With index 2, manual dimensions
// tied to plots 1, 2 and 5 end up tied to 1, to nothing and to 4.
void detachDimensionsOfPlot(EasyWorkspaceModel& model, int index) {
    auto& dims = model.drawing().dimensions;
    // Runs before the loop below, which resets plotIdx; after that the removed plot's automatic
    // dimensions could no longer be recognised.
    std::erase_if(dims, [index](const EasyDimension& dim) {
        return dim.plotIdx && *dim.plotIdx == index && isAutoKind(dim.kind);
    });
    for (auto& dim : dims) {
        if (!dim.plotIdx) continue;
        if (*dim.plotIdx == index) {
            dim.plotIdx.reset();
            dim.vertexIndexes.reset();
        } else if (*dim.plotIdx > index) {
            *dim.plotIdx -= 1;
        }
    }
}

void deleteSelection(EasyWorkspaceModel& model) {
    if (model.selection.empty()) return;
    std::map<std::string, std::vector<int>> groups;
    for (const auto& key : model.selection.keys()) {
        auto [kind, index] = parseItemKey(key);
        if (index < 0) continue;
        // Both kinds index the same list, so they must share one group to be sorted and
        // deduplicated together.
        if (kind == "circle") kind = "plot";
        groups[kind].push_back(index);
    }
    EasyDrawing& d = model.drawing();
    // Highest index first, so that the lower indexes of the same list stay valid.
    auto removeFrom = [&](auto& list, const std::string& kind,
                          const std::function<void(int)>& after = {}) {
        auto it = groups.find(kind);
        if (it == groups.end()) return;
        auto indexes = it->second;
        // Plots 1, 4, 4 and 2 are erased as 4, 2, 1. Without the unique step the second 4 would
        // remove the plot that moved into that place.
        std::sort(indexes.begin(), indexes.end(), std::greater<>());
        indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
        for (int i : indexes) {
            if (!inRange(list, i)) continue;
            list.erase(list.begin() + i);
            if (after) after(i);
        }
    };
    // Dimensions go before plots because detachDimensionsOfPlot erases from and shifts within the
    // dimension list, which would make the selected dimension indexes name other items.
    removeFrom(d.dimensions, "dimension");
    removeFrom(d.savedLines, "line");
    removeFrom(d.textObjects, "text");
    // Descending order also keeps the ties right: removing plots 4 and 1 takes a dimension tied to
    // plot 5 to 4 and then to 3.
    removeFrom(d.plots, "plot", [&model](int i) { detachDimensionsOfPlot(model, i); });
    model.selection.clear();
    model.commit("নির্বাচিত মুছে ফেলা");
}

// ---- the action bar ----

bool moveArmed(const EasyWorkspace& workspace) {
    // The cast only gives access to gestures(); nothing is changed. Without a canvas the move
    // counts as not armed.
    const EasyCanvasWidget* canvas = workspace.canvasWidget();
    return canvas && const_cast<EasyCanvasWidget*>(canvas)->gestures().moveArmed;
}

void setMoveArmed(EasyWorkspace& workspace, bool armed) {
    if (EasyCanvasWidget* canvas = workspace.canvasWidget()) canvas->gestures().moveArmed = armed;
}

QString actionBarText(const EasyWorkspace& workspace) {
    const EasyWorkspaceModel& m = workspace.model();
    // A missing action becomes an empty string, which matches no case below. The order of the
    // tests matters: paste and an armed move win over the selection count, and the count wins over
    // the prompts to select something.
    const std::string action = m.editAction.value_or(std::string());
    if (action == "paste") return QStringLiteral("Paste: ক্যানভাসের কাঙ্ক্ষিত জায়গায় ট্যাপ করুন");
    if (action == "move" && moveArmed(workspace)) {
        return QStringLiteral("নির্বাচিত অবজেক্ট ধরে টেনে নতুন জায়গায় নিন");
    }
    if (!m.selection.empty()) {
        return formatBengaliDigits(QString::number(m.selection.size())) +
               QStringLiteral("টি নির্বাচিত · সম্পন্ন চাপুন");
    }
    if (action == "edit") return QStringLiteral("Edit: অবজেক্ট নির্বাচন করে সম্পন্ন চাপুন");
    if (action == "delete") return QStringLiteral("Delete: অবজেক্ট নির্বাচন করে সম্পন্ন চাপুন");
    if (action == "copy") return QStringLiteral("Copy: অবজেক্ট নির্বাচন করে সম্পন্ন চাপুন");
    if (action == "move") return QStringLiteral("Move: অবজেক্ট নির্বাচন করে সম্পন্ন চাপুন");
    return QStringLiteral("অবজেক্ট নির্বাচন করুন");
}

void closeEditAction(EasyWorkspace& workspace) {
    setMoveArmed(workspace, false);
    workspace.closeEditBar();
}

EasySelectionBar::EasySelectionBar(EasyWorkspace& workspace, QWidget* screen)
    : QWidget(screen), workspace_(workspace) {
    framework::setKey(this, QStringLiteral("easy-action-bar"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#easy-action-bar{background: rgba(15,23,42,240); border-radius: 14px;}"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(8);
    text_ = kit::plainLabel(QString(), 11, 700, Qt::white, this);
    text_->setWordWrap(true);
    framework::setKey(text_, QStringLiteral("easy-action-bar-text"));
    row->addWidget(text_, 1);
    EasyWorkspace* ws = &workspace;
    CompactDialogButtonOptions confirm;
    confirm.label = QStringLiteral("সম্পন্ন");
    confirm.key = QStringLiteral("easy-action-confirm");
    confirm.fill = QColor(0x16, 0xA3, 0x4A);
    // The result is not awaited, and a failure is dropped here so that it does not go unhandled.
    confirm.onTap = [ws] { confirmEditAction(*ws).catchError([](std::exception_ptr) {}); };
    confirm_ = new CompactDialogButton(std::move(confirm), this);
    row->addWidget(confirm_);
    CompactDialogButtonOptions close;
    close.label = QStringLiteral("মোড বন্ধ করুন");
    close.key = QStringLiteral("easy-action-close");
    close.fill = QColor(0x47, 0x55, 0x69);
    close.onTap = [ws] { closeEditAction(*ws); };
    row->addWidget(new CompactDialogButton(std::move(close), this));
    // The bar is not in a layout of the screen, so it has to watch the screen's resize events to
    // keep its place.
    screen->installEventFilter(this);
    listener_ = workspace.model().listen([this] { refresh(); });
    refresh();
}

void EasySelectionBar::refresh() {
    const EasyWorkspaceModel& m = workspace_.model();
    // An action alone is not enough: with no content in the model the bar stays hidden.
    const bool shown = m.editAction.has_value() && m.hasContent();
    // The text is set before place(), since its wrapping decides the bar's height.
    text_->setText(actionBarText(workspace_));
    confirm_->setVisible(m.editAction != std::optional<std::string>("paste"));
    setVisible(shown);
    if (shown) {
        place();
        raise();
    }
}

void EasySelectionBar::place() {
    QWidget* screen = parentWidget();
    if (!screen) return;
    // A screen 400 wide gives a bar of 376 with 12 on either side; one 1000 wide reaches the cap
    // of 520 and leaves 240.
    const int width = std::min(static_cast<int>(screen->width() * 0.94), 520);
    // heightForWidth covers text that wraps at this width; the size hint is the lower bound.
    const int height = std::max(sizeHint().height(), heightForWidth(width));
    setGeometry((screen->width() - width) / 2, screen->height() - 14 - height, width, height);
}

bool EasySelectionBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
    // The event is only observed; the base class lets it go on to the screen.
    return QWidget::eventFilter(watched, event);
}

// The screen owns the bar as its Qt parent, so the caller must not delete the returned pointer.
EasySelectionBar* installSelectionBar(EasyWorkspace& workspace, QWidget* screen) {
    return new EasySelectionBar(workspace, screen);
}

}  // namespace quillmark::easy
