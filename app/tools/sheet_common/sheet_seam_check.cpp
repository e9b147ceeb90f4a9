/*
 * Measures how well joined sheets fit and turns the measurements into the rows of a dialog.
 * seamReport recomputes the error of each joint's points and then goes through the visible sheets
 * pair by pair, clipping one outline by the other or measuring the gap between them. The report
 * stays in canvas units; jointSeamRow and pairSeamRow apply its pixel and feet factors when they
 * write their texts. showSeamCheck lays those texts out as tappable rows, and the id a row carries
 * in its answer becomes the result of the dialog.
 */
#include "tools/sheet_common/sheet_seam_check.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <cmath>
#include <limits>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"
#include "shell/common/number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "tools/sheet_common/sheet_qt_text.h"
#include "tools/sheet_common/sheet_scale.h"

namespace quillmark::sheets {

namespace {

// Twice the signed area of the triangle o, a, b. The sign tells on which side of the line o-a the
// point b lies, and 0 means the three are collinear. For o (0,0), a (2,0), b (0,3) it is 2 * 3 - 0
// * 0 = 6.
double cross(SheetPoint o, SheetPoint a, SheetPoint b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Casts a ray from p towards larger x and flips the answer at each edge it meets, so an odd number
// of hits means inside. For an empty polygon n - 1 wraps around, but the loop body does not run
// and the answer is false.
bool pointInPolygonEvenOdd(SheetPoint p, const SheetPolygon& polygon) {
    bool inside = false;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const SheetPoint& a = polygon[i];
        const SheetPoint& b = polygon[j];
        // The y test counts an end lying exactly at p.y as not above, so a ray through a shared
        // vertex is not counted twice where the outline passes through it. It also rejects
        // horizontal edges before the division by b.y - a.y.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

// An id that no longer resolves to a sheet still gets a readable word, so row titles are not left
// blank.
std::string nameOf(const SpliceProject& project, std::int64_t id) {
    const SpliceSheetLayer* sheet = project.findSheet(id);
    return sheet ? sheet->name : std::string("সিট");
}

// Exactly n decimals, Bengali digits.
std::string fixed(double value, int decimals) {
    return formatBengaliDigits(toStringAsFixed(value, decimals));
}
std::string trimmed(double value, int decimals) {
    return formatBengaliDigits(formatTrimmedNumber(value, decimals));
}
// Gives an empty text when the project has no ground scale, so callers append it without a check.
// A length of 10 units at 0.5 feet per unit is shown as 5 feet.
std::string feet(const SeamReport& report, double length) {
    if (!report.feetPerUnit) return {};
    return " (" + trimmed(length * *report.feetPerUnit, 2) + " ফুট)";
}

// The area floor leaves out slivers, such as those of outlines that merely share an edge.
// seamReport uses this to choose pairs and pairSeamRow to choose the wording, so both judge a
// sliver alike.
bool hasOverlap(const SheetPairSeam& pair) {
    return pair.overlap.size() >= 3 && polygonAbsArea(pair.overlap) > 1e-9;
}

// Drops the check and warning marks and the emoji variation selector, then the outer blanks.
std::string withoutMarks(std::string text) {
    // The warning sign in the grade is two code points, the sign and the variation selector, so
    // they are erased separately; leaving out the selector would keep an invisible character in
    // the text. Each mark is a whole UTF-8 sequence, so erasing by bytes does not split a
    // neighbouring letter.
    for (const std::string mark : {"✅", "⚠", "\xEF\xB8\x8F"}) {
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
            text.erase(at, mark.size());
        }
    }
    return QString::fromStdString(text).trimmed().toStdString();
}

}  // namespace

// Root of the mean square: residuals 3 and 4 give sqrt(25 / 2), about 3.54. The early return keeps
// an empty list from becoming 0 / 0.
double JointSeamEntry::rmse() const {
    if (residuals.empty()) return 0;
    double sum = 0;
    for (const double r : residuals) sum += r * r;
    return std::sqrt(sum / static_cast<double>(residuals.size()));
}

// Starting from 0 suits residuals that are distances, and gives 0 for an empty list. A NaN
// residual is passed over here, because std::max keeps its first argument when the comparison
// fails, while rmse becomes NaN.
double JointSeamEntry::maxResidual() const {
    double largest = 0;
    for (const double r : residuals) largest = std::max(largest, r);
    return largest;
}

// Compares by index, so both lists must hold the points in the same order. Without stored
// residuals, or with a different number of them, there is nothing to compare point by point and
// the answer is false.
bool JointSeamEntry::movedSinceJoint(double tolerance) const {
    if (!residualsAtJoint || residualsAtJoint->size() != residuals.size()) return false;
    for (std::size_t k = 0; k < residuals.size(); ++k) {
        // The absolute difference also catches a residual that shrank, since a move can bring one
        // point closer while it pushes others away.
        if (std::abs(residuals[k] - (*residualsAtJoint)[k]) > tolerance) return true;
    }
    return false;
}

// The inverse of the reference sheet's effective scale: a scale of 0.5 canvas units per pixel
// gives 2 pixels per unit. The fallback of 1 makes pixel figures equal canvas units when there is
// no usable reference, and keeps the callers' divisions by this factor away from zero.
double SpliceProject::referencePixelsPerUnit() const {
    const SpliceSheetLayer* reference = referenceSheet(*this);
    if (!reference || !reference->source) return 1;
    const double s = reference->effectiveScale();
    return isPositiveFiniteValue(s) ? 1 / s : 1;
}

// Shoelace formula. The square (0,0), (2,0), (2,2), (0,2) sums to 8 and gives 4. The absolute
// value makes the result independent of the direction in which the outline is listed.
double polygonAbsArea(const SheetPolygon& polygon) {
    if (polygon.size() <= 2) return 0;
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const SheetPoint& a = polygon[i];
        // The modulo joins the last point to the first, so the outline need not repeat its first
        // point at the end.
        const SheetPoint& b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

// The closing edge is counted as well, so two points give the way there and back: (0,0) and (3,4)
// give 10.
double polygonPerimeter(const SheetPolygon& polygon) {
    if (polygon.size() < 2) return 0;
    double length = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const SheetPoint& a = polygon[i];
        const SheetPoint& b = polygon[(i + 1) % polygon.size()];
        length += std::hypot(b.x - a.x, b.y - a.y);
    }
    return length;
}

// A strip of length L and small width w has an area of L * w and a perimeter near 2 * L, so twice
// the area over the perimeter is close to w. A strip of 100 by 2 gives 400 / 204, about 1.96; a
// square of side 10 gives 5, so the figure is an estimate meant for narrow overlaps. An empty
// polygon, or one whose points coincide, has no perimeter and gives 0.
double overlapWidth(const SheetPolygon& polygon) {
    const double perimeter = polygonPerimeter(polygon);
    return perimeter > 0 ? 2 * polygonAbsArea(polygon) / perimeter : 0;
}

// Projects p onto the line and clamps t to 0..1, so a point beyond an end is measured to that end.
// For p (5,3) and the segment (0,0)-(4,0), t is 20 / 16 = 1.25, clamped to 1, and the distance is
// hypot(1, 3), about 3.16.
double pointSegmentDistance(SheetPoint p, SheetPoint a, SheetPoint b) {
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    const double length2 = ex * ex + ey * ey;
    // Both ends coincide, so there is no direction to project on and the division below would be
    // by zero.
    if (length2 == 0) return std::hypot(p.x - a.x, p.y - a.y);
    const double t = std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / length2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * ex), p.y - (a.y + t * ey));
}

