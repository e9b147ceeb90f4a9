/*
 * Divides a plot into strips, one per sharer, by cutting area after area off the polygon with
 * parallel lines. The sheet and its row callbacks edit one shared sharer list, and the sheet is
 * rebuilt when a row is added, removed or recoloured. Dividing works on copies of the plot's
 * points and changes the drawing only once every strip has proved to be a polygon. The new plots
 * travel as the modal's result to openSharersDivision, which then opens the report.
 */
#include "easy_measure/tools/easy_sharers_division.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <any>
#include <array>
#include <cmath>

#include "easy_measure/canvas/easy_canvas_text.h"
#include "easy_measure/canvas/easy_canvas_view.h"
#include "easy_measure/canvas/easy_partition_layer.h"
#include "easy_measure/document/easy_division_report.h"
#include "easy_measure/tools/easy_colour_picker.h"
#include "easy_measure/tools/easy_panel_kit.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/compact_text_field.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

namespace {

// The first two colours equal those set by resetSharers, so a third sharer continues with the next
// one.
constexpr std::array<const char*, 7> kSharerPalette{"#ef4444", "#3b82f6", "#22c55e", "#f59e0b",
                                                    "#a855f7", "#ec4899", "#06b6d4"};
// Each step halves the interval: a box 1000 pixels wide is narrowed to about a billionth of a
// pixel after 40 steps.
constexpr int kSliceSteps = 40;

// The part of the polygon on one side of the line x = c (vertical) or y = c: `below` keeps the
// smaller coordinates.
std::vector<EasyPoint> clipAt(const std::vector<EasyPoint>& polygon, bool vertical, double c,
                              bool below) {
    // With c = 30 and `below` the condition is -x + 30 ≥ 0, which keeps x ≤ 30; otherwise x - 30 ≥
    // 0 keeps x ≥ 30. The line itself belongs to both sides, so neighbouring pieces share the cut
    // edge.
    const double sign = below ? -1.0 : 1.0;
    // sign·(coordinate − c) ≥ 0
    return vertical ? easycanvas::clipPolygonToHalfPlane(polygon, sign, 0, -sign * c)
                    : easycanvas::clipPolygonToHalfPlane(polygon, 0, sign, -sign * c);
}

}  // namespace

void resetSharers(std::vector<PlotSharer>& sharers) {
    sharers.clear();
    sharers.push_back({"শরিক ১", "%", "#ef4444", 50});
    sharers.push_back({"শরিক ২", "%", "#3b82f6", 50});
}

void addSharer(std::vector<PlotSharer>& sharers) {
    const std::size_t before = sharers.size();
    PlotSharer sharer;
    sharer.name = "শরিক " + formatBengaliDigits(before + 1);
    // The count before adding picks the colour: the third sharer gets entry 2, and the eighth
    // wraps round to entry 0.
    sharer.color = kSharerPalette[before % kSharerPalette.size()];
    sharers.push_back(std::move(sharer));
}

