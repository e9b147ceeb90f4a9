/*
 * Builds the header of the current workflow step: a numbered pill, the autosave button and the
 * workspace's own actions, handed together to one tool bar. The step, the autosave look and each
 * action's state are read once in the StepHeader constructor, so a header shows the workspace as
 * it was when built. Presses go back through a WorkspaceRef that is checked before use, and their
 * outcome is shown as a message by the workspace.
 */
#include "freeform/frame/step_header.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <exception>

#include "framework/keys.h"
#include "freeform/frame/header_action_button.h"
#include "freeform/store/project_index.h"
#include "freeform/wizard/workspace_measurement.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/panels/tool_header_bar.h"

namespace quillmark::freeform {

namespace {

const QColor kGreen(0x10, 0x3D, 0x32);
const QColor kNavy(0x0F, 0x1B, 0x2D);
const QColor kHairline(0xE0, 0xE3, 0xDE);
constexpr double kCircle = 22;
constexpr double kStepHeaderGap = 8;
constexpr double kPadding = 4;

// Reads the value as 0xAARRGGBB. The top byte counts: 0xFF103D32 is opaque, while 0x00103D32 would
// be invisible.
QColor argb(std::uint32_t value) {
    return QColor::fromRgba(value);
}

}  // namespace

WorkflowStep workflowStep(FreeformWorkspace& workspace) {
    // There is no default case, so a compiler that checks enum switches can point out a new phase.
    // A value matching no case falls through to the first step's text at the end.
    switch (workspace.phase()) {
        case FreeformWorkflow::start:
        case FreeformWorkflow::drawing:
            return {"১", workspace.editingShape() ? "আকৃতি সংশোধন" : "আকৃতি আঁকুন"};
        case FreeformWorkflow::inputting: {
            // The plan is only asked about a drawing it can measure.
            const bool manualDiagonals =
                workspace.document().points.size() >= 3 &&
                workspaceMeasurementPlan(workspace).awaitsManualDiagonals();
            return {"২", manualDiagonals ? "কর্ণ ও Point দিন" : "পরিমাপ দিন"};
        }
        case FreeformWorkflow::calculating:
            return {"৩", "হিসাব হচ্ছে"};
        case FreeformWorkflow::result:
            return {"৩", "ক্ষেত্রফল ও রিপোর্ট"};
        case FreeformWorkflow::partition:
            return {"৪", "ভাগবন্টন"};
    }
    return {"১", "আকৃতি আঁকুন"};
}

QString autosaveTooltip(const FreeformWorkspace& workspace) {
    const std::optional<std::int64_t> saved = workspace.lastSavedAt();
    if (!saved) return QString::fromUtf8(kAutosaveNowTooltip);
    return QStringLiteral("AutoSave: ") + QString::fromStdString(projectDateLabel(*saved));
}

AutosaveLook autosaveLook(const FreeformWorkspace& workspace) {
    // Failure is asked about first: after an earlier successful save, lastSavedAt still holds a
    // time, and the button would otherwise show the finished cloud.
    if (workspace.lastSaveFailed()) return {QStringLiteral("cloud-off"), QColor(0xB4, 0x53, 0x09)};
    if (!workspace.lastSavedAt())
        return {QStringLiteral("cloud-upload"), kHeaderActionDefaultColour};
    return {QStringLiteral("cloud-done"), QColor(0x10, 0xB9, 0x81)};
}

void pressAutosave(FreeformWorkspace& workspace) {
    // The save completes later, when the workspace may be gone, so the callback holds a reference
    // it can test instead of the workspace itself.
    const WorkspaceRef ref(workspace);
    workspace.autosaveNow(true).onComplete([ref](const framework::Future<bool>& done) {
        FreeformWorkspace* ws = ref.get();
        if (ws == nullptr) return;
        // The order matters: value() is read only once the future is known to carry no error.
        const bool saved = !done.hasError() && done.value();
        if (saved && !ws->lastSaveFailed()) {
            ws->showSuccess(kAutosaveDoneMessage);
        } else {
            ws->showError(kAutosaveFailedMessage);
        }
    });
}

StepPill::StepPill(const QString& number, const QString& title, QWidget* parent)
    : QWidget(parent), number_(number), title_(title) {
    framework::setKey(this, QStringLiteral("step-pill"));
    setAccessibleName(number_ + QStringLiteral(" ") + title_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont StepPill::titleFont() const {
    QFont font = this->font();
    font.setPointSizeF(14 * 0.75);
    font.setBold(true);
    return font;
}

QSize StepPill::sizeHint() const {
    const double text = QFontMetricsF(titleFont()).horizontalAdvance(title_);
    // The cast cuts fractions off, and the extra 1 makes up for that. A title 100.4 wide gives
    // 143.4, so 143; shownTitle takes off 42 and has 101 left, enough to show it whole.
    return {static_cast<int>(kPadding + kCircle + kStepHeaderGap + text + 2 * kPadding + 1), 30};
}

QSize StepPill::minimumSizeHint() const {
    // Leaves 24 px beyond the circle and its gap, so a narrow header shortens the title and keeps
    // the number: 4 + 22 + 8 + 24 = 58.
    return {static_cast<int>(kPadding + kCircle + kStepHeaderGap + 24), 30};
}

QString StepPill::shownTitle() const {
    // Takes off the same paddings, circle and gap as sizeHint adds; the two have to change
    // together. Below 42 px the result is negative and is raised to 0.
    const double room = width() - (kPadding + kCircle + kStepHeaderGap + 2 * kPadding);
    return QFontMetricsF(titleFont()).elidedText(title_, Qt::ElideRight, std::max(0.0, room));
}

void StepPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(kPadding, (height() - kCircle) / 2.0, kCircle, kCircle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGreen);
    painter.drawEllipse(circle);
    QFont small = font();
    small.setPointSizeF(12 * 0.75);
    small.setBold(true);
    painter.setFont(small);
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, number_);
    painter.setFont(titleFont());
    painter.setPen(kNavy);
    // The circle ends at 4 + 22 = 26, so the title starts at 34.
    const double x = circle.right() + kStepHeaderGap;
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     shownTitle());
}

