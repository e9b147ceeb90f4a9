/*
 * Builds the division step: a card that edits the division settings, a card with the result, and a
 * foldable card with the measures of each plot. An edit goes from a widget through the panel's
 * editSpec to the page's applyEdit action, which runs the change on the solver; refresh, called
 * with a revision number, then rebuilds the cards if the text of the work state differs from the
 * one last shown. Text fields are kept in a pool under keys such as "share-2" and move from the
 * old cards to the new ones, so typing goes on across a rebuild. Their texts are mirrored in
 * fields_, which syncShareFields fills from the settings, leaving out the field being edited. The
 * free functions before the panel hold the arithmetic and wording, apart from the widgets.
 */
#include "tools/tetrawise/screens/tw_division_screen.h"

#include <QApplication>
#include <QGridLayout>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "framework/text_field.h"
#include "shell/common/number_text.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/steppers.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"
#include "tools/tetrawise/screens/tw_cut_choice.h"
#include "tools/tetrawise/screens/tw_division_report.h"
#include "tools/tetrawise/screens/tw_division_widgets.h"
#include "tools/tetrawise/screens/tw_number_field.h"
#include "tools/tetrawise/screens/tw_page_ops.h"
#include "tools/tetrawise/screens/tw_report_data.h"
#include "tools/tetrawise/screens/tw_step_card.h"
#include "tools/tetrawise/solver/tw_division.h"
#include "tools/tetrawise/solver/tw_division_step.h"
#include "tools/tetrawise/solver/tw_figure_painter.h"
#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_number_text.h"
#include "tools/tetrawise/solver/tw_work_files.h"

namespace quillmark::tetrawise {

using namespace divui;

namespace {

// Square feet in one shatak. Areas stay in square feet and are divided by this for display: 1000
// square feet shows as 2.296 shatak.
constexpr double kShatak = 435.6;
// Square feet in one katha, used in the same way as kShatak: 1800 square feet is 2.5 katha.
constexpr double kKatha = 720.0;

// The rules under which the last owner takes what the others leave, so buildOwnerRow gives that
// owner a computed text instead of a share field.
bool isAmountMode(TwShareMode mode) {
    return mode == TwShareMode::percent || mode == TwShareMode::area;
}

// Makes keys such as "share-0", with the owner's index counted from 0. The number after the dash
// is parsed back by fieldText, setFieldText, takeFieldEdit and rebuildCards, so prefixes must
// contain no other dash.
std::string ownerKey(const char* prefix, std::size_t j) {
    return std::string(prefix) + std::to_string(j);
}

// The field's number as the sync compares it: not a number and 0 both read as 0.
double fieldNumber(const QString& text) {
    // Goes through the same reader as takeFieldEdit, so a field and the setting made from it
    // compare equal.
    return twReadPanelNumber(text.toStdString());
}

// The expand-more glyph turned upside down.
QIcon expandLessIcon() {
    const QPixmap more = glyphIcon(KitGlyph::expandMore, kIndigo).pixmap(24, 24);
    return QIcon(more.transformed(QTransform().rotate(180)));
}

// Under the ratio rule the hint shows the share that fillDefaultShares gives to an unreadable
// entry, ১; the amount rules hint at ০.
QString shareHint(TwShareMode mode) {
    return mode == TwShareMode::ratio ? q("১") : q("০");
}

// The unit shown inside a share field. The equal rule has no share fields and so falls through to
// an empty suffix.
QString shareSuffix(const TwDivisionSpec& spec) {
    switch (spec.shareMode) {
        case TwShareMode::ratio:
            return q("অংশ");
        case TwShareMode::percent:
            return QStringLiteral("%");
        case TwShareMode::area:
            return q(twAreaUnitOf(spec.areaUnit).label);
        case TwShareMode::equal:
            break;
    }
    return {};
}

// The help line under the share rule heading. The area rule names the chosen unit, so the line
// changes with the unit as well as with the rule.
std::string ruleLine(const TwDivisionSpec& spec) {
    switch (spec.shareMode) {
        case TwShareMode::equal:
            return "সবাই সমান জমি পাবেন";
        case TwShareMode::ratio:
            return "অংশ লিখুন — যেমন ১, ২, ১/২, ২/৩ (ফারায়েজের ভাগও লেখা যায়)";
        case TwShareMode::percent:
            return "প্রতিজনের শতাংশ লিখুন (যেমন ২৫); শেষজন বাকিটা পাবেন";
        case TwShareMode::area:
            return std::string("প্রতিজনের জমি ") + twAreaUnitOf(spec.areaUnit).label +
                   "-এ লিখুন (যেমন ৫.৫); শেষজন বাকিটা পাবেন";
    }
    return {};
}

QWidget* heading(const QString& title, const QString& subtitle, const QString& key) {
    return column({text(title, 15, 700, kInk, key),
                   subtitle.isEmpty() ? nullptr : text(subtitle, 12, 400, kGrey, key + "-sub")},
                  2);
}

}  // namespace

TwFitFigurePainter::TwFitFigurePainter(const TwSolver& solver, int revision, QWidget* parent)
    : QWidget(parent), solver_(solver), revision_(revision) {
    // The revision passed in is not drawn; it is kept so that setRevision can tell whether
    // anything changed since the last paint.
    setObjectName(QStringLiteral("tw-div-figure"));
    setFixedHeight(300);
}

// Repaints only for a new revision. The figure is drawn from the solver at paint time, so the
// widget holds no copy of the division that would need updating.
void TwFitFigurePainter::setRevision(int revision) {
    if (revision == revision_) return;
    revision_ = revision;
    update();
}

void TwFitFigurePainter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(QRectF(QPointF(0, 0), QSizeF(size())));
    paintQuadFigure(painter, QSizeF(size()), solver_, {}, true);
}

// ---- numbers and texts ----

double usableDivisionArea(const TwSolver& solver) {
    // With a result, the land to share is the total less the roads: 10000 square feet with 800 of
    // road leaves 9200. Without one, the whole measured area is used.
    if (solver.divisionResult) {
        return solver.divisionResult->totalSqft - twRoadArea(*solver.divisionResult);
    }
    return solver.state.areaSqft;
}

// The percentage is of the land left after the roads, not of the whole plot. With 10000 square
// feet in all and 800 of road, a part of 2300 is 2300 / 9200 = 25%, not 23%.
double ownerSharePercent(const TwDivisionResult& result, const TwResultPart& part) {
    const double usable = result.totalSqft - twRoadArea(result);
    // When the roads take up everything, or there is no area, the share is 0 rather than a
    // division by zero.
    return usable > 0 ? part.area / usable * 100 : 0;
}

// Finds a part by the owner index stored in it, not by its position in the list, because the two
// need not agree. Parts with a negative index are passed over, and null means the owner has no
// part. The pointer refers into the result and must not be kept after the result is replaced.
const TwResultPart* twResultPartOf(const TwDivisionResult& result, std::size_t owner) {
    for (const auto& part : result.parts) {
        if (part.index >= 0 && static_cast<std::size_t>(part.index) == owner) return &part;
    }
    return nullptr;
}