// Each step clips the whole input polygon again at the new middle, so clipping errors do not build
// up from step to step. The result is the last cut whose piece had at least three points, which
// need not be the last line tried. The box may be larger than the polygon but has to enclose it,
// since the search does not leave it.
std::pair<std::vector<EasyPoint>, std::vector<EasyPoint>> sliceOffArea(
    const std::vector<EasyPoint>& polygon, SliceDirection direction, EasyPoint topLeft,
    EasyPoint bottomRight, double targetSqft, double feetPerPixel) {
    const bool vertical = direction == SliceDirection::l2r || direction == SliceDirection::r2l;
    // The piece lies on the side of smaller coordinates when the cut starts at the left or top.
    const bool fromLow = direction == SliceDirection::l2r || direction == SliceDirection::t2b;
    // Only the axis across the cut matters: x for vertical lines, y for horizontal ones.
    double lo = vertical ? topLeft.x : topLeft.y;
    double hi = vertical ? bottomRight.x : bottomRight.y;
    std::vector<EasyPoint> rest;
    std::vector<EasyPoint> piece = polygon;
    bool found = false;
    for (int step = 0; step < kSliceSteps; ++step) {
        const double c = (lo + hi) / 2;
        std::vector<EasyPoint> cutPiece = clipAt(polygon, vertical, c, fromLow);
        std::vector<EasyPoint> cutRest = clipAt(polygon, vertical, c, !fromLow);
        // A piece of fewer than three points counts as too small, so the line moves away from the
        // starting edge while the last usable cut is kept.
        bool away = true;
        if (cutPiece.size() >= 3) {
            away = polygonAreaSqft(cutPiece, feetPerPixel) < targetSqft;
            rest = std::move(cutRest);
            piece = std::move(cutPiece);
            found = true;
        }
        // Away from the starting edge grows the piece.
        if (away == fromLow) {
            lo = c;
        } else {
            hi = c;
        }
    }
    // The caller then goes on with an empty rest, so a later sharer ends up below three points and
    // the division is refused.
    if (!found) return {{}, polygon};
    return {std::move(rest), std::move(piece)};
}

std::vector<EasyPlot> divideAmongSharers(EasyWorkspaceModel& model, int plotIndex,
                                         const std::vector<PlotSharer>& sharers,
                                         SliceDirection direction) {
    const auto& plots = model.drawing().plots;
    if (plotIndex < 0 || plotIndex >= static_cast<int>(plots.size()) || sharers.size() < 2) {
        return {};
    }
    // A copy, because replacePlotWith changes the list this plot comes from and the name is still
    // needed for the history entry.
    const EasyPlot plot = plots[static_cast<std::size_t>(plotIndex)];
    const double fpp = model.drawing().feetPerPixel;
    // Taken once from the undivided plot, so percentages refer to the whole and not to what
    // earlier sharers left.
    const double total = easycanvas::polygonAreaSqftOf(model.drawing(), plot);
    // The box of the whole plot also encloses every remainder, so it serves as the search range
    // for all cuts.
    const easycanvas::PointBounds box = easycanvas::boundsOfPoints(plot.points);
    std::vector<EasyPoint> remaining = plot.points;
    std::vector<EasyPlot> made;
    auto share = [&](const PlotSharer& sharer, std::vector<EasyPoint> points) {
        EasyPlot p;
        p.name = sharer.name;
        p.points = std::move(points);
        p.color = sharer.color;
        p.dagNo = plot.dagNo;
        made.push_back(std::move(p));
    };
    // The last sharer is left out here and takes whatever remains; its amount and unit are not
    // read. With 50 %, 30 % and 10 % the third one receives 20 %.
    for (std::size_t i = 0; i + 1 < sharers.size(); ++i) {
        const PlotSharer& sharer = sharers[i];
        // For a plot of 8000 square feet, 25 % gives a target of 2000. A unit other than "%" is
        // converted as shatak.
        const double target =
            sharer.unit == "%" ? sharer.amount / 100 * total : sharer.amount * kSquareFeetPerShatak;
        // Cuts come off the remainder in list order, so the order of the sharers is the order of
        // the strips from the starting edge.
        auto [rest, piece] = sliceOffArea(remaining, direction, {box.left, box.top},
                                          {box.right, box.bottom}, target, fpp);
        share(sharer, std::move(piece));
        remaining = std::move(rest);
    }
    share(sharers.back(), remaining);
    // Shares larger than the plot would leave sharers with plots of no land; the drawing stays.
    for (const EasyPlot& p : made) {
        if (p.points.size() < 3) {
            model.showHint(QStringLiteral("শরিকদের অংশ প্লটের চেয়ে বেশি—পরিমাণ ঠিক করুন"));
            return {};
        }
    }
    // Reached only after every piece has passed the check above, so a refused division leaves no
    // history entry and no change of tool.
    model.replacePlotWith(plotIndex, made, "প্লট ভাগ বন্টন: " + plot.name);
    model.setToolMode(toolmode::kDraw);
    return made;
}

