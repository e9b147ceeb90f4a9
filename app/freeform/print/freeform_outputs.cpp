/*
 * Turns the workspace's drawing into its outputs: a print job, PDF, SVG and PNG files, and the
 * JSON hand-off for Print Desk. The print and save functions follow one path: refuse with a
 * message when there are no print bounds, settle the preset and the names, start rendering inside
 * `attempt`, pass the bytes to the print or save service, and let `reported` turn the outcome into
 * a bool. The hand-off first looks up the Print Desk page size and renders its SVG once that
 * answer is there. Services sit in one process-wide set of slots that is read at each use, so a
 * replacement applies from the next output on.
 */
#include "freeform/print/freeform_outputs.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <map>

#include "export/drawing/pd_printing.h"
#include "export/drawing/svg_canvas.h"
#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_template_apply.h"
#include "framework/future.h"
#include "freeform/canvas/vector_text_target.h"
#include "freeform/document/plot_records.h"
#include "freeform/document/project_document.h"
#include "freeform/export/export_file.h"
#include "freeform/export/page_capture.h"
#include "freeform/print/freeform_print_page.h"
#include "freeform/print/freeform_print_pdf.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/common/json_text.h"
#include "shell/common/number_text.h"
#include "storage/files/saved_exports.h"
#include "storage/files/storage_folders.h"

namespace quillmark::freeform {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Json = nlohmann::ordered_json;

// Print Desk frames the drawing inside its page body: this much is kept free beside and above it.
constexpr double kPrintDeskSideMargin = 72;
constexpr double kPrintDeskTopMargin = 32;
// A smaller drawing area is of no use; the whole A4 page is sent instead.
constexpr double kLeastPrintDeskSide = 160;

std::int64_t nowMs() {
    const FreeformOutputServices& services = freeformOutputServices();
    if (services.clock) return services.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The slot is tested on every call and the default is taken only when it is empty. The future
// carries the saved path, which the savers below drop because they only report success.
framework::Future<std::string> saveBytes(Bytes bytes, std::string name, std::string mime) {
    const FreeformOutputServices& services = freeformOutputServices();
    if (services.save) return services.save(std::move(bytes), std::move(name), std::move(mime));
    return storage::saveExportFile(std::move(bytes), std::move(name), std::move(mime));
}

framework::Future<void> printBytes(Bytes bytes, std::string jobName) {
    const FreeformOutputServices& services = freeformOutputServices();
    if (services.print) return services.print(std::move(bytes), std::move(jobName));
    return drawing_export::sendPdfToPrinter(std::move(bytes), std::move(jobName));
}

// Runs `make`, turning a throw into a failed future.
template <class T, class Make>
framework::Future<T> attempt(Make&& make) {
    // Rendering and store calls can throw before they have a future to hand back. Caught here,
    // such a throw reaches the caller as a failed future, so `reported` can still show its
    // message.
    try {
        return make();
    } catch (...) {
        return framework::Future<T>::failed(std::current_exception());
    }
}

// Completes with true after `done`, or shows `message` and completes with false.
framework::Future<bool> reported(framework::Future<void> done, FreeformWorkspace& workspace,
                                 const char* message) {
    const WorkspaceRef ref(workspace);
    // `catchError` comes after `then`, so it answers for a failure of `done` itself. The exception
    // is dropped and only the fixed message is shown; when the workspace is already gone the
    // answer is still false, just without a message.
    return done.then([] { return true; }).catchError([ref, message](std::exception_ptr) {
        if (FreeformWorkspace* ws = ref.get()) ws->showError(message);
        return false;
    });
}

std::string base36(std::int64_t value) {
    // A 64-bit value takes at most 13 base-36 digits and a sign, so 32 characters are enough.
    // Digits are lower case: 36 gives "10" and 1295 gives "zz".
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, 36);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

Bytes pngBytes(const QImage& image) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    // A failed encoding throws instead of returning what was written so far, which would otherwise
    // go on to be saved as a picture.
    if (!image.save(&buffer, "PNG")) throw std::runtime_error("PNG encoding failed");
    return Bytes(encoded.begin(), encoded.end());
}

// The SVG page keeps the names and captions of the canvas painters as text.
class FreeformSvgCanvas : public drawing_export::SvgCanvas, public VectorTextTarget {
  public:
    using SvgCanvas::SvgCanvas;

