/*
 * Builds the wizard step that fits the current measurement plan and turns presses on it into
 * document changes, prompts or commands. A press reaches a free function or an installed handler;
 * once that changes the document, the workspace calls the panel's listener, which sees a new
 * revision and swaps the single content widget for a freshly built one. Steps are therefore
 * replaced rather than updated in place, and a pointer into a step must not be kept across a
 * rebuild. The progress and pending-corner functions only read the plan and document, and the step
 * builders use them to choose what to show.
 */
#include "freeform/panel/measuring_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <charconv>
#include <cmath>

#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/measurement_plan.h"
#include "freeform/panel/panel_action_button.h"
#include "freeform/panel/panel_badge.h"
#include "freeform/panel/panel_icons.h"
#include "freeform/panel/panel_measurement.h"
#include "freeform/panel/panel_style.h"
#include "freeform/panel/pattern_stepper.h"
#include "freeform/panel/tie_line_card.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

// Written by the confirmation and erased by a pattern change; both go through this constant so
// that they cannot drift apart.
constexpr const char* kTieLineConfirmedKey = "tieLinePatternConfirmed";

// A function-local static is constructed on first use, so installing steps does not depend on the
// order in which source files initialise their globals. The returned reference is writable, and
// the setter below assigns through it.
MeasuringPanelSteps& stepsSlot() {
    static MeasuringPanelSteps steps;
    return steps;
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

std::string bn(long long value) {
    return formatBengaliDigits(value);
}

// A curve entry's edge index; a key that is not a whole number counts as 0.
int curveEdgeOf(const std::string& key) {
    // The whole key must parse: "7" gives 7, while "7a" stops before the end, an empty key yields
    // an error and a number too large for int is out of range, so those three give 0.
    int edge = 0;
    const auto* end = key.data() + key.size();
    const auto [ptr, ec] = std::from_chars(key.data(), end, edge);
    return ec == std::errc() && ptr == end ? edge : 0;
}

// The key becomes the objectName, which lets a line be found by name. Wrapping is on because the
// lines are full sentences in a panel of unknown width.
QLabel* textLine(const std::string& text, const char* key, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(qs(text), parent);
    label->setObjectName(QString::fromLatin1(key));
    label->setWordWrap(true);
    if (bold) label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return label;
}

// Callers cast layout() to QVBoxLayout without a check, so the layout made here has to stay a
// QVBoxLayout.
QWidget* column(QWidget* parent, const char* key) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(key));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return widget;
}

bool sidesAllPositive(const MeasurementPlan& plan) {
    // Without this check a plan that has no inputs and no points would pass the loop untouched and
    // count as complete.
    if (plan.inputs().empty()) return false;
    for (int i = 0; i < plan.pointCount(); ++i) {
        const double value = plan.input(sideKey(i));
        // Written as a negation so that NaN, which compares false with everything, is rejected
        // along with zero and negative lengths.
        if (!(value > 0)) return false;
    }
    return true;
}

}  // namespace

// Replaces all three handlers at once. A step already on screen stays as built, but its chips and
// its measure button look the handlers up at the moment of the press.
void setMeasuringPanelSteps(MeasuringPanelSteps steps) {
    stepsSlot() = std::move(steps);
}

const MeasuringPanelSteps& measuringPanelSteps() {
    return stepsSlot();
}

void confirmTieLinePattern(FreeformWorkspace& workspace) {
    workspace.applyChange(
        [](ProjectDocument& document) { document.unknownKeys[kTieLineConfirmedKey] = true; });
    // The plan is asked for after the change, so the toast is chosen from the document that
    // already holds the confirmation.
    const MeasurementPlan& plan = workspaceMeasurementPlan(workspace);
    workspace.showToast(sidesAllPositive(plan) ? "Pattern নিশ্চিত হয়েছে—এখন Tie-line মাপ দিন।"
                                               : "Pattern নিশ্চিত হয়েছে—এখন আগে সব বাহুর মাপ দিন।");
}

