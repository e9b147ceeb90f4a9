/*
 * Cuts a plot in two along a line placed by hand, and opens the other divisions for a tapped plot.
 * The line lives in the model's manualPartition, which the functions here share: placeManualCut
 * sets it, manualSplitResult computes the halves from it, and applyManualSplit replaces the plot
 * with them and clears it. The bar keeps no copy of the cut; it listens to the model and derives
 * its texts, its cut button and the stepping pad from that state at each refresh. The pad is a
 * separate child of the screen, so the bar has to show, place and raise it itself.
 */
#include "easy_measure/tools/easy_manual_split.h"

#include <QColor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QSize>
#include <QSizePolicy>
#include <QString>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "easy_measure/canvas/easy_canvas_text.h"
#include "easy_measure/canvas/easy_canvas_view.h"
#include "easy_measure/document/easy_division_report.h"
#include "easy_measure/tools/easy_hit_tests.h"
#include "easy_measure/tools/easy_mode_bar.h"
#include "easy_measure/tools/easy_prop_division_panel.h"
#include "easy_measure/tools/easy_sharers_division.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

namespace {

// One counter serves all models, so a line placed again on the same plot still differs from the
// one before.
std::atomic<std::uint64_t> nextCutId{1};

// The whole area of the given outline, which is one half of the plot; nothing is divided by two
// here.
double halfShatak(const EasyWorkspaceModel& model, const std::vector<EasyPoint>& points) {
    return polygonAreaSqft(points, model.drawing().feetPerPixel) / kSquareFeetPerShatak;
}

}  // namespace

QString shatakText(double decimals) {
    return formatBengaliDigits(QString::number(decimals, 'f', 3));
}

// The first line is vertical through the middle of the plot's bounding box: with a box from 100 to
// 300 across it stands at x = 200. A line placed earlier is replaced, and no history entry is
// written, since the drawing itself has not changed.
void placeManualCut(EasyWorkspaceModel& model, int plotIndex) {
    const auto& plots = model.drawing().plots;
    if (plotIndex < 0 || plotIndex >= static_cast<int>(plots.size())) return;
    const auto& points = plots[static_cast<std::size_t>(plotIndex)].points;
    if (points.empty()) return;
    const easycanvas::PointBounds box = easycanvas::boundsOfPoints(points);
    // Dividing by the zoom gives the overhang the same size on screen at any zoom: at 2 it is half
    // as long in map pixels. A zoom of 0 or less counts as 1, so there is no division by 0.
    const double zoom = model.view.zoom > 0 ? model.view.zoom : 1.0;
    const double x = (box.left + box.right) / 2;
    ManualCutLine cut;
    cut.plotIndex = plotIndex;
    cut.start = {x, box.top - kCutLineOverhangPx / zoom};
    cut.end = {x, box.bottom + kCutLineOverhangPx / zoom};
    cut.id = nextCutId++;
    model.manualPartition = std::move(cut);
    model.notifyListeners();
}

// The row's texts and applyManualSplit both decide by this result, so the cut button is offered on
// the same test that the cut itself has to pass.
std::optional<easycanvas::ManualSplitResult> manualSplitResult(const EasyWorkspaceModel& model) {
    const auto cut = easycanvas::manualCutOf(model);
    if (!cut) return std::nullopt;
    // A line whose ends coincide has no direction to cut along.
    if (std::hypot(cut->end.x - cut->start.x, cut->end.y - cut->start.y) <= 1e-9) {
        return std::nullopt;
    }
    auto split = easycanvas::splitByCutLine(model);
    if (!split || !split->isValid()) return std::nullopt;
    return split;
}

// A plot "A" becomes "A-ক" and "A-খ". Both halves keep its dag number; what is not set here has
// the default of a new plot.
std::vector<EasyPlot> manualSplitHalves(const EasyPlot& plot,
                                        const easycanvas::ManualSplitResult& split) {
    EasyPlot one;
    one.name = plot.name + "-ক";
    one.points = split.halfOne;
    one.dagNo = plot.dagNo;
    EasyPlot two;
    two.name = plot.name + "-খ";
    two.points = split.halfTwo;
    two.dagNo = plot.dagNo;
    return {std::move(one), std::move(two)};
}