    void drawTextRun(const QPainter& painter, const QString& text, QPointF origin,
                     const QFont& font, const QColor& colour, std::optional<QColor> halo,
                     double haloWidth) override {
        // An empty run leaves before the painter call is opened, so it adds nothing to the
        // recording.
        if (text.isEmpty()) return;
        // A font given in points measures 96 units per inch on the page.
        const double size =
            font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
        // `pixelSize()` is -1 for a font set in points, so such a font is converted: 12 points
        // give 12 * 96 / 72 = 16 units. Written as `!(size > 0)`, the test stops a NaN as well as
        // zero and negative sizes. `endPainterCall` is reached only after a begin that was
        // accepted.
        if (!(size > 0) || !beginPainterCall(painter)) return;
        // The weight is reduced to a yes or no at DemiBold (600). Without a halo colour the halo
        // width is forced to 0, whatever width the caller passed.
        drawBaselineText(text.toStdString(), origin, font.weight() >= QFont::DemiBold, colour, size,
                         halo ? haloWidth : 0, halo);
        endPainterCall();
    }
};

// An empty header title gets a fixed name, so the print job is not sent with an empty one.
std::string jobNameOf(const FreeformPrintPreset& preset) {
    const QString& title = preset.headerFooter.headerTitle;
    return title.isEmpty() ? std::string("Quillmark") : title.toStdString();
}

}  // namespace

FreeformOutputServices& freeformOutputServices() {
    // Created on first use and kept until the program ends, so references to its slots stay valid
    // between calls. The reference handed out is mutable; a changed slot is seen by all later
    // outputs.
    static FreeformOutputServices services;
    return services;
}

bool hasDrawing(const FreeformWorkspace& workspace) {
    // These are the bounds `freeformPrintFit` uses, so an output is refused exactly when the fit
    // would have nothing to fit and would fall back to the workspace's own view.
    return printContentBounds(workspace).has_value();
}

FreeformPrintPreset storedPrintPreset(FreeformWorkspace& workspace) {
    // The try covers both the read and the decoding, so a failure of either gives the defaults and
    // printing goes on.
    try {
        return freeformPrintPresetFrom(workspace.store().readText(kFreeformPrintPresetKey));
    } catch (...) {
        // An unreadable store prints with the default texts.
        return FreeformPrintPreset();
    }
}

framework::Future<void> saveFreeformPrintPreset(FreeformWorkspace& workspace,
                                                const PrintHeaderFooter& texts) {
    // Only the header and footer texts are written; the font, line and plot scales of a preset are
    // not part of what is stored here. A throw from the encoding or the store comes back as a
    // failed future.
    return attempt<void>([&] {
        return workspace.store().writeText(kFreeformPrintPresetKey, encodeJsonText(texts.toJson()));
    });
}

std::string sanitizeFileStem(const FreeformWorkspace& workspace) {
    const QString title = QString::fromStdString(workspace.activeProjectTitle());
    QString stem;
    // `inRun` remembers that the current run already has its underscore, so "Plot 12 / A" becomes
    // "Plot_12_A". An underscore in the title is kept as it is and ends the run, so "a_ b" gives
    // "a__b".
    bool inRun = false;
    for (const QChar c : title) {
        if (keptInFileStem(c.unicode())) {
            stem += c;
            inRun = false;
        } else if (!inRun) {
            stem += QLatin1Char('_');
            inRun = true;
        }
    }
    // Only an empty title gets here with an empty stem; a title of nothing but replaced
    // characters, such as "///", gives "_".
    if (stem.isEmpty()) return "freeform";
    // The limit counts UTF-16 units before the conversion to UTF-8. Bengali letters take three
    // bytes each, so a stem can still be 180 bytes long.
    return stem.left(60).toStdString();
}

