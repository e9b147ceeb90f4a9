/*
 * Shows three distance fields for one corner and turns them into a stored angle. The card keeps
 * the typed texts in its fields; on save, state() copies them out and saveTieLineCard parses them,
 * checks them against the measurement plan, derives the angle from a trial plan and only then
 * changes the document. A failure at the check or the angle shows an error and leaves the document
 * untouched. The same check runs when a card is built, to explain distances that are already
 * stored.
 */
#include "freeform/panel/tie_line_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "framework/text_field.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/measurement_plan.h"
#include "freeform/panel/panel_action_button.h"
#include "freeform/panel/panel_measurement.h"
#include "freeform/panel/panel_style.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {

namespace {

// A stored input as a number; missing or NaN reads as 0.
double storedOrZero(const MeasurementPlan& plan, const std::string& key) {
    const double value = plan.input(key);
    return std::isnan(value) ? 0 : value;
}

// Text that does not parse, such as an empty field, becomes 0, which checkTieLineCard then reports
// as incomplete.
double typedValue(const std::string& text) {
    return parseBengaliDecimal(text).value_or(0);
}

// The key is removed from the other map first, so an input is not held as a number and in its
// earlier form at once.
void storeInput(ProjectDocument& document, const std::string& key, double value) {
    document.otherInputs.erase(key);
    document.numericInputs[key] = value;
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

framework::TextField* tieField(const QString& key, QWidget* parent) {
    auto* field = new framework::TextField(parent);
    field->setObjectName(key);
    field->setPlaceholderText(QString::fromUtf8("ফুট"));
    // The hint steers an on-screen keyboard and validates nothing, so typedValue still has to cope
    // with other text.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

}  // namespace

std::string tieLineIssueMessage(TieLineIssue issue) {
    return std::string(dataOf(issue).message);
}

std::optional<TieLineIssue> checkTieLineCard(const MeasurementPlan& plan, int k, double p, double q,
                                             double l) {
    // Written as negated comparisons so that NaN also counts as incomplete, along with zero and
    // negative distances.
    if (!(p > 0) || !(q > 0) || !(l > 0)) return TieLineIssue::incomplete;
    // Both limits are excluded, since a flat triangle fixes no corner. With marks at 3 and 4, the
    // tie-line must be longer than 1 and shorter than 7.
    if (l >= p + q || l <= std::abs(p - q)) return TieLineIssue::noTriangle;
    const int n = plan.pointCount();
    if (n > 0) {
        // Side k follows corner k, so the side before it is k - 1, wrapped into range: with 4
        // points and k = 0, (-1 % 4 + 4) % 4 gives side 3. The extra + n is needed because % keeps
        // the minus sign in C++.
        const double sp = storedOrZero(plan, sideKey(((k - 1) % n + n) % n));
        const double sn = storedOrZero(plan, sideKey(k));
        // A stored length of 0 stands for an unmeasured side and skips its limit. A mark exactly
        // at the far end of a measured side is refused too.
        if ((sp != 0 && p >= sp) || (sn != 0 && q >= sn)) return TieLineIssue::markTooFar;
    }
    return std::nullopt;
}

bool saveTieLineCard(FreeformWorkspace& workspace, const TieLineCardState& state) {
    const int k = state.corner;
    const MeasurementPlan plan = workspaceMeasurementPlan(workspace);
    const double p = typedValue(state.previousMark);
    const double q = typedValue(state.nextMark);
    const double l = typedValue(state.tieLine);
    if (const auto issue = checkTieLineCard(plan, k, p, q, l)) {
        workspace.showError(tieLineIssueMessage(*issue));
        return false;
    }
    // The distances go into a copy of the inputs first, so the angle can be worked out before the
    // document is changed.
    MeasurementInputs inputs = plan.inputs();
    inputs[tiePrevKey(k)] = p;
    inputs[tieNextKey(k)] = q;
    inputs[tieLineKey(k)] = l;
    const auto angle = plan.copyWith(std::nullopt, inputs).tieLineAngle(k);
    if (!angle) {
        // The check applies the same triangle test, so this only guards a drawn corner the
        // angle cannot be read at.
        workspace.showError(tieLineIssueMessage(TieLineIssue::noTriangle));
        return false;
    }
    // One applyChange call covers all four inputs, so the angle is stored together with the
    // distances it came from. Parsing the same texts again gives the same p, q and l.
    workspace.applyChange([&](ProjectDocument& document) {
        storeInput(document, tiePrevKey(k), typedValue(state.previousMark));
        storeInput(document, tieNextKey(k), typedValue(state.nextMark));
        storeInput(document, tieLineKey(k), typedValue(state.tieLine));
        storeInput(document, angleInputKey(k), *angle);
    });
    // Only the message rounds to two decimals; the stored angle keeps its full value.
    workspace.showSuccess(letterForIndex(k) + " point-এর কোণ " +
                          formatBengaliDigits(toStringAsFixed(*angle, 2)) + "° নির্ণয় হয়েছে।");
    return true;
}

TieLineCard::TieLineCard(FreeformWorkspace& workspace, int corner, int position, int count,
                         QWidget* parent)
    : QWidget(parent), workspace_(workspace), corner_(corner) {
    // The corner number ends the object names below, which keeps the widgets of several cards
    // apart.
    const QString k = QString::number(corner);
    setObjectName(QStringLiteral("tie-card-") + k);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* title =
        new QLabel(qs("Tie-line " + formatBengaliDigits(position) + "/" +
                      formatBengaliDigits(count) + " · " + letterForIndex(corner) + " point"),
                   this);
    title->setObjectName(QStringLiteral("tie-title-") + k);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    column->addWidget(title);

    auto* note = new QLabel(
        QString::fromUtf8("বাক্সে tap করলে canvas-এ শুধু সংশ্লিষ্ট প্রতীকী মাপ blink করবে।"), this);
    note->setObjectName(QStringLiteral("tie-note-") + k);
    note->setWordWrap(true);
    note->setStyleSheet(
        QStringLiteral("color: %1; font-size: 11px;").arg(panel_style::noteGrey().name()));
    column->addWidget(note);

    // Three distances already stored that make no triangle leave the corner without an angle,
    // and the calculation waits for it: say why the card is shown again.
    const MeasurementPlan& plan = workspaceMeasurementPlan(workspace);
    if (plan.isGiven(tiePrevKey(corner)) && plan.isGiven(tieNextKey(corner)) &&
        plan.isGiven(tieLineKey(corner))) {
        const auto issue =
            checkTieLineCard(plan, corner, plan.input(tiePrevKey(corner)),
                             plan.input(tieNextKey(corner)), plan.input(tieLineKey(corner)));
        // The warning appears whenever all three distances are stored. If the check itself finds
        // nothing, noTriangle stands in, the same message saveTieLineCard gives when no angle can
        // be read.
        auto* warning =
            new QLabel(qs(tieLineIssueMessage(issue.value_or(TieLineIssue::noTriangle))), this);
        warning->setObjectName(QStringLiteral("tie-issue-") + k);
        warning->setWordWrap(true);
        warning->setStyleSheet(QStringLiteral("color: %1;").arg(panel_style::warningRed().name()));
        column->addWidget(warning);
    }

    auto* fields = new QHBoxLayout();
    fields->setSpacing(8);
    // Caption and field take the card as their parent directly, because the row layout joins the
    // card's column only after all three boxes are built. The equal stretch shares the width
    // evenly.
    const auto addField = [&](const char* label, const QString& key) {
        auto* box = new QVBoxLayout();
        box->setSpacing(2);
        auto* caption = new QLabel(QString::fromUtf8(label), this);
        auto* field = tieField(key, this);
        caption->setBuddy(field);
        box->addWidget(caption);
        box->addWidget(field);
        fields->addLayout(box, 1);
        return field;
    };
    previous_ = addField("আগের বাহুতে", QStringLiteral("tie-prev-") + k);
    next_ = addField("পরের বাহুতে", QStringLiteral("tie-next-") + k);
    line_ = addField("Tie-line", QStringLiteral("tie-line-") + k);
    column->addLayout(fields);

    auto* save = new PanelActionButton(
        QString::fromUtf8("মাপ সংরক্ষণ করুন"),
        [this] {
            // Saving rebuilds the panel that holds this card; work from a copy of the state.
            const TieLineCardState typed = state();
            saveTieLineCard(workspace_, typed);
        },
        {.padded = false,
         .primary = true,
         .key = "tie-save-" + std::to_string(corner),
         // A plain filled button: no mark beside its label.
         .icon = QIcon()},
        this);
    save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(save);
}

// Returns the raw texts without parsing them. The initialiser is positional, so its order must
// match the members of TieLineCardState.
TieLineCardState TieLineCard::state() const {
    return TieLineCardState{corner_, previous_->text().toStdString(), next_->text().toStdString(),
                            line_->text().toStdString()};
}

}  // namespace quillmark::freeform