// The ends of each segment must lie strictly on opposite sides of the other one's line: d1 and d2
// place p and q against r-s, d3 and d4 place r and s against p-q. A zero in any of them fails the
// test, which leaves touching outlines to the distance loop of polygonGap.
bool segmentsCross(SheetPoint p, SheetPoint q, SheetPoint r, SheetPoint s) {
    const double d1 = cross(r, s, p);
    const double d2 = cross(r, s, q);
    const double d3 = cross(p, q, r);
    const double d4 = cross(p, q, s);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

double polygonGap(const SheetPolygon& a, const SheetPolygon& b) {
    if (a.empty() || b.empty()) return std::numeric_limits<double>::infinity();
    // One vertex of each outline is enough: when the edges do not cross, an outline lies either
    // wholly inside the other or wholly outside it. Both directions are asked because either may
    // be the inner one.
    if (pointInPolygonEvenOdd(a.front(), b) || pointInPolygonEvenOdd(b.front(), a)) return 0;
    const std::size_t na = a.size();
    const std::size_t nb = b.size();
    // Crossing has to be settled before the distances, which are measured from segment ends. The
    // two strokes of an X have all their ends away from each other although they meet in the
    // middle.
    for (std::size_t i = 0; i < na; ++i) {
        for (std::size_t j = 0; j < nb; ++j) {
            if (segmentsCross(a[i], a[(i + 1) % na], b[j], b[(j + 1) % nb])) return 0;
        }
    }
    // For segments that do not cross, the shortest distance is reached at an end of one of them,
    // so four end-to-segment distances cover a pair of edges. Outlines that touch come out as 0
    // here.
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < na; ++i) {
        const SheetPoint a1 = a[i];
        const SheetPoint a2 = a[(i + 1) % na];
        for (std::size_t j = 0; j < nb; ++j) {
            const SheetPoint b1 = b[j];
            const SheetPoint b2 = b[(j + 1) % nb];
            best =
                std::min({best, pointSegmentDistance(a1, b1, b2), pointSegmentDistance(a2, b1, b2),
                          pointSegmentDistance(b1, a1, a2), pointSegmentDistance(b2, a1, a2)});
        }
    }
    return best;
}

