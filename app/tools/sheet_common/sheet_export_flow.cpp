/*
 * Gathers what an export needs, then draws it and hands it to a saver or a printer. exportSheets
 * either goes through exportNamedSheets, which asks for a name and saves a file, or prints without
 * asking; both draw with renderSpliceFile inside runSheetToolAction. exportNamedSheets takes its
 * drawing step as a function, so other drawings can share the prompt, the file naming and the
 * saving. The run moves into a shared pointer because these steps finish after the call has
 * returned, and `host.mounted`, when set, is asked again after the prompt and after the drawing.
 */
#include "tools/sheet_common/sheet_export_flow.h"

#include <algorithm>

#include "maps/sources/map_source.h"
#include "shell/settings/service_links.h"
#include "storage/files/saved_exports.h"
#include "tools/sheet_common/sheet_painter.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

// The smallest upright rectangle around everything that will be drawn, or none when there is
// nothing. Sheets spanning 0 to 100 and 250 to 400 across give 0 to 400, gap included.
std::optional<SheetRect> exportRegion(const SpliceProject& project, bool withLegend) {
    std::optional<SheetRect> bounds;
    // The first rectangle becomes the bounds as it is. Starting from a zero rectangle instead
    // would stretch the region to the origin.
    const auto grow = [&bounds](const SheetRect& r) {
        if (!bounds) {
            bounds = r;
            return;
        }
        bounds->left = std::min(bounds->left, r.left);
        bounds->top = std::min(bounds->top, r.top);
        bounds->right = std::max(bounds->right, r.right);
        bounds->bottom = std::max(bounds->bottom, r.bottom);
    };
    for (const SpliceSheetLayer& sheet : project.maps) {
        if (!sheet.visible || !sheet.source) continue;
        const SheetPolygon outline = sheet.visibleOutline();
        if (outline.empty()) continue;  // its crop leaves nothing
        // Each corner counts as a rectangle without size, so a rotated sheet is bounded by its
        // real corners.
        for (const SheetPoint& p : outline) grow({p.x, p.y, p.x, p.y});
    }
    const SymbolLegend& legend = project.legend;
    // The legend widens the region only when it is wanted, shown and confirmed; it can then be the
    // whole region if no sheet is visible.
    if (withLegend && legend.isShown() && legend.confirmed) {
        const QSizeF size = legend.size();
        grow({legend.position.x, legend.position.y, legend.position.x + size.width(),
              legend.position.y + size.height()});
    }
    return bounds;
}

// Keyed by sheet id. A sheet whose source is absent or already closed gets no entry, so whoever
// reads the map must expect gaps.
std::map<std::int64_t, SheetExportSource> exportSourcesOf(
    const SpliceProject& project,
    const std::function<std::shared_ptr<mapsources::MapSource>(const SpliceSheetLayer&)>&
        sourceOf) {
    std::map<std::int64_t, SheetExportSource> sources;
    for (const SpliceSheetLayer& sheet : project.maps) {
        const std::shared_ptr<mapsources::MapSource> source = sourceOf(sheet);
        if (source && !source->closed()) sources[sheet.id] = exportSourceOf(*source);
    }
    return sources;
}

QString exportWatermarkText() {
    return QString::fromStdString(makerWebAddress());
}

// Replaces each slash, backslash and control character with an underscore after trimming: "Plan
// 12/3" becomes "Plan 12_3". Other signs stay, and an empty name stays empty, so the caller checks
// for that first.
std::string safeExportFileName(const std::string& typed) {
    QString name = QString::fromStdString(typed).trimmed();
    for (QChar& c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) c = u'_';
    }
    return name.toStdString();
}

