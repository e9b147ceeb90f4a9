/*
 * Turns one phase of the measuring panel into a column of widgets. The hook set by
 * installSectionSteps passes its arguments to buildSectionStep, which picks a builder by phase;
 * the measurement builder then branches again by method, entry mode and point count. The plan is
 * read only while a step is being built, so titles, counts and the choice of buttons are a
 * snapshot that goes stale once the plan changes, until the step is built anew. The button
 * callbacks hold a raw pointer to the workspace and never the plan, so the workspace must outlive
 * the widgets.
 */
#include "freeform/sections/section_steps.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "freeform/measure/measurement_plan.h"
#include "freeform/panel/measuring_panel.h"
#include "freeform/panel/panel_action_button.h"
#include "freeform/panel/panel_badge.h"
#include "freeform/panel/panel_icons.h"
#include "freeform/panel/panel_measurement.h"
#include "freeform/panel/panel_style.h"
#include "freeform/panel/pattern_stepper.h"
#include "freeform/sections/option_card.h"
#include "freeform/sections/section_actions.h"
#include "freeform/wizard/calculation_step.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_text.h"
#include "shell/frame/wrap_layout.h"

namespace quillmark::freeform {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

std::string bn(long long value) {
    return formatBengaliDigits(value);
}

// Groups the two methods that can measure four-sided sections by a formula. The draft step uses it
// to allow confirming before the diagonals are complete, and the measurement step uses it to
// choose between the formula views and the others, so a further formula method has to be added
// here for both to follow.
bool isFormula(MeasurementMethod method) {
    return method == MeasurementMethod::brahmagupta || method == MeasurementMethod::average;
}

// Constructing the layout with the widget installs it as that widget's layout, which is what
// layoutOf later fetches. The key becomes the object name, so the step can be looked up by it.
QWidget* column(QWidget* parent, const char* key) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(key));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return widget;
}

// The cast is unchecked, so `step` must come from column(), which installs a QVBoxLayout. A step
// built with another kind of layout would make this undefined behaviour.
QVBoxLayout* layoutOf(QWidget* step) {
    return static_cast<QVBoxLayout*>(step->layout());
}

QLabel* stepTitle(const std::string& text, const char* key, QWidget* parent) {
    auto* label = new QLabel(qs(text), parent);
    label->setObjectName(QString::fromLatin1(key));
    label->setWordWrap(true);
    label->setStyleSheet(
        QStringLiteral("font-weight: bold; color: %1;").arg(panel_style::darkText().name()));
    return label;
}

QLabel* line(const std::string& text, const char* key, QWidget* parent) {
    auto* label = new QLabel(qs(text), parent);
    label->setObjectName(QString::fromLatin1(key));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(panel_style::noteGrey().name()));
    return label;
}

// Buttons that start a new line when the panel is too narrow for them.
kit::WrapLayout* buttonRow(QVBoxLayout* into) {
    // The row starts without a parent and is adopted by `into` in the next statement, which then
    // owns it. Callers add their buttons after that, when the row already belongs to the step.
    auto* row = new kit::WrapLayout(nullptr, 0, 0, Qt::AlignLeft);
    into->addLayout(row);
    return row;
}

// ---- Section choice ----

QWidget* buildSectionChoice(FreeformWorkspace& workspace, const MeasurementPlan& plan,
                            QWidget* parent) {
    QWidget* step = column(parent, "section-choice");
    QVBoxLayout* layout = layoutOf(step);
    const int n = plan.pointCount();
    // Four points get a title and line about choosing a method, without a badge. Other counts get
    // the section title with the number of sides beside it, for example 6 for a six-point plot.
    // The two cards below are the same in both cases.
    if (n == 4) {
        layout->addWidget(stepTitle("কর্ণ দিয়ে নির্ভুল হিসাব", "section-title", step));
        layout->addWidget(line("কর্ণ, কোণ, Tie-line, ব্রহ্মগুপ্ত অথবা গড়—একটি হিসাব পদ্ধতি বাছুন।",
                               "section-line", step));
    } else {
        auto* titleRow = new QHBoxLayout();
        titleRow->addWidget(stepTitle("ধাপ ২ · অংশ তৈরি করুন", "section-title", step));
        auto* badge = new PanelBadge(qs(bn(n) + " বাহু"), step);
        badge->setObjectName(QStringLiteral("section-sides-badge"));
        titleRow->addWidget(badge);
        titleRow->addStretch(1);
        layout->addLayout(titleRow);
        layout->addWidget(line("ত্রিভুজ ও চতুর্ভুজ section তৈরি করে হিসাব হবে।", "section-line", step));
    }
    FreeformWorkspace* ws = &workspace;
    layout->addWidget(new OptionCard(
        QString::fromUtf8("প্যাটার্ন সিলেক্ট করুন"), QString::fromUtf8("সহজ section আগে"),
        panelIcon(PanelIcon::mosaic, panel_style::darkGreen()),
        [ws] { chooseDiagonalEntryMode(*ws, DiagonalEntryMode::pattern); },
        {.key = "section-pattern", .badge = QString::fromUtf8("সুপারিশকৃত")}, step));
    layout->addWidget(new OptionCard(
        QString::fromUtf8("নিজে কর্ণ/লাইন দিন"), QString::fromUtf8("নিজের মতো section"),
        panelIcon(PanelIcon::polyline, panel_style::darkGreen()),
        [ws] { chooseDiagonalEntryMode(*ws, DiagonalEntryMode::manual); },
        {.key = "section-manual", .badge = std::nullopt}, step));
    return step;
}