// Gives the owners starting shares after the rule or the unit has changed, and leaves entries
// alone that still work under the new rule. x is the area to share in square feet and matters to
// the area rule alone.
void fillDefaultShares(TwDivisionSpec& spec, double x) {
    const std::size_t count = spec.owners.size();
    // Without this return, count - 1 would wrap around to a huge number for an empty list, and
    // back() would have no element.
    if (count == 0) return;
    // The last owner is left out of the sum, because under the percent and area rules that owner
    // gets the rest.
    const std::size_t n = count - 1;
    bool anyReadable = false;
    double sum = 0;
    for (std::size_t j = 0; j < n; ++j) {
        if (const auto v = parseShareFraction(spec.owners[j].share)) {
            anyReadable = true;
            sum += *v;
        }
    }
    switch (spec.shareMode) {
        case TwShareMode::equal:
            return;
        case TwShareMode::ratio:
            for (auto& owner : spec.owners) {
                // A ratio has no rest, so here the last owner is filled in too. Shares ২, blank,
                // ১/২ become ২, ১, ১/২; readable ones stay as typed.
                if (!parseShareFraction(owner.share)) owner.share = "১";
            }
            return;
        case TwShareMode::percent:
            // Shares are replaced when none can be read or when they leave nothing for the last
            // owner: 60 and 40 are replaced, 60 and 30 are kept. A partly filled list that sums to
            // less than 100 also stays as it is, blanks included.
            if (!anyReadable || sum >= 100) {
                // Three owners give 100 / 3, written as ৩৩.৩৩ for the first two, which leaves
                // 33.34 for the last.
                const std::string each = formatBengaliFixed(2, 100.0 / static_cast<double>(count));
                for (std::size_t j = 0; j < n; ++j) spec.owners[j].share = each;
                // The last owner's own text is emptied, since the row shows the computed rest and
                // an old number would linger unseen in the settings.
                spec.owners.back().share.clear();
            }
            return;
        case TwShareMode::area: {
            // Written as a negated comparison so that an area that is not a number also stops
            // here, as does zero; without an area there is nothing to split.
            if (!(x > 0)) return;
            const TwAreaUnitInfo& unit = twAreaUnitOf(spec.areaUnit);
            // Limits the decimals of a default share to between 0 and 3, whatever the unit asks
            // for.
            const int d = std::clamp(unit.decimals, 0, 3);
            // Typed shares are in the chosen unit while x is in square feet, so the sum is
            // converted before the two are compared.
            if (!anyReadable || sum * unit.sqftPerUnit >= x) {
                const double scale = std::pow(10.0, d);
                // Rounded down, so the typed parts together do not pass the area and the last
                // owner gets no less than an even share. 10000 square feet for three owners in a
                // unit of 435.6 with two decimals is 7.6523, cut to 7.65; the last one is left
                // 22.957 - 15.30 = 7.657.
                const double each =
                    std::floor(x / static_cast<double>(count) / unit.sqftPerUnit * scale) / scale;
                const std::string shown = formatBengaliFixed(d, each);
                for (std::size_t j = 0; j < n; ++j) spec.owners[j].share = shown;
                spec.owners.back().share.clear();
            }
            return;
        }
    }
}

std::string twDivisionRestText(const TwDivisionSpec& spec, const TwDivisionResult* result,
                               std::size_t owner) {
    // The rest is read from the part in the result, not worked out from the typed shares, so it
    // shows what was really cut. Without a result, or without a part for this owner, a dash is
    // shown.
    const TwResultPart* part = result ? twResultPartOf(*result, owner) : nullptr;
    if (!part) return "—";
    // Percent is taken of the land without roads, as ownerSharePercent does. Otherwise the part's
    // square feet are converted to the chosen unit and shown with that unit's number of decimals.
    if (spec.shareMode == TwShareMode::percent) {
        return formatBengaliFixed(2, ownerSharePercent(*result, *part)) + "%";
    }
    const TwAreaUnitInfo& unit = twAreaUnitOf(spec.areaUnit);
    return formatBengaliFixed(unit.decimals, part->area / unit.sqftPerUnit) + " " + unit.label;
}

std::string twFixedRailLengthText(const TwDivisionSpec& spec, const TwResultPart* part) {
    // Corner 3 is read below, so a polygon with fewer than four points gives a dash.
    if (!part || part->polygon.size() < 4) return "—";
    const auto& p = part->polygon;
    // The locked rail decides which edge is measured: "v" takes the one between points 1 and 2,
    // other values the one between points 0 and 3.
    const double length =
        spec.lockRail == "v" ? twPointDistance(p[1], p[2]) : twPointDistance(p[0], p[3]);
    return twFormatFeetInches(length);
}

// Walks the outline in point order; the remainder makes the last edge run back to point 0. With
// four points the edges are 0-1, 1-2, 2-3 and 3-0. An empty polygon gives an empty text, as the
// loop does not run.
std::string twPartSidesText(const TwResultPart& part) {
    std::string out;
    const std::size_t count = part.polygon.size();
    for (std::size_t k = 0; k < count; ++k) {
        if (!out.empty()) out += " · ";
        out += twFormatFeetInches(twPointDistance(part.polygon[k], part.polygon[(k + 1) % count]));
    }
    return out;
}

// Lengths can be typed only for the side length cut without a road. A road type that is chosen but
// has a width of 0 or less counts as no road.
bool twShowsLengthFields(const TwDivisionSpec& spec) {
    return spec.cut == TwCutMode::sideLength &&
           (spec.road == TwRoadMode::none || spec.roadWidth <= 0);
}

// Picks one message in a fixed order: no result asks for input, an error hides the balance check,
// and only then is the sum of the parts judged.
TwDivisionStatus twDivisionStatus(const std::optional<TwDivisionResult>& result) {
    TwDivisionStatus status;
    if (!result) {
        status.text = "ভাগ করার জন্য উপরের ঘরগুলো পূরণ করুন";
        return status;
    }
    // The note is independent of the tone, so a balanced division can carry one too.
    status.note = result->note;
    if (result->error) {
        status.tone = TwStatusTone::error;
        status.text = *result->error;
    } else if (isTwDivisionBalanced(*result)) {
        status.tone = TwStatusTone::balanced;
        // The roads are named once however many there are, while the parts are counted: three
        // parts with two roads read as 3 parts + road = total.
        status.text =
            "হিসাব মিলেছে: " + formatBengaliNumber(static_cast<int>(result->parts.size())) +
            " ভাগ" + (result->roads.empty() ? "" : " + রাস্তা") + " = মোট " +
            formatBengaliFixed(3, result->totalSqft / kShatak) + " শতক";
    } else {
        status.tone = TwStatusTone::mismatch;
        status.text = "ভাগের যোগফল মোট জমির সাথে মিলছে না — অংশগুলো যাচাই করুন";
    }
    return status;
}

double twReadPanelNumber(const std::string& text) {
    // Bengali digits are turned into ASCII first, so ১২.৫ and 12.5 both read as 12.5.
    const double value = parseLeadingNumber(bengaliDigitsToAscii(text));
    // Not a number becomes 0, so the settings get a usable value while a field is half typed. The
    // test for 0 also turns a negative zero into a plain one.
    return (std::isnan(value) || value == 0) ? 0 : value;
}