namespace {

QString amountText(double amount) {
    // Must come before the cast below, which is undefined for an infinite value.
    if (!std::isfinite(amount)) return QStringLiteral("0");
    // Whole amounts are written as integers, so 50 reads "50" and a large one gets no exponent;
    // 12.5 takes the shortest form below. The limit keeps the value well inside the range of long
    // long.
    if (amount == std::floor(amount) && std::abs(amount) < 1e15) {
        return QString::number(static_cast<long long>(amount));
    }
    return QString::number(amount, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

EasySharersSheet::EasySharersSheet(std::shared_ptr<EasyWorkspaceModel> model, int plotIndex,
                                   std::shared_ptr<std::vector<PlotSharer>> sharers,
                                   QWidget* parent)
    : QWidget(parent),
      model_(std::move(model)),
      plotIndex_(plotIndex),
      sharers_(std::move(sharers)) {
    framework::setKey(this, QStringLiteral("easy-sharers-sheet"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

QWidget* EasySharersSheet::sharerRow(std::size_t index) {
    // This reference is used only while the row is being built. Adding or removing a sharer can
    // move the elements, so the callbacks hold the shared list and an index and check the index on
    // each call.
    PlotSharer& sharer = (*sharers_)[index];
    const QString n = QString::number(index);
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto sharers = sharers_;
    ColorSwatchButtonOptions swatch;
    swatch.colorText = QString::fromStdString(sharer.color);
    swatch.promptTitle = QStringLiteral("রঙ পরিবর্তন");
    swatch.swatchWidth = 32;
    swatch.swatchHeight = 32;
    swatch.key = QStringLiteral("easy-sharer-colour-") + n;
    QWidget* self = this;
    swatch.prompt = [self](const QString& title, const QString& text) {
        return pickColourHex(self, text, title);
    };
    // A colour change rebuilds the card so that the swatch is drawn anew. The name, amount and
    // unit callbacks only store their value, which leaves the field being edited in place.
    swatch.onChange = [this, sharers, index](const QString& colour) {
        if (index < sharers->size()) (*sharers)[index].color = colour.toStdString();
        rebuild();
    };
    line->addWidget(new ColorSwatchButton(std::move(swatch)), 0, Qt::AlignBottom);
    // A field under its caption, which stays in sight while the field holds text.
    auto labelled = [&n](const QString& caption, const char* key, CompactTextField* field) {
        auto* box = new QWidget();
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        auto* head = new CompactFieldCaption(caption, {}, box);
        framework::setKey(head, QString::fromLatin1(key) + n);
        col->addWidget(head);
        col->addWidget(field);
        return box;
    };
    CompactTextFieldOptions name;
    name.initialText = QString::fromStdString(sharer.name);
    name.key = QStringLiteral("easy-sharer-name-") + n;
    name.onChange = [sharers, index](const QString& text) {
        if (index < sharers->size()) (*sharers)[index].name = text.toStdString();
    };
    line->addWidget(labelled(QStringLiteral("নাম"), "easy-sharer-name-caption-",
                             new CompactTextField(std::move(name))),
                    2);
    CompactTextFieldOptions amount;
    amount.initialText = amountText(sharer.amount);
    amount.numeric = true;
    amount.key = QStringLiteral("easy-sharer-amount-") + n;
    amount.onChange = [sharers, index](const QString& text) {
        if (index < sharers->size()) {
            (*sharers)[index].amount = parseBengaliDecimal(text.toStdString()).value_or(0);
        }
    };
    line->addWidget(labelled(QStringLiteral("পরিমাণ"), "easy-sharer-amount-caption-",
                             new CompactTextField(std::move(amount))),
                    1);
    PanelDropdownOptions unit;
    unit.current = QString::fromStdString(sharer.unit);
    unit.entries = {{QStringLiteral("%"), QStringLiteral("%")},
                    {QStringLiteral("dec"), QStringLiteral("শতক")}};
    unit.key = QStringLiteral("easy-sharer-unit-") + n;
    unit.onChange = [sharers, index](const QString& value) {
        if (index < sharers->size()) (*sharers)[index].unit = value.toStdString();
    };
    auto* unitBox = new PanelDropdown(std::move(unit));
    unitBox->setFixedWidth(76);
    line->addWidget(unitBox, 0, Qt::AlignBottom);
    // Two is the least that divideAmongSharers accepts, so the button is offered only above that.
    if (sharers_->size() > 2) {
        CompactDialogButtonOptions remove;
        remove.icon = namedFontIcon("close", Qt::white, 18);
        remove.fontSize = 16;  // the icon is drawn two pixels taller than the text size
        remove.key = QStringLiteral("easy-sharer-remove-") + n;
        remove.fill = QColor(0xDC, 0x26, 0x26);
        remove.minimumSize = QSize(32, 32);
        remove.padding = QMargins(6, 4, 6, 4);
        remove.onTap = [this, sharers, index] {
            // The size is tested again at the tap, since the list is shared and may have shrunk
            // after this row was built.
            if (index < sharers->size() && sharers->size() > 2) {
                sharers->erase(sharers->begin() + static_cast<std::ptrdiff_t>(index));
            }
            // Later sharers have moved down by one, so the rows need new indexes in their
            // callbacks and keys.
            rebuild();
        };
        auto* button = new CompactDialogButton(std::move(remove));
        button->setToolTip(QStringLiteral("বাদ দিন"));
        line->addWidget(button, 0, Qt::AlignBottom);
    }
    return row;
}

// Replaces the whole card from the current list and model. Field contents survive because the
// edits are already in the shared list, and the chosen direction because it is a member of the
// sheet.
void EasySharersSheet::rebuild() {
    if (card_) {
        column_->removeWidget(card_);
        card_->hide();
        // Deletion is deferred because rebuild can be called from a button inside this very card,
        // whose handler is still running. Hiding the card takes it out of sight until then.
        card_->deleteLater();
    }
    const auto& plots = model_->drawing().plots;
    // With a stale index the sheet still opens, showing no name and an area of 0;
    // divideAmongSharers tests the index again before it changes anything.
    const bool valid = plotIndex_ >= 0 && plotIndex_ < static_cast<int>(plots.size());
    const QString plotName =
        valid ? QString::fromStdString(plots[static_cast<std::size_t>(plotIndex_)].name)
              : QString();
    const double area = valid ? easycanvas::polygonAreaDecimals(
                                    *model_, plots[static_cast<std::size_t>(plotIndex_)])
                              : 0.0;
    auto* body = new QWidget();
    auto* content = new QVBoxLayout(body);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(10);
    auto* summary = kit::plainLabel(
        QStringLiteral("নির্বাচিত প্লট: ") + plotName + QStringLiteral("   |   মোট জমি: ") +
            formatBengaliDigits(QString::number(area, 'f', 3)) + QStringLiteral(" শতক"),
        12, 600, QColor(0xE2, 0xE8, 0xF0), body);
    framework::setKey(summary, QStringLiteral("easy-sharers-summary"));
    summary->setWordWrap(true);
    content->addWidget(summary);
    content->addWidget(kit::plainLabel(QStringLiteral("বন্টনের দিক (Direction)"), 12, 700,
                                       QColor(0x94, 0xA3, 0xB8), body));
    PanelDropdownOptions direction;
    const auto text = [](std::string_view s) {
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    };
    for (const SliceDirection value : enumValues<SliceDirection>()) {
        // The enum name is the stored value and the label is what the user reads, so the callback
        // can turn the value back into the enum.
        direction.entries.push_back({text(enumName(value)), text(dataOf(value).label)});
    }
    direction.current = text(enumName(direction_));
    direction.key = QStringLiteral("easy-sharers-direction");
    direction.onChange = [this](const QString& value) {
        // A name that matches no direction falls back to l2r.
        direction_ = enumByName(value.toStdString(), SliceDirection::l2r);
    };
    content->addWidget(new PanelDropdown(std::move(direction), body));
    content->addWidget(
        kit::plainLabel(QStringLiteral("শরিকদের বিবরণ"), 12, 700, QColor(0x94, 0xA3, 0xB8), body));
    for (std::size_t i = 0; i < sharers_->size(); ++i) content->addWidget(sharerRow(i));
    CompactDialogButtonOptions add;
    add.label = QStringLiteral("শরিক যোগ করুন");
    add.icon = namedFontIcon("add", compactButtonLook(CompactButtonVariant::secondary).text, 18);
    add.key = QStringLiteral("easy-sharers-add");
    add.onTap = [this] {
        addSharer(*sharers_);
        rebuild();
    };
    content->addWidget(new CompactDialogButton(std::move(add)));

    CompactDialogOptions o;
    o.icon = namedFontIcon("pie_chart", QColor(0x60, 0xA5, 0xFA), 18);
    o.title = QStringLiteral("প্লট ভাগ বন্টন");
    o.content = {body};
    CompactDialogButtonOptions cancel;
    cancel.label = QStringLiteral("বাতিল");
    cancel.key = QStringLiteral("easy-sharers-cancel");
    // Closes without a plot list, which openSharersDivision takes as a cancelled division.
    cancel.onTap = [this] { framework::closeModal(this); };
    CompactDialogButtonOptions run;
    run.label = QStringLiteral("ভাগ করুন");
    run.icon = namedFontIcon("check", Qt::white, 18);
    run.key = QStringLiteral("easy-sharers-divide");
    run.variant = CompactButtonVariant::primary;
    run.onTap = [this] { divide(); };
    o.actions = {new CompactDialogButton(std::move(cancel)),
                 new CompactDialogButton(std::move(run))};
    card_ = new CompactDialog(std::move(o), this);
    column_->addWidget(card_);
}

// Closes the sheet even when the division was refused. The answer is then an empty list, and no
// report follows.
void EasySharersSheet::divide() {
    std::vector<EasyPlot> made = divideAmongSharers(*model_, plotIndex_, *sharers_, direction_);
    // The value must be exactly a std::vector<EasyPlot>, because the any_cast in
    // openSharersDivision matches only that type.
    framework::closeModal(this, std::any(std::move(made)));
}

void openSharersDivision(EasyWorkspace& workspace, int plotIndex) {
    const auto shared = workspace.sharedModel();
    const auto& plots = shared->drawing().plots;
    if (plotIndex < 0 || plotIndex >= static_cast<int>(plots.size())) return;
    auto sharers = std::make_shared<std::vector<PlotSharer>>();
    resetSharers(*sharers);
    // Name and area are read before the sheet opens, because a successful division replaces this
    // plot and the report still describes the original.
    const std::string name = plots[static_cast<std::size_t>(plotIndex)].name;
    const double area =
        easycanvas::polygonAreaDecimals(*shared, plots[static_cast<std::size_t>(plotIndex)]);
    EasyWorkspace* ws = &workspace;
    // The answer arrives later, when the workspace may be gone. The probe has to be asked before
    // `ws` is used; the model is kept alive by the shared pointer in the callbacks.
    auto alive = mountedProbe(workspace);
    showCompactDialog(workspace.screen(),
                      [shared, plotIndex, sharers](QWidget*) -> QWidget* {
                          return new EasySharersSheet(shared, plotIndex, sharers);
                      })
        .then([ws, alive, shared, name, area](const std::any& answer) mutable {
            // The pointer form of any_cast gives null for an empty or differently typed answer and
            // does not throw, so a cancelled sheet ends quietly here.
            const auto* made = std::any_cast<std::vector<EasyPlot>>(&answer);
            if (!made || made->empty() || !alive()) return;
            openDivisionReportDialog(ws->screen(), *shared, *made, name, area)
                .catchError([](std::exception_ptr) {});
        })
        .catchError([](std::exception_ptr) {});
}

}  // namespace quillmark::easy
