/*
 * Hands plots from the measuring workspace to the freeform divider and starts the other ways of
 * dividing a plot. A chooser sheet yields a mode key, which startPartition turns either into a
 * tool choice with a hint or into the freeform route. On that route the candidates are filtered,
 * picked in a dialog when several remain, turned into JSON maps and passed to the opener or the
 * handoff tool. Plots travel between the steps as indexes into the drawing's plot list, so the
 * range is checked again before a map is built. Dialog answers arrive later and touch the
 * workspace only after a mounted probe has confirmed it is still there.
 */
#include "easy_measure/workspace/easy_partition_entry.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <any>
#include <cmath>
#include <set>

#include "easy_measure/canvas/easy_canvas_view.h"
#include "easy_measure/tools/easy_canvas_widget.h"
#include "easy_measure/tools/easy_gestures.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "geometry/hatch_geometry.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/text_forms.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_style.h"
#include "storage/handoffs/external_file_router.h"
#include "storage/handoffs/handoff_arguments.h"
#include "storage/handoffs/print_desk_pick.h"

namespace quillmark::easy {

namespace {

// An index can come from an earlier choice, so it is tested against the plot list as it is now;
// negative values fail too.
bool validIndex(const EasyWorkspaceModel& model, int index) {
    return index >= 0 && index < static_cast<int>(model.drawing().plots.size());
}

// The plain average of the corners, not the centre of the area: a side with many corners pulls the
// result towards itself. That is enough for a pivot. An empty list divides by 1 instead of 0.
EasyPoint meanOf(const std::vector<EasyPoint>& points) {
    EasyPoint sum;
    for (const auto& p : points) {
        sum.x += p.x;
        sum.y += p.y;
    }
    const double n = points.empty() ? 1.0 : static_cast<double>(points.size());
    return {sum.x / n, sum.y / n};
}

// The plot must carry a hatch, since it is dereferenced unchecked; buildFreeformHandoff tests that
// first.
Json hatchJson(const EasyPlot& plot) {
    const auto spec = geometry::HatchSpec::fromJson(*plot.hatch);
    // A hatch record that cannot be read falls back to the default hatch instead of dropping the
    // hatch from the map.
    const geometry::HatchSpec h = spec.value_or(geometry::HatchSpec{});
    Json out = Json::object();
    out["pattern"] = h.pattern;
    if (h.color) out["color"] = *h.color;
    out["spacingFt"] = h.spacingFt;
    out["opacity"] = h.opacity;
    if (h.angle) out["angle"] = *h.angle;
    // The map carries a colour in every case: the hatch's own, or the plot's when the hatch has
    // none.
    out["color"] = h.color.value_or(plot.color);
    return out;
}

}  // namespace

// Returns indexes into the drawing's plot list in ascending order, not positions among the
// candidates. Hidden plots, circles and outlines with fewer than three corners are left out.
std::vector<int> freeformCandidates(const EasyWorkspaceModel& model) {
    std::vector<int> out;
    const auto& plots = model.drawing().plots;
    for (int i = 0; i < static_cast<int>(plots.size()); ++i) {
        const EasyPlot& p = plots[static_cast<std::size_t>(i)];
        if (!p.visible || p.isCircle() || p.points.size() < 3) continue;
        // A road is offered only when the user has selected it on the canvas, where plot 3 has the
        // selection key "plot:3".
        if (p.isRoad() && !model.selection.contains("plot:" + std::to_string(i))) continue;
        out.push_back(i);
    }
    return out;
}

// Builds the map of one plot with its corners turned by the view's rotation, so that it arrives
// oriented by the current view. Without a pivot the plot turns about its own corner mean. An index
// out of range gives an empty object.
Json buildFreeformHandoff(const EasyWorkspaceModel& model, int plotIndex,
                          std::optional<EasyPoint> pivot, std::int64_t nowMs) {
    if (!validIndex(model, plotIndex)) return Json::object();
    const EasyPlot& plot = model.drawing().plots[static_cast<std::size_t>(plotIndex)];
    const EasyPoint centre = pivot.value_or(meanOf(plot.points));
    const double r = model.view.rotation;
    const double c = std::cos(r);
    const double s = std::sin(r);
    Json points = Json::array();
    for (const auto& p : plot.points) {
        const double dx = p.x - centre.x;
        const double dy = p.y - centre.y;
        // With a rotation of 90 degrees and the centre at (5, 5), the corner (10, 5) has dx 5 and
        // dy 0 and lands on (5, 10).
        points.push_back({{"x", dx * c - dy * s + centre.x}, {"y", dx * s + dy * c + centre.y}});
    }
    Json out = Json::object();
    out["kind"] = "qm_primer_measure_to_freeform";
    out["source"] = "measure_primer";
    out["title"] = plot.dagNo.empty() ? plot.name : "দাগ " + plot.dagNo;
    out["plotName"] = trimmedBlanks(plot.name);
    out["dagNo"] = plot.dagNo;
    out["points"] = points;
    out["exactPoints"] = points;
    // The area is taken from the plot as stored in the model; turning the corners does not change
    // it.
    out["areaDec"] = easycanvas::polygonAreaDecimals(model, plot);
    out["sourceFeetPerPixel"] = model.drawing().feetPerPixel;
    out["sourceViewRotation"] = r;
    if (plot.hatch) out["hatch"] = hatchJson(plot);
    // The plot's hidden-labels flag overrides its three separate label settings, so all three are
    // sent as false when it is set.
    const bool hidden = plot.labelsHidden;
    out["display"] = {{"sides", !hidden && plot.showsSideLabels()},
                      {"area", !hidden && plot.showsArea()},
                      {"number", !hidden && plot.showsNumber()}};
    // The role is written for roads alone; other plots have no such key.
    if (plot.isRoad()) out["plotRole"] = "road";
    out["importedAt"] = nowMs;
    return out;
}

// Builds one map per valid index, in the order given. Indexes out of range are dropped, and the
// result is empty when none remain.
std::vector<Json> freeformHandoffsFor(const EasyWorkspaceModel& model,
                                      const std::vector<int>& plotIndexes, std::int64_t nowMs) {
    std::vector<int> chosen;
    for (int i : plotIndexes) {
        if (validIndex(model, i)) chosen.push_back(i);
    }
    std::vector<Json> out;
    if (chosen.size() == 1) {
        out.push_back(buildFreeformHandoff(model, chosen.front(), std::nullopt, nowMs));
        return out;
    }
    // Several plots must turn about one common pivot, or neighbours would come apart. Take two 10
    // by 10 squares sharing the edge x = 10, turned by 90 degrees: about their own means (5, 5)
    // and (15, 5), the shared corner (10, 0) would land on (10, 10) for one and (20, 0) for the
    // other. About the common mean (10, 5) it lands on (15, 5) for both.
    std::vector<EasyPoint> all;
    for (int i : chosen) {
        const auto& pts = model.drawing().plots[static_cast<std::size_t>(i)].points;
        all.insert(all.end(), pts.begin(), pts.end());
    }
    const EasyPoint pivot = meanOf(all);
    for (int i : chosen) out.push_back(buildFreeformHandoff(model, i, pivot, nowMs));
    return out;
}

namespace {

constexpr const char* kFreeformSlug = "freeform-divider";
constexpr const char* kNoPlotHint = "আগে অন্তত একটি প্লট আঁকুন!";

// One opener serves the whole process. It is created on first use and stays empty until
// setFreeformOpener fills it.
FreeformOpener& freeformOpener() {
    static FreeformOpener opener;
    return opener;
}

// Does nothing while the canvas has not been built yet.
void setPickArmed(EasyWorkspace& workspace, bool armed) {
    if (auto* canvas = workspace.canvasWidget()) canvas->gestures().freeformPickArmed = armed;
}

// Prefers the dag number, then the name, then the position counted from one, so an unnamed plot at
// index 0 is shown as number 1.
QString choiceTitle(const EasyPlot& plot, int index) {
    if (!plot.dagNo.empty()) return QStringLiteral("দাগ ") + QString::fromStdString(plot.dagNo);
    if (!plot.name.empty()) return QString::fromStdString(plot.name);
    return QStringLiteral("প্লট ") + formatBengaliDigits(QString::number(index + 1));
}

}  // namespace

// The opener given here takes the place of the normal tool launch for later sends; an empty one
// brings the normal launch back.
void setFreeformOpener(FreeformOpener opener) {
    freeformOpener() = std::move(opener);
}

namespace {

// Shows that the divider is on its way and opens it with the one map or the list of maps.
void openFreeformWith(EasyWorkspace& workspace, Json handoff) {
    workspace.model().showHint(QStringLiteral("Freeform Divider খুলছে..."), 2500);
    if (freeformOpener()) {
        freeformOpener()(workspace.screen(), handoff);
        return;
    }
    FreeformArguments arguments;
    arguments.plotHandoff = std::move(handoff);
    openHandoffTool(workspace.screen(), kFreeformSlug, std::any(std::move(arguments)));
}

}  // namespace

// Only the range of the index is checked here; choosing a suitable plot is left to the caller. An
// index out of range ends without a hint.
void sendPlotToFreeform(EasyWorkspace& workspace, int plotIndex) {
    const EasyWorkspaceModel& model = workspace.model();
    if (!validIndex(model, plotIndex)) return;
    openFreeformWith(workspace, buildFreeformHandoff(model, plotIndex, std::nullopt,
                                                     QDateTime::currentMSecsSinceEpoch()));
}

void sendPlotsToFreeform(EasyWorkspace& workspace, const std::vector<int>& plotIndexes) {
    const std::vector<Json> maps =
        freeformHandoffsFor(workspace.model(), plotIndexes, QDateTime::currentMSecsSinceEpoch());
    if (maps.empty()) return;
    // A single map goes out as a bare object and several as an array, so whatever takes the
    // handoff meets both shapes.
    openFreeformWith(workspace, maps.size() == 1 ? maps.front() : Json(maps));
}

// Asks only when there is a real choice: no candidate gives a hint, a single one is sent at once,
// and two or more open the pick dialog.
void chooseFreeformPlots(EasyWorkspace& workspace) {
    const EasyWorkspaceModel& model = workspace.model();
    const std::vector<int> candidates = freeformCandidates(model);
    if (candidates.empty()) {
        workspace.model().showHint(QString::fromUtf8(kNoPlotHint), 2500);
        return;
    }
    if (candidates.size() == 1) {
        sendPlotToFreeform(workspace, candidates.front());
        return;
    }
    std::vector<PrintDeskPickItem> items;
    for (int i : candidates) {
        const EasyPlot& plot = model.drawing().plots[static_cast<std::size_t>(i)];
        PrintDeskPickItem item;
        // The plot index serves as the item's id and is matched again when the answer comes back.
        item.id = std::to_string(i);
        item.label = choiceTitle(plot, i);
        const double area = easycanvas::polygonAreaDecimals(model, plot);
        // A NaN area is spelled out here rather than passed through the number formatting; other
        // areas show three decimals.
        item.detail = (std::isnan(area) ? QStringLiteral("NaN")
                                        : formatBengaliDigits(QString::number(area, 'f', 3))) +
                      QStringLiteral(" শতক");
        // Plots already selected on the canvas start out ticked.
        item.preselected = model.selection.contains("plot:" + std::to_string(i));
        items.push_back(std::move(item));
    }
    PrintDeskPickOptions options;
    options.title = QStringLiteral("ভাগ-বণ্টন · কোন প্লট?");
    options.message = QStringLiteral(
        "পাশাপাশি প্লট একসাথে বাছলে জোড়া দিয়ে একটি জমি হিসেবে ভাগ হবে; আলাদা প্লট আলাদা ট্যাবে "
        "খুলবে।");
    options.confirmLabel = QStringLiteral("Freeform-এ পাঠান");
    options.icon = PrintDeskPickIcon::split;
    options.selectAllFallback = false;
    options.palette.sheet = QColor(0x0F, 0x17, 0x2A);
    options.palette.entry = QColor(0x1E, 0x29, 0x3B);
    options.palette.border = QColor(0x33, 0x41, 0x55);
    options.palette.text = QColor(0xF1, 0xF5, 0xF9);
    options.palette.muted = QColor(0x94, 0xA3, 0xB8);
    EasyWorkspace* ws = &workspace;
    // The dialog can outlive the workspace, so the probe is made beforehand and asked in the
    // callback before the raw pointer is used.
    auto alive = mountedProbe(workspace);
    choosePrintDeskItems(workspace.screen(), std::move(items), options)
        .then([ws, alive, candidates](const std::optional<std::set<std::string>>& answer) mutable {
            if (!answer || answer->empty() || !alive()) return;
            std::vector<int> chosen;
            // Walking the candidates instead of the answer keeps the drawing's order. The answer
            // is a set of strings, in which "10" sorts before "2".
            for (int i : candidates) {
                if (answer->contains(std::to_string(i))) chosen.push_back(i);
            }
            if (chosen.size() == 1) {
                sendPlotToFreeform(*ws, chosen.front());
            } else {
                sendPlotsToFreeform(*ws, chosen);
            }
        })
        .catchError([](std::exception_ptr) {});
}

namespace {

// One tappable row of the choice sheet.
class ChoiceRow : public QWidget {
  public:
    ChoiceRow(const ChoiceSheetEntry& entry, QWidget* parent) : QWidget(parent), key_(entry.key) {
        framework::setKey(this, QStringLiteral("choice-sheet-") + QString::fromStdString(key_));
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(52);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(20, 8, 20, 8);
        row->setSpacing(14);
        auto* icon = new QLabel(this);
        if (!entry.icon.isNull()) icon->setPixmap(entry.icon.pixmap(22, 22));
        icon->setFixedSize(22, 22);
        row->addWidget(icon);
        auto* label = kit::plainLabel(entry.label, 14, 600, QColor(0xE2, 0xE8, 0xF0), this);
        QFont font = label->font();
        font.setFamily(QStringLiteral("SolaimanLipi"));
        label->setFont(font);
        row->addWidget(label, 1);
        // An entry without an icon shows a filled disc in its accent colour; the radius of 11 is
        // half the 22-wide label. With an icon the background stays transparent.
        if (entry.accent.isValid()) {
            icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 11px;")
                                    .arg(entry.icon.isNull() ? entry.accent.name()
                                                             : QStringLiteral("transparent")));
        }
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Only a left-button release inside the row counts, so dragging off the row before letting
        // go chooses nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            framework::closeModal(this, std::any(key_));
        }
    }

