/*
 * Runs the workspace's exports: files passed to a saver, drawings handed to Print Desk, and plots
 * offered in an export sheet. exportActions ties each to a key and findExportAction looks it up.
 * Selection ids such as "plot:3" carry positions in the drawing's lists, and idIndex turns them
 * back into numbers for the Print Desk and report paths. Work that finishes later keeps a
 * workspace pointer together with a probe, which has to be asked before the pointer is used. An
 * empty drawing ends in a hint and an already finished future.
 */
#include "easy_measure/document/easy_export_actions.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "easy_measure/canvas/easy_canvas_rules.h"
#include "easy_measure/canvas/easy_dimension_layout.h"
#include "easy_measure/document/easy_dxf_export.h"
#include "easy_measure/document/easy_image_export.h"
#include "easy_measure/document/easy_print_desk_payload.h"
#include "easy_measure/document/easy_report_dialog.h"
#include "easy_measure/document/easy_svg_export.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_template_apply.h"
#include "shell/common/bengali_qstring.h"
#include "storage/files/storage_folders.h"
#include "storage/handoffs/freeform_print_desk.h"

namespace quillmark::easy {

namespace {

const QString kSaveFailed = QStringLiteral("ফাইল সেভ করা যায়নি!");
const QString kNothingToExport = QStringLiteral("কোনো এক্সপোর্টযোগ্য ডাটা নেই!");
const QString kNoFinishedPlot = QStringLiteral("কোনো সম্পন্ন প্লট নেই!");
const QString kSelectSomething =
    QStringLiteral("Library-তে পাঠাতে অন্তত ১টি plot বা line নির্বাচন করুন।");
const char* const kSenderSlug = "measure-primer-easy";
// Used for the hints of exportPlots, both its own and those the sheet sends back; the other
// exports leave the duration to showHint.
constexpr int kExportHintMs = 2500;

// Copies the bytes as they are, without a terminator, so the text has to be UTF-8 already.
ReportBytes utf8Bytes(const std::string& text) {
    return ReportBytes(text.begin(), text.end());
}

// The index after a selection id's kind ("plot:3" → 3), or none.
std::optional<int> idIndex(const std::string& id, const std::string& kind) {
    // The kind includes its colon, so "plot:" does not match "circle:3". The rest must be a whole
    // number: "plot:" and "plot:3a" give none. A sign is accepted, so "plot:-1" gives -1, which is
    // why reportPlotEntries also checks the range.
    if (!id.starts_with(kind)) return std::nullopt;
    bool ok = false;
    const int value = QString::fromStdString(id.substr(kind.size())).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The rounded alphas come to 250, 15 and 31, the same values exportPlots writes out for its sheet.
// A colour changed here has to be changed there too if the two sheets are to look alike.
PrintDeskPickPalette darkSheetPalette() {
    PrintDeskPickPalette palette;
    palette.sheet = QColor(0x0D, 0x11, 0x17, static_cast<int>(std::round(0.98 * 255)));
    palette.entry = QColor(255, 255, 255, static_cast<int>(std::round(0.06 * 255)));
    palette.border = QColor(255, 255, 255, static_cast<int>(std::round(0.12 * 255)));
    palette.text = QColor(0xE2, 0xE8, 0xF0);
    palette.muted = QColor(0x94, 0xA3, 0xB8);
    palette.darkAccent = QColor(0x93, 0xC5, 0xFD);
    palette.accent = QColor(0x38, 0xBD, 0xF8);
    palette.danger = QColor(0xFC, 0xA5, 0xA5);
    return palette;
}

// A circle is measured from its radius, whatever its point list holds: 10 pixels at 0.5 feet make
// a radius of 5 and about 78.54 square feet. Other plots go through their polygon.
double plotAreaSqft(const EasyPlot& plot, double fpp) {
    if (plot.circleData) {
        const double r = plot.circleData->radiusPx * fpp;
        return M_PI * r * r;
    }
    return polygonAreaSqft(plot.points, fpp);
}

using IndexList = std::optional<std::vector<int>>;

// The body of the page Print Desk opens a drawing on (its last work, else a new page, with the
// saved template choice laid over it); none when it cannot be measured, and the fit then takes
// its default page.
framework::Future<std::optional<PayloadBodySize>> printDeskPageBody() {
    return storage::appDataFolder()
        .then([](const std::string& folder) {
            std::optional<PayloadBodySize> body;
            // Two layers of failure handling: this one covers reading the desk's files, and the
            // catchError below covers finding the data folder. Either way the result is an empty
            // size, so openDesk carries on instead of failing.
            try {
                const std::string desk = print_page::printDeskFolder(folder);
                if (const auto size = print_page::printDeskPageBodySize(desk)) {
                    body = PayloadBodySize{size->width, size->height};
                }
            } catch (...) {
                body.reset();
            }
            return body;
        })
        .catchError([](std::exception_ptr) { return std::optional<PayloadBodySize>(); });
}

// The last step of each Print Desk path. std::nullopt stands for no restriction, while a list that
// is present but empty is a different value. `ws` is not owned; `alive` tells whether it may still
// be used.
framework::Future<void> openDesk(EasyWorkspace* ws, std::function<bool()> alive, IndexList plots,
                                 IndexList lines) {
    if (!alive()) return framework::readyFuture();
    // The drawing is fitted to the page it lands on, so its labels print at their set height.
    return printDeskPageBody().then([ws, alive, plots = std::move(plots), lines = std::move(lines)](
                                        const std::optional<PayloadBodySize>& body) {
        // Asked again because the workspace may have closed while the page was being measured;
        // `ws` must not be touched before this.
        if (!alive()) return framework::readyFuture();
        // Lines come before plots here, the reverse of this function's own parameters. Both have
        // the same type, so a swapped pair would still compile.
        const auto payload = primerDrawingToPayload(ws->model(), body, lines, plots);
        if (!payload) {
            ws->showHint(kNoFinishedPlot);
            return framework::readyFuture();
        }
        // The result the desk returns is dropped, since callers only wait for completion.
        return openPrintDesk(ws->screen(), *payload, kSenderSlug).then([](const std::any&) {});
    });
}

}  // namespace

// Shared by the exports that produce a finished file here. The model must outlive the save,
// because the failure hint is shown through it. A failed save still ends as a completed future, so
// callers learn of it only through the hint.
framework::Future<void> saveEasyExport(EasyWorkspaceModel& model, ReportBytes bytes,
                                       std::string fileName, std::string mime, ReportSaver saver) {
    auto* modelRef = &model;
    // An empty saver means the default one, which lets a caller supply its own without a second
    // code path.
    const ReportSaver save = saver ? saver : defaultReportSaver();
    // A saver can fail in two ways: by throwing before it returns a future, caught here, or
    // through the future itself, handled by catchError. Dropping either would let that failure
    // pass without a hint.
    try {
        return save(std::move(bytes), std::move(fileName), std::move(mime))
            .then([](const std::string&) {})
            .catchError([modelRef](std::exception_ptr) { modelRef->showHint(kSaveFailed); });
    } catch (const std::exception&) {
        model.showHint(kSaveFailed);
        return framework::readyFuture();
    }
}

framework::Future<void> exportDxf(EasyWorkspaceModel& model, ReportSaver saver) {
    if (model.drawing().hasNothingToExport()) {
        model.showHint(kNothingToExport);
        return framework::readyFuture();
    }
    // The text is built in full before the saver runs, so later edits to the drawing do not reach
    // this file.
    return saveEasyExport(model, utf8Bytes(writeEasyMeasureDxf(model)), easyDxfFileName(model),
                          "application/dxf", std::move(saver));
}

framework::Future<void> exportSvg(EasyWorkspaceModel& model, ReportSaver saver) {
    const auto svg = writeEasyMeasureSvg(model);
    // Here the writer itself decides whether there is anything to export, unlike exportDxf, which
    // asks the drawing first.
    if (!svg) {
        model.showHint(kNoFinishedPlot);
        return framework::readyFuture();
    }
    return saveEasyExport(model, utf8Bytes(*svg), "Primer_Measure.svg", "image/svg+xml",
                          std::move(saver));
}

// Builds the choices in drawing order, plots first and then lines. Ids hold the position in the
// drawing, not in this list, so skipped entries leave gaps and the ids still index directly.
std::vector<PrintDeskPickItem> printDeskPickItems(const EasyWorkspaceModel& model) {
    const EasyDrawing& drawing = model.drawing();
    const auto& selection = model.selection;
    const double fpp = drawing.feetPerPixel;
    std::vector<PrintDeskPickItem> items;
    for (std::size_t i = 0; i < drawing.plots.size(); ++i) {
        const EasyPlot& plot = drawing.plots[i];
        // Hidden plots are not offered. A circle qualifies without points, while any other plot
        // needs three to have an area.
        if (!plot.visible || (!plot.circleData && plot.points.size() < 3)) continue;
        const std::string index = std::to_string(i);
        PrintDeskPickItem item;
        // Circles get a "plot:" id too, which is why the answer is read back for "plot:" and
        // "line:" alone.
        item.id = "plot:" + index;
        item.label = QString::fromStdString(printDeskPlotCaption(plot, static_cast<int>(i)));
        // Square feet divided by 435.6 with three decimals: 1089 gives 2.500.
        item.detail =
            formatBengaliDigits(QString::number(plotAreaSqft(plot, fpp) / 435.6, 'f', 3)) +
            QStringLiteral(" শতক");
        item.isCircle = plot.circleData.has_value();
        // Without a selection everything starts ticked. A circle may have been selected under
        // either prefix, so both are looked up.
        item.preselected = selection.empty() || selection.contains("plot:" + index) ||
                           selection.contains("circle:" + index);
        items.push_back(std::move(item));
    }
    for (std::size_t i = 0; i < drawing.savedLines.size(); ++i) {
        const EasyLine& line = drawing.savedLines[i];
        if (!line.visible || line.points.size() < 2) continue;
        double feet = 0;
        for (std::size_t k = 0; k + 1 < line.points.size(); ++k) {
            // Adds up the segments in feet: (0, 0), (3, 4), (3, 10) at 2 feet per pixel give 10 +
            // 12, shown as 22.0.
            feet += std::hypot(line.points[k + 1].x - line.points[k].x,
                               line.points[k + 1].y - line.points[k].y) *
                    fpp;
        }
        const std::string index = std::to_string(i);
        PrintDeskPickItem item;
        item.id = "line:" + index;
        // The caption counts from 1, while the id above counts from 0.
        item.label = QStringLiteral("লাইন ") + formatBengaliDigits(QString::number(i + 1));
        item.detail = formatBengaliDigits(QString::number(feet, 'f', 1)) + QStringLiteral(" ফুট");
        item.isLine = true;
        item.preselected = selection.empty() || selection.contains("line:" + index);
        items.push_back(std::move(item));
    }
    return items;
}

// With `fromSelection` the current selection goes straight to the desk; otherwise a sheet lets the
// user choose first. Both routes end in openDesk.
framework::Future<void> sendToPrintDesk(EasyWorkspace& workspace, bool fromSelection) {
    EasyWorkspace* ws = &workspace;
    auto alive = mountedProbe(workspace);
    if (fromSelection) {
        std::vector<int> plots;
        std::vector<int> lines;
        for (const std::string& id : workspace.model().selection.keys()) {
            // Circles are entries of the plot list, so "plot:" and "circle:" ids feed the same
            // indexes.
            if (auto n = idIndex(id, "plot:")) plots.push_back(*n);
            if (auto n = idIndex(id, "circle:")) plots.push_back(*n);
            if (auto n = idIndex(id, "line:")) lines.push_back(*n);
        }
        if (plots.empty() && lines.empty()) {
            workspace.showHint(kSelectSomething);
            return framework::readyFuture();
        }
        std::sort(plots.begin(), plots.end());
        std::sort(lines.begin(), lines.end());
        return openDesk(ws, alive, plots, lines);
    }
    std::vector<PrintDeskPickItem> items = printDeskPickItems(workspace.model());
    if (items.empty()) {
        workspace.showHint(kNoFinishedPlot);
        return framework::readyFuture();
    }
    // Taken now because the list is moved into the sheet; the callback compares the answer with
    // it.
    const std::size_t offered = items.size();
    PrintDeskPickOptions options;
    options.palette = darkSheetPalette();
    return choosePrintDeskItems(workspace.screen(), std::move(items), options)
        .then([ws, alive, offered](const std::optional<std::set<std::string>>& chosen) {
            // No answer means nothing is sent. The probe is needed because the workspace may have
            // gone while the sheet was open.
            if (!chosen || !alive()) return framework::readyFuture();
            // Choosing everything on offer is passed on as no restriction rather than as full
            // lists.
            if (chosen->size() >= offered) return openDesk(ws, alive, std::nullopt, std::nullopt);
            std::vector<int> plots;
            std::vector<int> lines;
            for (const std::string& id : *chosen) {
                if (auto n = idIndex(id, "plot:")) plots.push_back(*n);
                if (auto n = idIndex(id, "line:")) lines.push_back(*n);
            }
            // The set orders ids as text, putting "plot:10" before "plot:2"; sorting the numbers
            // brings back drawing order.
            std::sort(plots.begin(), plots.end());
            std::sort(lines.begin(), lines.end());
            return openDesk(ws, alive, plots, lines);
        });
}

// Gathers the plots for a coordinate export and tells whether they came from the selection.
// Entries follow drawing order, not the order of selecting, and lengths are converted to feet
// here.
std::pair<std::vector<plotreport::PlotReportEntry>, bool> reportPlotEntries(
    const EasyWorkspaceModel& model) {
    const auto& plots = model.drawing().plots;
    std::set<int> named;
    for (const std::string& key : model.selection.keys()) {
        std::optional<int> index = idIndex(key, "plot:");
        if (!index) index = idIndex(key, "circle:");
        // Ids past the end of the list are ignored. The set also merges "plot:2" and "circle:2"
        // into one entry.
        if (index && *index >= 0 && static_cast<std::size_t>(*index) < plots.size()) {
            named.insert(*index);
        }
    }
    // Judged by the ids that matched a plot, so a selection of lines alone counts as none and the
    // default choice applies.
    const bool fromSelection = !named.empty();
    const double f = model.drawing().feetPerPixel;
    std::vector<plotreport::PlotReportEntry> entries;
    for (std::size_t i = 0; i < plots.size(); ++i) {
        const EasyPlot& plot = plots[i];
        // A named plot is taken even if it is hidden or a road; without a selection only visible
        // plots that are not roads are taken.
        if (fromSelection ? !named.count(static_cast<int>(i)) : (!plot.visible || plot.isRoad())) {
            continue;
        }
        plotreport::PlotReportEntry entry;
        entry.name = plot.name;
        entry.dagNo = plot.dagNo;
        if (plot.circleData) {
            // North up: the map's y grows downwards.
            entry.centre = plotreport::ReportPoint{plot.circleData->cx * f, -plot.circleData->cy * f};
            entry.radius = plot.circleData->radiusPx * f;
        } else {
            // At 0.5 feet per pixel the point (10, 20) becomes (5, -10). The area is computed from
            // the unflipped pixels, with the scale passed along.
            for (const EasyPoint& p : plot.points) entry.points.push_back({p.x * f, -p.y * f});
            entry.area = polygonAreaSqft(plot.points, f);
        }
        entries.push_back(std::move(entry));
    }
    return {std::move(entries), fromSelection};
}

framework::Future<void> exportPlots(EasyWorkspace& workspace, plotreport::CoordinateExportKind kind) {
    EasyWorkspaceModel& model = workspace.model();
    auto [entries, fromSelection] = reportPlotEntries(model);
    if (entries.empty()) {
        model.showHint(kNoFinishedPlot, kExportHintMs);
        return framework::readyFuture();
    }
    std::vector<std::string> dags;
    for (const auto& entry : entries) dags.push_back(entry.dagNo);
    const std::string projectName = model.project.uploadedFileName.empty()
                                        ? std::string()
                                        : easyProjectNameFor(model.project.uploadedFileName);
    const std::string stem = plotreport::reportFileStem(dags, projectName);
    const std::string label = plotreport::selectedPlotsLabel(entries.size(), fromSelection);
    // Copied so that the two formatters below own what they need; the sheet may call them after
    // this function has returned.
    const MeasureViewSettings settings = model.settings();
    plotreport::ReportValueText areaText = [settings](double squareFeet) {
        return easycanvas::formatAreaForSettings(settings, squareFeet);
    };
    plotreport::ReportValueText lengthText = [units = settings.measurementLabelUnits](double feet) {
        return easycanvas::formatLengthInUnits(units, feet);
    };
    EasyWorkspace* ws = &workspace;
    auto alive = mountedProbe(workspace);
    plotreport::ExportMessage message = [ws, alive](const std::string& text, bool) {
        // The sheet may report after the workspace has closed, so the probe comes before `ws`. The
        // flag in the second parameter is not used.
        if (alive()) ws->model().showHint(QString::fromStdString(text), kExportHintMs);
    };
    // The workspace's dark colours instead of the sheet's light ones.
    plotreport::ExportSheetPalette palette{QColor(0x0D, 0x11, 0x17, 250), QColor(255, 255, 255, 15),
                                           QColor(255, 255, 255, 31),   QColor(0xE2, 0xE8, 0xF0),
                                           QColor(0x94, 0xA3, 0xB8),    QColor(0x93, 0xC5, 0xFD),
                                           QColor(0x38, 0xBD, 0xF8),    QColor(0xFC, 0xA5, 0xA5)};
    return plotreport::showPlotExportSheet(workspace.screen(), std::move(areaText), stem, kind,
                                           entries, label, std::move(lengthText), projectName,
                                           std::move(message), palette);
}

// Builds the list of keyed actions. The closures keep a pointer to the workspace and their own
// copy of the saver, so the list may outlive both the call and, thanks to the guard, the
// workspace.
EasyExportActions exportActions(EasyWorkspace& workspace, ReportSaver saver) {
    EasyWorkspace* ws = &workspace;
    auto alive = mountedProbe(workspace);
    // Every action checks that the workspace is still there when it starts.
    const auto guard = [alive](std::function<framework::Future<void>()> run) -> EasyExportAction {
        // The probe is asked at the moment of the call, not when the list is built. If the
        // workspace is gone, the action does nothing and finishes at once.
        return [alive, run] { return alive() ? run() : framework::readyFuture(); };
    };
    EasyExportActions actions;
    // Passing false means the desk action opens the pick sheet, where the current selection only
    // sets the initial ticks.
    actions.emplace_back("desk", guard([ws] { return sendToPrintDesk(*ws, false); }));
    actions.emplace_back("pdf", guard([ws] { return openPrintReport(ws->screen(), ws->model()); }));
    actions.emplace_back("svg", guard([ws, saver] { return exportSvg(ws->model(), saver); }));
    actions.emplace_back("png-transparent",
                         guard([ws, saver] { return exportPng(ws->model(), true, saver); }));
    actions.emplace_back("png-white",
                         guard([ws, saver] { return exportPng(ws->model(), false, saver); }));
    actions.emplace_back("jpg", guard([ws, saver] { return exportJpg(ws->model(), saver); }));
    actions.emplace_back("dxf", guard([ws, saver] { return exportDxf(ws->model(), saver); }));
    actions.emplace_back("plot-dxf", guard([ws] {
                             return exportPlots(*ws, plotreport::CoordinateExportKind::dxf);
                         }));
    actions.emplace_back("coords", guard([ws] {
                             return exportPlots(*ws, plotreport::CoordinateExportKind::coordinates);
                         }));
    return actions;
}

// Keys are compared exactly, and an unknown key gives a null pointer the caller must test. The
// result points into `actions`, so it is valid only while that list lives unchanged.
const EasyExportAction* findExportAction(const EasyExportActions& actions, const std::string& key) {
    for (const auto& [name, action] : actions) {
        if (name == key) return &action;
    }
    return nullptr;
}

}  // namespace quillmark::easy