SeamReport SpliceProject::seamReport() const {
    const SpliceProject& project = *this;
    SeamReport report;
    report.feetPerUnit = groundFeetPerUnit(project);
    report.pixelsPerUnit = referencePixelsPerUnit();
    // Walking the sheets rather than the joints puts the joint rows in sheet order and passes over
    // a joint whose sheet is not in the project.
    for (const SpliceSheetLayer& sheet : project.maps) {
        const auto joint = project.joints.find(sheet.id);
        if (joint == project.joints.end()) continue;
        std::optional<std::vector<double>> residuals = currentResiduals(project, joint->second);
        // A joint whose present residuals cannot be worked out gets no entry, but it can still tie
        // a pair of sheets further down.
        if (!residuals) continue;
        JointSeamEntry entry;
        entry.sheetId = sheet.id;
        entry.referenceIds = jointReferenceIds(joint->second);
        entry.residuals = std::move(*residuals);
        // The stored fit is the baseline that movedSinceJoint compares with the fresh residuals;
        // without a fit it stays unset and the joint does not count as moved.
        if (joint->second.fit) entry.residualsAtJoint = joint->second.fit->residuals;
        report.joints.push_back(std::move(entry));
    }

    std::vector<const SpliceSheetLayer*> candidates;
    for (const SpliceSheetLayer& sheet : project.maps) {
        if (sheet.source && sheet.visible) candidates.push_back(&sheet);
    }
    // Ordering by id makes firstId the smaller one in each pair and keeps the order of the pair
    // rows independent of the order of the layers.
    std::sort(candidates.begin(), candidates.end(),
              [](const SpliceSheetLayer* a, const SpliceSheetLayer* b) { return a->id < b->id; });
    std::vector<SheetPolygon> outlines;
    // outlines runs parallel to candidates, so index i means the same sheet in both. Taking them
    // once here spares working them out again for each pair.
    for (const SpliceSheetLayer* sheet : candidates) outlines.push_back(sheet->visibleOutline());
    // Tells whether the joint of one sheet refers to the other. It is asked in both directions
    // because either sheet of a pair may be the one that was joined.
    auto names = [&project](std::int64_t jointOf, std::int64_t other) {
        const auto joint = project.joints.find(jointOf);
        if (joint == project.joints.end()) return false;
        const std::vector<std::int64_t> ids = jointReferenceIds(joint->second);
        return std::find(ids.begin(), ids.end(), other) != ids.end();
    };
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        for (std::size_t j = i + 1; j < candidates.size(); ++j) {
            const SheetPolygon& a = outlines[i];
            const SheetPolygon& b = outlines[j];
            const std::int64_t first = candidates[i]->id;
            const std::int64_t second = candidates[j]->id;
            const bool tied = names(first, second) || names(second, first);
            SheetPairSeam pair{first, second, {}, 0};
            if (a.size() >= 3 && b.size() >= 3) {
                // The polygon that clips has to be convex while the clipped one need not be, so
                // whichever of the two is convex is passed second.
                if (isConvexPolygon(b)) {
                    pair.overlap = clipToConvexPolygon(a, b);
                } else if (isConvexPolygon(a)) {
                    pair.overlap = clipToConvexPolygon(b, a);
                }
                // One or two points enclose no area. Clearing them keeps the rule that a non-empty
                // overlap is a real polygon, and sends the pair to polygonGap on the next line.
                if (pair.overlap.size() < 3) pair.overlap.clear();
            }
            pair.gap = pair.overlap.empty() ? polygonGap(a, b) : 0;
            // Sheets that neither overlap nor share a joint are left out. A tied pair is kept even
            // when apart, since a gap between joined sheets is what the check should show.
            if (hasOverlap(pair) || tied) report.pairs.push_back(std::move(pair));
        }
    }
    return report;
}

