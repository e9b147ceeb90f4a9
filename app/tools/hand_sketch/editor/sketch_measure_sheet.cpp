// Drawing by measurement: the measurement sheet, the side length edit, the comparison with its
// panel and the placing of the solved shape.
#include "tools/hand_sketch/editor/sketch_measure_sheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "shell/common/grouped_number_text.h"
#include "shell/common/number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/result_displays.h"
#include "tools/hand_sketch/editor/sketch_editor_sheets.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"
#include "tools/hand_sketch/editor/sketch_qt_text.h"

namespace quillmark::sketch {

namespace {

// Shared by this file's labels for small whole numbers such as corner, side and step numbers.
// Callers pass the number as people count, so a zero-based index needs its + 1 before it comes
// here.
std::string bn(int number) {
    return sketchBengaliDigits(std::to_string(number));
}

// Lengths, distances and scales: two decimals, trailing zeros dropped, Bengali digits.
std::string num2(double value) {
    return formatNumberBengali(value, 2);
}

// Each tone has its own fixed text colour. The plain tone leaves the switch and shares the dark
// colour at the end, which also gives the function a result for a value outside the listed tones.
QString toneColor(MeasureTone tone) {
    switch (tone) {
        case MeasureTone::good:
            return QStringLiteral("#047857");
        case MeasureTone::warn:
            return QStringLiteral("#B45309");
        case MeasureTone::bad:
            return QStringLiteral("#DC2626");
        case MeasureTone::muted:
            return QStringLiteral("#64748B");
        case MeasureTone::plain:
            break;
    }
    return QStringLiteral("#0F172A");
}

QLabel* greyText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color:#64748B;font-size:13px;"));
    return label;
}

// One row of the sheet: the label on the left and the toned bold value on the right; a row
// with an action is one button over its whole width with a chevron.
QWidget* measureRow(const QString& label, const ToneText& value, std::function<void()> tap,
                    const QString& key, QWidget* parent) {
    QWidget* row = nullptr;
    // Asked before the action moves into the button's click.
    const bool tappable = static_cast<bool>(tap);
    if (tappable) {
        auto* button = new QPushButton(parent);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        // The button is both sender and context, so the connection and the action stored in it go
        // away with the row. After this move tap must not be tested or called again, which is why
        // the code below reads tappable.
        QObject::connect(button, &QPushButton::clicked, button, std::move(tap));
        row = button;
    } else {
        row = new QWidget(parent);
    }
    // The key is the root of the object names: the value label adds "-value" and the chevron
    // "-chevron". It has to be unique within a sheet for a lookup by name to find one row.
    row->setObjectName(key);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 6, 4, 6);
    auto* left = new QLabel(label, row);
    auto* right = new QLabel(q(value.text), row);
    right->setObjectName(key + QStringLiteral("-value"));
    right->setStyleSheet(QStringLiteral("font-weight:700;color:%1;").arg(toneColor(value.tone)));
    line->addWidget(left, 1);
    line->addWidget(right);
    if (tappable) {
        auto* chevron = new QLabel(row);
        chevron->setObjectName(key + QStringLiteral("-chevron"));
        chevron->setPixmap(
            namedFontIcon("chevron_right", QColor(0x8B, 0x98, 0xAC), 20).pixmap(20, 20));
        // The chevron is a child lying on top of the button. Letting mouse events pass through it
        // keeps the right end of the row clickable like the rest.
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(chevron);
    }
    row->setMinimumHeight(40);
    return row;
}

// True for 0 up to the number of plots minus one, so -1 and an index left over from a deleted plot
// both fail. Plots are passed around by index and sheets answer later, so the check is repeated
// after each wait, not just on entry.
bool plotIndexValid(const SketchDocument& document, int plot) {
    return plot >= 0 && plot < static_cast<int>(document.plots.size());
}

// Solved means corners are present and no message came with them; a result that carries both
// counts as unsolved. Callers may dereference solution.corners only after this returns true.
bool isSolved(const SketchSolveResult& result) {
    return result.solution.corners.has_value() && !result.solution.message.has_value();
}

}  // namespace

// Each entry holds the label, the square feet in one unit and the decimals to show. The order
// matters: the measurement sheet puts the first unit on its large card and lists the rest from
// index 1. The table is built once and returned by reference, so the reference stays valid while
// the program runs.
const std::vector<SketchAreaUnit>& sketchAreaUnits() {
    static const std::vector<SketchAreaUnit> units = {
        {"শতাংশ", 435.6, 3}, {"কাঠা", 720, 3},         {"বিঘা", 14400, 3},
        {"একর", 43560, 3},   {"বর্গমিটার", 10.7639, 2},
    };
    return units;
}

