/*
 * Builds the two bars of the direct split and keeps them in step with the workspace's cut. Neither
 * bar stores the cut: each listens to the workspace and, on every notification, reads the cut
 * state again and rewrites its labels. The buttons and the fine control work the other way,
 * calling functions that act on the workspace. In the cut bar one preview per refresh decides the
 * areas, the status line and whether the cut button does anything.
 */
#include "freeform/tools/cut_line_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

#include "framework/keys.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/tools/cut_line_state.h"
#include "freeform/tools/cut_line_texts.h"
#include "freeform/workspace/freeform_workspace.h"
#include "maps/georef/map_nudge_pad.h"
#include "shell/common/area_format.h"
#include "shell/icons/font_icon.h"

namespace quillmark::freeform {

namespace {

const QColor kSplitAccent{0xC0, 0x26, 0xD3};
const QColor kStatusInk{0x4A, 0x5A, 0x70};

QString cutBarText(const std::string& value) {
    return QString::fromStdString(value);
}

QString cutText(const char* key) {
    return cutBarText(cut::cutToolText(key));
}

// One part's card: a dot and the part's name in its colour over the area.
QWidget* partCard(const char* key, const QColor& colour, QLabel** name, QLabel** area,
                  QWidget* parent) {
    // The card owns its labels; the name and area labels are also handed back through the
    // pointers, because CutBar::refresh rewrites their text. The key is put behind a prefix, so
    // "cut.partA" makes a card keyed "line-cut-cut.partA".
    auto* card = new QFrame(parent);
    framework::setKey(card, QStringLiteral("line-cut-") + QString::fromLatin1(key));
    QColor tint = colour;
    tint.setAlphaF(0.12F);
    QColor edge = colour;
    edge.setAlphaF(0.5F);
    // QLabel derives from QFrame, so the frame rule would also draw a border and tint around each
    // label; the second rule takes that away. The colours are written with their alpha, which the
    // plain name() would drop.
    card->setStyleSheet(
        QStringLiteral("QFrame{background:%1;border:1px solid %2;border-radius:10px;}"
                       "QLabel{border:none;background:transparent;}")
            .arg(tint.name(QColor::HexArgb), edge.name(QColor::HexArgb)));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(2);
    auto* head = new QHBoxLayout();
    auto* dot = new QLabel(card);
    dot->setFixedSize(10, 10);
    dot->setStyleSheet(QStringLiteral("background:%1;border-radius:5px;").arg(colour.name()));
    head->addWidget(dot);
    *name = partitionLabel(cutText(key), 12, 700, colour, card,
                           QStringLiteral("line-cut-name-") + QString::fromLatin1(key));
    head->addWidget(*name);
    head->addStretch(1);
    column->addLayout(head);
    *area = partitionLabel(QStringLiteral("—"), 14, 700, panel_colors::kInk, card,
                           QStringLiteral("line-cut-area-") + QString::fromLatin1(key));
    column->addWidget(*area);
    return card;
}

// The fine control of the workspace's open cut: its switch, the inches moved and the steps.
georef::MapNudgePadConfig fineConfig(FreeformWorkspace& workspace) {
    georef::MapNudgePadConfig config;
    const auto& state = cutStateOf(workspace);
    // Without an open cut the switch shows as off.
    config.fineMode = state && state->fineMode;
    // The callbacks outlive this call, so they hold the workspace's address by value. The
    // workspace has to outlast the pad that keeps this configuration.
    FreeformWorkspace* target = &workspace;
    config.toggle = [target] { toggleCutFineMode(*target); };
    config.offset = cutFineOffset(workspace);
    config.step = [target](int steps) { stepCutLine(*target, steps); };
    config.scaleKnown = true;
    config.dark = false;
    return config;
}

}  // namespace

QString splitStepText(FreeformWorkspace& workspace) {
    const auto& state = cutStateOf(workspace);
    if (!state) return {};
    // A stored target that is no longer valid counts as not picked, and the hint goes back to
    // asking for a plot.
    const bool aimed = state->target && cutTargetValid(workspace, *state->target);
    return cutText(aimed ? "cut.adjust" : "cut.pickPlot");
}

SplitBar::SplitBar(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(12, 6, 6, 6);
    row->setSpacing(8);
    auto* scissors = new QLabel(content);
    framework::setKey(scissors, QStringLiteral("split-icon"));
    showSign(scissors, QStringLiteral("content_cut"), 18, kSplitAccent);
    row->addWidget(scissors);
    step_ = partitionLabel({}, 12.5, 700, panel_colors::kInk, content, QStringLiteral("split-step"),
                           true);
    row->addWidget(step_, 1);
    // The guarded pointer turns null when the bar is destroyed, so a late press or notification
    // does nothing instead of reaching a deleted widget.
    QPointer<SplitBar> self(this);
    row->addWidget(new BarCloseButton(
        [self] {
            if (self) self->workspace_.setToolMode(std::string("partition"));
        },
        QStringLiteral("split-cancel"), content));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PartitionBarFrame(QStringLiteral("split-bar"), content, kSplitAccent,
                                            QMargins(), this));
    listening_ = workspace_.listen([self] {
        if (self) self->refresh();
    });
    // Fills in the hint at once, without waiting for the first change of the workspace.
    refresh();
}