bool editTwDivisionSpecOn(TwSolver& solver, const std::function<void(TwDivisionSpec&)>& change) {
    return changeTwDivision(solver, change);
}

// ---- the field set ----

void syncShareFields(TwSolver& solver, TwShareFields& fields,
                     const std::optional<std::string>& skip) {
    // Copies the settings into the texts that the fields show, creating the settings if there are
    // none. The field named by skip keeps its text, so that the user's typing is not reformatted
    // under the cursor.
    const TwDivisionSpec& spec = solver.ensureTwDivisionSpec();
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size.
    const std::size_t count = static_cast<std::size_t>(std::max(spec.count, 0));
    // The three lists take the length of the owner count: texts of removed owners are dropped, and
    // new places start empty until the loop fills them. rebuildCards relies on this size to find
    // fields of owners that are gone.
    fields.names.resize(count);
    fields.shares.resize(count);
    fields.lengths.resize(count);
    auto skipped = [&skip](const std::string& key) { return skip && *skip == key; };
    // Bounded by both lengths, so an owner list shorter than the count leaves the remaining texts
    // empty instead of being read past its end.
    for (std::size_t i = 0; i < count && i < spec.owners.size(); ++i) {
        const TwOwnerShare& owner = spec.owners[i];
        if (!skipped(ownerKey("name-", i))) {
            const QString name = q(owner.name);
            if (fields.names[i] != name) fields.names[i] = name;
        }
        if (!skipped(ownerKey("share-", i))) {
            // Shares and lengths are shown in Bengali digits whichever digits the stored text
            // uses.
            const QString share = q(formatBengaliNumber(owner.share));
            if (fields.shares[i] != share) fields.shares[i] = share;
        }
        if (!skipped(ownerKey("len-", i))) {
            const QString length = q(formatBengaliNumber(owner.length));
            if (fields.lengths[i] != length) fields.lengths[i] = length;
        }
    }
    // Road width and angle are compared as numbers, not as texts, so a field reading ১২.০ is left
    // alone while the setting is 12. A setting that is not a number counts as different.
    const auto differs = [](const QString& shown, double wanted) {
        return std::isnan(wanted) || fieldNumber(shown) != wanted;
    };
    if (!skipped("road") && differs(fields.road, spec.roadWidth)) {
        // A width of 0 or less is shown as an empty field rather than as a zero.
        fields.road = spec.roadWidth > 0 ? q(trimmedNumberText(spec.roadWidth)) : QString();
    }
    // An empty field reads as 0, so an angle of 0 is not written into an empty field.
    if (!skipped("angle") && differs(fields.angle, spec.angleDeg)) {
        fields.angle = q(trimmedNumberText(spec.angleDeg));
    }
}

// ---- the panel ----