// Splits decimal feet into whole feet and inches to one decimal. 12.5 gives 12 feet 6 inches, and
// -0.001 gives a plain 0 because the sign is added only when something is left after rounding. NaN
// and infinity become a dash.
std::string formatFeetInches(double feet) {
    if (!std::isfinite(feet)) return "—";
    // A negative length is its size with a minus in front; one that rounds to nothing has none.
    const double length = std::abs(feet);
    double whole = std::floor(length);
    // Rounds to tenths of an inch: for 12.55 feet the remainder 0.55 × 12 × 10 is 66, so 6.6
    // inches.
    double inches = std::round((length - whole) * 12 * 10) / 10;
    // Rounding can fill up the foot. For 12.999 the remainder rounds to 12.0 inches, which is
    // carried over to show 13 feet instead of 12 feet 12 inches.
    if (inches >= 12) {
        whole += 1;
        inches = 0;
    }
    const std::string sign = feet < 0 && (whole > 0 || inches >= 0.05) ? "-" : "";
    const std::string wholeText = sign + formatTrimmedNumber(whole, 0);
    // The inches are already rounded to tenths, so below 0.05 means zero and the inch part is left
    // out.
    if (inches < 0.05) return sketchBengaliDigits(wholeText) + "′";
    // The small tolerance absorbs floating-point error, so whole inches print without a decimal
    // and others, like 6.6, with one.
    const bool integral = std::abs(inches - std::round(inches)) < 1e-9;
    const std::string inchText =
        integral ? formatTrimmedNumber(inches, 0) : formatGroupedNumber(1, inches);
    return sketchBengaliDigits(wholeText + "′-" + inchText + "″");
}

// The plain mean of the corner points, not the centroid of the enclosed area: extra corners along
// one side pull it that way. An empty list gives the origin and so avoids dividing by zero.
Vec2 cornerCentroid(const std::vector<Vec2>& points) {
    if (points.empty()) return {0, 0};
    Vec2 sum{0, 0};
    for (const Vec2& p : points) sum = sum + p;
    return sum * (1.0 / static_cast<double>(points.size()));
}

// Root mean square of the corner shifts, so one badly placed corner weighs more than in a plain
// mean: shifts of 3 and 4 give √12.5, about 3.54. No shifts give 0. Both the sheet and the
// comparison panel show this figure.
double rmsCornerShift(const SketchShapeComparison& comparison) {
    if (comparison.cornerShifts.empty()) return 0;
    double sum = 0;
    for (double r : comparison.cornerShifts) sum += r * r;
    return std::sqrt(sum / static_cast<double>(comparison.cornerShifts.size()));
}

// Carries the solved corners, in feet, onto the drawing: each is taken relative to the solved
// mean, divided by feetPerUnit, turned by minus the comparison's rotation and moved to the drawn
// mean. With 2 feet per unit and no rotation, a corner 10 feet to the right of the mean lands 5
// units to the right of the drawn mean. Order and count follow the solved list, and nothing is
// mirrored. feetPerUnit must not be zero.
std::vector<Vec2> placeSolvedShape(const std::vector<Vec2>& drawn, const std::vector<Vec2>& solved,
                                   const SketchShapeComparison& comparison, double feetPerUnit) {
    const Vec2 cd = cornerCentroid(drawn);
    const Vec2 cs = cornerCentroid(solved);
    const double t = -comparison.rotation;
    const double c = std::cos(t), s = std::sin(t);
    std::vector<Vec2> placed;
    placed.reserve(solved.size());
    for (const Vec2& q : solved) {
        const double u = (q.x - cs.x) / feetPerUnit;
        const double v = (q.y - cs.y) / feetPerUnit;
        placed.push_back({cd.x + u * c - v * s, cd.y + u * s + v * c});
    }
    return placed;
}

// Turns a side's written text and its parsed length into one of three states: nothing written,
// written but not readable as a number, or the text followed by its length in feet. Missing, empty
// and all-space text count as nothing written, since all_of is true for an empty range.
ToneText measureRowValue(const std::optional<std::string>& text, std::optional<double> feet) {
    const bool blank = !text || std::all_of(text->begin(), text->end(), [](char c) {
        // Bengali text is UTF-8 with bytes above 127, which are negative where char is signed.
        // Passing those to isspace unconverted would be undefined behaviour.
        return std::isspace(static_cast<unsigned char>(c));
    });
    if (blank) return {"মাপ নেই", MeasureTone::warn};
    if (!feet) return {*text + " (সংখ্যা নয়)", MeasureTone::warn};
    return {*text + " = " + num2(*feet) + " ফুট", MeasureTone::good};
}