SplitBar::~SplitBar() = default;

void SplitBar::refresh() {
    step_->setText(splitStepText(workspace_));
}

CutBar::CutBar(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    QPointer<CutBar> self(this);
    // Makes a press handler from a plain function on the workspace, with the same guard against a
    // destroyed bar. Only functions that take nothing but the workspace fit.
    auto run = [self](void (*action)(FreeformWorkspace&)) {
        return [self, action] {
            if (self) action(self->workspace_);
        };
    };
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);

    auto* parts = new QHBoxLayout();
    parts->setSpacing(8);
    // Equal stretch gives both cards the same width, however long their names are.
    parts->addWidget(partCard("cut.partA", QColor(cut::kPartAColor), &nameA_, &areaA_, content), 1);
    parts->addWidget(partCard("cut.partB", QColor(cut::kPartBColor), &nameB_, &areaB_, content), 1);
    column->addLayout(parts);

    status_ =
        partitionLabel({}, 11.5, 500, kStatusInk, content, QStringLiteral("line-cut-status"), true);
    column->addWidget(status_);

    // The fine control: a switch, then the one-inch steps around the offset moved so far. The
    // document is in feet, so an inch is always known.
    fine_ = new georef::MapNudgePad(fineConfig(workspace_), content);
    column->addWidget(fine_);

    auto* actions = new QHBoxLayout();
    actions->setSpacing(8);
    // Icon buttons, named by their tooltips.
    auto* rotate = new OutlineActionButton(
        QStringLiteral("line-cut-rotate"), {}, run(rotateCutLine),
        namedFontIcon("rotate_90_degrees_cw", panel_colors::kMuted, 18), 48, false, content);
    // The button has no caption, so the accessible name is what a screen reader can announce.
    rotate->setToolTip(cutText("cut.rotate"));
    rotate->setAccessibleName(cutText("cut.rotate"));
    auto* reset = new OutlineActionButton(
        QStringLiteral("line-cut-reset"), {}, run(resetCutLine),
        namedFontIcon("center_focus_strong", panel_colors::kMuted, 18), 48, false, content);
    reset->setToolTip(cutText("cut.reset"));
    reset->setAccessibleName(cutText("cut.reset"));
    actions->addWidget(rotate);
    actions->addWidget(reset);
    // Cancel and the cut button each have stretch 1 and share the width that the two icon buttons
    // leave.
    actions->addWidget(
        new OutlineActionButton(QStringLiteral("line-cut-cancel"), cutText("cut.cancel"),
                                run(cancelCut), {}, 48, false, content),
        1);
    // Created without a press action; refresh supplies one while the cut is valid.
    confirm_ = new FilledActionButton(QStringLiteral("line-cut-confirm"), cutText("cut.confirm"),
                                      {}, {}, panel_colors::kAccent, 48, content);
    actions->addWidget(confirm_, 1);
    column->addLayout(actions);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PartitionBarFrame(QStringLiteral("line-cut-bar"), content, std::nullopt,
                                            QMargins(), this));
    listening_ = workspace_.listen([self] {
        if (self) self->refresh();
    });
    refresh();
}