std::string vectorSvgFileName(std::int64_t epochMs) {
    // The user's own calendar day: past midnight in Dhaka the file carries the new day's date.
    const QDate date = QDateTime::fromMSecsSinceEpoch(epochMs).toLocalTime().date();
    // Zero padding keeps every field at a fixed width, 7 becoming 07, so the names sort by date.
    return QStringLiteral("freeform-vector-%1-%2-%3.svg")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .toStdString();
}

std::string renderFreeformSvg(FreeformWorkspace& workspace, double fontScale, double lineScale,
                              QSizeF page, double lineFactor) {
    drawing_export::SvgCanvasRecorder recorder =
        drawing_export::createSvgCanvasRecorder(page.width(), page.height());
    // The drawing is fitted to the size the recorder holds, not to `page` directly, so painting
    // and recording work with the same area.
    const QSizeF size(recorder.width, recorder.height);
    FreeformSvgCanvas canvas(recorder);
    {
        // The inner scope ends the painter before the recorder is read, so the document is built
        // from a finished painting.
        QPainter painter(&canvas);
        try {
            paintFreeformForExport(workspace, painter, size, fontScale, lineScale, false,
                                   lineFactor);
        } catch (...) {
            // The painter is also ended when painting throws, while its canvas still exists; the
            // exception then goes on to the caller.
            painter.end();
            throw;
        }
    }
    return drawing_export::resolveSvgImages(canvas, drawing_export::buildVectorSvg(recorder));
}

framework::Future<Bytes> renderFreeformPng(FreeformWorkspace& workspace, double fontScale,
                                           double lineScale) {
    // The scales are captured by value because the painting callback may run after this call has
    // returned. The workspace is held by a bare pointer and has to live until then.
    FreeformWorkspace* target = &workspace;
    return capturePageImage(
               [target, fontScale, lineScale](QPainter& painter) {
                   // Painting works in page units and the pixel ratio enlarges the result, 1600
                   // units of height becoming 2400 pixels. The last argument asks for the white
                   // background.
                   paintFreeformForExport(*target, painter, QSizeF(kPageWidth, kPageHeight),
                                          fontScale, lineScale, true);
               },
               kPrintPixelRatio)
        .then([](const QImage& image) { return pngBytes(image); });
}

framework::Future<bool> quickPrintFreeform(FreeformWorkspace& workspace,
                                           std::optional<FreeformPrintPreset> preset) {
    if (!hasDrawing(workspace)) {
        workspace.showError(kNothingToPrintMessage);
        // A refusal is an already completed false, so callers handle it like a failed output.
        return framework::readyFuture(false);
    }
    const FreeformPrintPreset chosen = preset ? *preset : storedPrintPreset(workspace);
    const std::string job = jobNameOf(chosen);
    // `attempt` runs its lambda before it returns, so capturing `chosen` by reference is enough
    // there. The `then` step can run later and therefore owns a copy of the job name.
    framework::Future<void> done =
        attempt<Bytes>([&] {
            return freeformPrintPdf(workspace, chosen);
        }).then([job](const Bytes& pdf) { return printBytes(pdf, job); });
    return reported(done, workspace, kPrintFailedMessage);
}

framework::Future<bool> saveFreeformPdf(FreeformWorkspace& workspace,
                                        std::optional<FreeformPrintPreset> preset) {
    if (!hasDrawing(workspace)) {
        workspace.showError(kNothingToPrintMessage);
        return framework::readyFuture(false);
    }
    const FreeformPrintPreset chosen = preset ? *preset : storedPrintPreset(workspace);
    // The name is fixed at the time of the request, so a project renamed or switched while the PDF
    // is being made does not change it.
    const std::string name = sanitizeFileStem(workspace) + "-freeform.pdf";
    framework::Future<void> done = attempt<Bytes>([&] {
                                       return freeformPrintPdf(workspace, chosen);
                                   }).then([name](const Bytes& pdf) {
        // The empty inner step drops the saved path and turns the result into the plain completion
        // that `reported` takes.
        return saveBytes(pdf, name, "application/pdf").then([](const std::string&) {});
    });
    return reported(done, workspace, kPrintFailedMessage);
}

