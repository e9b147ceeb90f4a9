/*
 * Builds the two control groups that set how a plot is divided: the cut method with its start, and
 * the road. Each builder reads the current TwDivisionSpec from the solver, creates widgets whose
 * texts come from the tw… helpers below, and returns them as one column. Nothing is written while
 * building. A tap later runs a closure that hands a small change to panel.editSpec, and the new
 * settings show when the controls are built again. Closures hold the panel and solver by
 * reference, so both must outlive the widgets.
 */
#include "tools/tetrawise/screens/tw_cut_choice.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "framework/text_field.h"
#include "shell/panels/choices.h"
#include "tools/tetrawise/screens/tw_division_report.h"
#include "tools/tetrawise/screens/tw_division_screen.h"
#include "tools/tetrawise/screens/tw_division_widgets.h"
#include "tools/tetrawise/screens/tw_page_ops.h"
#include "tools/tetrawise/screens/tw_step_card.h"
#include "tools/tetrawise/solver/tw_division.h"
#include "tools/tetrawise/solver/tw_division_step.h"
#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_method_diagrams.h"
#include "tools/tetrawise/solver/tw_number_text.h"

namespace quillmark::tetrawise {

using namespace divui;

namespace {

// The result points into the caller's vector, so it stays valid just as long as that vector is
// unchanged. Null means the side was not ranked, which is also the answer for an empty list.
const TwRailLayout* candidateOf(const std::vector<TwRailLayout>& candidates,
                                const std::string& side) {
    for (const auto& candidate : candidates) {
        if (candidate.side == side) return &candidate;
    }
    return nullptr;
}

// These two cuts share the ranked candidates. In buildTwCutChoice this test decides whether the
// ranking runs, whether side chips are shown with scores, and whether the smart pattern chip
// appears.
bool isRailCut(TwCutMode cut) {
    return cut == TwCutMode::rails || cut == TwCutMode::sideLength;
}

// Reversing moves the start to the opposite side. twLockedSideOf works out the start by the same
// expression, so the side named on a fixed-side chip and the one named in the report agree. Change
// both together.
std::string startSideOf(const TwDivisionSpec& spec) {
    return spec.reverse ? oppositeSide(spec.side) : spec.side;
}

// The card comes back without a parent; adding it to the grid layout gives it one. The current
// method's card differs in border, title colour and badge, and carries the "marked" property.
QWidget* methodCard(TwDivisionPanel& panel, TwSolver& solver, const TwCutMethodInfo& info,
                    bool current) {
    auto* card = new QFrame();
    // The object name also serves as the style sheet selector and as the prefix of the badge and
    // tap names. Selecting by name matters because QLabel derives from QFrame: a bare QFrame rule
    // would put the border around labels inside the card too.
    card->setObjectName(QStringLiteral("tw-div-cut-") + q(std::string(enumName(info.mode))));
    card->setProperty("marked", current);
    card->setCursor(Qt::PointingHandCursor);
    card->setStyleSheet(
        current ? QStringLiteral("QFrame#%1 { background: #EEF2FF; border: 2px solid #4F46E5; "
                                 "border-radius: 12px; }")
                      .arg(card->objectName())
                : QStringLiteral("QFrame#%1 { background: white; border: 1px solid #E0E3DE; "
                                 "border-radius: 12px; }")
                      .arg(card->objectName()));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    auto* thumbnail = new TwCutModeThumbnail(info.mode, current);
    thumbnail->setFixedSize(124, 84);
    // The thumbnail centred; the current method's check badge in the card's top right corner,
    // balanced by as much room on the left.
    constexpr int kBadge = 18;
    auto* top = new QHBoxLayout();
    top->setContentsMargins(0, 0, 0, 0);
    top->addSpacing(kBadge);
    top->addStretch(1);
    top->addWidget(thumbnail);
    top->addStretch(1);
    if (current) {
        top->addWidget(twIconLabel("check_circle", kIndigo, kBadge, card->objectName() + "-check"),
                       0, Qt::AlignTop);
    } else {
        top->addSpacing(kBadge);
    }
    layout->addLayout(top);
    auto* title = text(q(info.title), 13, 700, current ? kIndigo : kInk);
    auto* description = text(q(info.description), 11, 400, kGrey);
    layout->addWidget(title);
    layout->addWidget(description);
    // The mode is copied so that the closure owns its value when the tap comes, long after this
    // function has returned.
    const TwCutMode mode = info.mode;
    auto choose = [&panel, &solver, mode] {
        panel.editSpec([&solver, mode](TwDivisionSpec& spec) {
            spec.cut = mode;
            // The other methods need no more than the mode. Lengths already typed stay in the
            // owners, so they are still there when the user comes back to the fixed-length cut.
            if (mode != TwCutMode::sideLength) return;
            // Lengths are measured from the stored parts just when nobody has typed one, so a
            // switch of method does not overwrite input. The last owner is not looked at, because
            // prefillSideLengths leaves that one empty anyway. With a single owner the loop does
            // not run and the list counts as empty.
            bool allEmpty = true;
            for (std::size_t j = 0; j + 1 < spec.owners.size(); ++j) {
                if (!spec.owners[j].length.empty()) allEmpty = false;
            }
            // Passing no rail keeps the fixed rail that is already set.
            if (allEmpty) prefillSideLengths(solver, spec, std::nullopt);
        });
    };
    title->setOnTap(choose);
    description->setOnTap(choose);
    // A tap anywhere on the card chooses it.
    auto* cover = new TapLabel(QString(), choose);
    // The cover is a plain child outside the layout. Its oversized geometry is clipped to the
    // card, so it covers the card at whatever size the grid gives it, and no resize handling is
    // needed.
    cover->setParent(card);
    cover->setObjectName(card->objectName() + QStringLiteral("-tap"));
    cover->setGeometry(0, 0, 2000, 2000);
    // Raised above the thumbnail and texts, the cover is first to receive the mouse.
    cover->raise();
    return card;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references to its
// entries can be kept. The order of entries is the order on screen.
const std::array<TwCutMethodInfo, 6>& twCutMethods() {
    static const std::array<TwCutMethodInfo, 6> methods = {{
        {TwCutMode::rails, "দুই বাহু বরাবর",
         "ওয়েবের মতো: দুই পাশের বাহুতে সমান অনুপাতে কাটা, Smart Pattern সেরা দিক বলে দেয়"},
        {TwCutMode::sideLength, "বাহুর মাপ ঠিক রেখে",
         "প্রতিটি ভাগের এক পাশের মাপ ঠিক থাকবে, ক্ষেত্রফলও ঠিক থাকবে"},
        {TwCutMode::parallel, "বাহুর সমান্তরাল", "একটি বাহুর সাথে সমান্তরাল সোজা লাইনে কাটা"},
        {TwCutMode::perpendicular, "বাহুর লম্ব", "একটি বাহুর সাথে খাড়া (৯০°) লাইনে কাটা"},
        {TwCutMode::corner, "কোণা থেকে", "একটি কোণা থেকে পাখার মতো ভাগ"},
        {TwCutMode::angle, "নিজের কোণ", "নিজের দেওয়া কম্পাস কোণে সোজা লাইনে কাটা"},
    }};
    return methods;
}

// An unknown side code comes back unchanged, so a caller still has something to show.
std::string twSideFromText(const std::string& side) {
    if (side == "N") return "উত্তর থেকে";
    if (side == "S") return "দক্ষিণ থেকে";
    if (side == "E") return "পূর্ব থেকে";
    if (side == "W") return "পশ্চিম থেকে";
    return side;
}

std::string twDirectionSubtitle(const TwDivisionSpec& spec) {
    switch (spec.cut) {
        case TwCutMode::rails:
        case TwCutMode::parallel:
        case TwCutMode::sideLength:
            return "প্রথম ভাগ " + twSideName(spec.side) + " বাহুর দিক থেকে শুরু";
        case TwCutMode::perpendicular: {
            const auto found = twSideCorners.find(spec.side);
            // A side missing from the corner table falls back to A and B, so the sentence is
            // complete for any stored value. The chip note below returns an empty text in that
            // case instead.
            const auto corners = found != twSideCorners.end()
                                     ? found->second
                                     : std::pair<std::string, std::string>{"A", "B"};
            return corners.first + " কোণা থেকে " + corners.second + "-এর দিকে";
        }
        case TwCutMode::corner:
            return spec.corner + " কোণা থেকে";
        case TwCutMode::angle:
            return "পশ্চিম/বাম দিক থেকে শুরু";
    }
    return {};
}

// The candidates are read for the rail cuts alone, so callers may pass an empty list for the other
// methods. A side without a candidate gets an empty note rather than a score of zero.
std::string twSideChipNote(const TwDivisionSpec& spec, const std::string& side,
                           const std::vector<TwRailLayout>& candidates) {
    if (isRailCut(spec.cut)) {
        const TwRailLayout* candidate = candidateOf(candidates, side);
        return candidate ? formatBengaliNumber(candidate->score) + "%" : std::string();
    }
    if (spec.cut == TwCutMode::parallel) return "বাহু";
    if (spec.cut == TwCutMode::perpendicular) {
        const auto found = twSideCorners.find(side);
        if (found == twSideCorners.end()) return {};
        return found->second.first + "→" + found->second.second;
    }
    return {};
}

std::string twRoadSubtitle(const TwDivisionSpec& spec) {
    // With no road the panel shows a hint to the user, where twRoadDescription would give the
    // plain "none" text that the report prints.
    if (spec.road == TwRoadMode::none) return "প্রয়োজনে রাস্তার জায়গা বাদ দিন";
    return twRoadDescription(spec);
}

// The first candidate is taken as the best, so the list must come in ranked, best first.
std::string twSmartBestSide(const TwWorkState& state, const std::vector<TwRailLayout>& candidates) {
    if (!candidates.empty()) return candidates.front().side;
    // Without candidates the start is chosen so that the parts follow one another along the longer
    // pair of sides. With N 40, S 50, E 30 and W 20 the averages are 45 and 25, so the start is W.
    // Equal averages also give W.
    const double northSouth = (state.side("N") + state.side("S")) / 2;
    const double eastWest = (state.side("E") + state.side("W")) / 2;
    return northSouth >= eastWest ? "W" : "N";
}

std::string twSmartBestLabel(const TwWorkState& state,
                             const std::vector<TwRailLayout>& candidates) {
    // The fallback side has no score, so the label ends after the side name.
    if (candidates.empty())
        return "সেরা দিক: " + twSideFromText(twSmartBestSide(state, candidates));
    const TwRailLayout& best = candidates.front();
    return "সেরা দিক: " + twSideFromText(best.side) + " · " + formatBengaliNumber(best.score) + "%";
}

std::string twSmartInsight(const TwRailLayout& best) {
    // Both limits are inclusive: a mean aspect of 1.8 still gets the first wording, 2.4 and 3 the
    // second, and 3.1 the last. The rest of the sentence is the same for every candidate.
    const char* shape = best.meanAspect <= 1.8 ? "সুষম shape"
                        : best.meanAspect <= 3 ? "ব্যবহারযোগ্য shape"
                                               : "লম্বা shape";
    return twSideFromText(best.side) + " " + shape + ", কম কাট ও শেষ প্লটে কম বৈষম্য দিচ্ছে।";
}

void prefillSideLengths(TwSolver& solver, TwDivisionSpec& spec,
                        const std::optional<std::string>& rail) {
    const auto& parts = solver.state.partitions;
    // This check comes before anything is written, so a mismatch between parts and owners leaves
    // the fixed rail and all lengths as they were.
    if (parts.size() != spec.owners.size()) return;
    if (rail) spec.lockRail = *rail;
    for (std::size_t j = 0; j < spec.owners.size(); ++j) {
        const auto& polygon = parts[j].geometry;
        // The last owner's length is cleared, and so is that of a part without exactly four
        // corners, since the measurement below relies on corners 0 to 3. Clearing also removes an
        // older length that would no longer match its part.
        if (j + 1 == spec.owners.size() || !polygon || polygon->size() != 4) {
            spec.owners[j].length.clear();
            continue;
        }
        const auto& p = *polygon;
        // Rail "v" is the edge from corner 1 to 2, any other value the edge from 0 to 3. For
        // corners (0,0), (40,0), (40,21), (0,20) the "v" length is 21 and the "u" length 20. This
        // depends on the corner order of the stored parts.
        const double length =
            spec.lockRail == "v" ? twPointDistance(p[1], p[2]) : twPointDistance(p[0], p[3]);
        // Stored as text in the form the user types, because the length is an input field that is
        // parsed again later, as the report does with parseFeetInches.
        spec.owners[j].length = feetToInputText(length);
    }
}

QWidget* buildTwCutChoice(TwDivisionPanel& panel, TwSolver& solver) {
    // This reference serves the build alone. The handlers do not capture it; they get the settings
    // anew when tapped.
    const TwDivisionSpec& spec = solver.ensureTwDivisionSpec();
    std::vector<QWidget*> children;

    // The grid of methods, two per row.
    auto* grid = new QWidget();
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(8);
    const auto& methods = twCutMethods();
    for (std::size_t i = 0; i < methods.size(); ++i) {
        // Two columns filled row by row: index 3 goes to row 1, column 1.
        gridLayout->addWidget(methodCard(panel, solver, methods[i], methods[i].mode == spec.cut),
                              static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    children.push_back(grid);

    // Direction.
    children.push_back(column(
        {text(q("কোন দিক থেকে?"), 14, 700, kInk), text(q(twDirectionSubtitle(spec)), 12, 400, kGrey,
                                                       QStringLiteral("tw-div-direction-sub"))},
        2));
    std::vector<TwRailLayout> candidates;
    // Ranking is done for the cuts that show it; for the others the list stays empty and is not
    // read.
    if (isRailCut(spec.cut)) candidates = rankSmartCandidates(solver);
    if (isRailCut(spec.cut) || spec.cut == TwCutMode::parallel ||
        spec.cut == TwCutMode::perpendicular) {
        std::vector<QWidget*> chips;
        for (const char* side : {"N", "E", "S", "W"}) {
            // Each handler needs its own copy of the side, since the loop variable is gone when
            // the chip is tapped.
            const std::string s = side;
            chips.push_back(new Chip(
                q(twSideName(s)), q(twSideChipNote(spec, s, candidates)), spec.side == s,
                QStringLiteral("tw-div-side-") + q(s),
                [&panel, s] { panel.editSpec([s](TwDivisionSpec& sp) { sp.side = s; }); }));
        }
        children.push_back(row(chips, 6));
    }
    if (spec.cut == TwCutMode::corner) {
        std::vector<QWidget*> chips;
        for (const char* corner : {"A", "B", "C", "D"}) {
            const std::string c = corner;
            chips.push_back(new Chip(
                q(c), q("কোণা"), spec.corner == c, QStringLiteral("tw-div-corner-") + q(c),
                [&panel, c] { panel.editSpec([c](TwDivisionSpec& sp) { sp.corner = c; }); }));
        }
        children.push_back(row(chips, 6));
    }
    if (spec.cut == TwCutMode::angle) {
        auto* field = panel.pooledField("angle", q("০"), QStringLiteral("°"), true);
        children.push_back(
            column({text(q("কাটার লাইনের কোণ (০° = উত্তর-দক্ষিণ, ৯০° = পূর্ব-পশ্চিম)"), 12, 600, kSlate),
                    field},
                   4));
    }
    if (spec.cut == TwCutMode::sideLength) {
        // The two sides next to the start side: W and E for a start at N or S, otherwise N and S.
        // The first belongs to rail "u", the second to "v", which is also how twLockedSideOf reads
        // them.
        const auto axes = twSideAxes(startSideOf(spec));
        std::vector<QWidget*> chips;
        for (const auto& [rail, side] :
             {std::pair{std::string("u"), axes.first}, std::pair{std::string("v"), axes.second}}) {
            const bool selected = spec.lockRail == rail;
            chips.push_back(new Chip(q(twSideName(side)) + q(" বাহু"), QString(), selected,
                                     QStringLiteral("tw-div-fixed-") + q(rail),
                                     [&panel, &solver, rail = rail, selected] {
                                         // A tap on the side already fixed must do nothing,
                                         // because refilling would replace typed lengths with
                                         // measured ones.
                                         if (selected) return;
                                         // The settings are read again here, as the owners may
                                         // have changed since the chip was built.
                                         const TwDivisionSpec& now = solver.ensureTwDivisionSpec();
                                         // Without one stored part per owner there is nothing to
                                         // measure, and the choice changes nothing.
                                         if (solver.state.partitions.size() != now.owners.size())
                                             return;
                                         panel.editSpec([&solver, rail](TwDivisionSpec& sp) {
                                             prefillSideLengths(solver, sp, rail);
                                         });
                                     }));
        }
        children.push_back(column(
            {text(q("কোন পাশের মাপ ঠিক থাকবে?"), 13, 700, kInk), row(chips, 6),
             text(q("নিচে প্রত্যেকের ঘরে ঐ বাহু বরাবর মাপ দিন (যেমন ২০.৬ = ২০ ফুট ৬ ইঞ্চি)। ক্ষেত্রফল "
                    "ঠিক রেখে উল্টো পাশটি সরে যাবে।"),
                  12, 400, kGrey, QStringLiteral("tw-div-fixed-note"))},
            6));
    }

    // Reverse switch.
    auto* reverse = new Chip(
        q("উল্টো দিক থেকে"), spec.reverse ? q("চালু") : q("বন্ধ"), spec.reverse,
        QStringLiteral("tw-div-reverse"),
        [&panel] { panel.editSpec([](TwDivisionSpec& sp) { sp.reverse = !sp.reverse; }); },
        kIndigo);
    children.push_back(reverse);

    // Smart pattern.
    if (isRailCut(spec.cut)) {
        // The side is worked out once and captured, so a tap applies exactly the side the label
        // names.
        const std::string best = twSmartBestSide(solver.state, candidates);
        children.push_back(new Chip(
            q(twSmartBestLabel(solver.state, candidates)), q("Smart Pattern — ৪ দিক যাচাই"), false,
            QStringLiteral("tw-div-smart"),
            [&panel, best] {
                panel.editSpec([best](TwDivisionSpec& sp) {
                    sp.side = best;
                    // The best side is meant as the actual start. If the reverse switch stayed on,
                    // the division would begin at the opposite side.
                    sp.reverse = false;
                });
            },
            kGreen));
        // The insight describes a candidate's shape, so it is left out when the side came from the
        // averages.
        if (!candidates.empty()) {
            children.push_back(text(q(twSmartInsight(candidates.front())), 12, 500, kGreen,
                                    QStringLiteral("tw-div-insight")));
        }
    }
    return column(children, 10);
}

QWidget* buildTwRoadChoice(TwDivisionPanel& panel, TwSolver& solver) {
    const TwDivisionSpec& spec = solver.ensureTwDivisionSpec();
    std::vector<QWidget*> children;
    children.push_back(
        column({text(q("রাস্তা"), 15, 700, kInk),
                text(q(twRoadSubtitle(spec)), 12, 400, kGrey, QStringLiteral("tw-div-road-sub"))},
               2));
    // A road mode not found in the list shows the first segment as selected.
    int index = 0;
    for (std::size_t i = 0; i < kTwRoadModes.size(); ++i) {
        if (kTwRoadModes[i] == spec.road) index = static_cast<int>(i);
    }
    // The three labels must stand in the order of kTwRoadModes, because the tapped position is
    // used as an index into that array.
    auto* modes =
        new SegmentedChoice({q("নেই"), q("বাহুর পাশে"), q("ভাগের মাঝে")}, index, [&panel](int i) {
            // The index comes from the control, so it is checked before the cast to an unsigned
            // array index.
            if (i < 0 || i >= static_cast<int>(kTwRoadModes.size())) return;
            const TwRoadMode mode = kTwRoadModes[static_cast<std::size_t>(i)];
            panel.editSpec([mode](TwDivisionSpec& sp) {
                sp.road = mode;
                // A road needs a width to take up land, so a missing or negative one becomes 10
                // feet. A width of 12 is kept, also when the road is switched off and on again.
                if (mode != TwRoadMode::none && sp.roadWidth <= 0) sp.roadWidth = 10;
            });
        });
    modes->setObjectName(QStringLiteral("tw-div-road-mode"));
    children.push_back(modes);
    if (spec.road != TwRoadMode::none) {
        auto* field = panel.pooledField("road", q("১০"), q("ফুট"), true);
        children.push_back(column({text(q("রাস্তার প্রস্থ"), 12, 600, kSlate), field}, 4));
    }
    // The side matters just for a road along the plot's edge; a road between the parts has none to
    // choose.
    if (spec.road == TwRoadMode::side) {
        std::vector<QWidget*> chips;
        for (const char* side : {"N", "E", "S", "W"}) {
            const std::string s = side;
            chips.push_back(new Chip(
                q(twSideName(s)), q("পাশে"), spec.roadSide == s,
                QStringLiteral("tw-div-road-side-") + q(s),
                [&panel, s] { panel.editSpec([s](TwDivisionSpec& sp) { sp.roadSide = s; }); }));
        }
        children.push_back(row(chips, 6));
    }
    return column(children, 8);
}

}  // namespace quillmark::tetrawise