// The thresholds apply after conversion to reference pixels, so the grade does not depend on the
// canvas scale: an RMSE of 2 units at 2 pixels per unit is 4 pixels and gets the second grade.
std::string accuracyGrade(const SeamReport& report, double rmse) {
    const double pixels = rmse * report.pixelsPerUnit;
    if (pixels < 3) return "অত্যন্ত নিখুঁত ✅";
    if (pixels < 10) return "ভালো ✅";
    return "মাঝারি — আরও পয়েন্ট দিয়ে চেষ্টা করুন "
           "⚠️";
}

SeamRowText jointSeamRow(const SpliceProject& project, const SeamReport& report,
                         const JointSeamEntry& entry) {
    const double p = report.pixelsPerUnit;
    const double rmse = entry.rmse();
    const double largest = entry.maxResidual();
    // Half a reference pixel expressed in canvas units, the unit of the residuals; at 2 pixels per
    // unit it is 0.25. Smaller changes are not reported as a move.
    const bool moved = entry.movedSinceJoint(0.5 / p);
    SeamRowText row;
    row.title = nameOf(project, entry.sheetId) + " → ";
    for (std::size_t i = 0; i < entry.referenceIds.size(); ++i) {
        if (i) row.title += " + ";
        row.title += nameOf(project, entry.referenceIds[i]);
    }
    // The factor p is applied for the pixel figures, while feet takes the length still in canvas
    // units because it brings its own factor. The marks are cut from the grade since the row shows
    // its state with an icon.
    row.body = "RMSE " + fixed(rmse * p, 2) + " px" + feet(report, rmse) + " · সর্বোচ্চ " +
               fixed(largest * p, 2) + " px" + feet(report, largest) + "\n" +
               bengaliIntegerText(static_cast<std::int64_t>(entry.residuals.size())) +
               "টি পয়েন্ট · " + withoutMarks(accuracyGrade(report, rmse));
    if (moved)
        row.body +=
            "\n"
            "জয়েন্টের পরে সরানো হয়েছে — আবার জয়েন্ট করুন বা Undo করুন।";
    // A NaN RMSE grades as medium, so it warns too.
    row.warning = moved || !(rmse * p < 10);
    row.answer = entry.sheetId;
    return row;
}