  private:
    std::string key_;
};

}  // namespace

// Completes with the key of the tapped row, or with none when the sheet closes without a string
// answer.
framework::Future<std::optional<std::string>> showChoiceSheet(
    QWidget* context, std::vector<ChoiceSheetEntry> entries) {
    framework::BottomSheetOptions options;
    options.background = QColor(0x1E, 0x29, 0x3B);
    options.topRadius = 16;
    // The rows stand between the two 8-high gaps alone, with no drag handle above them.
    options.showDragHandle = false;
    options.key = QStringLiteral("choice-sheet");
    return framework::showAppBottomSheet(
               context,
               [entries](QWidget*) -> QWidget* {
                   auto* body = new QWidget();
                   auto* column = new QVBoxLayout(body);
                   column->setContentsMargins(0, 8, 0, 8);
                   column->setSpacing(0);
                   for (const auto& entry : entries) column->addWidget(new ChoiceRow(entry, body));
                   return body;
               },
               options)
        .then([](const std::any& answer) -> std::optional<std::string> {
            // The cast matches std::string exactly, which is the type ChoiceRow closes the sheet
            // with. Another type, even a character pointer, would be read as no choice.
            if (const auto* key = std::any_cast<std::string>(&answer)) return *key;
            return std::nullopt;
        });
}