// The difference is a percentage of the written length, positive when the drawn side is longer.
// Drawn 105 against written 100 gives +5.0% in the warning tone; 88 gives −12.0% in the bad one.
// Without a written length there is nothing to compare and a muted dash is returned. A written
// zero is never divided by and yields 0.
ToneText compareDifference(double drawnFeet, std::optional<double> writtenFeet) {
    if (!writtenFeet) return {"—", MeasureTone::muted};
    const double d = *writtenFeet == 0 ? 0 : (drawnFeet - *writtenFeet) / *writtenFeet * 100;
    const std::string sign = d >= 0 ? "+" : "−";
    // One decimal and no thousands separator: a side drawn ten times too long reads +১০০০.০%.
    const std::string text = sign + sketchBengaliDigits(toStringAsFixed(std::abs(d), 1)) + "%";
    const double size = std::abs(d);
    // The limits are tested on the unrounded size and are exclusive, so 3.04 prints as 3.0% and
    // still warns.
    return {text, size > 10 ? MeasureTone::bad : size > 3 ? MeasureTone::warn : MeasureTone::good};
}

// A polygon is fixed by its sides plus corners - 3 diagonals, which cut it into triangles: four
// corners need 1, five need 2. A triangle is fixed by its sides alone.
std::string diagonalHint(int corners) {
    if (corners <= 3) return "তিন কোণার জমিতে কর্ণ লাগে না।";
    return bn(corners) + " কোণার জমিতে কমপক্ষে " + bn(corners - 3) + "টি কর্ণ লাগবে — " + "\"কর্ণ\"" +
           " টুল দিয়ে দুই বিপরীত কোণায় ট্যাপ করে মাপ লিখুন।";
}

std::string cornerShiftLine(const SketchShapeComparison& comparison) {
    std::string line = "কোণার সরণ: ";
    for (std::size_t k = 0; k < comparison.cornerShifts.size(); ++k) {
        if (k) line += ", ";
        line += bn(static_cast<int>(k) + 1) + "→" + num2(comparison.cornerShifts[k]) + "′";
    }
    return line;
}

// Retells the solution as numbered sentences: each step places one corner by its distances from
// two others. Two closing lines give the area in square feet and its conversion, so 871.2 square
// feet reads as 2 in the unit of 435.6. Corner indices are zero-based in the solution and shown
// from 1. A missing area counts as 0, so callers use this for solved plots.
std::vector<std::string> measureExplanationSteps(const ShapeSolution& solution) {
    std::vector<std::string> steps;
    int k = 1;
    for (const auto& step : solution.steps) {
        steps.push_back(bn(k++) + " নম্বর অংশ: কোণা " + bn(step.fromA + 1) + " থেকে " +
                        num2(step.distanceA) + " ফুট ও কোণা " + bn(step.fromB + 1) + " থেকে " +
                        num2(step.distanceB) + " ফুট দূরে কোণা " + bn(step.corner + 1) +
                        " বসানো হলো।");
    }
    const double area = solution.area.value_or(0);
    steps.push_back("কোণাগুলোর স্থানাঙ্ক থেকে ক্ষেত্রফল = " + formatGroupedBengali(2, area) + " বর্গফুট।");
    steps.push_back("৪৩৫.৬ বর্গফুটে ১ শতাংশ, তাই " + formatGroupedBengali(3, area / 435.6) +
                    " শতাংশ।");
    return steps;
}

// ---- the measurement sheet ----