// ---- Four-sides question ----

QWidget* buildFourSidesQuestion(FreeformWorkspace& workspace, const MeasurementPlan& plan,
                                QWidget* parent) {
    QWidget* step = column(parent, "quad-formula-choice");
    QVBoxLayout* layout = layoutOf(step);
    layout->addWidget(stepTitle("অতিরিক্ত কর্ণ/লাইন দিতে চান?", "quad-choice-title", step));
    layout->addWidget(line(measurementMethodLabel(plan.method()) +
                               " পদ্ধতিতে চার বাহুই যথেষ্ট। প্রয়োজন হলে শুধু অতিরিক্ত line দিন।",
                           "quad-choice-line", step));
    FreeformWorkspace* ws = &workspace;
    kit::WrapLayout* row = buttonRow(layout);
    // Accepting leaves the pattern entry mode without hand-drawn diagonals. In
    // buildMeasurementStep the confirmed-sections test then fails, because it needs the manual
    // mode, and a four-point formula plot ends in addFourSidedFormula.
    row->addWidget(new PanelActionButton(
        QString::fromUtf8("না, ক্ষেত্রফল দেখুন"), [ws] { acceptFourSidesOnly(*ws); },
        {.primary = true, .key = "quad-no-lines", .icon = {}}, step));
    row->addWidget(new PanelActionButton(
        QString::fromUtf8("হ্যাঁ, নিজে দিন"),
        [ws] { chooseDiagonalEntryMode(*ws, DiagonalEntryMode::manual); },
        {.primary = false, .key = "quad-own-lines", .icon = {}}, step));
    return step;
}

// ---- Drawing hand-drawn diagonals ----