void stepAnglePattern(FreeformWorkspace& workspace, int step) {
    const MeasurementPlan& plan = workspaceMeasurementPlan(workspace);
    const int count = static_cast<int>(plan.anglePatterns().size());
    // With one pattern there is nothing to step to, and with none the modulo below would divide by
    // zero.
    if (count < 2) return;
    // C++ keeps the sign of the dividend in %, so count is added before the second modulo. With 3
    // patterns, stepping -1 from index 0 gives -1, then 2; stepping +1 from index 2 gives 0.
    const int next = ((plan.anglePatternIndex() + step) % count + count) % count;
    // Index and confirmation change together, so one undo brings both back. The confirmation
    // belongs to the pattern that was on show and must not carry over to the next one.
    workspace.applyChange([next](ProjectDocument& document) {
        document.currentAnglePatternIndex = next;
        document.unknownKeys.erase(kTieLineConfirmedKey);
    });
}

// Each side counts as one item and each curve as one more. Four sides with one curve make a total
// of 5; with two sides given, done is 2, the fraction 0.4 and the percent 40.
BoundaryProgress boundaryProgress(const FreeformWorkspace& workspace, const MeasurementPlan& plan) {
    BoundaryProgress progress;
    const int n = plan.pointCount();
    for (int i = 0; i < n; ++i) {
        ++progress.total;
        if (plan.isGiven(sideKey(i))) ++progress.done;
    }
    for (const auto& [key, curve] : workspace.document().curves) {
        const int edge = curveEdgeOf(key);
        ++progress.total;
        // A curve measured off the middle of its base is done only with its station too, so the
        // step never reads complete while the plan still asks for the station.
        const bool stationDone =
            !plan.curveNeedsStation(edge) || plan.isGiven(curveStationKey(edge));
        if (plan.isGiven(curveInputKey(edge)) && stationDone) ++progress.done;
    }
    // Without any item the zero defaults stay, which also avoids a division by zero.
    if (progress.total > 0) {
        progress.fraction = std::clamp(
            static_cast<double>(progress.done) / static_cast<double>(progress.total), 0.0, 1.0);
        // From done × 100 / total: the fraction times 100 can fall just short of an exact half.
        progress.percent = std::clamp(
            static_cast<int>(std::lround(static_cast<double>(progress.done) * 100.0 /
                                         static_cast<double>(progress.total))),
            0, 100);
    }
    return progress;
}

std::vector<int> pendingTieLineCorners(const MeasurementPlan& plan) {
    std::vector<int> pending;
    for (const int c : plan.anglePatternCorners()) {
        // All three distances are needed before an angle is asked for: the two along the sides and
        // the tie line between them. A missing one makes the corner pending straight away.
        const bool allGiven = plan.isGiven(tiePrevKey(c)) && plan.isGiven(tieNextKey(c)) &&
                              plan.isGiven(tieLineKey(c));
        // Three stored distances that form no triangle give the corner no angle; the gate waits
        // for it, so the card must come back rather than the step reading complete.
        const auto angle = allGiven ? plan.tieLineAngle(c) : std::nullopt;
        if (!allGiven || !angle || *angle == 0) pending.push_back(c);
    }
    return pending;
}