// The keys are the modes startPartition compares against, so a key changed here must be changed
// there as well.
std::vector<ChoiceSheetEntry> partitionChoices() {
    // Each entry's sign is drawn in its accent colour.
    const auto entry = [](const char* key, const char* glyph, const QString& label, QColor accent) {
        return ChoiceSheetEntry{key, namedFontIcon(glyph, accent, 22), label, accent};
    };
    return {
        entry("smart", "call_split", QStringLiteral("Freeform Divider"), QColor(0x22, 0xD3, 0xEE)),
        entry("prop", "pie_chart", QStringLiteral("আনুপাতিক বন্টন"), QColor(0x4A, 0xDE, 0x80)),
        entry("auto", "groups", QStringLiteral("স্বয়ংক্রিয় ভাগবন্টন"), QColor(0xFB, 0xBF, 0x24)),
        entry("manual", "content_cut", QStringLiteral("ম্যানুয়াল ভাগবন্টন"),
              QColor(0xF8, 0x71, 0x71)),
    };
}

void openPartitionChooser(EasyWorkspace& workspace) {
    EasyWorkspace* ws = &workspace;
    auto alive = mountedProbe(workspace);
    showChoiceSheet(workspace.screen(), partitionChoices())
        .then([ws, alive](const std::optional<std::string>& key) mutable {
            // A sheet dismissed without a choice gives no key and starts nothing.
            if (key && alive()) startPartition(*ws, *key);
        })
        .catchError([](std::exception_ptr) {});
}