StepHeader::StepHeader(FreeformWorkspace& workspace, QWidget* context, int windowWidth,
                       QWidget* parent)
    : QWidget(parent) {
    framework::setKey(this, QStringLiteral("freeform-step-header"));
    setFixedHeight(kStepHeaderHeight);
    auto* column = new QVBoxLayout(this);
    // The bottom pixel stays free for the hairline; the bar's height below is one less than the
    // header's for the same reason.
    column->setContentsMargins(0, 0, 0, 1);
    column->setSpacing(0);

    const WorkflowStep step = workflowStep(workspace);
    pill_ = new StepPill(QString::fromStdString(step.number), QString::fromStdString(step.title));

    std::vector<QWidget*> trailing;
    // Decided from the width passed in, not from the header's own, which is not laid out yet.
    showsLabel_ = autosaveShowsLabel(windowWidth);
    const AutosaveLook look = autosaveLook(workspace);
    const WorkspaceRef ref(workspace);
    HeaderActionButtonSpec save;
    save.key = QStringLiteral("header-autosave");
    save.tooltip = autosaveTooltip(workspace);
    save.icon = look.icon;
    save.colour = look.colour;
    save.label = showsLabel_ ? QStringLiteral("AutoSave") : QString();
    save.onPress = [ref] {
        if (FreeformWorkspace* ws = ref.get()) pressAutosave(*ws);
    };
    autosave_ = new HeaderActionButton(std::move(save));
    // The autosave button comes first, followed by the actions in the order the workspace lists
    // them.
    trailing.push_back(autosave_);

    // Becomes null if the context widget is destroyed before a press, so an action has to cope
    // with a null widget.
    QPointer<QWidget> where(context);
    for (const HeaderAction& action : workspace.headerActions()) {
        HeaderActionButtonSpec spec;
        spec.key = QStringLiteral("header-") + QString::fromStdString(action.id);
        spec.tooltip = QString::fromStdString(action.label);
        spec.icon = QString::fromStdString(action.icon);
        spec.label = QString::fromStdString(action.shortText);
        spec.colour = action.colour ? argb(*action.colour) : kHeaderActionDefaultColour;
        // An action without an availability check counts as available. The check runs now, not at
        // the press, so the button keeps this state for as long as the header exists.
        spec.enabled = !action.disabled && (!action.available || action.available(workspace));
        // The handler is copied into the lambda, which outlives the loop's reference to the
        // action.
        spec.onPress = [ref, where, run = action.action] {
            FreeformWorkspace* ws = ref.get();
            if (ws == nullptr || !run) return;
            // An exception must not escape into Qt's event handling, so one derived from
            // std::exception ends here as an error message.
            try {
                run(where.data(), *ws);
            } catch (const std::exception& error) {
                ws->showError(error.what());
            }
        };
        trailing.push_back(new HeaderActionButton(std::move(spec)));
    }

    ToolHeaderBarConfig config;
    config.leading = pill_;
    config.trailing = std::move(trailing);
    config.backTooltip = QStringLiteral("ফিরে যান");
    config.style = ToolHeaderBarStyle::standard();
    config.height = kStepHeaderHeight - 1;
    bar_ = new ToolHeaderBar(std::move(config), this);
    column->addWidget(bar_);
}

void StepHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(0, height() - 1, width(), 1), kHairline);
}

}  // namespace quillmark::freeform