framework::Future<bool> saveFreeformSvg(FreeformWorkspace& workspace,
                                        std::optional<FreeformPrintPreset> preset) {
    if (!hasDrawing(workspace)) {
        workspace.showError(kNothingToPrintMessage);
        return framework::readyFuture(false);
    }
    const FreeformPrintPreset chosen = preset ? *preset : storedPrintPreset(workspace);
    framework::Future<void> done = attempt<void>([&] {
        // The SVG is made synchronously, so one `attempt` covers the rendering, the naming and the
        // start of the save. Of the preset only the font and line scales count; header, footer and
        // plot scale belong to the printed page.
        const std::string svg = renderFreeformSvg(workspace, chosen.fontScale, chosen.lineScale);
        // The name comes from the clock and not from the project title, so two SVG files saved on
        // the same day ask for the same name.
        return saveBytes(Bytes(svg.begin(), svg.end()), vectorSvgFileName(nowMs()), "image/svg+xml")
            .then([](const std::string&) {});
    });
    return reported(done, workspace, kSvgFailedMessage);
}

framework::Future<bool> saveFreeformPng(FreeformWorkspace& workspace,
                                        const FreeformPrintPreset& preset) {
    if (!hasDrawing(workspace)) {
        workspace.showError(kNothingToPrintMessage);
        return framework::readyFuture(false);
    }
    // Unlike the PDF and SVG savers, this one needs a preset from its caller and does not read the
    // stored one.
    const std::string name = sanitizeFileStem(workspace) + "-freeform.png";
    framework::Future<void> done =
        attempt<Bytes>([&] {
            return renderFreeformPng(workspace, preset.fontScale, preset.lineScale);
        }).then([name](const Bytes& png) {
            return saveBytes(png, name, "image/png").then([](const std::string&) {});
        });
    return reported(done, workspace, kPngFailedMessage);
}

std::string newFreeformHandoffId(std::int64_t epochMs) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    // `bounded(36)` gives 0 to 35, so the terminating null of `kDigits` is not picked. Seven
    // digits allow about 78 billion suffixes, which keeps apart ids made in the same millisecond.
    for (int i = 0; i < 7; ++i) suffix += kDigits[QRandomGenerator::global()->bounded(36)];
    return "freeform-" + base36(epochMs) + "-" + suffix;
}

nlohmann::ordered_json buildFreeformPrintDeskHandoff(const FreeformWorkspace& workspace,
                                                     std::int64_t epochMs, int height,
                                                     const FreeformPrintPreset& preset,
                                                     const std::string& token,
                                                     const std::string& svg, int width) {
    int plots = 0;
    int roads = 0;
    // Each record is counted once, as a road or as a plot, so the two counts add up to the number
    // of sub-plots.
    for (const PlotRecord& record : workspace.document().subPlots) {
        if (isRoad(record)) {
            ++roads;
        } else {
            ++plots;
        }
    }
    const WorkspaceSettings& settings = workspace.settings();
    const QString title = preset.headerFooter.headerTitle;
    // The ordered JSON type keeps keys in the order of insertion, so moving an assignment changes
    // the order in the written document.
    Json handoff = Json::object();
    handoff["qm_pd_version"] = "2.3";
    handoff["source"] = "freeform_divider";
    handoff["handoff"] = {{"token", token}, {"createdAt", epochMs}, {"serverTemporary", false}};
    handoff["title"] = title.isEmpty() ? std::string("জমির ভাগবণ্টন রিপোর্ট") : title.toStdString();
    handoff["drawing"] = {{"W", width}, {"H", height}, {"vectorSvg", svg}};
    // The settings are read now, while `svg` was painted earlier. They describe the picture only
    // if the workspace did not change in between, which is why the hand-off renders and calls this
    // in one go.
    handoff["freeform"] = {{"renderer", "canvas-svg-recorder-v1"},
                           {"exactAppearance", true},
                           {"plotCount", plots},
                           {"roadCount", roads},
                           {"showGrid", settings.showGridBg},
                           {"nodesHidden", true},
                           {"mainEdgeMeasurementMode", settings.mainEdgeMeasurementMode},
                           {"subPlotEdgeMeasurementMode", settings.subPlotEdgeMeasurementMode},
                           {"lineThicknessScale", settings.lineThicknessScale},
                           {"annotationScale", settings.annotationGlobalScale},
                           {"printFontScale", preset.fontScale},
                           {"printLineScale", preset.lineScale}};
    // The plot's dag number, for the pad's own dag field.
    const std::string dag =
        QString::fromStdString(workspace.document().mainPlotDagNumber).trimmed().toStdString();
    // A blank number leaves the key out altogether instead of sending an empty text.
    if (!dag.empty()) handoff["freeform"]["dagNumber"] = dag;
    return handoff;
}