// Asks hasOverlap again rather than looking for an empty polygon, so a tied pair that shares just
// a sliver is worded as a gap of 0.
SeamRowText pairSeamRow(const SpliceProject& project, const SeamReport& report,
                        const SheetPairSeam& pair) {
    const double p = report.pixelsPerUnit;
    SeamRowText row;
    row.title = nameOf(project, pair.firstId) + " ও " + nameOf(project, pair.secondId);
    row.overlap = hasOverlap(pair);
    if (row.overlap) {
        const double width = overlapWidth(pair.overlap);
        row.body = "ওভারল্যাপ: আনুমানিক চওড়া " + fixed(width * p, 1) + " px" + feet(report, width);
        // An area needs the feet factor twice. An overlap of 1000 square units at 2 feet per unit
        // is 4000 square feet, and 4000 / 435.6 is about 9.183 শতক. Without a ground scale the
        // area line is left out altogether.
        if (report.feetPerUnit) {
            const double f = *report.feetPerUnit;
            const double squareFeet = polygonAbsArea(pair.overlap) * f * f;
            row.body += "\nক্ষেত্রফল " + trimmed(squareFeet, 0) + " বর্গফুট (" +
                        trimmed(squareFeet / 435.6, 3) + " শতক)";
        }
    } else {
        row.body = "ফাঁক: " + fixed(pair.gap * p, 1) + " px" + feet(report, pair.gap) +
                   " — সিট দুটি মিলছে না";
    }
    // A row can answer one sheet, and for a pair it is the one with the larger id.
    row.answer = pair.secondId;
    return row;
}

namespace {

QLabel* caption(const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600; color: #4A5A70;"));
    return label;
}

// Room of `height` pixels between the dialog's parts.
QWidget* space(int height) {
    auto* gap = new QWidget();
    gap->setFixedHeight(height);
    return gap;
}

// One tappable row: a tinted rounded box with an icon, the title over the body and a chevron,
// with 6 of room below it.
QWidget* seamRow(const QString& tint, const char* icon, const QColor& iconColour,
                 const SeamRowText& text, const QString& key) {
    // The holder carries the space below the row, so that strip stays outside the tinted button
    // and does not react to taps.
    auto* holder = new QWidget();
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, 6);
    auto* row = new QPushButton();
    framework::setKey(row, key);
    row->setProperty("title", q(text.title));
    row->setProperty("body", q(text.body));
    row->setProperty("tint", tint);
    row->setProperty("iconName", QString::fromLatin1(icon));
    row->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: 12px; "
                                      "border: none; text-align: left; }")
                           .arg(tint));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 10, 10, 10);
    line->setSpacing(8);
    auto* mark = new QLabel();
    mark->setPixmap(namedFontIcon(icon, iconColour, 20).pixmap(20, 20));
    mark->setFixedSize(20, 20);
    framework::setKey(mark, key + QStringLiteral("-icon"));
    line->addWidget(mark, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout();
    auto* title = new QLabel(q(text.title));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-size: 13.5px; font-weight: 600; color: #0F1B2D;"));
    auto* body = new QLabel(q(text.body));
    body->setWordWrap(true);
    body->setStyleSheet(QStringLiteral("font-size: 12px; color: #4A5A70;"));
    column->addWidget(title);
    column->addWidget(body);
    line->addLayout(column, 1);
    auto* chevron = new QLabel();
    chevron->setPixmap(namedFontIcon("chevron_right", QColor(0x8B, 0x98, 0xAC), 20).pixmap(20, 20));
    chevron->setFixedSize(20, 20);
    framework::setKey(chevron, key + QStringLiteral("-chevron"));
    line->addWidget(chevron, 0, Qt::AlignVCenter);
    // Lets a press on the title, body or icons reach the button beneath. This has to come after
    // the labels and the column are in the row's layout, because they become children of the row,
    // and so are found here, at that point.
    for (QLabel* label : row->findChildren<QLabel*>()) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // A push button sizes itself to its own text; this one takes the height its wrapped lines
    // need from its layout.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    row->setSizePolicy(policy);
    outer->addWidget(row);
    // Copied out because text is a reference that need not outlive this call, while the click
    // comes later. The std::any holds a std::int64_t, the type the dialog in showSeamCheck is
    // opened with.
    const std::int64_t answer = text.answer;
    QObject::connect(row, &QPushButton::clicked, row,
                     [row, answer] { framework::closeModal(row, std::any(answer)); });
    return holder;
}

}  // namespace

