/*
 * Builds the sheet that shows how the workspace's area came about and offers the next steps from
 * it. buildResultBreakdownSheet takes its figures from the workspace at each call and shows a
 * short notice instead when there is no finite area; showResultBreakdown hands it to the live
 * dialog as the builder. The buttons reach the workspace through a WorkspaceRef and the opening
 * widget through a QPointer, as either may be gone when one is pressed. Actions that leave the
 * sheet close it before they act.
 */
#include "freeform/opening/result_breakdown.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>
#include <cmath>

#include "embedding/gcc_false_positive.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/dialogs/live_sheet.h"
#include "freeform/dialogs/section_card.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/opening/plot_handoff_result.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/wizard/calculation_step.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"

namespace quillmark::freeform {

namespace {

const QColor kInk(0x0F, 0x1B, 0x2D);
// This colour and the accent are written out again as #4A5A70 and #103D32 in the style sheets of
// the choice buttons, so a change here has to be made there too.
const QColor kMuted(0x4A, 0x5A, 0x70);
const QColor kAccent(0x10, 0x3D, 0x32);

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Two decimals in Bengali digits; a value that is not a number counts as 0.
std::string sqftText(double value) {
    if (!std::isfinite(value)) value = 0;
    return formatBengaliDigits(toStringAsFixed(value, 2)) + " বর্গফুট";
}

std::string areaIn(double squareFeet, AreaUnit unit) {
    return formatAreaNumber(squareFeet, unit) + " " + std::string(areaUnitLabel(unit));
}

// The label takes the spare width and the value keeps its own at the right. With a key, the line
// carries it and the value label carries it with "-value" added. An empty value leaves a row that
// is text alone, as the method rows use it.
QWidget* row(const QString& label, const QString& value, QWidget* parent, const QString& key = {}) {
    auto* line = new QWidget(parent);
    if (!key.isEmpty()) framework::setKey(line, key);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(partitionLabel(label, 13, 500, kMuted, line, {}, true), 1);
    layout->addWidget(partitionLabel(value, 13, 700, kInk, line,
                                     key.isEmpty() ? QString() : key + QStringLiteral("-value")),
                      0, Qt::AlignRight);
    return line;
}

// Closes the sheet that holds `widget`, then runs `then` with the workspace when it is still
// open, asking from `opener` (the sheet is gone by then).
std::function<void()> closingThen(QWidget* widget, const WorkspaceRef& ref,
                                  const QPointer<QWidget>& opener,
                                  std::function<void(QWidget*, FreeformWorkspace&)> then) {
    QPointer<QWidget> holder(widget);
    return [holder, ref, opener, then = std::move(then)] {
        // The sheet is closed before `then` runs, so that what `then` opens does not hang on a
        // widget that is going away. The opener may have been destroyed meanwhile, in which case
        // `then` receives a null widget.
        if (holder) framework::closeModal(holder.data());
        if (FreeformWorkspace* ws = ref.get()) then(opener.data(), *ws);
    };
}

// Carries the same title and the same result-breakdown key as the full card, so the sheet can be
// found by that key in either state.
QWidget* emptyState(QWidget* parent) {
    auto* message = partitionLabel(QStringLiteral("আগে সকল প্রয়োজনীয় পরিমাপ সম্পন্ন করুন।"), 14, 500,
                                   kMuted, nullptr, QStringLiteral("breakdown-empty"), true);
    return new SectionCard(QStringLiteral("বিস্তারিত ক্ষেত্রফল"), {}, {}, message, nullptr,
                           QMargins(16, 16, 16, 16), QStringLiteral("result-breakdown"), parent);
}

}  // namespace

// The units for the headline total, in the order of `keys`. The result is never empty, so a caller
// may take front() without a check. Three known keys give three units, or the first alone in
// single mode.
std::vector<AreaUnit> breakdownAreaUnits(bool singleMode, const std::vector<std::string>& keys) {
    std::vector<AreaUnit> units;
    for (const std::string& key : keys) {
        const AreaUnit unit = areaUnitFromKey(key);
        // Writing the unit back as a key filters out keys that name no unit: if the unit found has
        // another key, the entry is dropped rather than shown as a unit nobody chose.
        if (areaUnitKey(unit) == key) units.push_back(unit);
    }
    if (units.empty()) return {AreaUnit::decimal};
    // GCC 12 takes the shrinking of a non-empty list for a write past its end.
    QM_GCC_FALSE_POSITIVE("-Warray-bounds")
    if (singleMode) units.resize(1);
    QM_GCC_FALSE_POSITIVE_END
    return units;
}

QWidget* buildResultBreakdownSheet(FreeformWorkspace& workspace, QWidget* parent,
                                   const QPointer<QWidget>& opener) {
    const std::optional<AreaBreakdown> breakdown = effectiveInputs(workspace);
    if (!breakdown) return emptyState(parent);
    const double area = breakdown->adjustedTotal();
    // Stops before a figure that is not finite reaches the headline or the combined line, which
    // both format `area`.
    if (!std::isfinite(area)) return emptyState(parent);

    const WorkspaceSettings& settings = workspace.settings();
    const bool detailed = settings.showDetailedAreaBreakdown;
    // The callbacks capture this and not the `workspace` reference, which could dangle by the time
    // one of them runs.
    const WorkspaceRef ref(workspace);

    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Simple or detailed.
    auto* choice = new QHBoxLayout();
    choice->setSpacing(6);
    // The simple choice comes first. `option` is the very value its button writes to the setting.
    for (const bool option : {false, true}) {
        auto* button = new QPushButton(
            option ? QStringLiteral("বিস্তারিত ফলাফল") : QStringLiteral("সাধারণ ফলাফল"), body);
        framework::setKey(button, option ? QStringLiteral("breakdown-detailed")
                                         : QStringLiteral("breakdown-simple"));
        button->setCheckable(true);
        button->setChecked(option == detailed);
        button->setCursor(Qt::PointingHandCursor);
        // The colours follow the setting as read at the start, so a click shows in them only when
        // the sheet is built again.
        button->setStyleSheet(
            option == detailed
                ? QStringLiteral("QPushButton{background:#103D32;color:white;font-weight:700;"
                                 "border-radius:10px;padding:8px;}")
                : QStringLiteral("QPushButton{background:#F1F5F9;color:#4A5A70;font-weight:500;"
                                 "border-radius:10px;padding:8px;}"));
        // With `body` as the context object, Qt drops the connection when the sheet's content is
        // destroyed.
        QObject::connect(button, &QPushButton::clicked, body, [ref, option] {
            if (FreeformWorkspace* ws = ref.get()) {
                ws->updateSettings(
                    [option](WorkspaceSettings& s) { s.showDetailedAreaBreakdown = option; });
            }
        });
        choice->addWidget(button, 1);
    }
    column->addLayout(choice);

    // The total in the first chosen unit, the others under it.
    const std::vector<AreaUnit> units =
        breakdownAreaUnits(settings.mainAreaMode == "single", settings.mainAreaUnits);
    // The units chosen for this box differ from the combined line further down: they follow the
    // order of the settings and shrink to one in single mode.
    auto* totalBox = new QFrame(body);
    framework::setKey(totalBox, QStringLiteral("breakdown-total-box"));
    totalBox->setStyleSheet(
        QStringLiteral("QFrame{background:#E4F0EA;border-radius:12px;}QLabel{background:none;}"));
    auto* totals = new QVBoxLayout(totalBox);
    totals->setContentsMargins(12, 10, 12, 10);
    totals->addWidget(partitionLabel(QStringLiteral("মোট ক্ষেত্রফল"), 12, 600, kMuted, totalBox));
    totals->addWidget(partitionLabel(q(areaIn(area, units.front())), 22, 800, kAccent, totalBox,
                                     QStringLiteral("breakdown-total")));
    if (units.size() > 1) {
        // The further units follow in a row that wraps onto new lines when it is full.
        auto* othersRow = new QWidget(totalBox);
        framework::setKey(othersRow, QStringLiteral("breakdown-total-others"));
        auto* others = new kit::WrapLayout(othersRow, 10, 4, Qt::AlignLeft);
        others->setContentsMargins(0, 0, 0, 0);
        // Starts at 1 because unit 0 is the headline, so the key breakdown-total-1 belongs to the
        // second unit.
        for (std::size_t i = 1; i < units.size(); ++i) {
            others->addWidget(partitionLabel(q(areaIn(area, units[i])), 12, 600, kAccent, othersRow,
                                             QStringLiteral("breakdown-total-%1").arg(i)));
        }
        totals->addWidget(othersRow);
    }
    column->addWidget(totalBox);

    // How the area was reached.
    if (breakdown->formulaMethod == MeasurementMethod::brahmagupta) {
        // Both branches use the key breakdown-method, since at most one of these rows is made. An
        // area with no formula method gets neither.
        column->addWidget(row(QStringLiteral("ব্রহ্মগুপ্ত পদ্ধতি · বৃত্তীয় চতুর্ভুজ অনুমান"), {}, body,
                              QStringLiteral("breakdown-method")));
    } else if (breakdown->formulaMethod == MeasurementMethod::average) {
        column->addWidget(row(QStringLiteral("গড় পদ্ধতি · আনুমানিক ফলাফল"), {}, body,
                              QStringLiteral("breakdown-method")));
    }
    if (detailed) {
        int n = 0;
        for (const QuadrilateralArea& section : breakdown->quadrilaterals) {
            ++n;
            const std::string kind =
                section.method == MeasurementMethod::brahmagupta ? "ব্রহ্মগুপ্ত" : "গড়";
            column->addWidget(row(q("চতুর্ভুজ " + formatBengaliDigits(n) + " · " + kind),
                                  q(sqftText(section.area)), body,
                                  QStringLiteral("breakdown-quad-%1").arg(n)));
        }
        // The triangles are numbered from 1 again, apart from the quadrilaterals.
        n = 0;
        for (const TriangleArea& triangle : breakdown->triangles) {
            ++n;
            // A triangle without an area is still listed, with 0, so the numbers keep pace with
            // the list.
            column->addWidget(row(q("ত্রিভুজ " + formatBengaliDigits(n)),
                                  q(sqftText(triangle.area.value_or(0))), body,
                                  QStringLiteral("breakdown-triangle-%1").arg(n)));
        }
    }
    // Shows `total`, while the headline uses adjustedTotal(); the curve rows that follow list the
    // adjustments. The label tells whether a formula gave the figure or the triangles were added
    // up.
    column->addWidget(row(breakdown->formulaMethod ? QStringLiteral("সূত্রে মূল ক্ষেত্রফল")
                                                   : QStringLiteral("ত্রিভুজসমূহের যোগফল"),
                          q(sqftText(breakdown->total)), body, QStringLiteral("breakdown-base")));
    double signedSum = 0;
    int segment = 0;
    for (const AreaAdjustment& item : breakdown->adjustments.items) {
        ++segment;
        const bool added = item.operation == CurveOperation::add;
        // Areas are summed with their direction: an added 12.5 and a removed 20 give -7.5, shown
        // below as a minus sign before 7.50.
        signedSum += added ? item.area : -item.area;
        const std::string name = item.curveType == CurveType::parabolic ? "Parabolic" : "Arc";
        column->addWidget(row(q(name + " segment " + formatBengaliDigits(segment)),
                              q(std::string(added ? "+" : "−") + sqftText(item.area)), body,
                              QStringLiteral("breakdown-segment-%1").arg(segment)));
    }
    if (segment > 0) {
        // The sign is put in by hand and the size goes through abs, since the number's own minus
        // would otherwise stand beside it. A sum of exactly 0 shows a plus.
        column->addWidget(
            row(QStringLiteral("Curve adjustment"),
                q(std::string(signedSum >= 0 ? "+" : "−") + sqftText(std::abs(signedSum))), body,
                QStringLiteral("breakdown-curve-adjustment")));
    }

    // The area in every unit chosen, square feet always among them.
    auto* divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color:#E0E3DE;"));
    column->addWidget(divider);
    std::vector<std::string> combined;
    // The fixed order of this list decides the order shown, not the order of the settings, and
    // single mode does not shorten it. Settings that hold katha and decimal give decimal, square
    // feet, katha.
    for (const AreaUnit unit : {AreaUnit::decimal, AreaUnit::sqft, AreaUnit::katha, AreaUnit::bigha,
                                AreaUnit::acre, AreaUnit::hectare}) {
        bool chosen = unit == AreaUnit::sqft;
        for (const std::string& key : settings.mainAreaUnits)
            chosen = chosen || areaUnitKey(unit) == key;
        if (chosen) combined.push_back(areaIn(area, unit));
    }
    std::string joined;
    for (std::size_t i = 0; i < combined.size(); ++i) joined += (i ? " · " : "") + combined[i];
    column->addWidget(partitionLabel(QStringLiteral("সম্মিলিত ক্ষেত্রফল"), 13, 700, kInk, body));
    column->addWidget(partitionLabel(q(joined), 13, 500, kMuted, body,
                                     QStringLiteral("breakdown-combined"), true));

    // Does not go through closingThen, because the shape has to be checked while the sheet is
    // still open. measureInLandMeasurement makes the same check, but by then the sheet would be
    // gone.
    column->addWidget(new OutlineActionButton(
        QStringLiteral("breakdown-land-measurement"), QStringLiteral("জমি পরিমাপে বিস্তারিত হিসাব"),
        [ref, body, opener] {
            FreeformWorkspace* ws = ref.get();
            if (ws == nullptr) return;
            // A shape that cannot be sent keeps the sheet open under its message.
            if (exactBoundaryPoints(ws->document()).size() < 3) {
                ws->showError(kNoSolvedShapeMessage);
                return;
            }
            // The sheet goes first: the plot that comes back replaces what it shows.
            QWidget* from = opener ? opener.data() : workspaceDialogHost(*ws);
            framework::closeModal(body);
            (void)measureInLandMeasurement(from, *ws);
        },
        {}, 38, false, body));

    // The actions stay under the breakdown while it scrolls.
    auto* actions = new QWidget();
    auto* footer = new QHBoxLayout(actions);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(6);
    footer->addWidget(
        new OutlineActionButton(QStringLiteral("breakdown-edit-shape"), QStringLiteral("আকৃতি এডিট"),
                                closingThen(body, ref, opener,
                                            [](QWidget* context, FreeformWorkspace& ws) {
                                                // The return to the inputs comes before the command,
                                                // so that shape editing starts with the workspace
                                                // already back there.
                                                returnToInputs(ws);
                                                (void)ws.runCommand("drawing.editShape", context);
                                            }),
                                {}, 38, false, body));
    // This action and the partition one below work on the workspace alone, so they ignore the
    // widget passed in.
    footer->addWidget(new OutlineActionButton(
        QStringLiteral("breakdown-edit-inputs"), QStringLiteral("পরিমাপ এডিট"),
        closingThen(body, ref, opener, [](QWidget*, FreeformWorkspace& ws) { returnToInputs(ws); }),
        {}, 38, false, body));
    footer->addWidget(new FilledActionButton(
        QStringLiteral("breakdown-partition"), QStringLiteral("জমি ভাগবন্টন করুন"),
        closingThen(body, ref, opener, [](QWidget*, FreeformWorkspace& ws) { enterPartition(ws); }),
        {}, std::nullopt, 40, body));

    auto* card = new SectionCard(QStringLiteral("বিস্তারিত ক্ষেত্রফল"), {},
                           namedFontIcon("receipt_long", kAccent, 22), body, nullptr,
                           QMargins(16, 16, 16, 16), QStringLiteral("result-breakdown"), parent);
    card->setFooter(actions);
    return card;
}

framework::Future<void> showResultBreakdown(QWidget* context, FreeformWorkspace& workspace) {
    const QPointer<QWidget> opener(context);
    // The builder can run after this call has returned, so it captures the guarded pointer rather
    // than `context`. The sheet's closing value is dropped; the caller learns just that it has
    // closed.
    return showLiveWorkspaceDialog(context, workspace,
                                   [opener](FreeformWorkspace& ws, QWidget* parent) {
                                       return buildResultBreakdownSheet(ws, parent, opener);
                                   })
        .then([](const std::any&) {});
}

}  // namespace quillmark::freeform