framework::Future<void> SketchEditor::openMeasureSheet(int plot) {
    // A bad index returns a finished future, so callers can chain on the result either way.
    if (!plotIndexValid(document, plot)) return framework::readyFuture();
    selection = EditorSelection{"plot", plot, -1};
    refresh();
    // The body keeps the plot's index, not a reference, because plots can be added or removed
    // before it runs. It checks the index again for that reason and solves afresh, so the sheet
    // reflects the document at the moment it is built.
    auto body = [this, plot](QWidget* parent, std::function<void()>,
                             std::function<void(std::any)> close) -> QWidget* {
        auto* page = new QWidget(parent);
        page->setObjectName(QStringLiteral("hs-measure-sheet"));
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        if (!plotIndexValid(document, plot)) return page;
        const SketchSolveResult result = solvePlot(document, plot);
        const auto& m = result.measurements;
        const int n = static_cast<int>(m.plot.points.size());
        // Makes a click handler that closes the sheet with a text answer. The text is held as
        // std::string so that the std::any passed to close contains exactly that type; a bare
        // literal would arrive as const char* and the any_cast after the sheet would not match.
        // close is copied because clicks come after the body has returned.
        auto answer = [close](std::string text) { return [close, text] { close(text); }; };

        auto* intro = makeSketchNote(
            QStringLiteral("নকশায় লেখা বাহু ও কর্ণের মাপ থেকে জমির সঠিক আকৃতি ও ক্ষেত্রফল বের হবে। "
                           "নকশার আকৃতি দেখে প্রতিটি কোণা কোন দিকে তা ঠিক করা হয়, তাই ভেতরে ঢোকা "
                           "কোণাও ঠিক থাকে।"),
            13, QColor(0x64, 0x74, 0x8B), 1.5, page);
        intro->setObjectName(QStringLiteral("hs-measure-intro"));
        column->addWidget(intro);
        column->addWidget(makeSketchSectionHeader(QStringLiteral("বাহুর মাপ"), page));
        // One row per corner, since side i belongs to corner i of a closed outline. The text and
        // length lists may be shorter than the outline; the missing entries read as not written.
        // The answer carries the zero-based index, so the row labelled 1 sends "side:0".
        for (int i = 0; i < n; ++i) {
            const auto text =
                i < static_cast<int>(m.sideTexts.size()) ? m.sideTexts[i] : std::nullopt;
            const auto feet =
                i < static_cast<int>(m.sideLengths.size()) ? m.sideLengths[i] : std::nullopt;
            column->addWidget(measureRow(q(bn(i + 1) + " নম্বর বাহু"), measureRowValue(text, feet),
                                         answer("side:" + std::to_string(i)),
                                         QStringLiteral("hs-measure-side-%1").arg(i), page));
        }
        column->addWidget(makeSketchSectionHeader(QStringLiteral("কর্ণ"), page));
        if (m.diagonals.empty()) {
            auto* hint = greyText(q(diagonalHint(n)), page);
            hint->setObjectName(QStringLiteral("hs-measure-diagonal-hint"));
            column->addWidget(hint);
        }
        int d = 0;
        for (const auto& diagonal : m.diagonals) {
            // These rows get an empty action, so measureRow builds plain rows without a chevron
            // and they only show the length.
            column->addWidget(
                measureRow(q("কোণা " + bn(diagonal.a + 1) + " — " + bn(diagonal.b + 1)),
                           {formatFeetInches(diagonal.length), MeasureTone::plain}, {},
                           QStringLiteral("hs-measure-diagonal-%1").arg(d++), page));
        }
        // A triangle has no diagonal, so the button appears from four corners up.
        if (n >= 4)
            column->addWidget(makeSheetButton(QStringLiteral("কর্ণ যোগ করুন"), answer("diagonal"),
                                              QStringLiteral("hs-measure-add-diagonal"), page,
                                              "north_east"));
        // Without a solution the sheet shows the solver's message, or a general one, in place of
        // the area, apply and compare parts. The side rows above and the scale part below remain,
        // so the measurements can still be corrected.
        if (!isSolved(result)) {
            auto* notice = new NoticeBox(q(result.solution.message.value_or("মাপ মিলছে না")),
                                         namedFontIcon("error", QColor(0xDC, 0x26, 0x26), 48),
                                         QColor(0xDC, 0x26, 0x26), QColor(0xFE, 0xF2, 0xF2), page);
            notice->setObjectName(QStringLiteral("hs-measure-error"));
            column->addWidget(notice);
        } else {
            const double area = result.solution.area.value_or(0);
            auto* card =
                new ResultCard(QStringLiteral("মোট জমি"), area / 435.6, QStringLiteral("শতাংশ"), 3,
                               q(formatGroupedBengali(2, area) + " বর্গফুট"),
                               q(formatTrimmedNumber(area / 435.6, 3)), page);
            card->setObjectName(QStringLiteral("hs-measure-area"));
            column->addWidget(card);
            std::vector<GridItem> items;
            // Starts at 1 because the card above already shows the first unit.
            for (std::size_t u = 1; u < sketchAreaUnits().size(); ++u) {
                const auto& unit = sketchAreaUnits()[u];
                items.push_back({q(unit.label),
                                 q(formatGroupedBengali(unit.decimals, areaInUnit(unit, area)))});
            }
            auto* grid = new TwoColumnGrid(std::move(items), page);
            grid->setObjectName(QStringLiteral("hs-measure-units"));
            column->addWidget(grid);
            // A plot can be solved and still have surplus measurements that disagree. More than
            // 0.05 feet of residual brings up this notice, but the area and the apply button stay
            // available.
            if (result.solution.maxResidual > 0.05) {
                auto* notice = new NoticeBox(
                    q("মাপগুলো পুরোপুরি মিলছে না — সর্বোচ্চ পার্থক্য " +
                      num2(result.solution.maxResidual) + " ফুট। বাড়তি মাপগুলো আরেকবার দেখুন।"),
                    namedFontIcon("lightbulb", QColor(0xB4, 0x53, 0x09), 48),
                    QColor(0xB4, 0x53, 0x09), QColor(0xFF, 0xFB, 0xEB), page);
                notice->setObjectName(QStringLiteral("hs-measure-mismatch"));
                column->addWidget(notice);
            }
            // The fit to the drawing is separate from the solution and may be absent, in which
            // case the scale line is dropped.
            if (result.fit) {
                auto* line = greyText(
                    q("নকশার স্কেল: ১ unit ≈ " + num2(result.fit->feetPerUnit) +
                      " ফুট · কোণার গড় সরণ " + num2(rmsCornerShift(*result.fit)) + " ফুট"),
                    page);
                line->setObjectName(QStringLiteral("hs-measure-fit"));
                column->addWidget(line);
            }
            column->addWidget(makeSheetPrimaryButton(
                QStringLiteral("মাপমতো আকৃতি বসান"), answer("apply"),
                QStringLiteral("hs-solve-apply"), false, page, "auto_fix_high"));
            column->addWidget(makeSheetButton(QStringLiteral("তুলনা দেখুন"), answer("compare"),
                                              QStringLiteral("hs-measure-compare"), page,
                                              "compare"));
            QStringList steps;
            for (const auto& step : measureExplanationSteps(result.solution)) steps << q(step);
            auto* explain = new CalculationStepsCard(steps, QStringLiteral("হিসাব কীভাবে হলো"),
                                                     QString(), page);
            explain->setObjectName(QStringLiteral("hs-measure-steps"));
            column->addWidget(explain);
        }
        column->addWidget(makeSketchSectionHeader(QStringLiteral("স্কেল"), page));
        auto* scale = greyText(
            document.feetPerUnit ? q("নকশার স্কেল: ১ unit = " + num2(*document.feetPerUnit) + " ফুট")
                                 : QStringLiteral("নকশাটি এখন স্কেল অনুযায়ী নয়।"),
            page);
        scale->setObjectName(QStringLiteral("hs-scale-text"));
        column->addWidget(scale);
        auto* buttons = new QHBoxLayout();
        buttons->addWidget(makeSheetButton(q("১ unit = ১ " + document.unit), answer("unit-scale"),
                                           QStringLiteral("hs-scale-unit"), page));
        // With no scale set there is nothing to clear, so the button is given an empty action.
        buttons->addWidget(makeSheetButton(QStringLiteral("স্কেল মুছুন"),
                                           document.feetPerUnit
                                               ? std::function<void()>(answer("clear-scale"))
                                               : std::function<void()>(),
                                           QStringLiteral("hs-scale-clear"), page));
        column->addLayout(buttons);
        return page;
    };
    // The answer arrives after the sheet closes, so whileAlive guards the use of this. The pointer
    // form of any_cast gives null when the result is not a std::string, so closing without an
    // answer changes nothing.
    return showSheet("মাপ অনুযায়ী আঁকুন", body).then(whileAlive([this, plot](const std::any& result) {
        if (const auto* text = std::any_cast<std::string>(&result)) applyMeasureAnswer(plot, *text);
    }));
}