framework::Future<std::optional<std::int64_t>> showSeamCheck(QWidget* context,
                                                             const SpliceProject& project,
                                                             const SeamReport& report) {
    // The texts are finished before the dialog opens, and the builder captures the two lists by
    // value. It therefore does not depend on the project or the report staying alive or unchanged
    // while the dialog is up.
    std::vector<SeamRowText> jointRows;
    for (const JointSeamEntry& entry : report.joints) {
        jointRows.push_back(jointSeamRow(project, report, entry));
    }
    std::vector<SeamRowText> pairRows;
    for (const SheetPairSeam& pair : report.pairs) {
        pairRows.push_back(pairSeamRow(project, report, pair));
    }
    auto builder = [jointRows, pairRows](QWidget*) -> QWidget* {
        std::vector<QWidget*> content;
        // The note needs both lists empty: two visible sheets that overlap give a pair row even
        // when there is no joint.
        if (jointRows.empty() && pairRows.empty()) {
            auto* none = new NoteBox(
                QString::fromUtf8("এখনো কোনো জয়েন্ট নেই। আগে “জয়েন্ট করুন” দিয়ে সিট মেলান।"));
            framework::setKey(none, QStringLiteral("seam-check-empty"));
            content.push_back(none);
        }
        if (!jointRows.empty()) {
            content.push_back(caption("জয়েন্ট (পয়েন্টের এখনকার ত্রুটি)"));
            content.push_back(space(4));
            for (const SeamRowText& row : jointRows) {
                content.push_back(
                    seamRow(row.warning ? QStringLiteral("#FFF7E6") : QStringLiteral("#E7F7F0"),
                            row.warning ? "warning" : "check_circle",
                            row.warning ? QColor(0xB4, 0x53, 0x09) : QColor(0x04, 0x78, 0x57), row,
                            QStringLiteral("seam-joint-%1").arg(row.answer)));
            }
        }
        if (!pairRows.empty()) {
            content.push_back(space(6));
            content.push_back(caption("সিটের জোড়া (ওভারল্যাপ / ফাঁক)"));
            content.push_back(space(4));
            for (const SeamRowText& row : pairRows) {
                content.push_back(
                    seamRow(row.overlap ? QStringLiteral("#E9EBE8") : QStringLiteral("#FEF2F2"),
                            row.overlap ? "join_inner" : "space_bar",
                            row.overlap ? QColor(0x4F, 0x46, 0xE5) : QColor(0xDC, 0x26, 0x26), row,
                            QStringLiteral("seam-pair-%1").arg(row.answer)));
            }
        }
        content.push_back(space(4));
        content.push_back(new NoteBox(QString::fromUtf8(
            "যেকোনো সারিতে চাপ দিলে সেই জোড়া বড় করে দেখাবে (ওভারল্যাপ দেখানো চালু হবে)।")));
        // An empty std::any carries no sheet id, so this button ends the dialog without an answer.
        auto* ok =
            dialogAnswerButton(QString::fromUtf8("ঠিক আছে"), std::any(), DialogButtonKind::filled);
        framework::setKey(ok, QStringLiteral("seam-check-ok"));
        auto* holder = new QWidget();
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new DialogFrame({QString::fromUtf8("সিম যাচাই"),
                                           QString::fromUtf8("জয়েন্টের নির্ভুলতা ও সিটের জোড়া"),
                                           namedFontIcon("fact_check", Qt::black, 48),
                                           content,
                                           {ok},
                                           420}));
        framework::setKey(holder, QStringLiteral("seam-check-dialog"));
        return holder;
    };
    return showLightThemedDialogFor<std::int64_t>(context, builder);
}

}  // namespace quillmark::sheets