framework::Future<std::optional<QSizeF>> printDeskDrawingSize() {
    return storage::appDataFolder().then([](const std::string& folder) {
        std::optional<QSizeF> size;
        const std::optional<print_page::PdBodySize> body =
            print_page::printDeskPageBodySize(print_page::printDeskFolder(folder));
        if (!body) return size;
        const double width = body->width - kPrintDeskSideMargin;
        const double height = body->height - kPrintDeskTopMargin;
        // Both sides have to pass: a body of 700 x 500 gives 628 x 468, while 700 x 180 leaves a
        // height of 148 and so no size. Exactly 160 is accepted.
        if (width >= kLeastPrintDeskSide && height >= kLeastPrintDeskSide)
            size = QSizeF(width, height);
        return size;
    });
}

framework::Future<std::optional<nlohmann::ordered_json>> buildFreeformVectorHandoff(
    FreeformWorkspace& workspace, const FreeformPrintPreset& preset) {
    using Answer = std::optional<nlohmann::ordered_json>;
    if (!hasDrawing(workspace)) {
        workspace.showError(kNothingToPrintMessage);
        return framework::readyFuture<Answer>(std::nullopt);
    }
    const auto& resolve = freeformOutputServices().printDeskDrawingSize;
    // A throw while starting the lookup becomes a failed lookup, which is handled below like an
    // unknown page size and does not stop the hand-off.
    framework::Future<std::optional<QSizeF>> lookup = attempt<std::optional<QSizeF>>(
        [&resolve] { return resolve ? resolve() : printDeskDrawingSize(); });
    // The lookup may finish after the workspace has closed, so the callback goes through the ref
    // and answers with nothing when it is gone.
    const WorkspaceRef ref(workspace);
    // The ways out of the callback complete this promise; a new early return has to do so too, or
    // the caller waits for ever.
    framework::Promise<Answer> answer;
    lookup.onComplete([ref, preset, answer](const framework::Future<std::optional<QSizeF>>& found) {
        FreeformWorkspace* live = ref.get();
        if (!live) {
            answer.complete(std::nullopt);
            return;
        }
        // Without the Print Desk page the drawing goes on a whole A4 page.
        const std::optional<QSizeF> size = found.hasError() ? std::nullopt : found.value();
        try {
            QSizeF page(kPageWidth, kPageHeight);
            double lineFactor = 1;
            if (size) {
                // The hand-off carries whole numbers, so the page is rounded before painting:
                // 627.6 becomes 628 for the SVG and for `W` alike. A bare cast would report 627
                // for a drawing fitted to 627.6.
                page = QSizeF(std::round(size->width()), std::round(size->height()));
                // Lines get half their weight on the Print Desk page only. The `printLineScale` in
                // the hand-off still holds the preset's own value, without this factor.
                lineFactor = 0.5;
            }
            const std::string svg =
                renderFreeformSvg(*live, preset.fontScale, preset.lineScale, page, lineFactor);
            // One clock reading serves both, so the time inside the token equals `createdAt`.
            const std::int64_t time = nowMs();
            answer.complete(buildFreeformPrintDeskHandoff(
                *live, time, static_cast<int>(page.height()), preset, newFreeformHandoffId(time),
                svg, static_cast<int>(page.width())));
        } catch (...) {
            // Any failure of rendering or building ends as a message and an empty answer, so
            // callers test for a value and not for an exception.
            live->showError(kVectorFailedMessage);
            answer.complete(std::nullopt);
        }
    });
    return answer.future();
}

}  // namespace quillmark::freeform