QWidget* buildSectionDraft(FreeformWorkspace& workspace, const MeasurementPlan& plan,
                           QWidget* parent) {
    QWidget* step = column(parent, "section-draft");
    QVBoxLayout* layout = layoutOf(step);
    const int n = plan.pointCount();
    const int drawnCount = static_cast<int>(plan.manualDiagonalIds().size());
    // A polygon of n corners is fully cut by n - 3 diagonals that don't cross: with 6 points and 1
    // drawn, 6 - 3 - 1 = 2 remain. The lower bound shows 0 instead of a negative number when more
    // are drawn or the plot has fewer than 3 points. The upper bound is at least 0 because
    // std::clamp is undefined when its upper bound is below its lower one.
    const int remaining = std::clamp(n - 3 - drawnCount, 0, std::max(n, 0));
    // Completeness is the plan's own answer and isn't derived from `remaining`, which only feeds
    // the title. The title, the formula buttons and the confirm button all follow this one value.
    const bool complete = plan.manualDiagonalsComplete();
    layout->addWidget(
        stepTitle(complete ? std::string("কর্ণ ব্যবস্থা সম্পূর্ণ")
                           : "Point-to-point / Point-to-Edge · বাকি " + bn(remaining) + "টি",
                  "draft-title", step));
    layout->addWidget(line("প্রথম point, তারপর বিপরীত point স্পর্শ করে কর্ণ দিন।", "draft-line", step));

    FreeformWorkspace* ws = &workspace;
    const QColor plain = panel_style::darkText();
    kit::WrapLayout* row = buttonRow(layout);
    row->addWidget(new PanelActionButton(
        QStringLiteral("Undo"), [ws] { undoLastManualDiagonal(*ws); },
        {.primary = false, .key = "manual-undo", .icon = panelIcon(PanelIcon::undo, plain)}, step));
    row->addWidget(new PanelActionButton(
        QString::fromUtf8("রিসেট"), [ws] { resetManualDiagonals(*ws); },
        {.primary = false, .key = "manual-reset", .icon = panelIcon(PanelIcon::restart, plain)},
        step));

    // A split into formula sections that is not a full set of diagonals can still be measured,
    // by either formula.
    const auto split = plan.manualSplit(MeasurementMethod::average);
    // Example: one diagonal in a five-point plot cuts off a triangle and leaves a four-sided part,
    // so 5 - 3 - 1 = 1 diagonal remains. If the plan calls that split valid, the two formula
    // buttons appear. The drawn count keeps an untouched drawing from being offered them, and
    // testing `split` before `split->valid` keeps an empty optional from being dereferenced.
    if (!complete && drawnCount > 0 && split && split->valid) {
        row->addWidget(new PanelActionButton(
            QString::fromUtf8("ব্রহ্মগুপ্ত দিয়ে ইনপুট"),
            [ws] { confirmManualDiagonals(*ws, MeasurementMethod::brahmagupta); },
            {.primary = true, .key = "manual-brahmagupta", .icon = {}}, step));
        row->addWidget(new PanelActionButton(
            QString::fromUtf8("গড় দিয়ে ইনপুট"),
            [ws] { confirmManualDiagonals(*ws, MeasurementMethod::average); },
            {.primary = true, .key = "manual-average", .icon = {}}, step));
        // Returning here leaves out the general confirm button, so the user picks one of the two
        // formulas explicitly instead of confirming with the plan's current method.
        return step;
    }
    const MeasurementMethod method = plan.method();
    // Stays empty when the diagonals are incomplete and the method is not a formula. The button
    // below is built in that case too and receives the empty function, so its key is present
    // whether or not confirming is possible.
    std::function<void()> confirm;
    if (complete || isFormula(method)) {
        // Holds a value only for a formula method: a complete drawing under the diagonal method
        // confirms with no formula, while brahmagupta or average is passed on as it stands. The
        // lambda copies the optional, so the formula is the one in force when the step was built.
        std::optional<MeasurementMethod> formula;
        if (isFormula(method)) formula = method;
        confirm = [ws, formula] { confirmManualDiagonals(*ws, formula); };
    }
    row->addWidget(
        new PanelActionButton(QString::fromUtf8("পরিমাপ ইনপুট ধাপে যান"), std::move(confirm),
                              {.primary = true, .key = "manual-confirm", .icon = {}}, step));
    return step;
}

// ---- Measurement step ----

std::string sectionCounts(std::size_t quads, std::size_t triangles) {
    // The counts are cast because bn takes a signed long long. The text names four-sided sections
    // first, so the argument order matters: sectionCounts(2, 1) means two quads and one triangle.
    return bn(static_cast<long long>(quads)) + " চতুর্ভুজ + " + bn(static_cast<long long>(triangles)) +
           " ত্রিভুজ";
}

void addConfirmedSections(FreeformWorkspace& workspace, const MeasurementPlan& plan,
                          QWidget* step) {
    QVBoxLayout* layout = layoutOf(step);
    const MeasurementMethod method = plan.method();
    std::size_t quads = 0;
    std::size_t triangles = 0;
    // The diagonal method measures triangles alone, so its quad count stays 0. A formula method
    // counts both kinds from the split of the hand-drawn diagonals; if the plan has no split, both
    // counts remain 0 and the step is still built.
    if (method == MeasurementMethod::diagonal) {
        triangles = plan.activeTriangles().size();
    } else if (const auto split = plan.manualSplit()) {
        quads = split->quads.size();
        triangles = split->triangles.size();
    }
    const std::string name = method == MeasurementMethod::diagonal ? std::string("কর্ণ দিয়ে নির্ভুল")
                                                                   : measurementMethodLabel(method);
    layout->addWidget(stepTitle(name + " · অংশ নিশ্চিত", "measurement-title", step));
    layout->addWidget(line(sectionCounts(quads, triangles) + " · এখন শুধু Tap লেখায় মাপ দিন",
                           "measurement-line", step));
    FreeformWorkspace* ws = &workspace;
    // Goes through reopenManualDiagonals because the diagonals already drawn must survive the
    // change; resetManualDiagonals would drop them.
    buttonRow(layout)->addWidget(new PanelActionButton(
        QString::fromUtf8("পরিবর্তন"), [ws] { reopenManualDiagonals(*ws); },
        {.primary = false,
         .key = "sections-change",
         .icon = panelIcon(PanelIcon::pen, panel_style::darkText())},
        step));
}

