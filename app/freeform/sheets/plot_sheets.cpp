/*
 * Builds the sheets that open on a sub-plot, its label, a side or a corner, and carries out what
 * their buttons do. The sheets are drawn from the cached geometry and the document records; their
 * handlers hold plot, side and vertex indexes and look the plot up again when pressed. Geometry
 * edits change a copy of the plot list, bring the area up to date and write the list back with
 * applySubPlots, while label and colour edits change the record in the document. Side length and
 * corner angle take two steps: the entered value waits in shared workspace state until the user
 * picks which end moves. Functions that return a SubPlotEdit only work out the result, and
 * applySubPlotEdit or applyCurveEdit then shows its error or stores it.
 */
#include "freeform/sheets/plot_sheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <tuple>
#include <utility>
#include <variant>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/document/id_generator.h"
#include "freeform/document/project_document.h"
#include "freeform/entry/local_number.h"
#include "freeform/geometry/curved_edge.h"
#include "freeform/geometry/plot_outline.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/group_states.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/partition/area_fix_install.h"
#include "freeform/partition/auto_division_run.h"
#include "freeform/partition/hatch_sheet_install.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/partition/partition_region.h"
#include "freeform/partition/sub_plot_areas.h"
#include "freeform/prompts/workspace_text_prompt.h"
#include "freeform/sheets/label_size_step.h"
#include "freeform/tools/subplot_point_tool.h"
#include "freeform/survey/survey_point_names.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "geometry/point_in_polygon.h"
#include "geometry/polygon_helpers.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/kits/sheet_labels.h"
#include "survey_points/survey_ordering.h"