// Carries out the text the measurement sheet closed with. "side:2" opens the edit of the third
// side, the other words start a tool, apply or compare the shape, or change the scale. An unknown
// text does nothing.
void SketchEditor::applyMeasureAnswer(int plot, const std::string& answer) {
    if (answer.rfind("side:", 0) == 0) {
        try {
            // substr(5) drops the "side:" prefix. stoi throws when no number follows or it is out
            // of range, which the catch absorbs; a number that matches no side is turned away by
            // editSideMeasure.
            editSideMeasure(plot, std::stoi(answer.substr(5)));
        } catch (const std::exception&) {
            // Not a side number: the answer is ignored.
        }
    } else if (answer == "diagonal") {
        // The selection is set on both sides of setTool: before it, so the tool starts with this
        // plot selected, and after it, so the plot stays selected whatever the switch did to the
        // selection.
        if (plotIndexValid(document, plot)) selection = EditorSelection{"plot", plot, -1};
        setTool("diagonal");
        if (plotIndexValid(document, plot)) selection = EditorSelection{"plot", plot, -1};
        notify("একই প্লটের দুটি বিপরীত পয়েন্টে ট্যাপ করুন");
    } else if (answer == "apply") {
        applyMeasuredShape(plot);
    } else if (answer == "compare") {
        startCompare(plot);
    } else if (answer == "unit-scale") {
        // The undo step is taken before the scale changes, so undoing restores the earlier scale
        // or its absence.
        pushUndo();
        // Feet in one drawing unit when that unit equals one document unit: 3.28084 for a metre, a
        // twelfth for an inch and 1 for anything else. In a metre document a side 10 units long
        // then measures 32.8084 feet.
        document.feetPerUnit = document.unit == "meter"  ? 3.28084
                               : document.unit == "inch" ? 1.0 / 12
                                                         : 1.0;
        scheduleAutosave();
        refresh();
    } else if (answer == "clear-scale") {
        pushUndo();
        document.feetPerUnit.reset();
        scheduleAutosave();
        refresh();
    }
}