void addFourSidedFormula(FreeformWorkspace& workspace, const MeasurementPlan& plan, QWidget* step) {
    QVBoxLayout* layout = layoutOf(step);
    layout->addWidget(stepTitle(measurementMethodLabel(plan.method()) + " পদ্ধতি প্রস্তুত",
                                "measurement-title", step));
    layout->addWidget(
        line("চার বাহুর মাপ থেকেই ফলাফল হবে; অতিরিক্ত কর্ণ লাগবে না।", "measurement-line", step));
    FreeformWorkspace* ws = &workspace;
    // Choosing the manual mode also clears any earlier confirmation, so the plot can't jump
    // straight to the confirmed-sections view on the strength of an old one.
    buttonRow(layout)->addWidget(new PanelActionButton(
        QString::fromUtf8("কর্ণ/লাইন"),
        [ws] { chooseDiagonalEntryMode(*ws, DiagonalEntryMode::manual); },
        {.primary = false,
         .key = "formula-add-lines",
         .icon = panelIcon(PanelIcon::plus, panel_style::darkText())},
        step));
}

void addFormulaSections(FreeformWorkspace& workspace, const MeasurementPlan& plan, QWidget* step) {
    QVBoxLayout* layout = layoutOf(step);
    layout->addWidget(stepTitle("চতুর্ভুজ অংশের সূত্র", "measurement-title", step));
    layout->addWidget(line("যেকোনো সময় বদলাতে পারবেন", "measurement-line", step));
    // Two sources meet in the stepper's text: the position and total come from the list of
    // triangulations, while the quads and triangles counted are those of this layout. The two
    // counts therefore don't add up to the number of triangles in the pattern.
    const SectionLayout sections = plan.sectionLayout();
    // The count is the plan's own: a drawing that cannot be cut into ears has no pattern.
    const auto count = static_cast<long long>(plan.triangulations().size());
    FreeformWorkspace* ws = &workspace;
    // The index starts at 0 and is shown from 1, so index 2 of 5 patterns reads 3/5. The callbacks
    // pass only a direction; stepDiagonalPattern works out the new index when pressed, so the
    // number shown here is never used for stepping.
    layout->addWidget(new PatternStepper(
        qs("অটো " + bn(shownTriangulationIndex(plan) + 1) + "/" + bn(count) + " · " +
           sectionCounts(sections.quads.size(), sections.triangles.size())),
        [ws] { stepDiagonalPattern(*ws, -1); }, [ws] { stepDiagonalPattern(*ws, +1); }, {}, step));
    layout->addWidget(line(plan.method() == MeasurementMethod::brahmagupta
                               ? "চতুর্ভুজে ব্রহ্মগুপ্ত, ত্রিভুজে হেরন।"
                               : "চতুর্ভুজে গড়, ত্রিভুজে হেরন।",
                           "measurement-note", step));
}

void addDiagonalPattern(FreeformWorkspace& workspace, const MeasurementPlan& plan, QWidget* step) {
    QVBoxLayout* layout = layoutOf(step);
    // Keeps the total at 1 or more. With no triangulations shownTriangulationIndex answers 0, and
    // the text reads 1/1 where the formula view above would show a total of 0.
    const int count = std::max(1, static_cast<int>(plan.triangulations().size()));
    FreeformWorkspace* ws = &workspace;
    layout->addWidget(new PatternStepper(
        qs("কর্ণের প্যাটার্ন " + bn(shownTriangulationIndex(plan) + 1) + "/" + bn(count)),
        [ws] { stepDiagonalPattern(*ws, -1); }, [ws] { stepDiagonalPattern(*ws, +1); }, {}, step));
    buttonRow(layout)->addWidget(new PanelActionButton(
        QString::fromUtf8("নিজে কর্ণ/লাইন দিন"),
        [ws] { chooseDiagonalEntryMode(*ws, DiagonalEntryMode::manual); },
        {.primary = false,
         .key = "diagonal-own-lines",
         .icon = panelIcon(PanelIcon::polyline, panel_style::darkText())},
        step));
}