namespace quillmark::freeform {

using geometry::SegmentProjection;

namespace {

// White is the fill the name dialog starts with when a plot has no colour. In the label colour
// dialog the same swatch stands for kDarkLabel.
constexpr const char* kWhite = "#ffffff";
constexpr const char* kDarkLabel = "#0f172a";

QString u(const std::string& text) {
    return QString::fromStdString(text);
}

// Answers null for an index out of range and also for an entry that holds something other than a
// SubPlotRecord, so callers must test the result. The pointer leads into the document's own list;
// look it up again after a dialog or a change instead of keeping it.
SubPlotRecord* recordAt(ProjectDocument& document, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= document.subPlots.size()) return nullptr;
    return std::get_if<SubPlotRecord>(&document.subPlots[static_cast<std::size_t>(index)]);
}

// Returns a copy, so a handler can change points, curves and locks freely and drop the result on
// an error. Nothing reaches the workspace until the list goes through applySubPlots.
std::vector<SubPlot> currentPlots(FreeformWorkspace& workspace) {
    return workspaceGeometryCache(workspace)->subPlots;
}

bool validPlot(const std::vector<SubPlot>& plots, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < plots.size();
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for bytes outside ASCII.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

LengthInputUnit displayUnit(const FreeformWorkspace& workspace) {
    return lengthUnitFromKey(workspace.settings().displayLengthUnit);
}

// The plot's own display unit comes first; the workspace setting fills in when the plot has none.
AreaUnit plotAreaUnit(const FreeformWorkspace& workspace, const SubPlot& plot) {
    return areaUnitFromKey(plot.areaDisplayUnit.value_or(workspace.settings().subPlotAreaUnit));
}

std::string angleText(double degrees) {
    return formatBengaliDigits(toStringAsFixed(degrees, 1));
}

double plotDistance(PlanePoint a, PlanePoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A plot's area after a geometry edit; a locked plot's target follows it.
void recomputePlotArea(const BoundaryGeometry& geometry, SubPlot& plot) {
    // Points, bends and straight marks are read together here, so call this after the last of them
    // has changed. An earlier call would store an area for a shape that no longer exists.
    const double area =
        plotArea(geometry, plot.points, plot.internalCurves, plot.straightCurveEdgeIndexes);
    plot.area = area;
    if (plot.areaLocked) plot.targetArea = area;
}

// Hands out a reference into the cached geometry, not a copy. The edits below finish reading it
// before they write the plots back.
const BoundaryGeometry& geometryOf(FreeformWorkspace& workspace) {
    return workspaceGeometryCache(workspace)->geometry;
}

// The exact points are used only when there are as many of them as drawn points, so that index j
// names the same main edge in both lists. With 5 exact and 6 drawn points the drawn ones are
// returned.
std::vector<PlanePoint> mainBoundaryPoints(const BoundaryGeometry& geometry) {
    if (!geometry.exactPoints.empty() && geometry.exactPoints.size() == geometry.drawnPoints.size())
        return geometry.exactPoints;
    return geometry.drawnPoints;
}

// The diagonal of the bounding box gives the tolerances below a sense of the drawing's size:
// points spread over 30 by 40 give 50. An empty list gives 0, and so do points that all coincide,
// which is why callers put a fallback in place of a result that is not positive.
double boundsDiagonal(const std::vector<PlanePoint>& points) {
    if (points.empty()) return 0;
    double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const PlanePoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return std::hypot(maxX - minX, maxY - minY);
}

std::string newVertexId(FreeformWorkspace& workspace) {
    return newObjectId(workspace.ids(), "VTX");
}

// Brings the id list to the length of the point list, so that pointIds[k] can be read for each
// valid point index. Added entries are empty and match no id; entries beyond the last point are
// dropped.
void padIds(SubPlot& plot) {
    plot.pointIds.resize(plot.points.size());
}

}  // namespace

// ---------------------------------------------------------------- swatches and colour dialog

const std::vector<std::string>& plotSwatchColours() {
    // The entries must stay in lower case: the row marks the chosen swatch by comparing them with
    // the lowered current colour, so an upper-case entry could never be marked. Their order here
    // is the order on screen.
    static const std::vector<std::string> colours = {"#ffffff", "#f87171", "#fbbf24",
                                                     "#34d399", "#60a5fa", "#818cf8",
                                                     "#f472b6", "#c084fc", "#94a3b8"};
    return colours;
}

namespace {

// One round swatch: a 30-pixel circle in its colour, ringed 1 px light grey, or, when chosen,
// ringed 3 px blue and grown to 1.1 times its size over 120 ms. The cell leaves room for the
// grown circle.
class PlotSwatch : public QAbstractButton {
  public:
    static constexpr int kDiameter = 30;
    // Room for the chosen circle at full size: 30 × 1.1 = 33. A larger end value of the animation
    // needs a larger cell, or the ring is cut off at the widget's edge.
    static constexpr int kCell = 33;

    PlotSwatch(const QColor& fill, bool selected, QWidget* parent)
        : QAbstractButton(parent), fill_(fill), selected_(selected) {
        setFixedSize(kCell, kCell);
        setCursor(Qt::PointingHandCursor);
        setCheckable(true);
        setChecked(selected);
        // Painting multiplies the diameter by this property, so it must be set for unselected
        // swatches too; a missing property would read as 0 and the circle would vanish.
        setProperty("scale", 1.0);
        if (!selected) return;
        // The swatch is the animation's parent, so closing the dialog halfway through the 120 ms
        // destroys both together and the callback cannot reach a dead widget. Otherwise the
        // animation deletes itself when it stops.
        auto* grow = new QVariantAnimation(this);
        grow->setStartValue(1.0);
        grow->setEndValue(1.1);
        grow->setDuration(120);
        grow->setEasingCurve(QEasingCurve::OutCubic);
        QObject::connect(grow, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            setProperty("scale", v.toDouble());
            update();
        });
        grow->start(QAbstractAnimation::DeleteWhenStopped);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double ring = selected_ ? 3.0 : 1.0;
        const double diameter = kDiameter * property("scale").toDouble();
        // The pen is centred on the ellipse's outline, half of it falling outside. Taking one ring
        // width off the diameter keeps the painted edge at the wanted size: fully grown, 33 − 3 =
        // 30 for the ellipse, plus 1.5 on either side, gives 33.
        QRectF circle(0, 0, diameter - ring, diameter - ring);
        circle.moveCenter(QRectF(rect()).center());
        painter.setBrush(fill_);
        painter.setPen(QPen(selected_ ? QColor(0x25, 0x63, 0xEB) : QColor(0xCB, 0xD5, 0xE1), ring));
        painter.drawEllipse(circle);
    }

  private:
    QColor fill_;
    // Set at construction and read by the painting in place of the button's checked state. A click
    // therefore does not move the ring; the owner closes the dialog or shows a new row.
    bool selected_;
};

}  // namespace

QWidget* colourSwatchRow(const std::string& current, std::function<void(const std::string&)> picked,
                         QWidget* parent) {
    auto* row = new QWidget(parent);
    // The cells are wider than the circles by the grown swatch's margin: the circles stand 8 px
    // apart, in as many lines as the width needs.
    constexpr int kGap = 8 - (PlotSwatch::kCell - PlotSwatch::kDiameter);
    // The gap works out as 8 − (33 − 30) = 5: an unselected circle has 1.5 px of free cell on
    // either side, and 1.5 + 5 + 1.5 gives the 8 px between circles.
    auto* layout = new ::quillmark::kit::WrapLayout(row, kGap, kGap, Qt::AlignLeft);
    layout->setContentsMargins(0, 0, 0, 0);
    // A current colour that is not among the swatches matches none of them, and the row then
    // appears without a mark.
    const std::string chosen = lowered(current);
    for (const std::string& colour : plotSwatchColours()) {
        const auto parsed = parseCssColor(colour);
        const QColor fill = parsed ? QColor::fromRgba(*parsed) : QColor(0x0F, 0x1B, 0x2D);
        auto* swatch = new PlotSwatch(fill, colour == chosen, row);
        framework::setKey(swatch, u("swatch-" + colour));
        // The row keeps no record of the pick; it just passes the colour on. Each connection holds
        // its own copy of the callback, since the function's parameter is gone by the time of a
        // click.
        QObject::connect(swatch, &QAbstractButton::clicked, row,
                         [picked, colour] { picked(colour); });
        layout->addWidget(swatch);
    }
    return row;
}

// Resolves to the picked colour, or to nullopt when the dialog closes without one. Storing the
// colour is left to the caller, because plot labels and side labels keep theirs in different
// places.
framework::Future<std::optional<std::string>> labelColourDialog(QWidget* context,
                                                                FreeformWorkspace& workspace,
                                                                const std::string& current) {
    return showCompactWorkspaceDialog(
               context,
               [current](QWidget* parent) -> QWidget* {
                   auto* body = new QWidget(parent);
                   auto* column = new QVBoxLayout(body);
                   auto* heading = new QLabel(QStringLiteral("এই label-এর রঙ"), body);
                   heading->setStyleSheet(QStringLiteral("font-weight:bold;font-size:16px;"));
                   column->addWidget(heading);
                   column->addWidget(colourSwatchRow(
                       current,
                       [body](const std::string& colour) {
                           // White is answered as the dark label colour: a tap on "#ffffff" yields
                           // "#0f172a". As that colour has no swatch of its own, a label that uses
                           // it opens the dialog with nothing marked.
                           framework::closeModal(
                               body, std::any(colour == kWhite ? std::string(kDarkLabel) : colour));
                       },
                       body));
                   return body;
               },
               workspace, 360)
        .then([](const std::any& answer) -> std::optional<std::string> {
            // The cast succeeds only for exactly std::string, so the value passed to closeModal
            // must be a std::string and not a character pointer. An empty answer from a dismissed
            // dialog fails the cast and becomes nullopt.
            if (const auto* colour = std::any_cast<std::string>(&answer)) return *colour;
            return std::nullopt;
        });
}

// ---------------------------------------------------------------- plot sheet

namespace {

// Serves both as the dialog's working state and as its answer. Colour and opacity follow the
// controls as they are used, while the name is taken from the field on saving. Opacity is a
// percentage here and a fraction in the record.
struct NameColourAnswer {
    std::string name;
    std::string colour;
    int opacity = 55;
};

// Fills the dialog and keeps its state in a shared object, since the callbacks run long after this
// function has returned. Closing the dialog without saving leaves the record as it was.
QWidget* nameColourBody(QWidget* parent, std::shared_ptr<NameColourAnswer> state) {
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    auto* heading = new QLabel(QStringLiteral("প্লটের নাম পরিবর্তন"), body);
    heading->setStyleSheet(QStringLiteral("font-weight:bold;font-size:16px;"));
    column->addWidget(heading);
    column->addWidget(new QLabel(QStringLiteral("প্লট নং বা নাম দিন"), body));
    auto* field = new QLineEdit(u(state->name), body);
    framework::setKey(field, QStringLiteral("plot-name-field"));
    column->addWidget(field);
    column->addWidget(new QLabel(QStringLiteral("প্লট কালার"), body));
    auto* swatchHolder = new QWidget(body);
    auto* swatchLayout = new QVBoxLayout(swatchHolder);
    swatchLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(swatchHolder);
    // A tap sets the colour and shows the row again with the new mark.
    auto rebuild = std::make_shared<std::function<void()>>();
    *rebuild = [swatchHolder, swatchLayout, state, weak = std::weak_ptr(rebuild)] {
        // This can run from inside a click on a swatch of the row being replaced. deleteLater puts
        // the deletion off until that signal has finished; deleting at once would destroy the
        // sender under its own handler. The layout item is a separate object that takeAt hands
        // over, so it is deleted here.
        while (QLayoutItem* item = swatchLayout->takeAt(0)) {
            if (QWidget* old = item->widget()) old->deleteLater();
            delete item;
        }
        swatchLayout->addWidget(colourSwatchRow(
            state->colour,
            [state, weak](const std::string& colour) {
                // The colour must be stored before the rebuild, because the new row takes its mark
                // from the state.
                state->colour = colour;
                // The rebuild function carries this pointer inside itself, so a strong one would
                // form a cycle that is never freed. The owning pointer sits in the connection to
                // the body's destroyed signal; once that is gone, the lock fails and nothing
                // happens.
                if (auto again = weak.lock()) (*again)();
            },
            swatchHolder));
    };
    (*rebuild)();
    // The row's rebuild lives as long as the body.
    QObject::connect(body, &QObject::destroyed, [rebuild]() mutable { rebuild.reset(); });
    auto* opacityRow = new QHBoxLayout();
    opacityRow->addWidget(new QLabel(QStringLiteral("Opacity"), body));
    auto* opacityValue = new QLabel(u(formatBengaliDigits(state->opacity) + "%"), body);
    framework::setKey(opacityValue, QStringLiteral("plot-opacity-value"));
    opacityRow->addStretch(1);
    opacityRow->addWidget(opacityValue);
    column->addLayout(opacityRow);
    auto* slider = new QSlider(Qt::Horizontal, body);
    framework::setKey(slider, QStringLiteral("plot-opacity-slider"));
    slider->setRange(0, 100);
    slider->setValue(state->opacity);
    // Connected after the first setValue, so opening the dialog does not run this handler; the
    // percentage label gets its first text separately above.
    QObject::connect(slider, &QSlider::valueChanged, body, [state, opacityValue](int value) {
        state->opacity = value;
        opacityValue->setText(u(formatBengaliDigits(value) + "%"));
    });
    column->addWidget(slider);
    column->addWidget(new FilledActionButton(
        QStringLiteral("plot-name-save"), QStringLiteral("সেভ করুন"),
        [body, field, state] {
            // Works on a copy and reads the name at the moment of saving, untrimmed. The caller
            // trims it and decides what an empty name means.
            NameColourAnswer answer = *state;
            answer.name = field->text().toStdString();
            framework::closeModal(body, std::any(answer));
        },
        {}, std::nullopt, 40, body));
    return body;
}

struct AreaDialogState {
    // The area on opening. The line with the current area keeps showing this figure in whichever
    // unit is chosen, while `value` follows what is typed.
    double initial = 0;  // square feet
    AreaUnit unit = AreaUnit::decimal;
    double value = 0;  // square feet
};

// Larger units get more decimals so that a rounded figure still tells small areas apart. At five
// decimals the last digit of an acre is worth 43560 / 100000, about 0.44 square feet; at two it
// would be over 400.
int areaDecimals(AreaUnit unit) {
    switch (unit) {
        case AreaUnit::sqft:
            return 2;
        case AreaUnit::decimal:
        case AreaUnit::katha:
            return 3;
        default:
            return 5;
    }
}

// The number is in `unit`, not in square feet as in the dialog state; editPlotArea does the
// conversion and refuses unusable numbers.
struct AreaAnswer {
    double number = 0;
    AreaUnit unit = AreaUnit::decimal;
};

QString currentAreaLine(const AreaDialogState& state) {
    const double shown = state.initial / squareFeetPerUnit(state.unit);
    return u(
        "বর্তমান ক্ষেত্রফল: " + formatBengaliDigits(toStringAsFixed(shown, areaDecimals(state.unit))) +
        " " + std::string(areaUnitLabel(state.unit)));
}

QWidget* areaBody(QWidget* parent, std::shared_ptr<AreaDialogState> state) {
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    auto* heading = new QLabel(QStringLiteral("ক্ষেত্রফল এডিট"), body);
    heading->setStyleSheet(QStringLiteral("font-weight:bold;font-size:16px;"));
    column->addWidget(heading);
    auto* current = new QLabel(currentAreaLine(*state), body);
    framework::setKey(current, QStringLiteral("plot-area-current"));
    column->addWidget(current);
    // The dialog opens in the decimal unit, for which areaDecimals also gives 3, so the field and
    // the line above it start with the same precision. A change of unit later formats the field
    // through areaDecimals.
    auto* field =
        new QLineEdit(u(toStringAsFixed(state->value / squareFeetPerUnit(state->unit), 3)), body);
    framework::setKey(field, QStringLiteral("plot-area-field"));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(field);
    column->addWidget(new QLabel(QStringLiteral("ক্ষেত্রফলের একক"), body));
    auto* chipRow = new QWidget(body);
    auto* chips = new ::quillmark::kit::WrapLayout(chipRow, 6, 6, Qt::AlignLeft);
    chips->setContentsMargins(0, 0, 0, 0);
    std::vector<std::pair<AreaUnit, QPushButton*>> chipButtons;
    for (const AreaUnit unit : {AreaUnit::decimal, AreaUnit::sqft, AreaUnit::acre, AreaUnit::katha,
                                AreaUnit::bigha, AreaUnit::hectare}) {
        auto* chip = new QPushButton(u(std::string(areaUnitLabel(unit))), chipRow);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setMinimumHeight(32);
        chip->setStyleSheet(QStringLiteral(
            "QPushButton{background:white;color:#0F1B2D;border:1px solid #E0E3DE;"
            "border-radius:16px;padding:4px 12px;font-weight:600;}"
            "QPushButton:checked{background:#103D32;color:white;border-color:#103D32;"
            "font-weight:700;}"));
        chip->setCheckable(true);
        chip->setChecked(unit == state->unit);
        framework::setKey(chip, u("plot-area-unit-" + std::string(areaUnitKey(unit))));
        chips->addWidget(chip);
        chipButtons.emplace_back(unit, chip);
    }
    // A second loop is needed because each handler copies the whole list to update the marks of
    // the other chips. Connecting inside the first loop would give the earlier chips an incomplete
    // list.
    for (auto& [unit, chip] : chipButtons) {
        QObject::connect(
            chip, &QPushButton::clicked, body, [state, unit = unit, field, current, chipButtons] {
                // Only a whole number counts; any other text keeps the last value. A grouping
                // comma makes no number here: the save would read "1,000" as 1, so the field
                // must not turn it into a thousand.
                const std::string typed = field->text().trimmed().toStdString();
                const std::optional<double> number =
                    typed.find(',') == std::string::npos ? parseBengaliDecimal(typed)
                                                         : std::nullopt;
                // Text that is no usable number is skipped, so switching units after a slip of the
                // keyboard brings back the last good figure. Zero is accepted at this point, but
                // editPlotArea refuses it on saving.
                if (number && std::isfinite(*number) && *number >= 0)
                    state->value = *number * squareFeetPerUnit(state->unit);
                // The unit changes after the typed text has been converted, since that text was
                // written in the old unit. For example, 43560 typed as square feet and then a
                // click on acre stores 43560 and shows 1.
                state->unit = unit;
                field->setText(
                    u(trimNumberText(state->value / squareFeetPerUnit(unit), areaDecimals(unit))));
                current->setText(currentAreaLine(*state));
                // Sets the mark on all chips, the clicked one included: a checkable button flips
                // itself on a click, so pressing the unit already chosen would otherwise leave no
                // chip marked.
                for (auto& [other, button] : chipButtons) button->setChecked(other == unit);
            });
    }
    column->addWidget(chipRow);
    column->addWidget(new FilledActionButton(
        QStringLiteral("plot-area-save"), QStringLiteral("সেভ করুন"),
        [body, field, state] {
            framework::closeModal(
                body,
                std::any(AreaAnswer{parseLocalNumber(field->text().toStdString()), state->unit}));
        },
        {}, std::nullopt, 40, body));
    return body;
}

}  // namespace

// Edits the record directly, as name, colour and opacity do not touch the geometry. A plot index
// without a record gives a finished future and no dialog.
framework::Future<void> editPlotNameAndColour(QWidget* context, FreeformWorkspace& workspace,
                                              int plot) {
    const SubPlotRecord* record = recordAt(workspace.document(), plot);
    if (!record) return framework::readyFuture();
    auto state = std::make_shared<NameColourAnswer>();
    state->name = record->label.value_or("");
    state->colour = record->color ? lowered(*record->color) : std::string(kWhite);
    // Rounded instead of cut off, because fractions are seldom exact in binary: 0.29 × 100 comes
    // out just under 29, and a plain cast would show 28.
    state->opacity = static_cast<int>(std::lround(record->fillOpacity.value_or(0.55) * 100));
    return showCompactWorkspaceDialog(
               context, [state](QWidget* parent) { return nameColourBody(parent, state); },
               workspace, 360)
        .then([ref = WorkspaceRef(workspace), plot](const std::any& answer) {
            const auto* result = std::any_cast<NameColourAnswer>(&answer);
            FreeformWorkspace* live = ref.get();
            // The dialog stays open for as long as the user likes, so the workspace may have
            // closed or the plot may be gone by now. Either of these, or a dialog closed without
            // saving, ends here with no change.
            if (!result || !live || !recordAt(live->document(), plot)) return;
            const NameColourAnswer chosen = *result;
            live->applyChange([plot, chosen](ProjectDocument& document) {
                SubPlotRecord* target = recordAt(document, plot);
                if (!target) return;
                const QString trimmed = u(chosen.name).trimmed();
                // A blank name keeps the old label, while the colour and opacity are still saved.
                if (!trimmed.isEmpty()) target->label = trimmed.toStdString();
                target->color = chosen.colour;
                target->fillOpacity = chosen.opacity / 100.0;
            });
        });
}

// Stores the wanted area as a locked target and then hands over to the area fix tool. No point is
// moved here, so the plot's shape stays the same until that tool has done its work.
framework::Future<void> editPlotArea(QWidget* context, FreeformWorkspace& workspace, int plot) {
    auto cache = workspaceGeometryCache(workspace);
    if (!validPlot(cache->subPlots, plot)) return framework::readyFuture();
    auto state = std::make_shared<AreaDialogState>();
    state->initial = plotAreaOf(*cache, plot);
    state->value = state->initial;
    return showCompactWorkspaceDialog(
               context, [state](QWidget* parent) { return areaBody(parent, state); }, workspace,
               360)
        .then([ref = WorkspaceRef(workspace), plot](const std::any& answer) {
            const auto* result = std::any_cast<AreaAnswer>(&answer);
            FreeformWorkspace* live = ref.get();
            if (!result || !live) return;
            // Written as a negated comparison so that NaN is caught along with zero and negative
            // numbers. Infinity passes that test and needs the second one.
            if (!(result->number > 0) || !std::isfinite(result->number)) return;
            std::vector<SubPlot> plots = currentPlots(*live);
            if (!validPlot(plots, plot)) return;
            plots[static_cast<std::size_t>(plot)].areaLocked = true;
            // The target is kept in square feet whatever unit was chosen: an entry of 2 acres is
            // stored as 87120.
            plots[static_cast<std::size_t>(plot)].targetArea =
                result->number * squareFeetPerUnit(result->unit);
            // The lock and target are written first, so that startAreaFix finds them in the
            // workspace. If it answers false, the tool mode stays as it was and the lock and
            // target remain.
            applySubPlots(*live, plots);
            if (startAreaFix(*live, plot)) {
                live->setActiveSubPlotIdx(plot);
                live->setToolMode(std::string("partition-area-fix"));
            }
        });
}

void togglePlotAreaLock(FreeformWorkspace& workspace, int plot) {
    std::vector<SubPlot> plots = currentPlots(workspace);
    if (!validPlot(plots, plot)) return;
    SubPlot& model = plots[static_cast<std::size_t>(plot)];
    const bool lock = !model.areaLocked;
    if (lock) {
        model.areaLocked = true;
        // The target is measured from the present shape, bends included, and not taken from the
        // stored area. Locking thus means keeping the plot at the size it has now. Unlocking
        // leaves the target value in place and clears just the flag.
        model.targetArea = plotArea(geometryOf(workspace), model.points, model.internalCurves,
                                    model.straightCurveEdgeIndexes);
    } else {
        model.areaLocked = false;
    }
    applySubPlots(workspace, plots);
    workspace.showToast(lock ? "ক্ষেত্রফল লক করা হয়েছে।" : "ক্ষেত্রফল আনলক করা হয়েছে।",
                        ToastKind::info);
}

// Puts the workspace into label rotation for this plot; the angle itself is not changed here. The
// undo step is taken first, so that it records the state before the turning starts.
void startLabelRotation(FreeformWorkspace& workspace, int plot) {
    workspace.pushUndo();
    partitionPhaseStateOf(workspace).labelRotatePlot = plot;
    workspace.setActiveSubPlotIdx(plot);
    workspace.markChanged();
}

void resetPlotLabelPosition(FreeformWorkspace& workspace, int plot) {
    // Checked before applyChange, so that a stale index causes neither a change nor a toast. The
    // second check inside guards the pointer that is looked up in the document being changed.
    if (!recordAt(workspace.document(), plot)) return;
    workspace.applyChange([plot](ProjectDocument& document) {
        if (SubPlotRecord* record = recordAt(document, plot)) record->labelOffset.reset();
    });
    workspace.showToast("লেবেল পজিশন রিসেট হয়েছে।", ToastKind::info);
}

void deletePlot(FreeformWorkspace& workspace, int plot) {
    std::vector<SubPlot> plots = currentPlots(workspace);
    if (!validPlot(plots, plot)) return;
    // Plots behind the erased one move down by one index. This is why the state that refers to
    // plots by index is cleared further down.
    plots.erase(plots.begin() + plot);
    // A curved shared side loses its partner: the half that is left becomes straight.
    for (std::size_t i = 0; i < plots.size(); ++i) {
        SubPlot& model = plots[i];
        // Keeps a bend when another plot still has a curve with the same id. The order of the walk
        // does not matter: an entry is removed only when it has no partner, so its removal cannot
        // leave another one alone.
        std::erase_if(model.internalCurves, [&](const auto& entry) {
            for (std::size_t j = 0; j < plots.size(); ++j) {
                if (j == i) continue;
                for (const auto& [side, curve] : plots[j].internalCurves) {
                    if (curve.id == entry.second.id) return false;
                }
            }
            return true;
        });
    }
    applySubPlots(workspace, plots);
    // These hold plot indexes from before the deletion. After plot 1 is deleted, a remembered 2
    // would point at the plot that used to be 3, so they are emptied instead of adjusted.
    partitionGroupStateOf(workspace).selectedVertex.reset();
    areaFixPickOf(workspace).reset();
    partitionGroupStateOf(workspace).labelMovePlot.reset();
    partitionPhaseStateOf(workspace).labelRotatePlot.reset();
    workspace.setActiveSubPlotIdx(-1);
    workspace.clearSelection();
    workspace.showToast("প্লট ডিলিট করা হয়েছে।", ToastKind::info);
}

// An index outside the list returns a sheet with no title and no rows. The cache handle is kept in
// a local variable so that `model` stays valid while the rows are built; the handlers take the
// index alone.
ObjectSheet plotSheet(FreeformWorkspace& workspace, int plot) {
    auto cache = workspaceGeometryCache(workspace);
    ObjectSheet sheet;
    if (!validPlot(cache->subPlots, plot)) return sheet;
    const SubPlot& model = cache->subPlots[static_cast<std::size_t>(plot)];
    sheet.title = model.label;
    sheet.infoLines.push_back(
        formatAreaWithUnit(displayedArea(*cache, plot), plotAreaUnit(workspace, model)));
    const SubPlotRecord* record = recordAt(workspace.document(), plot);
    sheet.actions.push_back(action(
        "নাম ও কালার এডিট", MenuGlyph::palette, "plot-sheet-name",
        onWorkspace(workspace, [plot](FreeformWorkspace& ws, QWidget* c) {
            withCanvasContext(
                c, [&ws, plot](QWidget* canvas) { (void)editPlotNameAndColour(canvas, ws, plot); });
        })));
    sheet.actions.push_back(action(
        sheetLabel(QStringLiteral("plotSheet.hatch")).toStdString(), MenuGlyph::texture,
        "plot-sheet-hatch", onWorkspace(workspace, [plot](FreeformWorkspace& ws, QWidget* c) {
            withCanvasContext(
                c, [&ws, plot](QWidget* canvas) { (void)editPlotHatch(canvas, ws, plot); });
        })));
    sheet.actions.push_back(
        action("ক্ষেত্রফল এডিট", MenuGlyph::squareFoot, "plot-sheet-area",
               onWorkspace(workspace, [plot](FreeformWorkspace& ws, QWidget* c) {
                   withCanvasContext(
                       c, [&ws, plot](QWidget* canvas) { (void)editPlotArea(canvas, ws, plot); });
               })));
    // Text and icon show the state when the sheet was built, while the handler flips the lock as
    // it stands when pressed.
    sheet.actions.push_back(action(
        model.areaLocked ? "ক্ষেত্রফল আনলক করুন" : "ক্ষেত্রফল লক করুন",
        model.areaLocked ? MenuGlyph::lockOpen : MenuGlyph::lock, "plot-sheet-lock",
        onWorkspace(workspace,
                    [plot](FreeformWorkspace& ws, QWidget*) { togglePlotAreaLock(ws, plot); })));
    sheet.actions.push_back(action("লেবেল ঘোরান", MenuGlyph::rotateRight, "plot-sheet-rotate",
                                   onWorkspace(workspace, [plot](FreeformWorkspace& ws, QWidget*) {
                                       startLabelRotation(ws, plot);
                                   })));
    // The reset row appears only when the label has been moved from its place. The record may be
    // null here, so it is tested first.
    if (record && record->labelOffset) {
        sheet.actions.push_back(
            action("লেবেল পজিশন রিসেট", MenuGlyph::centerFocus, "plot-sheet-label-reset",
                   onWorkspace(workspace, [plot](FreeformWorkspace& ws, QWidget*) {
                       resetPlotLabelPosition(ws, plot);
                   })));
    }
    sheet.actions.push_back(action(
        "প্লট ডিলিট করুন", MenuGlyph::bin, "plot-sheet-delete",
        onWorkspace(workspace, [plot](FreeformWorkspace& ws, QWidget*) { deletePlot(ws, plot); }),
        true));
    return sheet;
}

// ---------------------------------------------------------------- plot label sheet

namespace {

std::string scalePercent(double factor) {
    // Rounding hides the small errors of repeated steps: 1.1 × 1.1 is slightly more than 1.21 in
    // binary and shows as 121%.
    return formatBengaliDigits(static_cast<long long>(std::lround(factor * 100))) + "%";
}

}  // namespace

// Works by factor, not by a fixed amount, so a step looks equally large at any size. The sheet
// uses 1.1 and its inverse, so one step up and one down cancel out, except at the limits: 2.9 ×
// 1.1 = 3.19 is held at 3, and a step down then gives about 2.73.
void stepLocalLabelScale(FreeformWorkspace& workspace, int plot, double factor) {
    const SubPlotRecord* record = recordAt(workspace.document(), plot);
    if (!record) return;
    const double local = record->labelFontScale.value_or(1);
    const double next = std::clamp(local * factor, 0.5, 3.0);
    workspace.applyChange([plot, next](ProjectDocument& document) {
        if (SubPlotRecord* target = recordAt(document, plot)) target->labelFontScale = next;
    });
}

// Reads the record instead of the cached plot, since scale, colour and label text are stored
// there. A missing record gives an empty sheet.
ObjectSheet plotLabelSheet(FreeformWorkspace& workspace, int plot) {
    ObjectSheet sheet;
    const SubPlotRecord* record = recordAt(workspace.document(), plot);
    if (!record) return sheet;
    const double local = record->labelFontScale.value_or(1);
    sheet.title = record->label.value_or("") + " · Local " + scalePercent(local);
    // Both factors are shown because the local one, which the buttons here change, is relative to
    // the workspace-wide one.
    sheet.infoLines.push_back("Global " + scalePercent(workspace.settings().annotationGlobalScale) +
                              " × Local " + scalePercent(local));
    // Shared wrapper for rows that open a dialog. `open` is captured by value in both inner
    // lambdas, as they run after this function has returned.
    const auto withContext = [&](auto open) {
        return onWorkspace(workspace, [open](FreeformWorkspace& ws, QWidget* c) {
            withCanvasContext(c, [&ws, open](QWidget* canvas) { open(canvas, ws); });
        });
    };
    sheet.actions.push_back(action("লেবেল সরানোর মোড", MenuGlyph::move, "label-sheet-move",
                                   onWorkspace(workspace, [plot](FreeformWorkspace& ws, QWidget*) {
                                       startLabelMove(ws, plot);
                                   })));
    sheet.actions.push_back(action("প্লটের নাম এডিট", MenuGlyph::edit, "label-sheet-name",
                                   withContext([plot](QWidget* canvas, FreeformWorkspace& ws) {
                                       (void)editPlotNameAndColour(canvas, ws, plot);
                                   })));
    sheet.actions.push_back(action("ক্ষেত্রফল এডিট", MenuGlyph::squareFoot, "label-sheet-area",
                                   withContext([plot](QWidget* canvas, FreeformWorkspace& ws) {
                                       (void)editPlotArea(canvas, ws, plot);
                                   })));
    sheet.actions.push_back(
        action("এই label ছোট করুন", MenuGlyph::textDecrease, "label-sheet-smaller",
               onWorkspace(workspace,
                           [plot](FreeformWorkspace& ws, QWidget*) {
                               stepLocalLabelScale(ws, plot, 0.9090909090909091);
                           }),
               false, true));
    sheet.actions.push_back(
        action("এই label বড় করুন", MenuGlyph::textIncrease, "label-sheet-larger",
               onWorkspace(workspace, [plot](FreeformWorkspace& ws,
                                             QWidget*) { stepLocalLabelScale(ws, plot, 1.1); }),
               false, true));
    sheet.actions.push_back(action(
        "এই label-এর রঙ", MenuGlyph::textColour, "label-sheet-colour",
        withContext([plot](QWidget* canvas, FreeformWorkspace& ws) {
            // The colour is read when the row is pressed, so the dialog marks the present one even
            // if it changed after the sheet was built.
            const SubPlotRecord* now = recordAt(ws.document(), plot);
            if (!now) return;
            (void)labelColourDialog(canvas, ws, now->labelColor.value_or(kDarkLabel))
                .then([ref = WorkspaceRef(ws), plot](const std::optional<std::string>& colour) {
                    FreeformWorkspace* live = ref.get();
                    if (!colour || !live || !recordAt(live->document(), plot)) return;
                    live->applyChange([plot, c = *colour](ProjectDocument& document) {
                        if (SubPlotRecord* target = recordAt(document, plot))
                            target->labelColor = c;
                    });
                });
        })));
    sheet.actions.push_back(action("Local font style reset", MenuGlyph::restart,
                                   "label-sheet-reset",
                                   onWorkspace(workspace, [plot](FreeformWorkspace& ws, QWidget*) {
                                       if (!recordAt(ws.document(), plot)) return;
                                       // Clears size and colour so that the defaults apply again.
                                       // The label's moved position is kept;
                                       // resetPlotLabelPosition deals with that.
                                       ws.applyChange([plot](ProjectDocument& document) {
                                           if (SubPlotRecord* target = recordAt(document, plot)) {
                                               target->labelFontScale.reset();
                                               target->labelColor.reset();
                                           }
                                       });
                                   })));
    return sheet;
}

// ---------------------------------------------------------------- side sheet

namespace {

bool keptStraight(const SubPlot& plot, int side) {
    return std::find(plot.straightCurveEdgeIndexes.begin(), plot.straightCurveEdgeIndexes.end(),
                     side) != plot.straightCurveEdgeIndexes.end();
}

// The plot's consecutive sides on one curved main edge, seen as one curve.
struct CurvedSideRun {
    // The index of the main edge whose curve the sides follow. `vertices` holds each plot vertex
    // on the run once, in the order in which the sides were walked.
    int edge = 0;
    std::vector<int> vertices;
    // The plot vertices at the two ends of the run, with `u` the curve parameter at `first` and
    // `w` at `second`. `u` can be larger than `w`, when the plot runs along the main edge against
    // its direction.
    int first = 0;
    int second = 0;
    double u = 0;
    double w = 0;
    CurvedEdge curve;
};

// Adds up the lengths of short chords, so the result can only fall slightly below the true arc. It
// works with `a` above `b` as well, since the steps then run backwards, and gives 0 when they are
// equal.
double arcLengthBetween(const CurvedEdge& curve, double a, double b, int chords = 100) {
    double length = 0;
    PlanePoint last = curve.pointAt(a);
    for (int j = 1; j <= chords; ++j) {
        const PlanePoint next = curve.pointAt(a + (b - a) * j / chords);
        length += plotDistance(last, next);
        last = next;
    }
    return length;
}

std::optional<CurvedSideRun> curvedRunOfSide(const SubPlot& plot, int side,
                                             const BoundaryGeometry& geometry) {
    const int n = static_cast<int>(plot.points.size());
    if (n < 2 || side < 0 || side >= n) return std::nullopt;
    // A side marked as kept straight is passed on as such here and in the loop below, so that such
    // a side need not count as part of the curve. Without a curve along the side there is no run,
    // and callers treat it as a straight side.
    const auto along = curveAlongEdge(geometry, plot.points, side, keptStraight(plot, side));
    if (!along) return std::nullopt;
    const int edge = along->edgeIndex;
    std::vector<int> vertices;
    // Counts how many sides of the run touch each vertex: inner vertices are met twice, the two
    // ends once. Sides 2, 3 and 4 give vertices 2 to 5 with counts 1, 2, 2, 1, so the ends are 2
    // and 5.
    std::map<int, int> count;
    std::map<int, double> parameter;
    for (int j = 0; j < n; ++j) {
        const auto each = curveAlongEdge(geometry, plot.points, j, keptStraight(plot, j));
        if (!each || each->edgeIndex != edge) continue;
        for (const auto& [vertex, t] : {std::pair{j, each->startT}, {(j + 1) % n, each->endT}}) {
            if (count[vertex]++ == 0) vertices.push_back(vertex);
            parameter[vertex] = t;
        }
    }
    std::vector<int> ends;
    for (const int v : vertices) {
        if (count[v] == 1) ends.push_back(v);
    }
    // Two single ends are missing when the sides close on themselves or form separate stretches.
    // The vertices with the smallest and largest curve parameter are taken instead. The list
    // cannot be empty, because the side asked about has already matched this edge.
    if (ends.size() != 2) {
        std::vector<int> sorted = vertices;
        std::sort(sorted.begin(), sorted.end(),
                  [&](int a, int b) { return parameter[a] < parameter[b]; });
        ends = {sorted.front(), sorted.back()};
    }
    const std::vector<PlanePoint>& main = geometry.exactPoints;
    const int m = static_cast<int>(main.size());
    if (edge < 0 || edge >= m) return std::nullopt;
    const auto curve = geometry.edgeCurve(edge, main[static_cast<std::size_t>(edge)],
                                          main[static_cast<std::size_t>((edge + 1) % m)], true);
    if (!curve) return std::nullopt;
    return CurvedSideRun{edge,  vertices, ends[0], ends[1], parameter[ends[0]], parameter[ends[1]],
                         *curve};
}

// The parameter between `from` and `to` at which the arc from `anchor` reaches `wanted`.
double parameterAtLength(const CurvedEdge& curve, double anchor, double from, double to,
                         double wanted) {
    // Halves the range 36 times, which narrows it to less than a billionth of its width. This
    // relies on the arc growing steadily from `from` to `to`; both callers ensure it by passing
    // the anchor as `from`.
    double low = 0;
    double high = 1;
    for (int k = 0; k < 36; ++k) {
        const double c = (low + high) / 2;
        const double f = from + (to - from) * c;
        // The arc is measured from the smaller parameter to the larger, so the search works in
        // both directions along the curve.
        const double length =
            anchor <= f ? arcLengthBetween(curve, anchor, f) : arcLengthBetween(curve, f, anchor);
        if (length >= wanted) {
            high = c;
        } else {
            low = c;
        }
    }
    // `high` is the side known to reach the wanted length. If the whole stretch is too short, it
    // stays at 1 and the answer is `to`.
    return from + (to - from) * high;
}

}  // namespace

// For a side on a curved main edge this is the arc of the whole run, so every side of that run
// reports the same length. Other sides give the distance between their end points. An invalid side
// gives 0.
double subPlotSideLength(const BoundaryGeometry& geometry, const SubPlot& plot, int side) {
    const std::size_t n = plot.points.size();
    if (n < 2 || side < 0 || static_cast<std::size_t>(side) >= n) return 0;
    if (const auto run = curvedRunOfSide(plot, side, geometry)) {
        return arcLengthBetween(run->curve, std::min(run->u, run->w), std::max(run->u, run->w));
    }
    return plotDistance(plot.points[static_cast<std::size_t>(side)],
                        plot.points[(static_cast<std::size_t>(side) + 1) % n]);
}

// Second half of the length change: promptSideLength has stored the plot, side and length, and the
// caller now says which end moves. The stored indexes are checked again, since the plots may have
// changed in between.
void completeSideLengthEdit(FreeformWorkspace& workspace, const PendingSideEdit& edit,
                            bool moveStart) {
    std::vector<SubPlot> plots = currentPlots(workspace);
    if (!validPlot(plots, edit.plot)) return;
    const BoundaryGeometry& geometry = geometryOf(workspace);
    SubPlot& plot = plots[static_cast<std::size_t>(edit.plot)];
    const std::size_t n = plot.points.size();
    if (edit.side < 0 || static_cast<std::size_t>(edit.side) >= n || n < 2) return;
    const double length = edit.targetLength;
    // The area before the change, for the division panel to show what the new length did.
    const double previousArea =
        plotArea(geometry, plot.points, plot.internalCurves, plot.straightCurveEdgeIndexes);
    std::optional<std::string> message;
    if (const auto run = curvedRunOfSide(plot, edit.side, geometry)) {
        // One curve from end to end: the moving end slides along it, the run's inner vertices go.
        const double dir = run->w >= run->u ? 1 : -1;
        // The fixed end keeps its parameter; the other is replaced below. With `u` = 0.2 and `w` =
        // 0.6 the run goes upwards, so moving the second end searches from 0.2 towards 1, and
        // moving the first searches from 0.6 towards 0.
        double u = run->u;
        double w = run->w;
        if (!moveStart) {
            const double end = dir > 0 ? 1.0 : 0.0;
            const double available =
                arcLengthBetween(run->curve, std::min(u, end), std::max(u, end), 120);
            // The length is capped at what is left of the main edge, so the end cannot slide off
            // the curve. If 55 is asked for and 40 is available, the side ends at the edge's
            // corner with a length of 40.
            w = parameterAtLength(run->curve, u, u, end, std::min(length, available));
        } else {
            const double end = dir > 0 ? 0.0 : 1.0;
            const double available =
                arcLengthBetween(run->curve, std::min(w, end), std::max(w, end));
            u = parameterAtLength(run->curve, w, w, end, std::min(length, available));
        }
        // The ends are placed before the inner vertices are removed, because removal renumbers the
        // points and `first` and `second` would then name other ones.
        plot.points[static_cast<std::size_t>(run->first)] = run->curve.pointAt(u);
        plot.points[static_cast<std::size_t>(run->second)] = run->curve.pointAt(w);
        std::set<int> inner;
        for (const int v : run->vertices) {
            if (v != run->first && v != run->second) inner.insert(v);
        }
        if (!inner.empty()) plot = removeVertices(plot, inner);
        message = "বাঁকা বাহুটি একটি continuous curve হিসেবেই পরিবর্তন হয়েছে।";
    } else {
        const std::size_t a = static_cast<std::size_t>(edit.side);
        const std::size_t b = (a + 1) % n;
        const PlanePoint A = plot.points[a];
        const PlanePoint B = plot.points[b];
        double v = plotDistance(A, B);
        // Two ends at the same place have no direction. Dividing by 1 avoids NaN coordinates; the
        // direction is then zero and the ends stay together.
        if (v == 0) v = 1;
        // For A at (0, 0) and B at (30, 40) the length is 50 and the direction (0.6, 0.8). A new
        // length of 60 puts B at (36, 48), or, if the start moves, A at (−6, −8).
        const PlanePoint direction{(B.x - A.x) / v, (B.y - A.y) / v};
        // The side keeps its direction; the chosen end moves along it.
        if (moveStart) {
            plot.points[a] = PlanePoint{B.x - direction.x * length, B.y - direction.y * length};
        } else {
            plot.points[b] = PlanePoint{A.x + direction.x * length, A.y + direction.y * length};
        }
    }
    recomputePlotArea(geometry, plot);
    SubPlotEdit result;
    const double newArea = plot.area.value_or(0);
    // Changes below 0.01 count as rounding and raise no review. The record carries both areas and
    // the lock, so the panel can show what the edit did.
    if (std::abs(newArea - previousArea) >= 0.01)
        result.pendingAreaChange = AreaReview{edit.plot, previousArea, newArea, plot.areaLocked};
    result.message = std::move(message);
    // The list is moved out last: `plot` refers into it, and the area and lock above are read
    // through that reference.
    result.plots = std::move(plots);
    applySubPlotEdit(workspace, result);
}

void addPointOnSide(FreeformWorkspace& workspace, PlotSide side, PlanePoint at) {
    // The side menu adds the point the point tool would add there.
    addSubPlotPoint(workspace, side.plot, side.side, at);
}

// Common last step for edits that may change a plot's area. An error is shown and leaves the plots
// and any waiting review untouched.
void applySubPlotEdit(FreeformWorkspace& workspace, const SubPlotEdit& edit) {
    if (edit.error) {
        workspace.showError(*edit.error);
        return;
    }
    // A change still waiting on the panel belongs to the geometry this edit replaces.
    areaReviewOf(workspace).reset();
    applySubPlots(workspace, edit.plots);
    // Set after the plots are stored. An edit that carries no area change assigns an empty value,
    // so no review is left waiting.
    areaReviewOf(workspace) = edit.pendingAreaChange;
    if (edit.message) workspace.showSuccess(*edit.message);
}

namespace {

struct SharedSide {
    int plot = 0;
    int side = 0;
    int otherPlot = 0;
    int otherSide = 0;
};

// Passes `false` for the straight mark on purpose: the question is whether the side lies on a
// curved main edge at all. With the real mark, a side kept straight might not be recognised, and
// its switch back to the curve could not be offered.
bool onCurvedMainEdge(const BoundaryGeometry& geometry, const SubPlot& plot, int side) {
    return curveAlongEdge(geometry, plot.points, side, false).has_value();
}

// Looks for the neighbour's copy of a side. Roads, sides on a curved main edge and sides on the
// outer boundary give nothing, since a bend is shared between two sub-plots and would have no
// second half there.
std::optional<SharedSide> findSharedSide(const std::vector<SubPlot>& plots, int plot, int side,
                                         const BoundaryGeometry& geometry) {
    if (!validPlot(plots, plot)) return std::nullopt;
    const SubPlot& model = plots[static_cast<std::size_t>(plot)];
    const std::size_t n = model.points.size();
    if (model.isRoad || side < 0 || static_cast<std::size_t>(side) >= n) return std::nullopt;
    const PlanePoint a = model.points[static_cast<std::size_t>(side)];
    const PlanePoint b = model.points[(static_cast<std::size_t>(side) + 1) % n];
    if (onCurvedMainEdge(geometry, model, side)) return std::nullopt;
    const std::vector<PlanePoint> main = mainBoundaryPoints(geometry);
    if (main.size() >= 3) {
        double diagonal = boundsDiagonal(main);
        if (!(diagonal > 0)) diagonal = 100;
        // The tolerance is 0.15% of the boundary's diagonal, held between 0.12 and 1.25: a
        // diagonal of 400 gives 0.6. A boundary without extent is treated as 100 wide, which gives
        // 0.15.
        const double g = std::clamp(0.0015 * diagonal, 0.12, 1.25);
        const PlanePoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        // All three on one main edge: the side lies on the outer boundary.
        for (std::size_t j = 0; j < main.size(); ++j) {
            const PlanePoint p = main[j];
            const PlanePoint q = main[(j + 1) % main.size()];
            if (projectOntoSegment(a, p, q).distance <= g &&
                projectOntoSegment(b, p, q).distance <= g &&
                projectOntoSegment(mid, p, q).distance <= g)
                return std::nullopt;
        }
    }
    // End points may differ by 0.2% of the side's length, held between 0.04 and 0.35, so a side of
    // 50 allows 0.1. The limits keep short sides matchable and stop long ones from matching a
    // different corner.
    const double v = std::clamp(0.002 * plotDistance(a, b), 0.04, 0.35);
    for (std::size_t j = 0; j < plots.size(); ++j) {
        if (static_cast<int>(j) == plot || plots[j].isRoad || plots[j].points.size() <= 2) continue;
        const auto& other = plots[j].points;
        for (std::size_t l = 0; l < other.size(); ++l) {
            const PlanePoint p = other[l];
            const PlanePoint q = other[(l + 1) % other.size()];
            // Two neighbours with the same winding walk their common side in opposite directions,
            // which is the first case; the second covers opposite winding. The first match in list
            // order is returned.
            if ((plotDistance(a, q) <= v && plotDistance(b, p) <= v) ||
                (plotDistance(a, p) <= v && plotDistance(b, q) <= v))
                return SharedSide{plot, side, static_cast<int>(j), static_cast<int>(l)};
        }
    }
    return std::nullopt;
}

// A unit vector at right angles to a→b: from (0, 0) to (10, 0) it is (0, 1). Turning the side
// round flips it, so the sign of a curve's height depends on the side's direction. Equal points
// give a zero vector.
PlanePoint leftNormal(PlanePoint a, PlanePoint b) {
    double length = plotDistance(a, b);
    if (length == 0) length = 1;
    return PlanePoint{-(b.y - a.y) / length, (b.x - a.x) / length};
}

std::vector<SubPlot> writeSharedCurve(std::vector<SubPlot> plots, const SharedSide& shared,
                                      const std::string& sharedId, CurveType type,
                                      const BoundaryGeometry& geometry, double sagitta) {
    SubPlot& first = plots[static_cast<std::size_t>(shared.plot)];
    const PlanePoint a0 = first.points[static_cast<std::size_t>(shared.side)];
    const PlanePoint a1 =
        first.points[(static_cast<std::size_t>(shared.side) + 1) % first.points.size()];
    // Both plots store the same curve id. That id is what ties the halves together: straightening
    // and plot deletion look for it.
    first.internalCurves[shared.side] = InternalCurve{sharedId, sagitta, type};
    recomputePlotArea(geometry, first);
    SubPlot& second = plots[static_cast<std::size_t>(shared.otherPlot)];
    const PlanePoint b0 = second.points[static_cast<std::size_t>(shared.otherSide)];
    const PlanePoint b1 =
        second.points[(static_cast<std::size_t>(shared.otherSide) + 1) % second.points.size()];
    const PlanePoint nA = leftNormal(a0, a1);
    const PlanePoint nB = leftNormal(b0, b1);
    const PlanePoint apex{(a0.x + a1.x) / 2 + sagitta * nA.x, (a0.y + a1.y) / 2 + sagitta * nA.y};
    const PlanePoint midB{(b0.x + b1.x) / 2, (b0.y + b1.y) / 2};
    // The same apex has to be expressed against the neighbour's own normal. With a side from (0,
    // 0) to (10, 0) and height 2 the apex is (5, 2); the neighbour walks back from (10, 0), its
    // normal is (0, −1), and its height becomes −2. Copying the height unchanged would bend the
    // two halves apart.
    const double otherSagitta = (apex.x - midB.x) * nB.x + (apex.y - midB.y) * nB.y;
    second.internalCurves[shared.otherSide] = InternalCurve{sharedId, otherSagitta, type};
    recomputePlotArea(geometry, second);
    return plots;
}

}  // namespace

// Handles four modes and stores nothing itself: "reset" straightens, "arc" and "parabolic" change
// the form, and anything else, such as "start", begins a bend. Where a mode has nothing to act on,
// the plots come back unchanged without a message.
SubPlotEdit curveEdit(FreeformWorkspace& workspace, const std::string& mode, int plot, int side) {
    SubPlotEdit edit;
    edit.plots = currentPlots(workspace);
    if (!validPlot(edit.plots, plot)) return edit;
    const BoundaryGeometry& geometry = geometryOf(workspace);
    const SubPlot& model = edit.plots[static_cast<std::size_t>(plot)];
    const auto existing = model.internalCurves.find(side);
    const bool hasCurve = existing != model.internalCurves.end();
    if (mode == "reset") {
        if (!hasCurve) return edit;
        // Copied out because the erase below removes the very entry that `existing` points to.
        const std::string id = existing->second.id;
        // Goes through all plots, so that the neighbour's half disappears as well. The area is
        // worked out again just for plots that lost an entry.
        for (SubPlot& each : edit.plots) {
            if (std::erase_if(each.internalCurves,
                              [&](const auto& entry) { return entry.second.id == id; }) > 0)
                recomputePlotArea(geometry, each);
        }
        edit.message = "Shared বাহুটি আবার সোজা করা হয়েছে।";
        return edit;
    }
    const auto shared = findSharedSide(edit.plots, plot, side, geometry);
    if (mode == "arc" || mode == "parabolic") {
        if (!hasCurve || !shared) return edit;
        const CurveType type = mode == "arc" ? CurveType::arc : CurveType::parabolic;
        // Id and height are passed on as they were, so changing the form keeps the bend's depth
        // and its link to the neighbour.
        edit.plots = writeSharedCurve(edit.plots, *shared, existing->second.id, type, geometry,
                                      existing->second.height);
        edit.message =
            mode == "arc" ? "বৃত্তাংশ curve নির্বাচন হয়েছে।" : "পরাবৃত্ত curve নির্বাচন হয়েছে।";
        return edit;
    }
    if (!shared) {
        edit.error = "শুধু দুই সাব-প্লটের অভ্যন্তরীণ shared বাহু বাঁকা করা যাবে।";
        return edit;
    }
    // A side that is already bent keeps its id, form and height; a new bend gets a fresh id and
    // starts as a parabola.
    const std::string id = hasCurve ? existing->second.id : newObjectId(workspace.ids(), "ICURVE");
    const CurveType type = hasCurve ? existing->second.type : CurveType::parabolic;
    double sagitta = hasCurve ? existing->second.height : 0;
    if (sagitta == 0) {
        const PlanePoint a = model.points[static_cast<std::size_t>(side)];
        const PlanePoint b =
            model.points[(static_cast<std::size_t>(side) + 1) % model.points.size()];
        double c = plotDistance(a, b);
        if (c == 0) c = 1;
        const PlanePoint n = leftNormal(a, b);
        const double reach = std::min(0.12 * c, 2.0);
        const PlanePoint probe{(a.x + b.x) / 2 + reach * n.x, (a.y + b.y) / 2 + reach * n.y};
        // A probe point just off the middle of the side tells which way is inwards. If it lies in
        // the plot, the normal points inwards and the height is positive; otherwise the sign is
        // turned. Either way a new bend starts into the selected plot.
        const double sign = pointInPolygon(model.points, probe, 0.001, true) ? 1 : -1;
        // The starting depth is 8% of the side, at most 12. A side of 50 is probed at 2 and bent
        // by 4; a side of 200 would give 16 and is held at 12.
        sagitta = sign * std::min(0.08 * c, 12.0);
    }
    edit.plots = writeSharedCurve(edit.plots, *shared, id, type, geometry, sagitta);
    edit.message = "বেগুনি handle বাহুর লম্ব দিকে টেনে curve ঠিক করুন।";
    return edit;
}

// Switches a side between following the curved main edge and running straight, and returns the
// result without storing it. Other sides are refused with an error, as they have no main curve to
// follow.
SubPlotEdit toggleFollowMainCurve(FreeformWorkspace& workspace, int plot, int side) {
    SubPlotEdit edit;
    edit.plots = currentPlots(workspace);
    if (!validPlot(edit.plots, plot)) return edit;
    SubPlot& model = edit.plots[static_cast<std::size_t>(plot)];
    if (model.isRoad || !onCurvedMainEdge(geometryOf(workspace), model, side)) {
        edit.error = "এই বাহুর দুই প্রান্ত একই মূল কার্ভের উপর নেই।";
        return edit;
    }
    auto& straight = model.straightCurveEdgeIndexes;
    const auto found = std::find(straight.begin(), straight.end(), side);
    if (found != straight.end()) {
        straight.erase(found);
        edit.message = "বাহুটি এখন মূল কার্ভ অনুসরণ করবে।";
    } else {
        straight.push_back(side);
        std::sort(straight.begin(), straight.end());
        edit.message = "এই Sub-plot বাহুটি সোজা রাখা হয়েছে।";
    }
    // Needed even though no point moved: the strip between the curve and its chord has just been
    // added to the plot or taken from it.
    recomputePlotArea(geometryOf(workspace), model);
    return edit;
}

namespace {

// The key uses the id of the side's first vertex where there is one, so the style stays with its
// side when other points are added or removed. A vertex with id "a" gives "edge_a"; side 2 without
// an id gives "edge_2". Reading, writing and resetting must all go through this function.
std::string subPlotSideStyleKey(const SubPlotRecord& record, int side) {
    if (side >= 0 && static_cast<std::size_t>(side) < record.points.size()) {
        const auto& id = record.points[static_cast<std::size_t>(side)].id;
        if (id && !id->empty()) return "edge_" + *id;
    }
    return "edge_" + std::to_string(side);
}

// Adds an empty style when the side has none, so callers must take their undo step first. Use the
// returned reference at once; adding another style may move the entries.
EdgeLabelStyle& sideStyleForEdit(SubPlotRecord& record, int side) {
    const std::string key = subPlotSideStyleKey(record, side);
    for (auto& [k, style] : record.edgeLabelStyles) {
        if (k == key) return style;
    }
    record.edgeLabelStyles.emplace_back(key, EdgeLabelStyle{});
    return record.edgeLabelStyles.back().second;
}

void stepSideLabel(FreeformWorkspace& workspace, PlotSide side, double delta) {
    if (!recordAt(workspace.document(), side.plot)) return;
    // The undo step comes before the style is touched, since the lookup alone may already add an
    // entry. The record is fetched anew afterwards instead of being carried across the call.
    workspace.pushUndo();
    EdgeLabelStyle& style = sideStyleForEdit(*recordAt(workspace.document(), side.plot), side.side);
    style.fontSize = stepLabelSize(style.fontSize, delta);
    workspace.markChanged();
}

void promptSideLength(QWidget* canvas, FreeformWorkspace& workspace, PlotSide side) {
    std::vector<SubPlot> plots = currentPlots(workspace);
    if (!validPlot(plots, side.plot)) return;
    // On a curved main edge this is the length of the whole run, the same measure that
    // completeSideLengthEdit later sets.
    const double present = subPlotSideLength(geometryOf(workspace),
                                             plots[static_cast<std::size_t>(side.plot)], side.side);
    WorkspaceTextPrompt prompt;
    prompt.title = QStringLiteral("বাহুর মাপ পরিবর্তন");
    prompt.message = u("বর্তমান মাপ: " + formatLength(present, displayUnit(workspace)));
    prompt.inputMode = LengthInputMode::ftIn;
    prompt.initialFeet = present;
    prompt.unitSuffix = QStringLiteral("′");
    prompt.confirmLabel = QStringLiteral("সেভ করুন");
    prompt.keyPrefix = QStringLiteral("edge-length");
    (void)promptWorkspaceText(canvas, workspace, std::move(prompt))
        .then([ref = WorkspaceRef(workspace), side](const std::optional<WorkspaceTextAnswer>& got) {
            FreeformWorkspace* live = ref.get();
            // Covers a closed workspace, a cancelled prompt, and a value that is zero, negative or
            // NaN.
            if (!live || !got || !(got->value > 0)) return;
            // Nothing in the plots changes yet. The edit waits here until the user has chosen an
            // end on the canvas, and the repaint request below lets the canvas show that it is
            // waiting.
            pendingSideEditOf(*live) = PendingSideEdit{side.plot, side.side, got->value};
            live->showToast("ক্যানভাসে কোন দিকে বাহুটি বাড়বে/কমবে তা নির্বাচন করুন", ToastKind::info);
            live->repaint().notifyListeners();
        });
}

ObjectSheet sideLabelSheet(FreeformWorkspace& workspace, PlotSide side) {
    ObjectSheet sheet;
    sheet.infoLines.emplace_back("Label ধরে টেনে প্রয়োজনমতো সরানো যাবে।");
    sheet.actions.push_back(
        action("বাহুর পরিমাপ এডিট", MenuGlyph::straighten, "side-label-length",
               onWorkspace(workspace, [side](FreeformWorkspace& ws, QWidget* c) {
                   withCanvasContext(
                       c, [&ws, side](QWidget* canvas) { promptSideLength(canvas, ws, side); });
               })));
    sheet.actions.push_back(action(
        "এই label ছোট করুন", MenuGlyph::textDecrease, "side-label-smaller",
        onWorkspace(workspace,
                    [side](FreeformWorkspace& ws, QWidget*) { stepSideLabel(ws, side, -1); }),
        false, true));
    sheet.actions.push_back(
        action("এই label বড় করুন", MenuGlyph::textIncrease, "side-label-larger",
               onWorkspace(workspace,
                           [side](FreeformWorkspace& ws, QWidget*) { stepSideLabel(ws, side, 1); }),
               false, true));
    sheet.actions.push_back(action(
        "এই label-এর রঙ", MenuGlyph::textColour, "side-label-colour",
        onWorkspace(workspace, [side](FreeformWorkspace& ws, QWidget* c) {
            withCanvasContext(c, [&ws, side](QWidget* canvas) {
                SubPlotRecord* record = recordAt(ws.document(), side.plot);
                if (!record) return;
                std::string current = kDarkLabel;
                const std::string key = subPlotSideStyleKey(*record, side.side);
                for (const auto& [k, style] : record->edgeLabelStyles) {
                    // The dialog opens with the side's own colour if it has one, otherwise with
                    // the dark default.
                    if (k == key && style.color) current = *style.color;
                }
                (void)labelColourDialog(canvas, ws, current)
                    .then([ref = WorkspaceRef(ws), side](const std::optional<std::string>& colour) {
                        FreeformWorkspace* live = ref.get();
                        if (!colour || !live || !recordAt(live->document(), side.plot)) return;
                        live->pushUndo();
                        sideStyleForEdit(*recordAt(live->document(), side.plot), side.side).color =
                            *colour;
                        live->markChanged();
                    });
            });
        })));
    sheet.actions.push_back(
        action("সাইজ, রঙ ও অবস্থান reset", MenuGlyph::restart, "side-label-reset",
               onWorkspace(workspace, [side](FreeformWorkspace& ws, QWidget*) {
                   if (!recordAt(ws.document(), side.plot)) return;
                   ws.applyChange([side](ProjectDocument& document) {
                       SubPlotRecord* record = recordAt(document, side.plot);
                       if (!record) return;
                       const std::string key = subPlotSideStyleKey(*record, side.side);
                       // Removes the side's whole style entry, so size, colour and position fall
                       // back to their defaults together. A side without an entry is left as it
                       // is.
                       std::erase_if(record->edgeLabelStyles,
                                     [&](const auto& e) { return e.first == key; });
                   });
               })));
    return sheet;
}

}  // namespace

namespace {

// A curve edit of a shared side touches no area change still waiting on the division panel: that
// change belongs to the edit that made it, and the user still confirms or takes it back there.
void applyCurveEdit(FreeformWorkspace& workspace, const SubPlotEdit& edit) {
    if (edit.error) {
        workspace.showError(*edit.error);
        return;
    }
    applySubPlots(workspace, edit.plots);
    if (edit.message) workspace.showSuccess(*edit.message);
}

}  // namespace

// Building this sheet also makes the plot active, so calling it has an effect on screen. The rows
// offered depend on the side: the main curve switch needs a curved main edge, bending needs a
// neighbour, and the form and straighten rows need an existing bend.
ObjectSheet sideSheet(FreeformWorkspace& workspace, const PlotSideHit& hit) {
    ObjectSheet sheet;
    auto cache = workspaceGeometryCache(workspace);
    if (!validPlot(cache->subPlots, hit.side.plot)) return sheet;
    const SubPlot& model = cache->subPlots[static_cast<std::size_t>(hit.side.plot)];
    workspace.setActiveSubPlotIdx(hit.side.plot);
    sheet.title = model.label;
    // Copied out of `hit`, which is a reference, because the handlers run after the caller's
    // object may be gone.
    const PlotSide side = hit.side;
    const PlanePoint foot = hit.foot;
    sheet.actions.push_back(
        action("বাহুর মাপ পরিবর্তন", MenuGlyph::straighten, "side-sheet-length",
               onWorkspace(workspace, [side](FreeformWorkspace& ws, QWidget* c) {
                   withCanvasContext(
                       c, [&ws, side](QWidget* canvas) { promptSideLength(canvas, ws, side); });
               })));
    sheet.actions.push_back(
        action("পয়েন্ট তৈরি করুন", MenuGlyph::addLocation, "side-sheet-point",
               onWorkspace(workspace, [side, foot](FreeformWorkspace& ws, QWidget*) {
                   addPointOnSide(ws, side, foot);
               })));
    sheet.actions.push_back(
        action("বাহুর লেবেল সেটিংস", MenuGlyph::labelOutline, "side-sheet-label",
               onWorkspace(workspace, [side](FreeformWorkspace& ws, QWidget* c) {
                   withCanvasContext(c, [&ws, side](QWidget* canvas) {
                       (void)presentObjectSheet(canvas, ws, sideLabelSheet(ws, side), std::nullopt);
                   });
               })));
    if (onCurvedMainEdge(cache->geometry, model, side.side)) {
        const bool straight =
            std::find(model.straightCurveEdgeIndexes.begin(), model.straightCurveEdgeIndexes.end(),
                      side.side) != model.straightCurveEdgeIndexes.end();
        sheet.actions.push_back(
            action(straight ? "মূল কার্ভ অনুসরণ করুন" : "কার্ভ বন্ধ করে সোজা রাখুন", MenuGlyph::gesture,
                   "side-sheet-main-curve",
                   onWorkspace(workspace, [side](FreeformWorkspace& ws, QWidget*) {
                       applySubPlotEdit(ws, toggleFollowMainCurve(ws, side.plot, side.side));
                   })));
    }
    const auto curve = model.internalCurves.find(side.side);
    if (curve == model.internalCurves.end()) {
        // Offered only where curveEdit would find a neighbour. The handler still runs that test
        // again, as the plots can change while the sheet is open.
        if (findSharedSide(cache->subPlots, side.plot, side.side, cache->geometry)) {
            sheet.actions.push_back(
                action("বাহু বাঁকা করুন", MenuGlyph::architecture, "side-sheet-bend",
                       onWorkspace(workspace, [side](FreeformWorkspace& ws, QWidget*) {
                           applyCurveEdit(ws, curveEdit(ws, "start", side.plot, side.side));
                       })));
        }
    } else {
        const bool arc = curve->second.type == CurveType::arc;
        sheet.actions.push_back(action(
            arc ? "পরাবৃত্ত করুন" : "বৃত্তাংশ করুন", MenuGlyph::swap, "side-sheet-curve-type",
            onWorkspace(workspace, [side, arc](FreeformWorkspace& ws, QWidget*) {
                // The row asks for the form the side did not have when the sheet was built.
                applyCurveEdit(ws, curveEdit(ws, arc ? "parabolic" : "arc", side.plot, side.side));
            })));
        sheet.actions.push_back(
            action("অভ্যন্তরীণ কার্ভ সোজা করুন", MenuGlyph::horizontalRule, "side-sheet-straighten",
                   onWorkspace(workspace, [side](FreeformWorkspace& ws, QWidget*) {
                       applyCurveEdit(ws, curveEdit(ws, "reset", side.plot, side.side));
                   })));
    }
    return sheet;
}

// ---------------------------------------------------------------- corner sheet

std::optional<double> innerAngle(const std::vector<PlanePoint>& points, int i) {
    // Measures the angle between the two sides at vertex `i` and then decides by the winding
    // whether the inside is that angle or the rest of the full turn. Too few points, a bad index
    // or a neighbour lying on the corner gives nullopt.
    const int n = static_cast<int>(points.size());
    if (n < 3 || i < 0 || i >= n) return std::nullopt;
    const PlanePoint p = points[static_cast<std::size_t>(i)];
    const PlanePoint a = points[static_cast<std::size_t>((i - 1 + n) % n)];
    const PlanePoint b = points[static_cast<std::size_t>((i + 1) % n)];
    const PlanePoint u1{a.x - p.x, a.y - p.y};
    const PlanePoint v1{b.x - p.x, b.y - p.y};
    const double lu = std::hypot(u1.x, u1.y);
    const double lv = std::hypot(v1.x, v1.y);
    if (lu < 1e-9 || lv < 1e-9) return std::nullopt;
    // Rounding can push the cosine of nearly parallel sides just past 1 or −1, where acos gives
    // NaN; the clamp prevents that. The result lies between 0 and 180.
    double angle = std::acos(std::clamp((u1.x * v1.x + u1.y * v1.y) / (lu * lv), -1.0, 1.0)) * 180 /
                   std::numbers::pi;
    const double area = signedPolygonArea(points);
    const double s = (area == 0 || std::isnan(area)) ? 1 : (area > 0 ? 1 : -1);
    // The cross product tells on which side the corner turns, and `s` makes that independent of
    // the winding. In a square walked (0, 0), (10, 0), (10, 10), (0, 10) the product at (10, 0) is
    // −100 and, with positive area, the angle stays 90; at a notch it is positive, and 90 becomes
    // 270.
    if ((u1.x * v1.y - u1.y * v1.x) * s > 1e-9) angle = 360 - angle;
    return angle;
}

// Lists the main edges that a point lies on, nearest first. A point along an edge normally gives
// one hit and a point at a main corner two, which is what solveEndpoint uses to decide how far it
// may move.
std::vector<MainEdgeHit> mainEdgesAt(const BoundaryGeometry& geometry, PlanePoint point) {
    std::vector<MainEdgeHit> hits;
    const std::vector<PlanePoint> mainPoints = mainBoundaryPoints(geometry);
    if (mainPoints.size() < 3) return hits;
    double diagonal = boundsDiagonal(mainPoints);
    if (!(diagonal > 0)) diagonal = 1;
    // The tolerance grows with the boundary, 0.3 for a diagonal of 200, and stays between 0.18 and
    // 0.65.
    const double g = std::clamp(0.0015 * diagonal, 0.18, 0.65);
    // Measured to the edge as drawn: an end on a curved main edge lies off its chord.
    for (std::size_t j = 0; j < mainPoints.size(); ++j) {
        const EdgeDistance hit =
            distanceToPolygonEdge(geometry, point, static_cast<int>(j), mainPoints);
        // The parameter may overshoot the edge by a hair so that a point exactly on a corner is
        // not lost to rounding; the stored value is brought back into 0 to 1.
        if (hit.t >= -1e-5 && hit.t <= 1.00001 && hit.distance <= g)
            hits.push_back({static_cast<int>(j), std::clamp(hit.t, 0.0, 1.0), hit.distance});
    }
    std::sort(hits.begin(), hits.end(),
              [](const MainEdgeHit& a, const MainEdgeHit& b) { return a.distance < b.distance; });
    return hits;
}

namespace {

// Decides whether a tried position leaves a usable plot: finite points, no side crossing another,
// the same winding as before and each point within the main outline, with 0.05 to spare. A flipped
// winding means the plot was turned inside out. With fewer than three outline points the last test
// is left out.
bool isValidShape(const std::vector<PlanePoint>& points, const std::vector<PlanePoint>& mainOutline,
                  double originalSign) {
    for (const PlanePoint& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    if (!survey::isSimplePolygon(points)) return false;
    const double area = signedPolygonArea(points);
    if (area != 0 && !std::isnan(area) && (area > 0 ? 1 : -1) != originalSign) return false;
    if (mainOutline.size() >= 3) {
        for (const PlanePoint& p : points) {
            if (!pointInPolygon(mainOutline, p, 0.05, true)) return false;
        }
    }
    return true;
}

EndpointSolution refusal(EndpointRefusal why) {
    EndpointSolution solution;
    solution.refusal = why;
    return solution;
}

}  // namespace

// Finds where one neighbour of corner `i` must go for the corner to reach `target` degrees, while
// the corner itself stays. nullopt means bad input or no valid position; a result with a refusal
// says why the endpoint may not move; otherwise it holds the new point and its remaining error.
std::optional<EndpointSolution> solveEndpoint(const std::vector<PlanePoint>& points, int i,
                                              MovingEndpoint endpoint,
                                              const BoundaryGeometry& geometry, double target) {
    const int n = static_cast<int>(points.size());
    if (n < 3 || i < 0 || i >= n) return std::nullopt;
    // `m` is the neighbour that moves, `o` the one that stays. For `previous` at vertex 0 of a
    // 4-point plot, `m` is 3 and `o` is 1.
    const int m = endpoint == MovingEndpoint::previous ? (i - 1 + n) % n : (i + 1) % n;
    const int o = endpoint == MovingEndpoint::previous ? (i + 1) % n : (i - 1 + n) % n;
    const PlanePoint P = points[static_cast<std::size_t>(i)];
    const PlanePoint M = points[static_cast<std::size_t>(m)];
    const PlanePoint O = points[static_cast<std::size_t>(o)];
    const double length = plotDistance(M, P);
    // A side this short has no dependable direction to turn.
    if (length < 0.01) return std::nullopt;
    const double area = signedPolygonArea(points);
    const double sign = (area == 0 || std::isnan(area)) ? 1 : (area > 0 ? 1 : -1);
    const std::vector<PlanePoint> mainPoints = mainBoundaryPoints(geometry);
    std::vector<PlanePoint> outline;
    if (geometry.exactPoints.size() >= 3)
        outline = geometry.outline(geometry.exactPoints, true, std::numbers::pi / 180);
    // Tries a position on a copy of the points. It measures the angle there instead of trusting
    // the construction, so a position on the wrong side of the corner shows a large error and
    // loses.
    const auto evaluate = [&](PlanePoint candidate) -> std::optional<EndpointSolution> {
        std::vector<PlanePoint> moved = points;
        moved[static_cast<std::size_t>(m)] = candidate;
        if (!isValidShape(moved, outline, sign)) return std::nullopt;
        const auto angle = innerAngle(moved, i);
        if (!angle) return std::nullopt;
        EndpointSolution solution;
        solution.point = candidate;
        solution.index = m;
        solution.error = std::abs(*angle - target);
        solution.move = plotDistance(candidate, M);
        return solution;
    };
    const std::vector<MainEdgeHit> hits = mainEdgesAt(geometry, M);
    // A point that lies on two or more main edges, near the end of one, sits at a corner of the
    // outer boundary. Moving it would pull the plot off that corner, so it is refused.
    if (hits.size() >= 2 &&
        std::any_of(hits.begin(), hits.end(),
                    [](const MainEdgeHit& h) { return h.t < 0.002 || h.t > 0.998; })) {
        return refusal(EndpointRefusal::mainCorner);
    }
    if (hits.size() == 1) {
        const PlanePoint a = mainPoints[static_cast<std::size_t>(hits[0].edge)];
        const PlanePoint b =
            mainPoints[(static_cast<std::size_t>(hits[0].edge) + 1) % mainPoints.size()];
        const auto curve = geometry.edgeCurve(hits[0].edge, a, b, true);
        const auto along = [&](double t) {
            if (curve) {
                // The curve's own parameter runs along its sweep; near enough to the chord's.
                return curve->pointAt(t);
            }
            return PlanePoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        };
        std::optional<EndpointSolution> best;
        // Starts from the endpoint's present place on the edge, which the fine search uses if the
        // scan finds no valid position.
        double bestT = hits[0].t;
        const auto consider = [&](double t) {
            t = std::clamp(t, 0.0, 1.0);
            const auto candidate = evaluate(along(t));
            if (!candidate) return;
            // A smaller angle error wins; where errors are practically equal, the position closer
            // to the old one does, so the plot changes as little as possible.
            if (!best || candidate->error < best->error - 1e-7 ||
                (std::abs(candidate->error - best->error) < 1e-7 && candidate->move < best->move)) {
                best = candidate;
                bestT = t;
            }
        };
        // The first pass tries 181 evenly spaced places, because validity and error can vary
        // irregularly along the edge. The second steps to both sides of the best one and shrinks
        // the step to 0.58 of itself 22 times, ending below a ten-millionth of the edge.
        for (int k = 0; k <= 180; ++k) consider(k / 180.0);
        double step = 1.0 / 180;
        for (int pass = 0; pass < 22; ++pass) {
            consider(bestT - step);
            consider(bestT + step);
            step *= 0.58;
        }
        // An endpoint tied to the boundary often cannot reach the exact angle, so up to 0.35
        // degrees off is accepted.
        if (best && best->error <= 0.35) return best;
        return refusal(EndpointRefusal::boundaryAngle);
    }
    // An inner endpoint turns about the corner, keeping its distance.
    const double base = std::atan2(O.y - P.y, O.x - P.x);
    const double alpha = target * std::numbers::pi / 180;
    std::optional<EndpointSolution> best;
    // The wanted angle can be laid off on either side of the fixed neighbour's direction. With P
    // at (0, 0), O at (10, 0), a length of 5 and 90 degrees, the tries are (0, −5) and (0, 5); the
    // inner angle measured by `evaluate` shows which one fits the plot.
    for (const double phi : {base - alpha, base + alpha}) {
        const auto candidate =
            evaluate(PlanePoint{P.x + length * std::cos(phi), P.y + length * std::sin(phi)});
        if (!candidate) continue;
        if (!best || candidate->error < best->error ||
            (candidate->error == best->error && candidate->move < best->move))
            best = candidate;
    }
    return best;
}

namespace {

// Moves the neighbours' copies of a vertex with it; answers how many plots followed.
int attachConnectedPlots(std::vector<SubPlot>& plots, int plot, PlanePoint old,
                         const std::string& id, PlanePoint moved, FreeformWorkspace& workspace) {
    int connected = 0;
    for (std::size_t j = 0; j < plots.size(); ++j) {
        if (static_cast<int>(j) == plot || plots[j].isRoad || plots[j].points.empty()) continue;
        SubPlot& other = plots[j];
        // Makes the id list as long as the point list before it is indexed below; vertices without
        // an id can then match by position alone.
        padIds(other);
        std::vector<std::size_t> matches;
        for (std::size_t k = 0; k < other.points.size(); ++k) {
            // A neighbour's vertex is a copy if it has the same id or lies within 0.22 of the old
            // position. The second test catches copies that were never given a common id.
            if (other.pointIds[k] == id || plotDistance(other.points[k], old) <= 0.22)
                matches.push_back(k);
        }
        // The neighbour may run straight past the old position without a vertex there. It then
        // gets one on that side, so its side can bend along with the move and no gap opens between
        // the plots.
        if (matches.empty()) {
            const std::size_t n = other.points.size();
            for (std::size_t s = 0; s < n; ++s) {
                const PlanePoint a = other.points[s];
                const PlanePoint b = other.points[(s + 1) % n];
                if (projectOntoSegment(old, a, b).distance <= 0.22 && plotDistance(a, old) > 0.22 &&
                    plotDistance(b, old) > 0.22) {
                    other.points.insert(other.points.begin() + static_cast<long>(s) + 1, old);
                    other.pointIds.insert(other.pointIds.begin() + static_cast<long>(s) + 1, id);
                    std::map<int, InternalCurve> curves;
                    // A new point after vertex `s` shifts the sides behind it by one. With `s` = 2
                    // a curve on side 3 moves to key 4, while one on side 2 stays on the first
                    // half of the split side.
                    for (auto& [k, c] : other.internalCurves)
                        curves[k > static_cast<int>(s) ? k + 1 : k] = c;
                    other.internalCurves = std::move(curves);
                    // The other per-side and per-point marks follow their vertices too.
                    for (int& k : other.straightCurveEdgeIndexes)
                        if (k > static_cast<int>(s)) ++k;
                    for (int& k : other.manualPointIndexes)
                        if (k > static_cast<int>(s)) ++k;
                    matches.push_back(s + 1);
                    break;
                }
            }
        }
        if (matches.empty()) continue;
        // The copies take over the id as well as the position, so a later move finds them by id
        // even if the positions drift apart.
        for (const std::size_t k : matches) {
            other.points[k] = moved;
            other.pointIds[k] = id;
        }
        const double area =
            std::abs(signedPolygonArea(subPlotOutline(geometryOf(workspace), other)));
        other.area = area;
        // The gross area follows only for plots without road geometry; for the others it describes
        // the plot before the road was cut out and must stay.
        if (!other.preRoadPoints && !other.roadGeometryApplied) other.grossAllocatedArea = area;
        if (other.areaLocked) other.targetArea = area;
        ++connected;
    }
    return connected;
}

}  // namespace

// Works out the whole move on a copy: the selected plot's endpoint, the neighbours' copies of it,
// the areas and the message. Nothing is stored, so a refusal leaves the workspace as it was, and
// applyCornerMove passes the result on.
SubPlotEdit moveEndpointToAngle(FreeformWorkspace& workspace, int plot, int vertex,
                                MovingEndpoint endpoint, double angle) {
    SubPlotEdit edit;
    edit.plots = currentPlots(workspace);
    if (!validPlot(edit.plots, plot)) {
        edit.error = "এই বাহু সরিয়ে বৈধ আকৃতিতে কাঙ্ক্ষিত কোণ পাওয়া যায়নি।";
        return edit;
    }
    const BoundaryGeometry& geometry = geometryOf(workspace);
    SubPlot& model = edit.plots[static_cast<std::size_t>(plot)];
    const std::optional<EndpointSolution> solution =
        solveEndpoint(model.points, vertex, endpoint, geometry, angle);
    if (solution && solution->refusal == EndpointRefusal::mainCorner) {
        edit.error =
            "নির্বাচিত বাহুর endpoint মূল plot-এর corner—detach না করে সরানো যাবে না। অন্য "
            "বাহু নির্বাচন করুন।";
        return edit;
    }
    if (solution && solution->refusal == EndpointRefusal::boundaryAngle) {
        edit.error =
            "মূল boundary-তে সংযুক্ত রেখেই এই কোণ পাওয়া যাচ্ছে না। অন্য বাহু বা কাছাকাছি কোণ "
            "নির্বাচন করুন।";
        return edit;
    }
    // Slides along the boundary have already met the tighter limit of 0.35; this one catches
    // turned endpoints that miss the angle by more than 0.4 degrees.
    if (!solution || solution->error > 0.4) {
        edit.error = "এই বাহু সরিয়ে বৈধ আকৃতিতে কাঙ্ক্ষিত কোণ পাওয়া যায়নি।";
        return edit;
    }
    // Measured before the point moves, since the review compares it with the area afterwards.
    const double previousArea =
        plotArea(geometry, model.points, model.internalCurves, model.straightCurveEdgeIndexes);
    const bool locked = model.areaLocked;
    padIds(model);
    const std::size_t m = static_cast<std::size_t>(solution->index);
    const PlanePoint old = model.points[m];
    std::string id = model.pointIds[m].value_or("");
    // A vertex without an id gets one now, so that its copies in the neighbouring plots can be
    // linked to it.
    if (id.empty()) id = newVertexId(workspace);
    model.points[m] = solution->point;
    model.pointIds[m] = id;
    const int connected =
        attachConnectedPlots(edit.plots, plot, old, id, solution->point, workspace);
    // The neighbours were changed in place and the list kept its length, so the index still names
    // the same plot.
    SubPlot& moved = edit.plots[static_cast<std::size_t>(plot)];
    recomputePlotArea(geometry, moved);
    if (!moved.preRoadPoints && !moved.roadGeometryApplied) moved.grossAllocatedArea = moved.area;
    const double newArea = moved.area.value_or(0);
    if (std::abs(newArea - previousArea) >= 0.01)
        edit.pendingAreaChange = AreaReview{plot, previousArea, newArea, locked};
    std::string message = "কোণ " + toStringAsFixed(angle, 1) + "° করা হয়েছে";
    if (connected > 0)
        message += " · " + formatBengaliDigits(connected) + "টি connected plot-ও যুক্ত রাখা হয়েছে";
    edit.message = message + "।";
    return edit;
}

void applyCornerMove(FreeformWorkspace& workspace, const EdgeSlideVertex& pending,
                     MovingEndpoint endpoint) {
    const SubPlotEdit result = moveEndpointToAngle(workspace, pending.plotIndex,
                                                   pending.pointIndex, endpoint,
                                                   pending.targetAngle);
    // The marking on the canvas is cleared before the result is applied, and also when the move
    // was refused, so the user starts afresh either way.
    partitionGroupStateOf(workspace).edgeSlide.reset();
    applySubPlotEdit(workspace, result);
}

void deleteSubPlotPoint(FreeformWorkspace& workspace, PlotCorner corner) {
    // The corner menu deletes the point as the point tool does, shared copies included.
    deleteSubPlotPoint(workspace, corner.plot, corner.vertex);
}

namespace {

// Leads through three steps: enter the angle, choose which neighbour moves, then apply. Both the
// prompt and the choice are answered later, so plots and indexes are checked anew in the
// callbacks.
void editCornerAngle(QWidget* canvas, FreeformWorkspace& workspace, PlotCorner corner) {
    std::vector<SubPlot> plots = currentPlots(workspace);
    if (!validPlot(plots, corner.plot)) return;
    const auto& points = plots[static_cast<std::size_t>(corner.plot)].points;
    const double current = innerAngle(points, corner.vertex).value_or(0);
    WorkspaceTextPrompt prompt;
    prompt.title = QStringLiteral("কোণ এডিট করুন");
    prompt.message = u("বর্তমান কোণ " + angleText(current) + "° — কাঙ্ক্ষিত ভেতরের কোণ লিখুন");
    prompt.inputMode = LengthInputMode::single;
    prompt.initialText = u(toStringAsFixed(current, 1));
    prompt.unitSuffix = QStringLiteral("ডিগ্রী");
    prompt.confirmLabel = QStringLiteral("সেভ করুন");
    prompt.keyPrefix = QStringLiteral("angle-edit");
    // Refuses NaN and anything outside 0.1 to 359.9, the limits included: near 0 or 360 the two
    // sides would fall onto each other.
    prompt.validator = [](const LengthInputField& entry) -> std::optional<std::string> {
        const double value = entry.feet();
        if (std::isnan(value) || value <= 0.1 || value >= 359.9)
            return std::string("০° থেকে ৩৬০°-এর মধ্যে সঠিক কোণ দিন।");
        return std::nullopt;
    };
    // The canvas can be destroyed while the prompt is open. The QPointer then turns null, and the
    // callback stops instead of opening a sheet on a dead widget.
    QPointer<QWidget> live(canvas);
    (void)promptWorkspaceText(canvas, workspace, std::move(prompt))
        .then([ref = WorkspaceRef(workspace), corner,
               live](const std::optional<WorkspaceTextAnswer>& answer) {
            FreeformWorkspace* ws = ref.get();
            if (!ws || !answer || !live) return;
            const double target = answer->value;
            const std::vector<SubPlot> now = currentPlots(*ws);
            if (!validPlot(now, corner.plot)) return;
            const auto& pts = now[static_cast<std::size_t>(corner.plot)].points;
            const int n = static_cast<int>(pts.size());
            if (corner.vertex < 0 || corner.vertex >= n) return;
            const PlanePoint P = pts[static_cast<std::size_t>(corner.vertex)];
            const PlanePoint A = pts[static_cast<std::size_t>((corner.vertex - 1 + n) % n)];
            const PlanePoint B = pts[static_cast<std::size_t>((corner.vertex + 1) % n)];
            const LengthInputUnit unit = displayUnit(*ws);
            // The two sides stay marked on the canvas while the user chooses between them.
            partitionGroupStateOf(*ws).edgeSlide =
                EdgeSlideVertex{corner.plot, corner.vertex, target};
            // The pending corner was just stored in group state, not in the document, so the
            // selection has to be refreshed for the marks to appear.
            ws->refreshSelection();
            // Tells a choice from a dismissal once the sheet has closed. It is shared because the
            // row handlers and the closing callback outlive this function.
            auto chosen = std::make_shared<bool>(false);
            ObjectSheet choice;
            choice.title = "লক্ষ্য কোণ " + angleText(target) + "°";
            choice.infoLines.emplace_back(
                "Corner স্থির থাকবে। কোন পাশের endpoint সরবে নির্বাচন করুন।");
            // The rows show the current lengths of the two sides, so the user can match them with
            // the sides marked on the canvas.
            for (const auto& [label, which, key] :
                 {std::tuple{"বাহু ১ · " + formatLength(plotDistance(A, P), unit),
                             MovingEndpoint::previous, std::string("corner-move-previous")},
                  std::tuple{"বাহু ২ · " + formatLength(plotDistance(B, P), unit),
                             MovingEndpoint::next, std::string("corner-move-next")}}) {
                choice.actions.push_back(action(
                    label, std::nullopt, key,
                    onWorkspace(*ws, [corner, which = which, target, chosen](FreeformWorkspace& w,
                                                                             QWidget*) {
                        *chosen = true;
                        applyCornerMove(w, EdgeSlideVertex{corner.plot, corner.vertex, target},
                                        which);
                    })));
            }
            (void)presentObjectSheet(live, *ws, std::move(choice), std::nullopt)
                .then([ref, chosen](const std::any&) {
                    FreeformWorkspace* w = ref.get();
                    // After a choice, applyCornerMove has already cleared the pending corner.
                    // After a dismissal it must be cleared here, or the marks would stay on the
                    // canvas.
                    if (!w || *chosen) return;
                    partitionGroupStateOf(*w).edgeSlide.reset();
                    w->refreshSelection();
                });
        });
}

}  // namespace

// Opening this sheet also selects the corner and makes its plot active. The index checks come
// first, so a stale corner returns an empty sheet and leaves the selection alone.
ObjectSheet cornerSheet(FreeformWorkspace& workspace, PlotCorner corner) {
    ObjectSheet sheet;
    auto cache = workspaceGeometryCache(workspace);
    if (!validPlot(cache->subPlots, corner.plot)) return sheet;
    const SubPlot& model = cache->subPlots[static_cast<std::size_t>(corner.plot)];
    const int n = static_cast<int>(model.points.size());
    if (corner.vertex < 0 || corner.vertex >= n) return sheet;
    partitionGroupStateOf(workspace).selectedVertex = PlotPointRef{corner.plot, corner.vertex};
    workspace.setActiveSubPlotIdx(corner.plot);
    const PlanePoint P = model.points[static_cast<std::size_t>(corner.vertex)];
    const PlanePoint A = model.points[static_cast<std::size_t>((corner.vertex - 1 + n) % n)];
    const PlanePoint B = model.points[static_cast<std::size_t>((corner.vertex + 1) % n)];
    const LengthInputUnit unit = displayUnit(workspace);
    sheet.title = model.label;
    sheet.infoLines.push_back(
        "Corner angle " + angleText(innerAngle(model.points, corner.vertex).value_or(0)) + "°");
    sheet.infoLines.push_back("Plot area " + formatAreaWithUnit(plotAreaOf(*cache, corner.plot),
                                                                plotAreaUnit(workspace, model)));
    sheet.infoLines.push_back(formatLength(plotDistance(A, P), unit) + " <-> " +
                              formatLength(plotDistance(B, P), unit));
    sheet.infoLines.emplace_back("লাল হাতলটি hold করে টানলে point move হবে");
    // The plot's own area less the area shown for it is what roads take away. Differences up to
    // 0.01 count as rounding and add no line.
    const double roadCut = plotAreaOf(*cache, corner.plot) - displayedArea(*cache, corner.plot);
    if (roadCut > 0.01)
        sheet.infoLines.push_back("রাস্তার জন্য কাটা: " + formatAreaWithUnit(roadCut));
    sheet.actions.push_back(action(
        "কোণ এডিট করুন", MenuGlyph::architecture, "corner-sheet-angle",
        onWorkspace(workspace, [corner](FreeformWorkspace& ws, QWidget* c) {
            withCanvasContext(
                c, [&ws, corner](QWidget* canvas) { editCornerAngle(canvas, ws, corner); });
        })));
    sheet.actions.push_back(action(
        "পয়েন্ট ডিলিট করুন", MenuGlyph::bin, "corner-sheet-delete",
        onWorkspace(workspace,
                    [corner](FreeformWorkspace& ws, QWidget*) { deleteSubPlotPoint(ws, corner); }),
        true));
    return sheet;
}

// Connects the four sheet functions to the pointer picks. Each lambda wraps its sheet in a filled
// optional, so an index that the sheet function rejects comes back as an empty sheet and not as
// nullopt.
PartitionSheetBuilders partitionSheetBuilders() {
    PartitionSheetBuilders builders;
    builders.plotLabelSheet = [](FreeformWorkspace& ws, int plot) -> std::optional<ObjectSheet> {
        return plotLabelSheet(ws, plot);
    };
    builders.cornerSheet = [](FreeformWorkspace& ws, PlotCorner c) -> std::optional<ObjectSheet> {
        return cornerSheet(ws, c);
    };
    builders.sideSheet = [](FreeformWorkspace& ws, PlotSideHit h) -> std::optional<ObjectSheet> {
        return sideSheet(ws, h);
    };
    builders.plotSheet = [](FreeformWorkspace& ws, int plot) -> std::optional<ObjectSheet> {
        return plotSheet(ws, plot);
    };
    return builders;
}

}  // namespace quillmark::freeform