CutBar::~CutBar() = default;

void CutBar::refresh() {
    const auto& state = cutStateOf(workspace_);
    // The bar shows itself only for a target that still exists, and it goes away by itself once
    // the target stops being valid.
    const bool open = state && state->target && cutTargetValid(workspace_, *state->target);
    setVisible(open);
    // A hidden bar keeps its old texts. That does no harm, since the refresh that shows it again
    // rewrites them.
    if (!open) return;
    const auto preview = cutPreviewFor(workspace_, *state);
    // Everything below that reads the chord or the parts relies on this test; a preview may exist
    // without either.
    const bool valid = preview && preview->chord && preview->hasParts();

    // Part A's unit serves both areas, so that the two figures can be compared directly. If part A
    // has none, or the cut is not valid, the workspace's setting is used.
    const std::string unitKey = valid && preview->partA()->areaDisplayUnit
                                    ? *preview->partA()->areaDisplayUnit
                                    : workspace_.settings().subPlotAreaUnit;
    const AreaUnit unit = areaUnitFromKey(unitKey);
    nameA_->setText(cutBarText(valid ? preview->partName(true) : cut::cutToolText("cut.partA")));
    nameB_->setText(cutBarText(valid ? preview->partName(false) : cut::cutToolText("cut.partB")));
    areaA_->setText(valid ? cutBarText(formatAreaWithUnit(preview->partA()->area, unit))
                          : QStringLiteral("—"));
    areaB_->setText(valid ? cutBarText(formatAreaWithUnit(preview->partB()->area, unit))
                          : QStringLiteral("—"));

    if (valid) {
        const PlanePoint a = preview->chord->start.point;
        const PlanePoint b = preview->chord->end.point;
        // The straight distance between the chord's ends: from (0, 0) to (3, 4) it is 5 feet.
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        status_->setText(cutBarText(
            cut::formatCutText("cut.length", {{"len", cut::formatFeetInches(length)}}) + " · " +
            cut::formatCutText("cut.sides", {{"n", std::to_string(cutSidesDivided(*preview))}})));
        // The colour is set again each time, because an earlier refresh may have left the line
        // red.
        status_->setStyleSheet(QStringLiteral("color:%1;").arg(kStatusInk.name()));
    } else if (preview && preview->chord && preview->result &&
               preview->result->error == kCutTouchesCornerMessage) {
        // The line is inside the plot; it only runs through a corner it must not.
        status_->setText(cutBarText(preview->result->error));
        status_->setStyleSheet(QStringLiteral("color:%1;").arg(QColor(cut::kCutRed).name()));
    } else {
        // What remains is a line without a usable preview or chord, or a cut refused for another
        // reason, such as a part that is too small.
        status_->setText(cutText("cut.drawInside"));
        status_->setStyleSheet(QStringLiteral("color:%1;").arg(QColor(cut::kCutRed).name()));
    }

    // Passed on at every refresh, so the switch and the offset also follow changes made outside
    // the pad.
    fine_->setConfig(fineConfig(workspace_));

    QPointer<CutBar> self(this);
    if (valid) {
        // The handler keeps no copy of the preview; confirmCut gets only the workspace and works
        // from its state when the button is pressed.
        confirm_->setOnPressed([self] {
            if (self) confirmCut(self->workspace_);
        });
    } else {
        // Takes away the handler of an earlier valid cut; otherwise a press could still confirm
        // after the line has moved to a bad place.
        confirm_->setOnPressed({});
    }
}

}  // namespace quillmark::freeform
