/*
 * Turns one export kind of the measuring drawing into bytes and hands them to a save function.
 * buildDrawingExport refuses an unknown kind, takes a copy through drawingExportCopy and works on
 * that copy alone: text kinds are built at once, while the PDF and the images arrive through
 * futures. The "dxf-map" kind leaves this path early, because its writer also does the saving.
 * exportDrawingAs is the editor's way in; it checks the read-only guard and the busy flag, stores
 * pending CAD edits into the document and only then starts the build as a save task.
 */
#include "primer_measure/export/drawing_export.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

#include "primer_measure/document/cad_edit_names.h"
#include "primer_measure/document/measure_auto_dimensions.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_painter.h"
#include "primer_measure/document/measure_side_geometry.h"
#include "primer_measure/document/measure_symbols.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/export/export_texts.h"
#include "primer_measure/export/measurement_report.h"
#include "export/report/plot_dxf_writer.h"
#include "primer_measure/report/plot_report_entries.h"
#include "shell/common/json_limits.h"
#include "shell/common/number_text.h"
#include "storage/core/storage_errors.h"
#include "storage/files/saved_exports.h"
#include "storage/primer_store/measure_saving.h"

namespace quillmark::primer {

namespace {

using framework::Future;
using Json = nlohmann::ordered_json;

ExportBytes utf8Bytes(const std::string& text) {
    return ExportBytes(text.begin(), text.end());
}

// Inner quotes are doubled and the whole field is wrapped, so a comma or line break in a name
// stays inside its field: a"b becomes "a""b".
std::string csvQuoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// A value that is not a string comes back as its JSON text, so a dag number stored as the number
// 12 reads as 12. Absent and null values, and item data that is no object, give an empty text.
std::string storedText(const MeasureItem& item, const char* key) {
    if (!item.data.is_object()) return {};
    const auto found = item.data.find(key);
    if (found == item.data.end() || found->is_null()) return {};
    return found->is_string() ? found->get<std::string>() : found->dump();
}

// The raw project map is looked at as well, so a non-null "cadDrawing" entry counts as a drawing
// even when storedCadDrawing returns nothing for it.
bool hasCadDrawing(const MeasureDocument& document) {
    if (storedCadDrawing(document)) return true;
    const auto cad = document.projectMap.find("cadDrawing");
    return cad != document.projectMap.end() && !cad->is_null();
}

ExportBytes pngBytes(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A null image, a failed encoding and an empty result end in the same error, so no empty file
    // reaches the save step.
    if (image.isNull() || !image.save(&buffer, "PNG") || png.isEmpty()) {
        throw std::runtime_error("image encoding");
    }
    return ExportBytes(png.begin(), png.end());
}

// Only these two kinds have no built-in fallback. Every other identifier answers true, even an
// unknown one, so a caller has to check that the kind exists as well.
bool writerPresent(const DrawingExportWriters& writers, const std::string& kind) {
    if (kind == "survey-csv") return static_cast<bool>(writers.surveyPointsCsv);
    if (kind == "dxf-map") return static_cast<bool>(writers.dxfWithMaps);
    return true;
}

}  // namespace

// The list is built on the first call and lives as long as the program, so references to it stay
// valid.
const std::vector<DrawingExportKind>& drawingExportKinds() {
    static const std::vector<DrawingExportKind> kinds = [] {
        struct Format {
            const char* extension;
            const char* mime;
        };
        // In the order of the texts' table.
        const Format formats[] = {
            {"pdf", "application/pdf"}, {"png", "image/png"},       {"png", "image/png"},
            {"png", "image/png"},       {"jpg", "image/jpeg"},      {"svg", "image/svg+xml"},
            {"dxf", "application/dxf"}, {"dxf", "application/dxf"}, {"csv", "text/csv"},
            {"csv", "text/csv"},
        };
        std::vector<DrawingExportKind> list;
        std::size_t i = 0;
        // Texts and formats are paired by position alone. Adding, removing or moving a kind means
        // changing both tables together; a text without a format would read past the end of the
        // array.
        for (const DrawingExportKindText& text : kDrawingExportKindTexts) {
            list.push_back(
                {text.id, text.title, text.subtitle, formats[i].extension, formats[i].mime});
            ++i;
        }
        return list;
    }();
    return kinds;
}

std::optional<DrawingExportKind> drawingExportKind(const std::string& id) {
    for (const DrawingExportKind& kind : drawingExportKinds()) {
        if (kind.id == id) return kind;
    }
    return std::nullopt;
}

std::vector<DrawingExportKind> availableDrawingExportKinds(const DrawingExportWriters& writers) {
    std::vector<DrawingExportKind> kinds;
    for (const DrawingExportKind& kind : drawingExportKinds()) {
        if (writerPresent(writers, kind.id)) kinds.push_back(kind);
    }
    return kinds;
}

// The selection holds indices into the live document's items. The copy keeps the document's order,
// not the selection's, and a repeated index adds nothing: a selection of 4, 1, 4 gives item 1 and
// then item 4. An index past the end matches no item.
MeasureDocument drawingExportCopy(const MeasureDocument& document, std::size_t mapLayerCount,
                                  const std::vector<std::size_t>& selection) {
    MeasureDocument copy = document;
    copy.items.clear();
    for (std::size_t i = 0; i < document.items.size(); ++i) {
        const MeasureItem& item = document.items[i];
        const bool taken =
            selection.empty() ? isVisible(item)
                              : std::find(selection.begin(), selection.end(), i) != selection.end();
        // Through the stored form, so that the copy shares nothing with the live drawing.
        if (taken)
            copy.items.push_back(itemFromJson(parseJsonLimited<Json>(itemToJson(item).dump())));
    }
    // The map layer count includes hidden layers. Together with the CAD check it lets a drawing
    // without chosen items through, and the copy then has an empty item list.
    if (copy.items.empty() && mapLayerCount == 0 && !hasCadDrawing(copy)) {
        throw storage::StorageFormatError(kNothingToExport);
    }
    return copy;
}

std::string measurementListCsv(const MeasureDocument& copy) {
    // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding of the Bengali
    // text.
    std::string text = "\xEF\xBB\xBF";
    text += kMeasurementCsvHeader;
    for (const MeasureItem& item : copy.items) {
        if (!isMeasuredItem(item)) continue;
        const double squareFeet = areaSqft(item, copy.feetPerPixel);
        const double length = perimeterFt(item, copy.feetPerPixel);
        // The break goes before each row, so the text ends without one, and a copy with no
        // measured items gives the header alone.
        text += "\r\n";
        // Only the two texts are quoted. The third and fourth columns are the same area in square
        // feet and in shatak: 871.2 square feet are written as 871.200000 and 2.000000.
        text += csvQuoted(measuredItemName(item)) + "," + csvQuoted(storedText(item, "dagNo")) +
                "," + toStringAsFixed(squareFeet, 6) + "," +
                toStringAsFixed(squareFeet / 435.6, 6) + "," + toStringAsFixed(length, 6);
    }
    return text;
}

std::string drawingExportFileName(const std::string& documentName, const std::string& extension) {
    std::string name = safeFileName(documentName);
    return name + "." + extension;
}

std::string measureDrawingSvg(const MeasureDocument& copy) {
    const QRectF bounds = measureDrawingBounds(copy, {}, false);
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setViewBox(bounds);
    generator.setSize(bounds.size().toSize());
    generator.setTitle(QString::fromStdString(copy.name));
    {
        // The painter has its own scope because the SVG generator finishes its document when
        // painting ends. The buffer may be closed and read only after that.
        QPainter canvas(&generator);
        canvas.setRenderHint(QPainter::Antialiasing);
        std::vector<PlacedLabel> labels;
        MeasurePainterInputs in;
        in.document = &copy;
        in.zoom = 1;
        in.viewport = bounds;
        in.transparentBackground = true;
        in.itemsOnly = true;
        in.labelRegistry = &labels;
        installDimensionPainting(in);
        in.paintSymbol = paintSymbol;
        // The size given is the right and bottom edge of the bounds, measured from the drawing's
        // origin, not their width and height.
        MeasurePainter(std::move(in)).paintDrawing(canvas, QSizeF(bounds.right(), bounds.bottom()));
    }
    buffer.close();
    return svg.toStdString();
}

std::string measureDrawingDxf(const MeasureDocument& copy) {
    // Written as a negated comparison so that a NaN scale is refused along with zero and negative
    // ones.
    if (!(copy.feetPerPixel > 0)) throw storage::StorageFormatError(kDxfNeedsScale);
    // The copy holds exactly the chosen items, hidden ones included when they were selected.
    std::vector<std::size_t> all(copy.items.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    const auto entries = plotreport::buildPlotReportEntries(copy, all);
    // Both label callbacks keep their own copy of the style, so they do not depend on the lifetime
    // of the document.
    const Json settings = copy.drawingStyle;
    return plotreport::writePlotDxfR12(
        entries.entries, [settings](double sqft) { return formatAreaLabel(settings, sqft); },
        [settings](double feet) { return formatSideLengthLabel(settings, feet); });
}

Future<std::string> buildDrawingExport(const MeasureDocument& document,
                                       std::span<const MeasureMapLayer> mapLayers,
                                       const std::vector<std::size_t>& selection,
                                       const std::string& kind, const DrawingExportWriters& writers,
                                       const DrawingRenderServices& services) {
    const auto format = drawingExportKind(kind);
    // The kind is checked before anything is copied. The writer check also guarantees that the
    // direct calls of surveyPointsCsv and dxfWithMaps below never meet an empty function.
    if (!format || !writerPresent(writers, kind)) {
        return Future<std::string>::failed(
            std::make_exception_ptr(std::invalid_argument("unknown export kind " + kind)));
    }
    MeasureDocument copy;
    try {
        copy = drawingExportCopy(document, mapLayers.size(), selection);
    } catch (...) {
        return Future<std::string>::failed(std::current_exception());
    }
    // This writer saves its files itself and answers the path, so neither the save function nor
    // the file name below applies to it.
    if (kind == "dxf-map") return writers.dxfWithMaps(copy, mapLayers);

    auto save = writers.save;
    if (!save) {
        save = [](ExportBytes bytes, std::string name, std::string mime,
                  std::optional<std::string> hint) {
            return storage::saveExportFile(std::move(bytes), std::move(name), std::move(mime),
                                           std::move(hint));
        };
    }
    // The name comes from the drawing and the extension only, so the PNG kinds all ask for the
    // same file name.
    const std::string fileName = drawingExportFileName(copy.name, format->extension);
    const std::string mime = format->mimeType;
    // Holds the save function, name and type by value, since for the PDF and the images it runs
    // after this function may have returned. It passes no notice hint.
    const auto saveBytes = [save, fileName, mime](ExportBytes bytes) {
        return save(std::move(bytes), fileName, mime, std::nullopt);
    };

    // An exception thrown while a text kind is built becomes a failed future, so the caller has
    // one way to learn of a failure.
    try {
        if (kind == "survey-csv") return saveBytes(utf8Bytes(writers.surveyPointsCsv(copy)));
        if (kind == "csv") return saveBytes(utf8Bytes(measurementListCsv(copy)));
        if (kind == "svg") {
            return saveBytes(utf8Bytes(writers.svg ? writers.svg(copy) : measureDrawingSvg(copy)));
        }
        if (kind == "dxf" && writers.dxf) {
            // This branch calls save directly because the hint depends on the result: one skipped
            // entity is enough to add it, none leaves it empty.
            return writers.dxf(copy).then([save, fileName, mime](DrawingDxfFile file) {
                std::optional<std::string> hint;
                if (file.skipped > 0) hint = kDxfConversionHint;
                return save(std::move(file.bytes), fileName, mime, hint);
            });
        }
        // Reached only when no DXF writer is installed.
        if (kind == "dxf") return saveBytes(utf8Bytes(measureDrawingDxf(copy)));
    } catch (...) {
        return Future<std::string>::failed(std::current_exception());
    }
    if (kind == "pdf") {
        return buildMeasurementReportPdf(copy, mapLayers, services).then(saveBytes);
    }
    // Every kind still left is an image. Only "png-transparent" gets no background, and only "jpg"
    // and "png-map" show the maps; a JPEG therefore always starts from white, which it needs as it
    // has no alpha channel.
    DrawingRenderOptions options;
    options.transparent = kind == "png-transparent";
    options.withMap = kind == "jpg" || kind == "png-map";
    const bool jpeg = kind == "jpg";
    return renderDrawingImage(copy, mapLayers, options, services)
        .then([jpeg](const QImage& image) -> Future<ExportBytes> {
            // The null check stands here because the JPEG encoding runs on another thread;
            // pngBytes makes the same check itself.
            if (jpeg) {
                if (image.isNull()) throw std::runtime_error("image encoding");
                return encodeJpegOffThread(image, kDrawingJpegQuality);
            }
            return framework::readyFuture(pngBytes(image));
        })
        .then(saveBytes);
}

Future<void> exportDrawingAs(MeasureEditorState& state, const std::string& kind,
                             const DrawingExportWriters& writers,
                             const DrawingRenderServices& services) {
    // Every CAD and vector kind carries the template, which a drawing read from a DWG may not
    // give out.
    if (kind == "dwg" || kind == "dxf" || kind == "dwg-map" || kind == "dxf-map" || kind == "svg") {
        std::string action = kind;
        // The guard's message names the kind in capitals, so "dxf-map" becomes "DXF-MAP". The
        // character is taken as unsigned because toupper is undefined for negative values.
        std::transform(action.begin(), action.end(), action.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (guardReadOnlyCad(state, QString::fromStdString(action + kExportReadOnlySuffix))) {
            return framework::readyFuture();
        }
    }
    const MeasureEditorPtr editor = state.editorPtr();
    // The busy runner refuses a second task without a word; an export asked for while another
    // task still runs (the menus stay open over the busy veil) says what it waits for instead
    // of vanishing.
    if (editor && editor->busy) {
        state.toast(
            editor->busyText.isEmpty() ? QString::fromUtf8(kExportBusyText) : editor->busyText,
            true);
        return framework::readyFuture();
    }
    // The selection is fixed at the moment of the command, while the document and the map layers
    // are read when the task runs.
    const std::vector<std::size_t> selection = state.itemSelection();
    return runMeasureSaveTask(editor, QString::fromUtf8(kExportBusyText),
                              [editor, selection, kind, writers, services]() -> Future<void> {
                                  // The export sees the latest CAD edits.
                                  if (editor->cadDrawing) {
                                      // This has to come before buildDrawingExport, which copies
                                      // the document during the call; edits stored later would be
                                      // absent from the file.
                                      editor->shareCadDrawingWithDocument();
                                  }
                                  return buildDrawingExport(editor->document, editor->mapLayers,
                                                            selection, kind, writers, services)
                                      .then([](const std::string&) {});
                              })
        .then([](bool) {});
}

}  // namespace quillmark::primer