// Starts one way of dividing. All modes need at least one plot in the drawing; a mode it does not
// know selects no tool.
void startPartition(EasyWorkspace& workspace, const std::string& mode) {
    EasyWorkspaceModel& model = workspace.model();
    // The proportional mode can begin with an outline still being drawn. From three corners on,
    // the outline is first finished into a plot and the function then runs again, which is why
    // this stands before the test for an empty plot list: the first plot may come from this very
    // outline.
    if (mode == "prop" && model.drawing().currentPoints.size() >= 3) {
        EasyWorkspace* ws = &workspace;
        auto alive = mountedProbe(workspace);
        workspace.finishPlot()
            .then([ws, alive, mode]() mutable {
                // A naming dialog closed without an answer leaves the outline being drawn: the
                // entry ends there rather than asking again and again.
                if (!alive() || ws->model().drawing().currentPoints.size() >= 3) return;
                startPartition(*ws, mode);
            })
            .catchError([](std::exception_ptr) {});
        return;
    }
    if (model.drawing().plots.empty()) {
        model.showHint(QString::fromUtf8(kNoPlotHint), 2500);
        return;
    }
    // Clears a pick left armed by an earlier "smart" start, so that it does not carry over into
    // the mode chosen now.
    setPickArmed(workspace, false);
    if (mode == "smart") {
        // This counts all plots, hidden ones and roads included, while chooseFreeformPlots filters
        // them. With two plots of which one is hidden, the other can therefore be sent without a
        // question. A lone plot is instead picked by a tap on the canvas, with the pan tool
        // active.
        if (model.drawing().plots.size() >= 2) {
            chooseFreeformPlots(workspace);
        } else {
            setPickArmed(workspace, true);
            workspace.selectTool(toolmode::kPan);
            model.showHint(QStringLiteral("যে প্লটটি Freeform Divider-এ পাঠাবেন সেটিতে ক্লিক করুন"),
                           3000);
        }
    } else if (mode == "prop") {
        workspace.selectTool(toolmode::kProportionalPart);
        model.showHint(QStringLiteral("যে প্লটটি আনুপাতিকভাবে ভাগ করতে চান, সেটি নির্বাচন করুন"), 3000);
    } else if (mode == "auto") {
        workspace.selectTool(toolmode::kPartition);
        model.showHint(QStringLiteral("যে প্লটটি ভাগ করতে চান, সেটি নির্বাচন করুন (টাচ করুন)"), 3000);
    } else if (mode == "manual") {
        workspace.selectTool(toolmode::kManualPartition);
        model.showHint(QStringLiteral("যে প্লটটি ভাগ করতে চান সেটিতে ক্লিক করুন"), 3000);
    }
}

}  // namespace quillmark::easy