TwDivisionPanel::TwDivisionPanel(TwSolver& solver, TwDivisionPanelActions actions, QWidget* parent)
    : QWidget(parent), solver_(solver), actions_(std::move(actions)) {
    // No cards are made here; the first refresh builds them, so the panel stays empty until then.
    setObjectName(QStringLiteral("tw-division-panel"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(12);
}

// Brings the panel up to date in three steps: repaint the figure, sync the field texts when the
// revision is new, and rebuild the cards when the work state is new.
void TwDivisionPanel::refresh(int revision) {
    revision_ = revision;
    if (figure_) figure_->setRevision(revision);
    if (!syncedRevision_ || *syncedRevision_ != revision) {
        // A change from outside the panel (undo, redo, a step change) shows the settings again;
        // after the panel's own edit the field being typed in keeps its text.
        syncShareFields(solver_, fields_, editingKey_);
        // Remembering the revision makes later calls with the same number skip the sync.
        syncedRevision_ = revision;
    }
    // The protection of the typed field lasts for one refresh. If the key stayed set, a later undo
    // would not reach that field.
    editingKey_.reset();
    // Pans, zooms and other page rebuilds that leave the document as it was only repaint.
    solver_.ensureTwDivisionSpec();
    // Taken after the settings exist, so that creating them does not look like a change of the
    // document at the next refresh.
    std::string document = twWorkStateText(solver_.state);
    if (content_ && document == shownDocument_) {
        // The sync above may have changed texts even when the cards stay, so the widgets are still
        // brought in line.
        pushFieldTexts();
        content_->update();
        return;
    }
    shownDocument_ = std::move(document);
    rebuildCards();
}

void TwDivisionPanel::editSpec(const std::function<void(TwDivisionSpec&)>& change,
                               const std::optional<std::string>& key) {
    // The single way by which the panel changes the settings. The key names the field the edit
    // came from; choices and steppers pass none, so after those all fields are refilled. Without
    // an applyEdit action nothing is changed.
    if (!actions_.applyEdit) return;
    editingKey_ = key;
    // The change is copied into the function handed to the page, so it does not depend on the
    // caller's reference staying alive.
    actions_.applyEdit([change](TwSolver& solver) { editTwDivisionSpecOn(solver, change); }, key);
    // Runs after the edit so that fields which depend on the change, such as default shares after
    // a new rule, get their new texts at once.
    syncShareFields(solver_, fields_, key);
    // The next rebuild (with the page's new revision) syncs with the same skip key.
    syncedRevision_.reset();
    // Set a second time because a refresh that runs inside applyEdit clears the key, and the next
    // refresh still has to skip this field.
    editingKey_ = key;
    pushFieldTexts();
}

framework::TextField* TwDivisionPanel::fieldWidget(const std::string& key) const {
    // A pooled field that the present cards do not use counts as absent, such as a share field
    // under the equal rule. Visibility is asked relative to the panel, so the answer does not
    // depend on the panel itself being on screen.
    const auto found = pool_.find(key);
    return found != pool_.end() && found->second->isVisibleTo(this) ? found->second : nullptr;
}

QString TwDivisionPanel::fieldText(const std::string& key) const {
    // Reads the owner index after a prefix of the given length: "share-12" with 6 gives 12. The
    // rest of the key must start with digits, since stoul throws otherwise.
    const auto index = [&key](std::size_t prefix) {
        return static_cast<std::size_t>(std::stoul(key.substr(prefix)));
    };
    // An unknown key, or an owner index past the end of its list, ends in the empty text at the
    // bottom.
    if (key == "road") return fields_.road;
    if (key == "angle") return fields_.angle;
    if (key.rfind("name-", 0) == 0 && index(5) < fields_.names.size())
        return fields_.names[index(5)];
    if (key.rfind("share-", 0) == 0 && index(6) < fields_.shares.size()) {
        return fields_.shares[index(6)];
    }
    if (key.rfind("len-", 0) == 0 && index(4) < fields_.lengths.size()) {
        return fields_.lengths[index(4)];
    }
    return {};
}

void TwDivisionPanel::setFieldText(const std::string& key, const QString& value) {
    // Mirrors fieldText: the same keys and bounds, and a key for an owner no longer listed is
    // ignored.
    const auto index = [&key](std::size_t prefix) {
        return static_cast<std::size_t>(std::stoul(key.substr(prefix)));
    };
    if (key == "road")
        fields_.road = value;
    else if (key == "angle")
        fields_.angle = value;
    else if (key.rfind("name-", 0) == 0 && index(5) < fields_.names.size())
        fields_.names[index(5)] = value;
    else if (key.rfind("share-", 0) == 0 && index(6) < fields_.shares.size())
        fields_.shares[index(6)] = value;
    else if (key.rfind("len-", 0) == 0 && index(4) < fields_.lengths.size())
        fields_.lengths[index(4)] = value;
}

void TwDivisionPanel::pushFieldTexts() {
    // Covers the pooled fields that are hidden as well, so they are up to date when a card takes
    // them again.
    for (auto& [key, field] : pool_) {
        const QString wanted = fieldText(key);
        // Only differing texts are written, because writing moves the cursor to the end. The field
        // being typed in already matches fields_ and so keeps its cursor.
        if (field->text() != wanted) {
            field->setText(wanted);
            field->setCursorPosition(static_cast<int>(wanted.size()));
        }
    }
}

void TwDivisionPanel::takeFieldEdit(const std::string& key, const QString& shown) {
    // Stored before editSpec runs: that call ends in pushFieldTexts, which would otherwise put the
    // old text back over the one just typed.
    setFieldText(key, shown);
    const std::string t = shown.toStdString();
    if (key == "road") {
        // The number goes into the settings while the typed text stays in fields_, so an
        // unfinished entry such as ১২. is not rewritten while it is being typed.
        editSpec([t](TwDivisionSpec& s) { s.roadWidth = twReadPanelNumber(t); }, key);
        return;
    }
    if (key == "angle") {
        editSpec([t](TwDivisionSpec& s) { s.angleDeg = twReadPanelNumber(t); }, key);
        return;
    }
    // Splits an owner key at its dash: "len-3" gives the kind "len" and the index 3. The keys
    // "road" and "angle" have no dash and have returned already.
    const std::size_t dash = key.find('-');
    const std::string kind = key.substr(0, dash);
    const std::size_t j = std::stoul(key.substr(dash + 1));
    editSpec(
        [kind, j, t](TwDivisionSpec& s) {
            // The index is checked against the settings the change is run on, whose owner list may
            // be shorter than when the key was made.
            if (j >= s.owners.size()) return;
            if (kind == "name") {
                // A cleared name is stored as that owner's default name. The field itself stays
                // empty for now, because its key is skipped in the sync.
                s.owners[j].name = t.empty() ? defaultOwnerName(j) : t;
            } else if (kind == "share") {
                // Kept as text, not as a number, so a fraction such as ১/২ stays a fraction.
                s.owners[j].share = t;
            } else {
                // The typed form is kept here as well, since feet and inches are written with a
                // dot and are not a plain decimal.
                s.owners[j].length = t;
            }
        },
        key);
}

framework::TextField* TwDivisionPanel::pooledField(const std::string& key, const QString& hint,
                                                   const QString& suffix, bool number) {
    framework::TextField* field = nullptr;
    const QString fieldKey = QStringLiteral("tw-div-field-") + q(key);
    // One widget per key lives on across rebuilds, so the handler is connected once, when the
    // field is made. The handler holds its own copy of the key.
    if (const auto found = pool_.find(key); found != pool_.end()) {
        field = found->second;
    } else if (number) {
        // Numbers go through the screens' one number field and its input filter.
        TwNumberFieldOptions options;
        options.text = fieldText(key);
        options.hint = hint;
        options.suffix = suffix;
        options.key = fieldKey;
        options.onChanged = [this, key](const QString& text) { takeFieldEdit(key, text); };
        field = new TwNumberField(std::move(options), this);
        pool_.emplace(key, field);
    } else {
        field = new framework::TextField(this);
        field->setObjectName(fieldKey);
        field->setMinimumHeight(42);
        field->setStyleSheet(
            QStringLiteral("background: #EEF0F3; border: 1px solid #E0E3DE; "
                           "border-radius: 10px; padding: 0 10px;"));
        QObject::connect(field, &framework::TextField::edited, this,
                         [this, key](const QString& typed) { takeFieldEdit(key, typed); });
        pool_.emplace(key, field);
        field->setText(fieldText(key));
    }
    // Hint and suffix are set on reused fields too, because they follow the share rule: the same
    // share field goes from অংশ to % when the rule changes.
    field->setPlaceholderText(hint);
    // Only the number field takes a suffix; for a name field the argument has no effect.
    if (auto* numberField = dynamic_cast<TwNumberField*>(field)) numberField->setSuffix(suffix);
    return field;
}

void TwDivisionPanel::rebuildCards() {
    // The fields leave the old cards before those go, and keep focus and cursor.
    std::optional<std::string> focusedKey;
    // Focus and cursor are noted before the field changes parent, since Qt hides a widget that is
    // moved and a hidden widget loses its focus.
    int cursor = 0;
    for (auto& [key, field] : pool_) {
        if (field->hasFocus()) {
            focusedKey = key;
            cursor = field->cursorPosition();
        }
        // Not hidden explicitly: the new cards' layouts show the fields they take.
        field->setParent(this);
    }
    if (content_) {
        layout_->removeWidget(content_);
        content_->hide();
        // Deletion waits for the event loop, because a rebuild can start from the handler of a
        // button inside this very content, which must live until that handler returns. It is
        // hidden at once so that old and new cards are not seen together.
        content_->deleteLater();
    }
    content_ = new QWidget();
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(buildInputsCard());
    column->addWidget(buildResultsCard());
    layout_->addWidget(content_);
    // On a visible panel the new content is shown now and not later by the layout, so that the
    // focus can be given back below. On a hidden panel it appears together with the panel.
    if (isVisible()) content_->show();

    // Fields of owners that are gone are released; the others wait hidden until shown again.
    for (auto it = pool_.begin(); it != pool_.end();) {
        // A field that is still a direct child of the panel was taken by neither of the new cards.
        if (it->second->parentWidget() == this) {
            const std::string& key = it->first;
            const std::size_t dash = key.find('-');
            const bool ownerField = dash != std::string::npos;
            // The names list has the length of the current owner count. Going from five owners to
            // three releases indices 3 and 4, while the share fields of the first three survive a
            // change to the equal rule and keep their widgets.
            if (ownerField && std::stoul(key.substr(dash + 1)) >= fields_.names.size()) {
                it->second->deleteLater();
                // erase returns the next entry, so the increment at the end of the loop must be
                // skipped.
                it = pool_.erase(it);
                continue;
            }
        }
        ++it;
    }
    pushFieldTexts();
    if (focusedKey) {
        // If the new cards no longer show the focused field, the focus is simply not restored.
        if (auto* field = fieldWidget(*focusedKey)) {
            field->setFocus();
            // The text may have become shorter in pushFieldTexts just above, so the cursor is held
            // within its length.
            field->setCursorPosition(std::min(cursor, static_cast<int>(field->text().size())));
        }
    }
}

QWidget* TwDivisionPanel::buildInputsCard() {
    // The settings must exist before the rows are built, because buildOwnerRow reads them without
    // a check. The handlers below do not hold on to this reference; each works on the settings
    // passed to its change.
    TwDivisionSpec& spec = solver_.ensureTwDivisionSpec();
    const TwWorkState& s = solver_.state;
    std::vector<QWidget*> children;

    // Heading and step badge.
    auto* badge = text(q("ধাপ ৪"), 12, 600, kSlate, QStringLiteral("tw-div-badge"), false);
    badge->setStyleSheet(
        QStringLiteral("background: #E9EBE8; border-radius: 8px; padding: 2px 8px;"));
    auto* head = new QWidget();
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->addWidget(twIconLabel("content_cut", kBlue, 18, QStringLiteral("tw-div-icon")));
    headRow->addWidget(text(q("ভাগ করুন"), 17, 700, kBlue, QStringLiteral("tw-div-title")), 1);
    headRow->addWidget(badge);
    children.push_back(head);

    // Owner count.
    auto* stepper = new RangeStepper(spec.count, 1, 50, [this](int value) {
        // No key is passed, so every field is refilled from the settings once the number of owners
        // has changed.
        editSpec([value](TwDivisionSpec& sp) { sp.count = value; });
    });
    stepper->setObjectName(QStringLiteral("tw-div-count"));
    auto* countRow = new QWidget();
    auto* countLayout = new QHBoxLayout(countRow);
    countLayout->setContentsMargins(0, 0, 0, 0);
    countLayout->addWidget(
        heading(q("কতজনের মধ্যে ভাগ?"),
                q("মোট ") + q(formatBengaliFixed(3, s.areaSqft / kShatak)) + q(" শতক জমি"),
                QStringLiteral("tw-div-count-head")),
        1);
    countLayout->addWidget(stepper);
    children.push_back(countRow);

    // Cut method, direction, reverse and smart pattern.
    children.push_back(heading(q("কীভাবে ভাগ করবেন?"), q("ছবি দেখে একটি পদ্ধতি বাছুন"),
                               QStringLiteral("tw-div-cut-head")));
    children.push_back(buildTwCutChoice(*this, solver_));

    // Share rule.
    children.push_back(heading(q("ভাগের নিয়ম"), q(ruleLine(spec)), QStringLiteral("tw-div-rule")));
    // The labels are tied to kTwShareModes by position alone, so both lists must keep the same
    // order.
    QStringList modeLabels = {q("সমান"), q("অংশ"), q("শতাংশ"), q("ক্ষেত্রফল")};
    int modeIndex = 0;
    for (std::size_t i = 0; i < kTwShareModes.size(); ++i) {
        if (kTwShareModes[i] == spec.shareMode) modeIndex = static_cast<int>(i);
    }
    auto* modes = new SegmentedChoice(modeLabels, modeIndex, [this](int index) {
        if (index < 0 || index >= static_cast<int>(kTwShareModes.size())) return;
        const TwShareMode mode = kTwShareModes[static_cast<std::size_t>(index)];
        // Read before the edit, while the present result and its roads are still there to be
        // subtracted.
        const double usable = usableDivisionArea(solver_);
        editSpec([mode, usable](TwDivisionSpec& sp) {
            // The rule is set first, because fillDefaultShares chooses its defaults by it.
            sp.shareMode = mode;
            fillDefaultShares(sp, usable);
        });
    });
    modes->setObjectName(QStringLiteral("tw-div-share-mode"));
    children.push_back(modes);

    if (spec.shareMode == TwShareMode::area) {
        QStringList unitLabels;
        int unitIndex = 0;
        for (std::size_t i = 0; i < kTwAreaUnits.size(); ++i) {
            unitLabels << q(kTwAreaUnits[i].label);
            if (spec.areaUnit == kTwAreaUnits[i].key) unitIndex = static_cast<int>(i);
        }
        auto* units = new ChoiceChipRow(unitLabels, unitIndex, [this](int index) {
            if (index < 0 || index >= static_cast<int>(kTwAreaUnits.size())) return;
            const std::string key = kTwAreaUnits[static_cast<std::size_t>(index)].key;
            const double usable = usableDivisionArea(solver_);
            editSpec([key, usable](TwDivisionSpec& sp) {
                sp.areaUnit = key;
                // A number typed for one unit means another area in the next, so old shares are
                // not carried over. With all of them empty, fillDefaultShares writes even shares
                // in the new unit.
                for (auto& owner : sp.owners) owner.share.clear();
                fillDefaultShares(sp, usable);
            });
        });
        units->setObjectName(QStringLiteral("tw-div-unit"));
        children.push_back(units);
    }

    // Owners.
    children.push_back(heading(
        q("মালিকদের নাম") + (spec.shareMode == TwShareMode::equal ? QString() : q(" ও অংশ")),
        q("রঙের গোলে চাপ দিলে রং ও বিস্তারিত বদলানো যায়"), QStringLiteral("tw-div-owners")));
    // The order of the owners is the order of the rows, and the index given here is the one in the
    // field keys.
    for (std::size_t j = 0; j < spec.owners.size(); ++j) children.push_back(buildOwnerRow(j));

    // Road.
    children.push_back(buildTwRoadChoice(*this, solver_));

    auto* inner = column(children, 12);
    auto* card = new ToolCard(inner, QMargins(14, 14, 14, 14));
    card->setObjectName(QStringLiteral("tw-div-inputs"));
    return card;
}

QWidget* TwDivisionPanel::buildOwnerRow(std::size_t j) {
    // Requires the settings to exist; buildInputsCard makes sure of that before it asks for rows.
    const TwDivisionSpec& spec = *solver_.state.division;
    const TwOwnerShare& owner = spec.owners[j];
    const bool isLast = j + 1 == spec.owners.size();
    const TwDivisionResult* result = solver_.divisionResult ? &*solver_.divisionResult : nullptr;
    // Null until the division has produced a part for this owner; the line with area and
    // percentage is then left out and the rests show a dash.
    const TwResultPart* part = result ? twResultPartOf(*result, j) : nullptr;
    const QString index = QString::number(j);

    auto* dot = text(q(formatBengaliNumber(static_cast<int>(j + 1))), 13, 700, Qt::white,
                     QStringLiteral("tw-div-dot-") + index, false);
    dot->setAlignment(Qt::AlignCenter);
    dot->setFixedSize(34, 34);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 17px; color: white;")
                           .arg(twColourFromHex(owner.color).name()));
    dot->setProperty("colour", q(owner.color));
    // The editor is opened by owner index, so it can be reached even before the owner has a part.
    dot->setOnTap([this, j] {
        if (actions_.openPartEditor) actions_.openPartEditor(static_cast<int>(j));
    });

    std::vector<QWidget*> middle;
    middle.push_back(pooledField(ownerKey("name-", j), q("মালিকের নাম"), QString(), false));
    if (part) {
        middle.push_back(text(q(formatBengaliFixed(3, part->area / kShatak)) + q(" শতক · ") +
                                  q(formatBengaliFixed(1, ownerSharePercent(*result, *part))) +
                                  QStringLiteral("%"),
                              12, 600, kGrey, QStringLiteral("tw-div-owner-area-") + index));
    }
    auto* line = new QWidget();
    auto* lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    lineLayout->setSpacing(8);
    lineLayout->addWidget(dot, 0, Qt::AlignTop);
    lineLayout->addWidget(column(middle, 2), 1);
    if (spec.shareMode != TwShareMode::equal) {
        // Under percent and area the last owner has nothing to type: shares of ২৫ and ২৫ leave the
        // third owner 50%. Under a ratio the last owner gets a field like the others.
        if (isLast && isAmountMode(spec.shareMode)) {
            auto* rest = column({text(q("বাকি"), 11, 600, kGrey),
                                 text(q(twDivisionRestText(spec, result, j)), 14, 700, kInk,
                                      QStringLiteral("tw-div-rest-") + index, false)},
                                2);
            lineLayout->addWidget(box(rest, QColor(0xF1, 0xF5, 0xF9), QColor(0xE0, 0xE3, 0xDE), 10,
                                      QStringLiteral("tw-div-rest-box-") + index, 6));
        } else {
            const QString suffix = shareSuffix(spec);
            auto* share =
                pooledField(ownerKey("share-", j), shareHint(spec.shareMode), suffix, true);
            // Wide enough for a share such as ৫৭৩.৯২ beside the longest unit, অযুতাংশ.
            share->setMaximumWidth(150);
            lineLayout->addWidget(share);
        }
    }
    std::vector<QWidget*> rows = {line};
    if (twShowsLengthFields(spec)) {
        const QString caption = q(twSideName(twLockedSideOf(spec))) + q(" বাহু বরাবর মাপ");
        QWidget* value = nullptr;
        // Here too the last owner gets what is left along the side, measured on the finished part
        // instead of typed.
        if (isLast) {
            value = box(column({text(q("বাকি মাপ"), 11, 600, kGrey),
                                text(q(twFixedRailLengthText(spec, part)), 14, 700, kInk,
                                     QStringLiteral("tw-div-rest-length-") + index, false)},
                               2),
                        QColor(0xF1, 0xF5, 0xF9), QColor(0xE0, 0xE3, 0xDE), 10,
                        QStringLiteral("tw-div-rest-length-box-") + index, 6);
        } else {
            // The suffix reads feet.inches, so the hint ২০.৬ stands for 20 feet 6 inches and not
            // for 20.6 feet.
            auto* length = pooledField(ownerKey("len-", j), q("২০.৬"), q("ফুট.ইঞ্চি"), true);
            value = length;
        }
        auto* second = new QWidget();
        auto* secondLayout = new QHBoxLayout(second);
        // The indent is the 34 of the owner's dot plus the spacing of 8, which lines the caption
        // up with the name field.
        secondLayout->setContentsMargins(42, 0, 0, 0);
        secondLayout->addWidget(
            text(caption, 12, 600, kSlate, QStringLiteral("tw-div-length-caption-") + index), 1);
        secondLayout->addWidget(value);
        rows.push_back(second);
    }
    auto* holder = column(rows, 4);
    holder->setObjectName(QStringLiteral("tw-div-owner-") + index);
    return holder;
}

QWidget* TwDivisionPanel::buildResultsCard() {
    const std::optional<TwDivisionResult>& result = solver_.divisionResult;
    // Without parts the card ends after the title and the status; the figure, tables, output tiles
    // and next button all need a division.
    const bool hasParts = result && !result->parts.empty();
    std::vector<QWidget*> children;

    auto* head = new QWidget();
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->addWidget(twIconLabel("table_chart", kInk, 18, QStringLiteral("tw-div-results-icon")));
    headRow->addWidget(
        text(q("ভাগের ফলাফল"), 16, 700, kInk, QStringLiteral("tw-div-results-title")), 1);
    if (hasParts && solver_.state.division) {
        auto* summary = text(q(twCutDescription(*solver_.state.division)), 11, 600, kGrey,
                             QStringLiteral("tw-div-cut-summary"));
        summary->setMaximumWidth(220);
        // Holds a long description to the height of four text lines, so it cannot stretch the
        // title row further.
        summary->setMaximumHeight(4 * summary->fontMetrics().lineSpacing());
        summary->setAlignment(Qt::AlignRight | Qt::AlignTop);
        headRow->addWidget(summary);
    }
    children.push_back(head);

    // Status.
    const TwDivisionStatus status = twDivisionStatus(result);
    // These starting values are those of the prompt tone, which is why its case below only breaks.
    const char* mark = "info";
    QColor tone = kGrey;
    QString toneName = QStringLiteral("prompt");
    switch (status.tone) {
        case TwStatusTone::prompt:
            break;
        case TwStatusTone::error:
            mark = "error";
            tone = kRed;
            toneName = QStringLiteral("error");
            break;
        case TwStatusTone::balanced:
            mark = "check_circle";
            tone = kGreen;
            toneName = QStringLiteral("balanced");
            break;
        case TwStatusTone::mismatch:
            mark = "warning";
            tone = kAmber;
            toneName = QStringLiteral("mismatch");
            break;
    }
    std::vector<QWidget*> statusLines = {
        row({twIconLabel(mark, tone, 18, QStringLiteral("tw-div-status-icon")),
             text(q(status.text), 13, 600, tone, QStringLiteral("tw-div-status-text"))},
            8, false)};
    // Shown in amber beneath the message whatever the tone is.
    if (status.note) {
        statusLines.push_back(
            text(q(*status.note), 12, 500, kAmber, QStringLiteral("tw-div-status-note")));
    }
    auto* statusBox = box(column(statusLines, 4), QColor(0xF8, 0xFA, 0xFC), tone.lighter(150), 11,
                          QStringLiteral("tw-div-status"));
    statusBox->setProperty("tone", toneName);
    children.push_back(statusBox);

    if (hasParts) {
        const TwDivisionResult& r = *result;
        // Kept in a member so that refresh can pass new revisions on and have the figure repainted
        // without a rebuild.
        figure_ = new TwFitFigurePainter(solver_, revision_);
        children.push_back(figure_);

        // Results table.
        auto* table = new QFrame();
        table->setObjectName(QStringLiteral("tw-div-table"));
        table->setStyleSheet(
            QStringLiteral("QFrame#tw-div-table { border: 1px solid #E0E3DE; "
                           "border-radius: 10px; }"));
        auto* grid = new QGridLayout(table);
        grid->setContentsMargins(6, 6, 6, 6);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(4);
        // Relative column widths with a sum of 75: the owner column gets 26 / 75, about 35% of the
        // room.
        const int stretches[] = {26, 13, 12, 14, 10};
        for (int c = 0; c < 5; ++c) grid->setColumnStretch(c, stretches[c]);
        int gridRow = 0;
        // Adds one cell to the current row. gridRow is captured by reference, so the loops move on
        // to the next row just by increasing it.
        const auto cell = [&](const QString& value, const QString& key, int c, bool bold,
                              std::function<void()> onTap = {}) {
            auto* l = text(value, 12, bold ? 700 : 500, kInk, key, false);
            l->setAlignment(c == 0 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
            // The header and total rows are the bold ones, and shaded.
            if (bold) l->setStyleSheet(QStringLiteral("background: #F1F5F9; padding: 4px 2px;"));
            if (onTap) {
                l->setOnTap(std::move(onTap));
                l->setCursor(Qt::PointingHandCursor);
            }
            grid->addWidget(l, gridRow, c);
            return l;
        };
        const char* headers[] = {"মালিক", "শতক", "কাঠা", "বর্গফুট", "%"};
        for (int c = 0; c < 5; ++c)
            cell(q(headers[c]), QStringLiteral("tw-div-head-%1").arg(c), c, true);
        ++gridRow;
        // Added up from the rows as they are listed, parts and roads alike, so the total row shows
        // their own sum and not the total stored in the result.
        double sum = 0;
        for (std::size_t j = 0; j < r.parts.size(); ++j) {
            const TwResultPart& part = r.parts[j];
            // Copied as a number, so a tap handler does not refer to a part of a result that the
            // next edit replaces. It is the owner's index; the widget keys below use the row
            // position instead.
            const int owner = part.index;
            auto open = [this, owner] {
                if (actions_.openPartEditor) actions_.openPartEditor(owner);
            };
            const QString key = QStringLiteral("tw-div-row-%1-").arg(j);
            auto* swatch = new TapLabel(QString(), open);
            swatch->setFixedSize(12, 12);
            swatch->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;")
                                      .arg(twColourFromHex(part.color).name()));
            auto* name = text(q(part.name), 12, 600, kInk, key + "0", false);
            name->setOnTap(open);
            grid->addWidget(row({swatch, name}, 6, false), gridRow, 0);
            cell(q(formatBengaliFixed(3, part.area / kShatak)), key + "1", 1, false, open);
            cell(q(formatBengaliFixed(3, part.area / kKatha)), key + "2", 2, false, open);
            cell(q(formatBengaliFixed(0, part.area)), key + "3", 3, false, open);
            cell(q(formatBengaliFixed(1, ownerSharePercent(r, part))), key + "4", 4, false, open);
            sum += part.area;
            ++gridRow;
        }
        for (std::size_t k = 0; k < r.roads.size(); ++k) {
            const double area = r.roads[k].area;
            const QString key = QStringLiteral("tw-div-road-%1-").arg(k);
            cell(q("রাস্তা ") + q(formatBengaliNumber(static_cast<int>(k + 1))), key + "0", 0,
                 false);
            cell(q(formatBengaliFixed(3, area / kShatak)), key + "1", 1, false);
            cell(q(formatBengaliFixed(3, area / kKatha)), key + "2", 2, false);
            cell(q(formatBengaliFixed(0, area)), key + "3", 3, false);
            // Roads are outside the land that percentages are taken of, so they have none.
            cell(q("—"), key + "4", 4, false);
            sum += area;
            ++gridRow;
        }
        cell(q("মোট"), QStringLiteral("tw-div-total-0"), 0, true);
        cell(q(formatBengaliFixed(3, sum / kShatak)), QStringLiteral("tw-div-total-1"), 1, true);
        cell(q(formatBengaliFixed(3, sum / kKatha)), QStringLiteral("tw-div-total-2"), 2, true);
        cell(q(formatBengaliFixed(0, sum)), QStringLiteral("tw-div-total-3"), 3, true);
        // A fixed text rather than a sum: three parts shown as 33.3 would add up to 99.9.
        cell(q("১০০"), QStringLiteral("tw-div-total-4"), 4, true);
        children.push_back(table);
        children.push_back(text(q("সারিতে চাপ দিলে নাম, রং ও বাহুর মাপ দেখা ও বদলানো যায়"), 12, 400,
                                kGrey, QStringLiteral("tw-div-table-hint")));

        // Sides of every part.
        children.push_back(text(q("প্রতিটি ভাগের বাহু (ফুট-ইঞ্চি)"), 14, 700, kInk,
                                QStringLiteral("tw-div-sides-head")));
        for (std::size_t j = 0; j < r.parts.size(); ++j) {
            const TwResultPart& part = r.parts[j];
            // The name is typed by the user, so it is escaped; a name containing < is then shown
            // as typed and not read as markup.
            QString html =
                QStringLiteral("<b style=\"color:%1\">%2: </b>%3")
                    .arg(twColourFromHex(part.color).name(), q(part.name).toHtmlEscaped(),
                         q(twPartSidesText(part)).toHtmlEscaped());
            QString plain = q(part.name) + q(": ") + q(twPartSidesText(part));
            // The length of the cutting line is optional, and parts without one end after their
            // sides. It is added to both the marked-up and the plain text, which must say the
            // same.
            if (part.cutLength) {
                const QString cut =
                    q("  (কাটার লাইন ") + q(twFormatFeetInches(*part.cutLength)) + q(")");
                html += QStringLiteral("<span style=\"color:#8B98AC\">%1</span>")
                            .arg(cut.toHtmlEscaped());
                plain += cut;
            }
            auto* line = text(html, 12, 500, kInk, QStringLiteral("tw-div-sides-%1").arg(j));
            // Set explicitly so that Qt does not have to guess the format from the text; as plain
            // text the tags and escapes would be visible.
            line->setTextFormat(Qt::RichText);
            line->setProperty("plain", plain);
            children.push_back(line);
        }

        // Reports and files.
        children.push_back(
            text(q("রিপোর্ট ও ফাইল"), 14, 700, kInk, QStringLiteral("tw-div-files-head")));
        const auto tile = [this](KitGlyph glyph, const char* label, const char* kind) {
            // Copied into a string that the handler owns. The kind is what the output action
            // receives to tell the tiles apart.
            const std::string k = kind;
            return ActionTile{glyphIcon(glyph, kIndigo), q(label), [this, k] {
                                  if (actions_.output) actions_.output(k);
                              }};
        };
        auto* first = new ActionTileRow({tile(KitGlyph::document, "প্রিন্ট", "print"),
                                         tile(KitGlyph::document, "PDF", "pdf"),
                                         tile(KitGlyph::box, "DXF", "dxf")});
        first->setObjectName(QStringLiteral("tw-div-outputs-1"));
        auto* second = new ActionTileRow(
            {tile(KitGlyph::forward, "শেয়ার", "share"), tile(KitGlyph::folder, "Desk", "desk")});
        second->setObjectName(QStringLiteral("tw-div-outputs-2"));
        children.push_back(first);
        children.push_back(second);
        auto* next = new ToolPrimaryButton(
            q("রিপোর্ট ধাপে যান"), glyphIcon(KitGlyph::forward, Qt::white),
            [this] {
                if (actions_.next) actions_.next();
            },
            kBlue);
        next->setObjectName(QStringLiteral("tw-div-next"));
        children.push_back(next);
    }

    auto* card = new ToolCard(column(children, 12), QMargins(14, 14, 14, 14));
    card->setObjectName(QStringLiteral("tw-div-results"));
    return card;
}

// ---- the division step ----

TwDivisionStepView::TwDivisionStepView(TwSolver& solver, TwDivisionStepActions actions,
                                       QWidget* parent)
    : QWidget(parent), solver_(solver), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("tw-division-step"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Uses the member, because the parameter was moved from in the initialiser list.
    panel_ = new TwDivisionPanel(solver_, actions_.panel);
    layout->addWidget(panel_);
    // What follows the panel has a layout of its own, so it can be replaced without touching the
    // panel and the field being typed in.
    tail_ = new QVBoxLayout();
    tail_->setContentsMargins(0, 0, 0, 0);
    tail_->setSpacing(12);
    layout->addLayout(tail_);
}

void TwDivisionStepView::refresh(int revision, bool showDetails) {
    // The panel goes first because its refresh creates missing settings, and the state text below
    // should already include them.
    panel_->refresh(revision);
    // The prefix makes folding and unfolding count as a change, so the tail is rebuilt for it even
    // when the work state is the same.
    std::string shown = (showDetails ? "d|" : "-|") + twWorkStateText(solver_.state);
    if (shown == shownTail_) return;
    shownTail_ = std::move(shown);
    if (tailContent_) {
        tail_->removeWidget(tailContent_);
        tailContent_->hide();
        tailContent_->deleteLater();
        // Cleared because the next line may return without new content, and the following refresh
        // must not touch the widget being deleted.
        tailContent_ = nullptr;
    }
    // Without partitions there are no details to show, so the toggle is left out too.
    if (solver_.state.partitions.empty()) return;
    std::vector<QWidget*> children;
    auto* toggle = new ToolSecondaryButton(
        showDetails ? q("বিস্তারিত বিবরণী লুকান") : q("বিস্তারিত বিবরণী (বাহু, কর্ণ, কো-অর্ডিনেট)"),
        showDetails ? expandLessIcon() : glyphIcon(KitGlyph::expandMore, kIndigo),
        [this] {
            // The button only reports the tap. The new state comes back as showDetails in a later
            // refresh, which swaps the caption and the glyph.
            if (actions_.toggleDetails) actions_.toggleDetails();
        },
        kIndigo);
    toggle->setObjectName(QStringLiteral("tw-div-details-toggle"));
    toggle->setProperty("expanded", showDetails);
    children.push_back(toggle);
    if (showDetails) children.push_back(buildTwDivisionDetailsCard(solver_.state));
    tailContent_ = column(children, 12);
    tail_->addWidget(tailContent_);
}

QWidget* buildTwDivisionDetailsCard(const TwWorkState& state) {
    std::vector<QWidget*> children;
    // Sides are called by name when there are no division settings or the layout is a rail layout;
    // for other cuts they are numbered instead.
    const bool sideNames = !state.division || isTwRailLayoutSpec(*state.division);
    const std::vector<std::string> sideLabels = twPartSideLabels(state);
    for (const TwPartSummary& summary : summarizeTwParts(state)) {
        // The plot's index is part of every key on its card, which keeps the keys of different
        // plots apart.
        const QString prefix = QStringLiteral("tw-div-detail-%1-").arg(summary.index);
        std::vector<QWidget*> inner;
        auto* badge = text(q("প্লট #") + q(formatBengaliNumber(static_cast<int>(summary.index + 1))),
                           12, 600, QColor(0x1D, 0x4E, 0xD8), prefix + "badge", false);
        badge->setStyleSheet(
            QStringLiteral("background: #DBEAFE; border-radius: 8px; padding: 2px 8px;"));
        auto* header = new QWidget();
        auto* headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(0, 0, 0, 0);
        headerRow->addWidget(text(q(summary.name), 15, 600, kBlue, prefix + "name"), 1);
        headerRow->addWidget(badge);
        inner.push_back(header);

        const double area = summary.areaSqft;
        auto* strip = row({text(q("শতক: ") + q(formatBengaliFixed(3, area / kShatak)), 13, 800,
                                kBlue, prefix + "shatak", false),
                           text(q("বর্গফুট: ") + q(formatBengaliFixed(3, area)), 13, 700, kAmber,
                                prefix + "sqft", false)},
                          10);
        inner.push_back(
            box(strip, QColor(0xE9, 0xED, 0xE9), QColor(0xE9, 0xED, 0xE9), 8, prefix + "strip", 6));

        std::vector<QStringList> sideRows;
        // Rows, colours and keys run in parallel: each row pushes one entry to all three, or later
        // ones would take the wrong colour or key.
        std::vector<std::optional<QColor>> sideColours;
        std::vector<QString> sideKeys;
        for (std::size_t e = 0; e < summary.sides.size(); ++e) {
            // Names reach as far as the first four sides; a fifth side is numbered বাহু-৫ even in
            // a rail layout.
            const std::string name = sideNames && e < 4 && e < sideLabels.size()
                                         ? sideLabels[e]
                                         : "বাহু-" + formatBengaliNumber(static_cast<int>(e + 1));
            sideRows.push_back({q(name), q(twFormatFeetInches(summary.sides[e]))});
            sideColours.push_back(std::nullopt);
            sideKeys.push_back(prefix + QStringLiteral("edge-%1").arg(e));
        }
        // Each diagonal is optional, and a plot without it simply has fewer rows.
        if (summary.diagonalAC) {
            sideRows.push_back({q("কর্ণ-১ (X)"), q(twFormatFeetInches(*summary.diagonalAC))});
            sideColours.push_back(kBlue);
            sideKeys.push_back(prefix + "diag-x");
        }
        if (summary.diagonalBD) {
            sideRows.push_back({q("কর্ণ-২ (Y)"), q(twFormatFeetInches(*summary.diagonalBD))});
            sideColours.push_back(QColor(0x05, 0x96, 0x69));
            sideKeys.push_back(prefix + "diag-y");
        }
        // A row's label cell carries the row's key, its value cell that key and "-value".
        const auto keyOf = [](const std::vector<QString>& keys) {
            // The returned function owns a copy of the keys, so it does not depend on the list
            // built for this plot. The row must be within that list, which holds as one key is
            // pushed per row.
            return [keys](int row, int column) {
                const QString& own = keys[static_cast<std::size_t>(row)];
                return column == 0 ? own : own + QStringLiteral("-value");
            };
        };
        inner.push_back(twReportTable({q("দিক/বাহু"), q("পরিমাপ (ফুট)")}, sideRows, sideColours,
                                      prefix + "sides", keyOf(sideKeys)));

        std::vector<QStringList> pointRows;
        std::vector<QString> pointKeys;
        for (std::size_t i = 0; i < summary.points.size(); ++i) {
            const TwPt& p = summary.points[i];
            pointRows.push_back({q("P") + q(formatBengaliNumber(static_cast<int>(i + 1))),
                                 QString::fromStdString(toStringAsFixed(p.x, 2)) +
                                     QStringLiteral(", ") +
                                     QString::fromStdString(toStringAsFixed(p.y, 2))});
            pointKeys.push_back(prefix + QStringLiteral("point-%1").arg(i));
        }
        // The colour list is empty here, as the corner points have no colours of their own.
        inner.push_back(twReportTable({q("বিন্দু"), q("কো-অর্ডিনেট (X, Y)")}, pointRows, {},
                                      prefix + "points", keyOf(pointKeys)));
        auto* sub =
            box(column(inner, 8), Qt::white, QColor(0xE0, 0xE3, 0xDE), 13, prefix + "card", 10);
        children.push_back(sub);
    }
    return twStepCard(children, "checklist", q("বিভাজনের বিস্তারিত বিবরণী"), QString(),
                      QStringLiteral("tw-div-details-card"));
}

}  // namespace quillmark::tetrawise