// Edits the written measure of one side, stored as text in the plot's labels under the side's
// index. A bad plot or side ends quietly, a locked plot ends with a notice, and in each case the
// returned future is already finished.
framework::Future<void> SketchEditor::editSideMeasure(int plot, int side) {
    if (!plotIndexValid(document, plot)) return framework::readyFuture();
    const auto& target = document.plots[plot];
    if (side < 0 || side >= static_cast<int>(target.points.size())) return framework::readyFuture();
    if (target.locked) {
        notify("Layer locked—আগে unlock করুন");
        return framework::readyFuture();
    }
    const auto found = target.labels.find(side);
    const std::string current = found == target.labels.end() ? std::string() : found->second;
    return askValue("বাহুর মাপ", current)
        .then(whileAlive([this, plot, side](const std::optional<std::string>& text) {
            // No value means the prompt gave no answer, and nothing changes. The plot and side are
            // checked again because the outline may have changed while the prompt was open, and
            // the plot is fetched anew by index since the earlier reference may no longer be
            // valid. Only then is an undo step taken, so a dropped edit leaves none.
            if (!text || !plotIndexValid(document, plot)) return;
            if (side >= static_cast<int>(document.plots[plot].points.size())) return;
            pushUndo();
            auto& edited = document.plots[plot];
            // Empty text removes the label instead of storing an empty one, so the side goes back
            // to having no measure.
            if (text->empty())
                edited.labels.erase(side);
            else
                edited.labels[side] = *text;
            scheduleAutosave();
            refresh();
        }));
}

// ---- comparison and applying ----

void SketchEditor::startCompare(int plot) {
    if (!plotIndexValid(document, plot)) return;
    const SketchSolveResult result = solvePlot(document, plot);
    // Comparing needs only the fit, not the full isSolved test that applying uses. Without one the
    // user gets the solver's message or a request for measurements, and a comparison already open
    // is left as it was.
    if (!result.fit) {
        notify(result.solution.message.value_or("তুলনার জন্য বাহু ও কর্ণের মাপ দিন"), true);
        return;
    }
    compareIndex = plot;
    // The fit is stored as a snapshot: the panel reads this copy and does not solve again.
    compareShape = result.fit;
    compareOpacity = 0.5;
    // Counts up on every start, so a second comparison of the same plot can be told from the
    // first.
    ++compareRun;
    selection = EditorSelection{"plot", plot, -1};
    refresh();
}