namespace {

// `format` decides the output and `choice.format` is not read here, which lets printing ask for a
// PDF whatever the choice holds.
framework::Future<SheetExportResult> renderSpliceFile(const SheetExportRun& run,
                                                      const SheetRect& region,
                                                      const std::string& name,
                                                      const SheetExportChoice& choice,
                                                      const std::string& format) {
    SheetExportRequest request;
    request.project = run.project;
    request.sources = run.sources;
    request.plan = planSheetExport(run.project, region, format, std::nullopt, choice.dpi);
    request.format = format;
    request.jpegQuality = choice.jpegQuality;
    request.title = name;
    request.includeLegend = choice.includeLegend;
    request.pdfHighQuality = choice.pdfHighQuality;
    request.watermarkText = run.watermarkText;
    request.call = run.call;
    request.folder = run.folder;
    return renderSheetExport(std::move(request));
}

// The extension comes from the result's own format, so it matches the bytes that were drawn. The
// text that the saver answers is dropped, as callers only wait for the end.
framework::Future<void> saveRendered(const SheetExportRun& run, const std::string& name,
                                     const SheetExportResult& result) {
    // A screen that ended while its file was drawn gets no file.
    if (run.host.mounted && !run.host.mounted()) return framework::readyFuture();
    auto save = run.save ? run.save
                         : [](std::vector<std::uint8_t> bytes, std::string file, std::string mime) {
                               return storage::saveExportFile(std::move(bytes), std::move(file),
                                                              std::move(mime));
                           };
    return save(result.bytes, name + "." + result.format, result.mimeType)
        .then([](const std::string&) {});
}

}  // namespace

// Answers false when no name is given or the screen has ended; otherwise the answer is that of
// runSheetToolAction.
framework::Future<bool> exportNamedSheets(SheetExportRun run, std::string offeredName,
                                          const char* busyText, SheetExportRender render) {
    auto shared = std::make_shared<SheetExportRun>(std::move(run));
    auto prompt = shared->promptName
                      ? shared->promptName
                      : [](QWidget* context, const QString& title, const QString& initial) {
                            return promptForName(context, title, initial);
                        };
    return prompt(shared->context, QString::fromUtf8(kExportNamePrompt),
                  QString::fromStdString(offeredName))
        .then([shared, busyText, render](const std::optional<std::string>& typed) {
            // The trimmed name titles the export as typed; only its file name loses the signs
            // that would lead the file out of its folder.
            const std::string title =
                typed ? QString::fromStdString(*typed).trimmed().toStdString() : std::string();
            // A screen that ended while its name prompt was open exports nothing.
            const bool gone = shared->host.mounted && !shared->host.mounted();
            // A cancelled prompt and a name of blanks both arrive here as an empty title and end
            // the export before any drawing starts.
            if (title.empty() || gone) return framework::readyFuture(false);
            const std::string file = safeExportFileName(title);
            // The drawing gets the title and the saving gets the file name: typing "12/3" titles
            // the export "12/3" and saves it under "12_3".
            return runSheetToolAction(shared->host, busyText, [shared, render, title, file] {
                return render(*shared, title).then([shared, file](const SheetExportResult& result) {
                    return saveRendered(*shared, file, result);
                });
            });
        });
}

framework::Future<bool> exportSheets(SheetExportRun run, SheetRect region, std::string offeredName,
                                     SheetExportChoice choice, bool printMode) {
    if (!printMode) {
        // The format is settled before the prompt opens and captured by value, so the drawing
        // later uses the same one.
        const std::string format = normalizeExportFormat(choice.format);
        return exportNamedSheets(
            std::move(run), std::move(offeredName), kExportBusyText,
            [region, choice, format](const SheetExportRun& r, const std::string& name) {
                return renderSpliceFile(r, region, name, choice, format);
            });
    }
    auto shared = std::make_shared<SheetExportRun>(std::move(run));
    // Printing asks for no name: the offered one titles the page and names the print job.
    const std::string name = offeredName;
    return runSheetToolAction(shared->host, kExportBusyText, [=]() -> framework::Future<void> {
        // Made with the same arguments as the plan inside renderSpliceFile, so the paper size
        // taken from it belongs to the page that was drawn.
        const SheetExportPlan plan =
            planSheetExport(shared->project, region, "pdf", std::nullopt, choice.dpi);
        return renderSpliceFile(*shared, region, name, choice, "pdf")
            .then([shared, name, plan](const SheetExportResult& result) {
                // A screen that ended while its page was drawn sends no print job.
                if (shared->host.mounted && !shared->host.mounted()) {
                    return framework::readyFuture();
                }
                const auto [widthInches, heightInches] = plan.physicalSize();
                auto print = shared->print ? shared->print : printPdfWithPaperSize;
                return print(result.bytes, name, heightInches, widthInches);
            });
    });
}

}  // namespace quillmark::sheets
