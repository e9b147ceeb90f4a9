/*
 * Steps the workspace model back and forth, turns its view, and builds the button column that
 * triggers both. undo() and redo() mirror each other: a step moves one point between a list and
 * its redo list, or moves the history cursor by one through restoreHistoryEntry(). The column's
 * buttons hold handlers that act on the workspace's model at tap time. Fold state and theme reach
 * the widgets in refresh(), so a change of either shows after that call.
 */
#include "easy_measure/tools/easy_undo_column.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "easy_measure/workspace/easy_main_menu.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "easy_measure/workspace/easy_selection_actions.h"
#include "framework/keys.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

void undo(EasyWorkspaceModel& model) {
    EasyDrawing& d = model.drawing();
    // The last point moves to the end of the redo list, so points come back in reverse order of
    // removal. With A, B, C drawn, two undos leave A and a redo list of C, B; redo then appends B,
    // then C. With no line points the line tool falls through to the plot's points.
    if (model.toolMode == toolmode::kLineTool && !model.activeLine.empty()) {
        model.activeLineRedo.push_back(model.activeLine.back());
        model.activeLine.pop_back();
        model.notifyListeners();
        return;
    }
    if (!d.currentPoints.empty()) {
        model.pointRedo.push_back(d.currentPoints.back());
        d.currentPoints.pop_back();
        model.notifyListeners();
        return;
    }
    // Entry 0 is the oldest state, so at cursor 0 there is nothing to step back to.
    if (model.history.cursor() > 0) restoreHistoryEntry(model, model.history.cursor() - 1);
}

void redo(EasyWorkspaceModel& model) {
    if (model.toolMode == toolmode::kLineTool && !model.activeLineRedo.empty()) {
        model.activeLine.push_back(model.activeLineRedo.back());
        model.activeLineRedo.pop_back();
        model.notifyListeners();
        return;
    }
    // Waiting points go back before the history moves, so a history redo happens when this list is
    // empty.
    if (!model.pointRedo.empty()) {
        model.drawing().currentPoints.push_back(model.pointRedo.back());
        model.pointRedo.pop_back();
        model.notifyListeners();
        return;
    }
    if (model.history.cursor() < model.history.size() - 1) {
        restoreHistoryEntry(model, model.history.cursor() + 1);
    }
}

void restoreHistoryEntry(EasyWorkspaceModel& model, int index) {
    // An index outside the history returns before the preview point is touched.
    if (index < 0 || index >= model.history.size()) return;
    model.previewPoint.reset();
    // Reads the entry's drawing (the scale and the calibration stay), drops the grab and the
    // selection, arms the autosave, notifies and names the entry in a hint.
    model.jumpToHistoryEntry(index);
}

void rotateView(EasyWorkspaceModel& model, int quarterTurns) {
    constexpr double kFullTurn = 2 * std::numbers::pi;
    // fmod keeps the sign of its first operand, so a left turn from 0 gives −π/2, and adding a
    // full turn makes it 3π/2.
    double rotation =
        std::fmod(model.view.rotation + quarterTurns * std::numbers::pi / 2, kFullTurn);
    if (rotation < 0) rotation += kFullTurn;
    // Four quarter turns land on 2π less a rounding crumb: that is 0 again.
    if (std::abs(rotation - kFullTurn) < 1e-9 || std::abs(rotation) < 1e-9) rotation = 0;
    model.view.rotation = rotation;
    fitMapToView(model);
    // Without a view size the fit does nothing; the turn still shows.
    if (!model.view.hasSize()) model.notifyListeners();
}

namespace {

// A rounded button of the column with a soft shadow: a bold label, or an icon-font glyph named
// by `text` ("rotate_left") drawn `textSize` pixels high.
class ColumnButton : public QWidget {
  public:
    ColumnButton(QString text, QSize size, double textSize, std::function<void()> onTap,
                 QWidget* parent = nullptr)
        : QWidget(parent), text_(std::move(text)), textSize_(textSize), onTap_(std::move(onTap)) {
        setFixedSize(size);
        setCursor(Qt::PointingHandCursor);
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(6);
        shadow->setOffset(0, 1);
        shadow->setColor(QColor(15, 23, 42, 46));
        // The widget takes ownership of the effect.
        setGraphicsEffect(shadow);
    }
    void setDark(bool dark) {
        dark_ = dark;
        update();
    }
    // Asks for no repaint; the bin's colour is set before the column is first shown.
    void setTextColour(std::optional<QColor> colour) { colour_ = colour; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(dark_ ? QColor(0x33, 0x41, 0x55) : QColor(0xCB, 0xD5, 0xE1), 1.5));
        p.setBrush(dark_ ? QColor(0x1E, 0x29, 0x3B) : Qt::white);
        // The inset of 0.75 is half the 1.5 pen, which keeps the whole outline inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 10, 10);
        const QColor ink =
            colour_.value_or(dark_ ? QColor(0xE2, 0xE8, 0xF0) : QColor(0x0F, 0x17, 0x2A));
        if (isNamedIconSign(text_)) {
            const QRectF box(QPointF(0, 0), QSizeF(textSize_, textSize_));
            paintSign(p, text_, box.translated(QRectF(rect()).center() - box.center()), ink);
            return;
        }
        p.setPen(ink);
        p.setFont(kit::kitFont(textSize_, 800));
        p.drawText(rect(), Qt::AlignCenter, text_);
    }
    // The tap fires on release, so sliding off the button before letting go cancels it.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (onTap_ && rect().contains(event->position().toPoint())) onTap_();
    }

  private:
    QString text_;
    double textSize_;
    std::function<void()> onTap_;
    bool dark_ = false;
    std::optional<QColor> colour_;
};

}  // namespace