bool applyManualSplit(EasyWorkspaceModel& model) {
    const auto split = manualSplitResult(model);
    const auto& plots = model.drawing().plots;
    // The -1 for a missing line fails the range check below, so that case ends in the same hint as
    // a line that does not split the plot.
    const int index = model.manualPartition ? model.manualPartition->plotIndex : -1;
    if (!split || index < 0 || index >= static_cast<int>(plots.size())) {
        model.showHint(QStringLiteral("প্লটটি ২ ভাগে কাটছে না!"));
        return false;
    }
    // A copy and not a reference, since the list it comes from is about to change.
    const EasyPlot plot = plots[static_cast<std::size_t>(index)];
    std::vector<EasyPlot> halves = manualSplitHalves(plot, *split);
    // This commit runs while the plot is still whole; the replacement after it carries a label of
    // its own.
    model.commit("ম্যানুয়াল ভাগ সম্পন্ন");
    model.replacePlotWith(index, std::move(halves), "ম্যানুয়াল ভাগবন্টন: " + plot.name);
    const auto& now = model.drawing().plots;
    const auto at = static_cast<std::size_t>(index);
    // The areas are read back from the drawing, which relies on the halves standing at the old
    // index and the one after it.
    const double areaOne = easycanvas::polygonAreaDecimals(model, now[at]);
    const double areaTwo = easycanvas::polygonAreaDecimals(model, now[at + 1]);
    // The line goes before the mode changes: its plot index now names the first half, and nothing
    // that reacts to the new mode should find it.
    model.manualPartition.reset();
    model.setToolMode(toolmode::kPan);
    model.showHint(QStringLiteral("✓ ভাগ সম্পন্ন! ক: ") + shatakText(areaOne) +
                       QStringLiteral(" শতক | খ: ") + shatakText(areaTwo) + QStringLiteral(" শতক"),
                   kSplitDoneHintMs);
    return true;
}

// Three states in turn: no line yet, so the user is asked to pick a plot; a line that does not
// split it, so the user is told to draw it past the outline; and a valid cut with both areas. The
// last alone sets canApply.
ManualSplitRowTexts manualSplitRowTexts(const EasyWorkspaceModel& model) {
    ManualSplitRowTexts row;
    if (!model.manualPartition) {
        row.headline = QStringLiteral("প্লট নির্বাচন করুন");
        row.guide = QStringLiteral("যে প্লটটি ভাগ করতে চান সেটিতে টাচ করুন");
        return row;
    }
    const auto split = manualSplitResult(model);
    if (!split) {
        row.headline = QStringLiteral("প্লটটি ২ ভাগে কাটছে না!");
        row.guide = QStringLiteral("লাইনটি প্লটের বাইরে বের করুন");
        return row;
    }
    row.headline = QStringLiteral("ক: ") + shatakText(halfShatak(model, split->halfOne)) +
                   QStringLiteral(" শতক | খ: ") + shatakText(halfShatak(model, split->halfTwo)) +
                   QStringLiteral(" শতক");
    row.guide = QStringLiteral("মাঝের ✥ ধরে সরান, লাল বিন্দুতে ঘোরান");
    row.canApply = true;
    return row;
}

// A tap beside every plot, or in another tool mode, does nothing.
void pickDivisionPlot(EasyWorkspace& workspace, EasyPoint point) {
    EasyWorkspaceModel& model = workspace.model();
    const int plot = plotIndexAt(model, point);
    if (plot < 0) return;
    if (model.toolMode == toolmode::kPartition) {
        openSharersDivision(workspace, plot);
        return;
    }
    if (model.toolMode == toolmode::kProportionalPart) {
        // A circle is refused before the mode changes, so the tool stays active and the next tap
        // can pick another plot.
        if (model.drawing().plots[static_cast<std::size_t>(plot)].isCircle()) return;
        model.setToolMode(toolmode::kPan);
        openProportionalDivisionFor(workspace, plot);
    }
}