// Replaces the drawn outline with the measured one and returns whether it did. The plot must
// exist, be solved with a fit and be unlocked; all of this is tested before the undo step, so a
// refusal leaves the document and its undo history untouched.
bool SketchEditor::applyMeasuredShape(int plot) {
    if (!plotIndexValid(document, plot)) return false;
    const SketchSolveResult result = solvePlot(document, plot);
    if (!isSolved(result) || !result.fit) {
        notify(result.solution.message.value_or("মাপ মিলছে না"), true);
        return false;
    }
    if (document.plots[plot].locked) {
        notify("Layer locked—আগে unlock করুন");
        return false;
    }
    pushUndo();
    // A scale already set on the document wins, which keeps this plot in proportion to the others.
    // Otherwise the scale estimated by the fit is used: at 2 feet per unit a 40-foot side becomes
    // 20 units long.
    const double s = document.feetPerUnit.value_or(result.fit->feetPerUnit);
    const std::vector<Vec2> drawn = document.plots[plot].corners();
    const std::vector<Vec2> placed =
        placeSolvedShape(drawn, *result.solution.corners, *result.fit, s);
    // Node ids first: moving one corner must not change which points the next one finds.
    std::vector<std::string> nodes;
    for (const auto& corner : document.plots[plot].points) nodes.push_back(corner.nodeId);
    // Corners are matched by position in the list, and the loop stops at the shorter one. Every
    // point sharing a corner's node gets the same coordinates, so neighbouring plots joined there
    // stay joined, though their own shape changes with it.
    for (std::size_t i = 0; i < nodes.size() && i < placed.size(); ++i) {
        auto& own = document.plots[plot].points[i];
        own.x = placed[i].x;
        own.y = placed[i].y;
        for (auto& point : pointsOfNode(nodes[i])) {
            point.vertex->x = placed[i].x;
            point.vertex->y = placed[i].y;
        }
    }
    // The solved shape is given by its corners with straight sides, so curves from the old outline
    // are removed.
    document.plots[plot].curves.clear();
    // Storing the scale used makes the new outline measure its true lengths, also when the
    // document had no scale before.
    document.feetPerUnit = s;
    // The stored comparison describes the outline from before the move and would be out of date.
    clearCompare();
    scheduleAutosave();
    refresh();
    notify("মাপ অনুযায়ী আকৃতি বসানো হয়েছে — " +
           formatGroupedBengali(3, result.solution.area.value_or(0) / 435.6) + " শতাংশ");
    return true;
}

// Closing comes first and needs no target, so an open comparison can be ended even when no plot is
// selected. Opening needs one, and the notice differs between a document without plots and one
// where none is chosen.
void SketchEditor::toggleCompare() {
    if (compareIndex) {
        clearCompare();
        refresh();
        return;
    }
    const auto target = targetPlot();
    if (!target) {
        notify(document.plots.empty() ? "আগে প্লট আঁকুন" : "আগে একটি প্লট নির্বাচন করুন");
        return;
    }
    startCompare(*target);
}

framework::Future<void> SketchEditor::openMeasureForTarget() {
    const auto target = targetPlot();
    if (!target) {
        notify(document.plots.empty() ? "আগে প্লট আঁকুন" : "আগে একটি প্লট নির্বাচন করুন");
        return framework::readyFuture();
    }
    return openMeasureSheet(*target);
}

// ---- the comparison panel ----