void addAnglePattern(FreeformWorkspace& workspace, const MeasurementPlan& plan, QWidget* step) {
    QVBoxLayout* layout = layoutOf(step);
    QStringList corners;
    // Corners 0 and 2 give "A,C". The joined labels go into both the stepper's text and the note
    // below, so the two name the same corners. The labels come from sectionCornerLabel, which the
    // canvas badges share, so the user can match the note to a badge.
    for (const int corner : plan.anglePatternCorners()) corners << sectionCornerLabel(corner);
    const std::string labels = corners.join(QLatin1Char(',')).toStdString();
    FreeformWorkspace* ws = &workspace;
    layout->addWidget(new PatternStepper(
        qs("কোণ " + labels + " · প্যাটার্ন " + bn(plan.anglePatternIndex() + 1) + "/" +
           bn(static_cast<long long>(plan.anglePatterns().size()))),
        [ws] { stepAnglePattern(*ws, -1); }, [ws] { stepAnglePattern(*ws, +1); },
        {.previousTooltip = QString::fromUtf8("আগের কোণের প্যাটার্ন"),
         .nextTooltip = QString::fromUtf8("পরের কোণের প্যাটার্ন")},
        step));
    layout->addWidget(
        line("Canvas-এর “" + labels + " কোণ · Tap” badge-এ চাপ দিন", "measurement-note", step));
}

QWidget* buildMeasurementStep(FreeformWorkspace& workspace, const MeasurementPlan& plan,
                              QWidget* parent) {
    const MeasurementMethod method = plan.method();
    // Leaves before column() runs, so no empty widget is created under `parent` for a method that
    // has no step here.
    if (method == MeasurementMethod::tieLine) return nullptr;
    QWidget* step = column(parent, "section-measurement");
    // The confirmation flag counts only in manual mode and only for the diagonal and formula
    // methods. A plot measured by angles therefore keeps its angle patterns even if its diagonals
    // were once confirmed.
    const bool sectionsConfirmed = plan.entryMode() == DiagonalEntryMode::manual &&
                                   plan.manualDiagonalConfirmed() &&
                                   (method == MeasurementMethod::diagonal || isFormula(method));
    // The order of the tests matters. A confirmed four-point formula plot also satisfies the
    // second test, so the confirmed view must come first or the user's own sections would be
    // hidden. The four-point test must likewise precede the general formula test. The last branch
    // takes whatever method is left, so a new method would land in the angle view unless it gets
    // its own test.
    if (sectionsConfirmed) {
        addConfirmedSections(workspace, plan, step);
    } else if (isFormula(method) && plan.pointCount() == 4) {
        addFourSidedFormula(workspace, plan, step);
    } else if (isFormula(method)) {
        addFormulaSections(workspace, plan, step);
    } else if (method == MeasurementMethod::diagonal) {
        addDiagonalPattern(workspace, plan, step);
    } else {
        addAnglePattern(workspace, plan, step);
    }
    return step;
}

}  // namespace

QString sectionCornerLabel(int corner) {
    // Counts up from the code of "a" and converts to upper case: corner 2 gives 99, "c", then "C".
    // Letters result only for corners 0 to 25.
    return QString(QChar(static_cast<char16_t>(97 + corner))).toUpper();
}

QWidget* buildSectionStep(FreeformWorkspace& workspace, const MeasurementPlan& plan,
                          MeasurementPhase phase, QWidget* parent) {
    // The switch has no default label, so a compiler that warns about unhandled enumerators can
    // point out a phase missing here. A phase that matches no returning case reaches the null at
    // the end. Callers must also expect null from the measurement phase, where tie-line has no
    // step.
    switch (phase) {
        case MeasurementPhase::quadMethod:
        case MeasurementPhase::sections:
            return buildSectionChoice(workspace, plan, parent);
        case MeasurementPhase::quadFormulaChoice:
            return buildFourSidesQuestion(workspace, plan, parent);
        case MeasurementPhase::sectionDraft:
            return buildSectionDraft(workspace, plan, parent);
        case MeasurementPhase::measurement:
            return buildMeasurementStep(workspace, plan, parent);
        case MeasurementPhase::boundary:
            break;
    }
    return nullptr;
}

void installSectionSteps(MeasuringPanelSteps& steps) {
    // The lambda captures nothing, so the hook depends on no object's lifetime and can be
    // installed before a workspace exists.
    steps.buildStep = [](FreeformWorkspace& workspace, const MeasurementPlan& plan,
                         MeasurementPhase phase, QWidget* parent) {
        return buildSectionStep(workspace, plan, phase, parent);
    };
}

}  // namespace quillmark::freeform