MeasuringPanel::MeasuringPanel(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    setObjectName(QStringLiteral("measuring-panel"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    // The callback captures this, so the handle is kept as a member and is destroyed with the
    // panel, before the QWidget base deletes the child widgets.
    listener_ = workspace_.listen([this] { rebuildIfChanged(); });
    // The first build is unconditional; later ones go through the revision check.
    rebuild();
}

MeasuringPanel::~MeasuringPanel() = default;

void MeasuringPanel::rebuildIfChanged() {
    // Toasts and other notifications that leave the document alone keep the step as it is, so
    // that what the user typed into a card survives an error message.
    if (workspace_.isDisposed() || workspace_.revision() == builtRevision_) return;
    rebuild();
}

void MeasuringPanel::rebuild() {
    // Recorded before building, so a notification that arrives during the build at the same
    // revision finds nothing to do instead of starting a second rebuild.
    builtRevision_ = workspace_.revision();
    if (content_ != nullptr) {
        // The old step may hold the button whose press caused this rebuild: take it out of the
        // panel now and delete it once control is back in the event loop.
        content_->hide();
        // Leaving the layout and losing the parent come before deleteLater: the old step stops
        // taking up room at once, although the object itself lives until the event loop deletes
        // it.
        layout_->removeWidget(content_);
        content_->setParent(nullptr);
        content_->deleteLater();
        content_ = nullptr;
    }
    // buildStep parents the new step to the panel, so the panel owns it even before the layout
    // places it.
    content_ = buildStep(workspaceMeasurementPlan(workspace_));
    layout_->addWidget(content_);
}

QWidget* MeasuringPanel::buildStep(const MeasurementPlan& planRef) {
    // A copy: building a step may run code that asks the workspace for its plan again.
    const MeasurementPlan plan = planRef;
    const MeasurementPhase phase = plan.phase();
    // Checked before the corner count, so a triangle with sides still missing gets the side step
    // and reaches the finished note only in a later phase.
    if (phase == MeasurementPhase::boundary) return buildSideStep(plan);
    if (plan.pointCount() == 3) return buildTriangleNote();

    QWidget* step = column(this, "measuring-step");
    auto* stepLayout = static_cast<QVBoxLayout*>(step->layout());
    const MeasurementMethod method = plan.method();
    // True once manually drawn diagonals are confirmed for one of the three methods named here.
    // The angle and tie-line methods never meet it and keep their chips.
    const bool sectionsConfirmed =
        plan.entryMode() == DiagonalEntryMode::manual && plan.manualDiagonalConfirmed() &&
        (method == MeasurementMethod::diagonal || method == MeasurementMethod::brahmagupta ||
         method == MeasurementMethod::average);
    // The chips are held back while the user is choosing or drawing sections, and once manual
    // sections are confirmed.
    const bool chips =
        !(phase == MeasurementPhase::quadFormulaChoice || phase == MeasurementPhase::sections ||
          phase == MeasurementPhase::sectionDraft || sectionsConfirmed);
    if (chips) stepLayout->addWidget(buildMethodChips(plan));

    if (phase == MeasurementPhase::measurement && method == MeasurementMethod::tieLine) {
        stepLayout->addWidget(buildTieLineStep(plan));
    } else if (const auto& build = measuringPanelSteps().buildStep) {
        // The handler gets the step as parent. A null result is allowed and leaves only the chips,
        // if there are any, above the stretch.
        if (QWidget* other = build(workspace_, plan, phase, step)) stepLayout->addWidget(other);
    }
    stepLayout->addStretch(1);
    return step;
}

QWidget* MeasuringPanel::buildSideStep(const MeasurementPlan& plan) {
    QWidget* step = column(this, "side-step");
    auto* layout = static_cast<QVBoxLayout*>(step->layout());
    const BoundaryProgress progress = boundaryProgress(workspace_, plan);

    auto* titleRow = new QHBoxLayout();
    titleRow->addWidget(textLine("ধাপ ১ · বাহুর মাপ দিন", "side-step-title", step, true));
    auto* badge = new PanelBadge(qs(bn(progress.percent) + "%"), step);
    badge->setObjectName(QStringLiteral("side-step-percent"));
    titleRow->addWidget(badge);
    titleRow->addStretch(1);
    layout->addLayout(titleRow);

    const auto missing = plan.missingBoundaryMeasurements();
    // The first missing measurement drives both the line and the button. With none missing, both
    // strings stay empty.
    const std::string nextKey = missing.empty() ? std::string() : missing.front().key;
    const std::string nextLabel = missing.empty() ? std::string() : missing.front().label;
    layout->addWidget(textLine(
        "পরবর্তী: " + nextLabel + " · সম্পন্ন " + bn(progress.done) + "/" + bn(progress.total),
        "side-step-next", step));

    std::function<void()> onPress;
    // The key is captured by value because the list of missing measurements is gone when the
    // button is pressed. Without a key, onPress stays null and PanelActionButton disables itself.
    if (!nextKey.empty()) onPress = [this, nextKey] { prompt(nextKey); };
    auto* button = new PanelActionButton(QString::fromUtf8("পরবর্তী মাপ দিন"), std::move(onPress),
                                         {.primary = true,
                                          .key = "measure-next-boundary",
                                          .icon = panelIcon(PanelIcon::pen, Qt::white)},
                                         step);
    auto* buttonRow = new QHBoxLayout();
    buttonRow->addWidget(button);
    buttonRow->addStretch(1);
    layout->addLayout(buttonRow);

    auto* bar = new QProgressBar(step);
    bar->setObjectName(QStringLiteral("side-step-progress"));
    // A range of 1000 moves the bar in finer steps than whole percents: 1 of 3 gives 333, whereas
    // the badge shows 33%.
    bar->setRange(0, 1000);
    bar->setValue(static_cast<int>(std::lround(progress.fraction * 1000)));
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    bar->setStyleSheet(
        QStringLiteral("QProgressBar { border: none; border-radius: 2px; "
                       "background: %1; } QProgressBar::chunk { border-radius: "
                       "2px; background: %2; }")
            .arg(panel_style::lightGreenTint().name(), panel_style::darkGreen().name()));
    layout->addWidget(bar);
    layout->addStretch(1);
    return step;
}

QWidget* MeasuringPanel::buildTriangleNote() {
    QWidget* step = column(this, "triangle-note");
    auto* layout = static_cast<QVBoxLayout*>(step->layout());
    layout->addWidget(textLine("ত্রিভুজের ৩ বাহু সম্পূর্ণ", "triangle-note-title", step, true));
    layout->addWidget(textLine("হেরনের সূত্রে ক্ষেত্রফল প্রস্তুত।", "triangle-note-line", step));
    layout->addStretch(1);
    return step;
}

QWidget* MeasuringPanel::buildMethodChips(const MeasurementPlan& plan) {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("method-chips"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* row = new QWidget(scroll);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(6);

    std::vector<MeasurementMethod> methods = {MeasurementMethod::diagonal, MeasurementMethod::angle,
                                              MeasurementMethod::tieLine};
    // Brahmagupta and average are offered only from four corners up; the first three methods are
    // always listed.
    if (plan.pointCount() >= 4) {
        methods.push_back(MeasurementMethod::brahmagupta);
        methods.push_back(MeasurementMethod::average);
    }
    const auto& choose = measuringPanelSteps().chooseMethod;
    for (const MeasurementMethod method : methods) {
        auto* chip = new QPushButton(qs(measurementMethodLabel(method)), row);
        chip->setObjectName(QStringLiteral("method-") + QString::fromLatin1(enumName(method)));
        chip->setCheckable(true);
        // Exactly the chip of the plan's method starts checked, and the click handler captures
        // that state to return to it.
        chip->setChecked(method == plan.method());
        // Decided at build time: a chooser installed later enables the chips only with the next
        // rebuild.
        chip->setEnabled(static_cast<bool>(choose));
        // Tall enough for its corners to round into a pill: a radius beyond half the height is
        // not drawn.
        chip->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid %1; border-radius: "
                           "14px; padding: 4px 12px; min-height: 20px; background: white; }"
                           "QPushButton:checked { background: %2; color: %3; "
                           "font-weight: bold; border-color: %3; }")
                .arg(panel_style::outlineGrey().name(), panel_style::lightGreenTint().name(),
                     panel_style::darkGreen().name()));
        connect(chip, &QPushButton::clicked, chip,
                [this, chip, method, selected = chip->isChecked()] {
                    // A chip only shows the plan's method; the rebuild after the choice marks the
                    // new one.
                    chip->setChecked(selected);
                    // The handler is copied out of the shared slot, so the call stays valid even
                    // if the steps are replaced while it runs. The test matters because the
                    // chooser may have been removed since the chip was built.
                    if (const auto handler = measuringPanelSteps().chooseMethod)
                        handler(workspace_, method, this);
                });
        rowLayout->addWidget(chip);
    }
    rowLayout->addStretch(1);
    scroll->setWidget(row);
    // The card's white shows through: neither the scroll area nor its row fills with the
    // window colour.
    scroll->viewport()->setAutoFillBackground(false);
    row->setAutoFillBackground(false);
    // The height follows the chips' own size hint with 8 pixels to spare, since vertical scrolling
    // is off and anything taller would be cut.
    scroll->setFixedHeight(row->sizeHint().height() + 8);
    return scroll;
}

// Shows one of three states, tested in order: choosing a pattern, the card of the first pending
// corner, or the finished note. Filling in a card changes the document, and the rebuild then moves
// on to the next corner.
QWidget* MeasuringPanel::buildTieLineStep(const MeasurementPlan& plan) {
    QWidget* step = column(this, "tie-step");
    auto* layout = static_cast<QVBoxLayout*>(step->layout());
    const std::vector<int> corners = plan.anglePatternCorners();
    const int cornerCount = static_cast<int>(corners.size());

    if (!plan.tieLinePatternConfirmed()) {
        const int patterns = static_cast<int>(plan.anglePatterns().size());
        // The index counts from 0 and the title from 1, so index 0 of 4 patterns reads 1/4 in
        // Bengali digits.
        layout->addWidget(new PatternStepper(
            qs("Tie-line প্যাটার্ন " + bn(plan.anglePatternIndex() + 1) + "/" + bn(patterns)),
            [this] { stepAnglePattern(workspace_, -1); },
            [this] { stepAnglePattern(workspace_, +1); }, {}, step));
        layout->addWidget(textLine("Canvas-এর কমলা ত্রিভুজগুলো দেখে pattern নিশ্চিত করুন। প্রয়োজন হবে " +
                                       bn(cornerCount) + "টি Tie-line।",
                                   "tie-pattern-line", step));
        auto* confirm = new PanelActionButton(
            QString::fromUtf8("এই Pattern নিশ্চিত করুন"),
            [this] { confirmTieLinePattern(workspace_); },
            {.primary = true, .key = "tie-confirm", .icon = {}}, step);
        auto* row = new QHBoxLayout();
        row->addWidget(confirm);
        row->addStretch(1);
        layout->addLayout(row);
        return step;
    }

    const std::vector<int> pending = pendingTieLineCorners(plan);
    if (!pending.empty()) {
        const int corner = pending.front();
        const auto at = std::find(corners.begin(), corners.end(), corner);
        // The place within the pattern, not within the pending list. With corners 0, 2 and 4 and
        // only 2 and 4 pending, the card shows 2 of 3.
        const int position = static_cast<int>(at - corners.begin()) + 1;
        layout->addWidget(new TieLineCard(workspace_, corner, position, cornerCount, step));
        return step;
    }
    layout->addWidget(
        textLine("সব " + bn(cornerCount) + "টি Tie-line সম্পন্ন", "tie-done-title", step, true));
    layout->addWidget(textLine("এখন বাস্তব আকৃতি ও ক্ষেত্রফল তৈরি করা যাবে।", "tie-done-line", step));
    return step;
}

void MeasuringPanel::prompt(const std::string& key) {
    // Copied for the same reason as the chip's handler. The key reference points into the button's
    // press closure, which PanelActionButton copies and so keeps alive for the whole call.
    if (const auto handler = measuringPanelSteps().promptMeasurement) {
        handler(workspace_, key, this);
        return;
    }
    // Without the command the workspace says so; the button never silently does nothing.
    workspace_.runCommand("measurement.openInput", this, std::any(key));
}

}  // namespace quillmark::freeform