SketchComparePanel::SketchComparePanel(SketchEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setObjectName(QStringLiteral("hs-compare-panel"));
    // A plain QWidget subclass does not paint a stylesheet background unless this attribute is
    // set. The id selector below keeps the border and rounding on the panel itself and off its
    // child widgets.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral(
        "#hs-compare-panel{background:white;border:1px solid #A7F3D0;border-radius:16px;}"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 10);
    column->setSpacing(6);
    // With no comparison stored the panel stays an empty frame, and everything below can rely on a
    // fit being present.
    if (!editor_.compareShape) return;
    const SketchShapeComparison fit = *editor_.compareShape;

    auto* header = new QHBoxLayout();
    auto* mark = new QLabel(this);
    mark->setObjectName(QStringLiteral("hs-compare-icon"));
    mark->setPixmap(namedFontIcon("compare", QColor(0x10, 0x3D, 0x32), 18).pixmap(18, 18));
    header->addWidget(mark);
    auto* title = new QLabel(QStringLiteral("তুলনা — হাতের নকশা ⇄ মাপের আকৃতি"), this);
    title->setStyleSheet(QStringLiteral("font-weight:700;font-size:14px;"));
    auto* close = new QPushButton(this);
    close->setIcon(namedFontIcon("close", QColor(0x4A, 0x5A, 0x70), 20));
    close->setIconSize(QSize(20, 20));
    close->setObjectName(QStringLiteral("hs-compare-close"));
    close->setToolTip(QStringLiteral("বন্ধ"));
    close->setFlat(true);
    // The handlers capture the editor and not the panel, so the editor must outlive the panel.
    SketchEditor* owner = &editor_;
    QObject::connect(close, &QPushButton::clicked, close, [owner] {
        owner->clearCompare();
        owner->refresh();
    });
    header->addWidget(title, 1);
    header->addWidget(close);
    column->addLayout(header);

    auto* mix = new QHBoxLayout();
    auto* drawnLabel = new QLabel(QStringLiteral("নকশা"), this);
    drawnLabel->setStyleSheet(QStringLiteral("color:#DC2626;font-weight:700;"));
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QStringLiteral("hs-compare-mix"));
    slider->setRange(0, 100);
    // The opacity 0..1 maps to the slider's 0..100, so the starting 0.5 shows as 50. The value is
    // set before the signal is connected, so building the panel triggers no repaint.
    slider->setValue(
        static_cast<int>(std::lround(std::clamp(editor_.compareOpacity, 0.0, 1.0) * 100)));
    // Dragging only stores the opacity and asks the host to repaint, if it has a repaint callback.
    // Nothing in the document changes, so there is no undo step or autosave.
    QObject::connect(slider, &QSlider::valueChanged, slider, [owner](int value) {
        owner->compareOpacity = value / 100.0;
        if (owner->host().repaint) owner->host().repaint();
    });
    auto* solvedLabel = new QLabel(QStringLiteral("মাপ"), this);
    solvedLabel->setStyleSheet(QStringLiteral("color:#047857;font-weight:700;"));
    mix->addWidget(drawnLabel);
    mix->addWidget(slider, 1);
    mix->addWidget(solvedLabel);
    column->addLayout(mix);

    // Only the table and the summary lines scroll. The header, slider and apply button sit
    // outside, so they stay in reach for a plot with many sides.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* middle = new QWidget(scroll);
    auto* middleColumn = new QVBoxLayout(middle);
    middleColumn->setContentsMargins(0, 0, 0, 0);
    auto* table = new QGridLayout();
    table->setObjectName(QStringLiteral("hs-compare-table"));
    const QStringList heads = {QStringLiteral("বাহু"), QStringLiteral("নকশায়"),
                               QStringLiteral("মাপে"), QStringLiteral("পার্থক্য")};
    for (int c = 0; c < heads.size(); ++c) {
        auto* head = new QLabel(heads[c], middle);
        head->setStyleSheet(QStringLiteral("color:#64748B;font-size:12px;font-weight:700;"));
        table->addWidget(head, 0, c);
        table->setColumnStretch(c, c == 0 ? 2 : 3);
    }
    // Row 0 holds the headings, so side i goes to row i + 1, which is also the number shown. A
    // side without a written measure shows a dash there and a muted dash as its difference.
    for (std::size_t i = 0; i < fit.sides.size(); ++i) {
        const auto& side = fit.sides[i];
        const int r = static_cast<int>(i) + 1;
        table->addWidget(new QLabel(q(bn(r)), middle), r, 0);
        table->addWidget(new QLabel(q(num2(side.drawnFeet) + "′"), middle), r, 1);
        table->addWidget(
            new QLabel(q(side.writtenFeet ? num2(*side.writtenFeet) + "′" : "—"), middle), r, 2);
        const ToneText diff = compareDifference(side.drawnFeet, side.writtenFeet);
        auto* cell = new QLabel(q(diff.text), middle);
        cell->setObjectName(QStringLiteral("hs-compare-diff-%1").arg(i));
        cell->setStyleSheet(QStringLiteral("color:%1;font-weight:700;").arg(toneColor(diff.tone)));
        table->addWidget(cell, r, 3);
    }
    middleColumn->addLayout(table);
    auto* shifts = greyText(q(cornerShiftLine(fit)), middle);
    shifts->setObjectName(QStringLiteral("hs-compare-shifts"));
    middleColumn->addWidget(shifts);
    auto* scaleLine = greyText(q("নকশার স্কেল ১ unit ≈ " + num2(fit.feetPerUnit) + " ফুট · গড় সরণ " +
                                 num2(rmsCornerShift(fit)) + " ফুট"),
                               middle);
    scaleLine->setObjectName(QStringLiteral("hs-compare-scale"));
    middleColumn->addWidget(scaleLine);
    scroll->setWidget(middle);
    // The scroll area fills what it holds with the window's grey; the middle lies on the
    // card's white.
    middle->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    column->addWidget(makeSheetPrimaryButton(
        QStringLiteral("মাপমতো আকৃতি বসান"),
        [owner] {
            // The plot is looked up at the click, so nothing happens if the comparison has ended
            // by then. The index is passed by value, which matters because applying clears the
            // comparison it came from.
            if (owner->compareIndex) owner->applyMeasuredShape(*owner->compareIndex);
        },
        QStringLiteral("hs-compare-apply"), false, this, "auto_fix_high"));
}

}  // namespace quillmark::sketch