void openProportionalDivisionFor(EasyWorkspace& workspace, int plotIndex) {
    const auto shared = workspace.sharedModel();
    const auto& plots = shared->drawing().plots;
    if (plotIndex < 0 || plotIndex >= static_cast<int>(plots.size())) return;
    const EasyPlot& plot = plots[static_cast<std::size_t>(plotIndex)];
    if (plot.isCircle()) return;
    // Name and area are copied now because the division can replace the plot, while the report
    // that follows still needs the original's values.
    const std::string name = plot.name;
    const double area = easycanvas::polygonAreaDecimals(*shared, plot);
    // Shared by the two callbacks: the first fills it when a division is made, the second reads it
    // after the dialog closes. It stays empty when the dialog closes without a division.
    auto result = std::make_shared<std::optional<std::vector<EasyPlot>>>();
    EasyWorkspace* ws = &workspace;
    // The screen may go while the dialog is open (its tab closed): the probe asks without
    // touching the workspace.
    auto alive = mountedProbe(workspace);
    openProportionalDivision(workspace.screen(), shared, plotIndex,
                             [result](const std::vector<EasyPlot>& made) { *result = made; })
        .then([ws, alive, shared, result, name, area](const std::any&) mutable {
            // alive() has to come first, since ws is a plain pointer that may be used only while
            // the workspace still exists.
            if (!alive() || !*result || (*result)->empty()) return;
            openDivisionReportDialog(ws->screen(), *shared, **result, name, area)
                .catchError([](std::exception_ptr) {});
        })
        .catchError([](std::exception_ptr) {});
}

namespace {

constexpr int kPadSideMargin = 64;
constexpr int kPadBottomMargin = 14;
constexpr int kPadMaxWidth = 420;

}  // namespace