EasyBottomColumn::EasyBottomColumn(EasyWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    framework::setKey(this, QStringLiteral("easy-bottom-tools"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The handlers capture this pointer by value, so the workspace has to outlive the column.
    EasyWorkspace* ws = &workspace_;

    viewTools_ = new QWidget(this);
    auto* tools = new QVBoxLayout(viewTools_);
    // The column's own spacing is the gap of 4 between the view tools and Redo.
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(4);
    auto viewButton = [&](const char* key, const QString& sign, const QString& tip,
                          std::function<void()> tap) {
        auto* b = new ColumnButton(sign, QSize(40, 40), 16, std::move(tap), viewTools_);
        b->setToolTip(tip);
        framework::setKey(b, QString::fromUtf8(key));
        tools->addWidget(b);
        // The raw pointer stays valid because the button is a descendant of the column and lives
        // as long as the followers do.
        themed_.push_back([b](bool dark) { b->setDark(dark); });
    };
    // Worked out at tap time, so a zoom after a resize uses the view's present middle.
    auto centre = [ws] {
        const auto& v = ws->model().view;
        return ViewPoint{v.viewWidth / 2, v.viewHeight / 2};
    };
    viewButton("easy-view-turn-left", QStringLiteral("rotate_left"),
               QStringLiteral("বাম দিকে ঘোরান (৯০°)"), [ws] { rotateView(ws->model(), -1); });
    viewButton("easy-view-turn-right", QStringLiteral("rotate_right"),
               QStringLiteral("ডান দিকে ঘোরান (৯০°)"), [ws] { rotateView(ws->model(), 1); });
    // 1.25 and the 0.8 below are reciprocals: their product is 1, so the two factors cancel out.
    viewButton("easy-view-zoom-in", QStringLiteral("add"), QStringLiteral("জুম ইন"),
               [ws, centre] { ws->model().zoomAt(centre(), 1.25); });
    viewButton("easy-view-zoom-out", QStringLiteral("remove"), QStringLiteral("জুম আউট"),
               [ws, centre] { ws->model().zoomAt(centre(), 0.8); });
    viewButton("easy-view-fit", QStringLiteral("fit_screen"), QStringLiteral("ফিট করুন"),
               [ws] { fitMapToView(ws->model(), kLoadFitTop); });
    // The bin folds the view tools first, then asks before clearing (one undo brings it back).
    auto* clear = new ColumnButton(
        QStringLiteral("delete"), QSize(40, 40), 16,
        [this, ws] {
            setViewToolsOpen(false);
            clearDrawingUndoable(*ws).catchError([](std::exception_ptr) {});
        },
        viewTools_);
    clear->setToolTip(QStringLiteral("সব ড্রইং মুছুন"));
    // This colour overrides the theme's ink, so the bin stays red in both themes while its fill
    // and outline still change.
    clear->setTextColour(QColor(0xDC, 0x26, 0x26));
    framework::setKey(clear, QStringLiteral("easy-view-clear"));
    tools->addWidget(clear);
    themed_.push_back([clear](bool dark) { clear->setDark(dark); });
    column->addWidget(viewTools_);
    viewTools_->hide();

    auto textButton = [&](const char* key, const QString& label, int height, double size,
                          std::function<void()> tap) {
        auto* b = new ColumnButton(label, QSize(46, height), size, std::move(tap), this);
        framework::setKey(b, QString::fromUtf8(key));
        column->addWidget(b);
        themed_.push_back([b](bool dark) { b->setDark(dark); });
    };
    textButton("easy-bottom-redo", QStringLiteral("Redo"), 30, 10, [ws] { redo(ws->model()); });
    textButton("easy-bottom-undo", QStringLiteral("Undo"), 30, 10, [ws] { undo(ws->model()); });
    // The same hub the menu's "প্রিন্ট ও এক্সপোর্ট" opens.
    textButton("easy-bottom-print", QStringLiteral("Print"), 30, 10,
               [ws] { runMainMenuEntry(*ws, "hub").catchError([](std::exception_ptr) {}); });
    textButton("easy-bottom-edit", QStringLiteral("Edit"), 36, 12,
               [this] { setViewToolsOpen(!viewToolsOpen_); });
}

// Changes the flag alone, inside the workspace's setState; the tools appear or vanish when
// refresh() reads it.
void EasyBottomColumn::setViewToolsOpen(bool open) {
    workspace_.setState([this, open] { viewToolsOpen_ = open; });
}

void EasyBottomColumn::refresh() {
    viewTools_->setVisible(viewToolsOpen_);
    for (const auto& follow : themed_) follow(workspace_.darkTheme());
    // Comes after setVisible because the hidden tools take no room in the layout. Folded, the
    // buttons need 30 + 30 + 30 + 36 plus three gaps of 4, which is 138 high; the six view tools
    // add 260 and one more gap, making 402.
    adjustSize();
}

}  // namespace quillmark::easy