EasyManualSplitBar::EasyManualSplitBar(EasyWorkspace& workspace, QWidget* screen,
                                       FineCutState& fineCut)
    : QWidget(screen), workspace_(workspace), fineCut_(fineCut) {
    framework::setKey(this, QStringLiteral("easy-manual-split-bar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // The row is a tool mode bar like the other tools' rows: the same box, shadow and chips.
    auto* texts = new QWidget();
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(1);
    headline_ = kit::plainLabel(QString(), 12, 700, Qt::white, texts);
    // The areas stay on one line; the row grows to hold them.
    headline_->setWordWrap(false);
    framework::setKey(headline_, QStringLiteral("easy-split-headline"));
    guide_ = kit::plainLabel(QString(), 10, 500, QColor(255, 255, 255, 220), texts);
    guide_->setWordWrap(true);
    framework::setKey(guide_, QStringLiteral("easy-split-guide"));
    textColumn->addWidget(headline_);
    textColumn->addWidget(guide_);
    EasyWorkspace* ws = &workspace;
    apply_ = modeChip(
        QStringLiteral("কাটুন ✓"), [ws] { applyManualSplit(ws->model()); }, QIcon(),
        QColor(0x16, 0xA3, 0x4A));
    framework::setKey(modeChipTapTarget(apply_), QStringLiteral("easy-split-apply"));
    QWidget* close = modeGlyphChip("close", kModeChipCloseTip, [ws] {
        ws->model().manualPartition.reset();
        ws->selectTool(toolmode::kPan);
    });
    framework::setKey(modeChipTapTarget(close), QStringLiteral("easy-split-close"));
    const QLinearGradient fill = modeBarFill(QColor(0xB9, 0x1C, 0x1C), QColor(0xEA, 0x58, 0x0C));
    QWidget* rowBox = modeBar(fill, namedFontIcon("content_cut", Qt::white, 15),
                              {texts, apply_, close}, QColor(0x4F, 0x46, 0xE5, 128), this);
    texts->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    framework::setKey(rowBox, QStringLiteral("easy-manual-split-row"));
    if (auto* sign = framework::findByKey<QWidget>(rowBox, QStringLiteral("mode-row-icon"))) {
        framework::setKey(sign, QStringLiteral("easy-split-icon"));
    }
    column->addWidget(rowBox, 0, Qt::AlignHCenter);

    // The fine pad stands on its own over the bottom edge, where the thumb that steps the line
    // does not cover the plot being cut.
    padBox_ = new QWidget(screen);
    framework::setKey(padBox_, QStringLiteral("easy-cut-fine"));
    padBox_->setAttribute(Qt::WA_StyledBackground);
    padBox_->setStyleSheet(QStringLiteral(
        "#easy-cut-fine{background: rgba(255,255,255,245); border: 1px solid #CBD5E1; "
        "border-radius: 12px;}"));
    auto* padColumn = new QVBoxLayout(padBox_);
    padColumn->setContentsMargins(0, 0, 0, 0);
    pad_ = new georef::MapNudgePad(padConfig(), padBox_);
    padColumn->addWidget(pad_);
    // Hiding the bar does not hide the pad, which is the screen's child; refresh switches it on
    // once there is a line.
    padBox_->hide();

    // No layout of the screen holds the bar or the pad, so the bar watches the screen's resizes to
    // place both again.
    screen->installEventFilter(this);
    listener_ = workspace.model().listen([this] { refresh(); });
    refresh();
}

// The mode, the offset and the scale flag are values of the moment, so refresh builds a new
// configuration each time. The callbacks hold pointers instead and act on the state at the time of
// the tap.
georef::MapNudgePadConfig EasyManualSplitBar::padConfig() {
    EasyWorkspace* ws = &workspace_;
    FineCutState* state = &fineCut_;
    const EasyWorkspaceModel& m = workspace_.model();
    georef::MapNudgePadConfig config;
    config.fineMode = fineCut_.fine;
    config.toggle = [this, ws, state] {
        // The fine-cut state lies outside the model, so a toggle that took effect refreshes the
        // bar directly.
        if (toggleFineCut(*state, ws->model())) refresh();
    };
    config.offset = fineCutOffsetInches(fineCut_, m);
    config.step = [ws](int steps) { nudgeManualCut(ws->model(), steps); };
    config.scaleKnown = cutScaleValid(m);
    // The light colours of the workspace's bars.
    config.dark = false;
    return config;
}

void EasyManualSplitBar::refresh() {
    const EasyWorkspaceModel& m = workspace_.model();
    // Runs before the early return too, so the fine-cut state follows the model even while the bar
    // is hidden.
    syncFineCut(fineCut_, m);
    const bool shown = m.toolMode == toolmode::kManualPartition;
    setVisible(shown);
    if (!shown) {
        padBox_->hide();
        return;
    }
    const ManualSplitRowTexts texts = manualSplitRowTexts(m);
    headline_->setText(texts.headline);
    guide_->setText(texts.guide);
    apply_->setVisible(texts.canApply);
    const bool cut = m.manualPartition.has_value();
    // The pad depends on the line alone, not on a valid cut, so a line that misses the plot can
    // still be stepped back over it.
    padBox_->setVisible(cut);
    if (cut) pad_->setConfig(padConfig());
    // Placed after the texts are set, because the height depends on how they wrap.
    place();
    raise();
    if (cut) padBox_->raise();
}

void EasyManualSplitBar::place() {
    QWidget* screen = parentWidget();
    if (!screen) return;
    // A screen 400 wide gives 382; from 578 upward the width stays at 560. heightForWidth is -1
    // when the layout has no such height, and the maximum below then takes the size hint.
    const int width = std::min(screen->width() - 18, 560);
    const int height = std::max(sizeHint().height(), heightForWidth(width));
    // On the first free line below the header band, where the other tools' mode bars float.
    setGeometry((screen->width() - width) / 2, top_, std::max(0, width), height);
    // The pad: 64 clear of each side (the bottom column, the finish button), 14 above the
    // bottom edge, at most 420 wide and centred in its span.
    const int span = std::max(0, screen->width() - 2 * kPadSideMargin);
    // On a screen 400 wide the span is 400 - 128 = 272 and the pad fills it from x = 64; at 1000
    // the span is 872 and the pad, 420 wide, starts at 64 + 226 = 290.
    const int padWidth = std::min(kPadMaxWidth, span);
    const int padHeight = padBox_->hasHeightForWidth() ? std::max(padBox_->sizeHint().height(),
                                                                  padBox_->heightForWidth(padWidth))
                                                       : padBox_->sizeHint().height();
    padBox_->setGeometry(kPadSideMargin + (span - padWidth) / 2,
                         screen->height() - kPadBottomMargin - padHeight, padWidth, padHeight);
}

// The event is observed and passed on, not consumed. A hidden bar needs no placement, as refresh
// places it when it is shown.
bool EasyManualSplitBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
    return QWidget::eventFilter(watched, event);
}

// While the bar is hidden the new top is just stored, and the next refresh that shows the bar uses
// it.
void EasyManualSplitBar::setTop(int top) {
    if (top_ == top) return;
    top_ = top;
    if (isVisible()) place();
}

void placeManualSplitBar(EasyWorkspace& workspace, int top) {
    if (!workspace.screen()) return;
    // The bar is made once per screen state, as its direct child.
    for (QObject* child : workspace.screen()->children()) {
        if (auto* bar = dynamic_cast<EasyManualSplitBar*>(child)) bar->setTop(top);
    }
}

// The screen owns the returned bar as its Qt parent. The bar keeps references to the workspace and
// to fineCut, so both must outlive it.
EasyManualSplitBar* installManualSplitBar(EasyWorkspace& workspace, QWidget* screen,
                                          FineCutState& fineCut) {
    return new EasyManualSplitBar(workspace, screen, fineCut);
}

}  // namespace quillmark::easy
