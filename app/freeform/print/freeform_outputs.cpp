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

#include "framework/future.h"
#include "freeform/document/plot_records.h"
#include "freeform/document/project_document.h"
#include "freeform/export/page_capture.h"
#include "freeform/print/freeform_print_page.h"
#include "freeform/print/freeform_print_pdf.h"
#include "freeform/print/recording_canvas.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/common/json_text.h"
#include "shell/common/number_text.h"
#include "storage/files/saved_exports.h"
#include "storage/files/storage_folders.h"
#include "tools/print_desk/model/pd_files.h"
#include "tools/print_desk/output/pd_printing.h"
#include "tools/print_desk/render/pd_vector_canvas.h"
#include "tools/print_desk/screen/pd_pad_library.h"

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

framework::Future<std::string> saveBytes(Bytes bytes, std::string name, std::string mime) {
    const FreeformOutputServices& services = freeformOutputServices();
    if (services.save) return services.save(std::move(bytes), std::move(name), std::move(mime));
    return storage::saveExportFile(std::move(bytes), std::move(name), std::move(mime));
}

framework::Future<void> printBytes(Bytes bytes, std::string jobName) {
    const FreeformOutputServices& services = freeformOutputServices();
    if (services.print) return services.print(std::move(bytes), std::move(jobName));
    return printdesk::sendPdfToPrinter(std::move(bytes), std::move(jobName));
}

// Runs `make`, turning a throw into a failed future.
template <class T, class Make>
framework::Future<T> attempt(Make&& make) {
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
    return done.then([] { return true; }).catchError([ref, message](std::exception_ptr) {
        if (FreeformWorkspace* ws = ref.get()) ws->showError(message);
        return false;
    });
}

std::string base36(std::int64_t value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, 36);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

std::string colourText(ArgbColour argb) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06x", static_cast<unsigned>(argb & 0xFFFFFFu));
    return buffer;
}

double alphaOf(ArgbColour argb) {
    return static_cast<double>((argb >> 24) & 0xFFu) / 255.0;
}

std::string escapeXml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string pathData(const VectorPath& path) {
    std::string d;
    path.forEachSegment([&d](int verb, const std::vector<double>& n) {
        auto pairs = [&d, &n](const char* command, std::size_t count) {
            if (n.size() < count) return;
            d += command;
            for (std::size_t i = 0; i < count; ++i) {
                d += (i == 0 ? "" : " ") + freeformSvgNumber(n[i]);
            }
        };
        switch (verb) {
            case 0:
                pairs("M", 2);
                break;
            case 1:
                pairs("L", 2);
                break;
            case 2:
                pairs("Q", 4);
                break;
            case 3:
                pairs("C", 6);
                break;
            default:
                d += "Z";
        }
    });
    return d;
}

const char* capName(StrokeCap cap) {
    switch (cap) {
        case StrokeCap::round:
            return "round";
        case StrokeCap::square:
            return "square";
        default:
            return "butt";
    }
}

const char* joinName(StrokeJoin join) {
    switch (join) {
        case StrokeJoin::round:
            return "round";
        case StrokeJoin::bevel:
            return "bevel";
        default:
            return "miter";
    }
}

std::string base64(const Bytes& bytes) {
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<qsizetype>(bytes.size()));
    return raw.toBase64().toStdString();
}

// The display list of a recorded page as one SVG document. Groups become nested g elements that
// carry their opacity; a transform or clip inside a group opens a further g that the group's
// restore closes with it.
std::string svgDocument(const printdesk::VectorOpList& ops, double width, double height,
                        const std::function<std::optional<Bytes>(const std::string&)>& image) {
    std::string defs;
    std::string body;
    std::vector<int> open;  // per group: the g elements it opened
    open.push_back(0);
    int clips = 0;
    for (const printdesk::VectorOp& op : ops) {
        if (const auto* group = std::get_if<printdesk::OpacityOp>(&op)) {
            body += "<g opacity=\"" + freeformSvgNumber(group->opacity) + "\">";
            open.push_back(1);
        } else if (std::get_if<printdesk::RestoreOp>(&op)) {
            if (open.size() <= 1) continue;
            for (int i = 0; i < open.back(); ++i) body += "</g>";
            open.pop_back();
        } else if (const auto* t = std::get_if<printdesk::TransformOp>(&op)) {
            body += "<g transform=\"matrix(" + freeformSvgNumber(t->a) + " " +
                    freeformSvgNumber(t->b) + " " + freeformSvgNumber(t->c) + " " +
                    freeformSvgNumber(t->d) + " " + freeformSvgNumber(t->e) + " " +
                    freeformSvgNumber(t->f) + ")\">";
            ++open.back();
        } else if (const auto* clip = std::get_if<printdesk::ClipOp>(&op)) {
            const std::string id = "fc" + std::to_string(++clips);
            defs += "<clipPath id=\"" + id + "\" clipPathUnits=\"userSpaceOnUse\"><path d=\"" +
                    pathData(clip->path) + "\"" + (clip->evenOdd ? " clip-rule=\"evenodd\"" : "") +
                    "/></clipPath>";
            body += "<g clip-path=\"url(#" + id + ")\">";
            ++open.back();
        } else if (const auto* path = std::get_if<printdesk::PathOp>(&op)) {
            std::string element = "<path d=\"" + pathData(path->path) + "\"";
            if (path->fill) {
                element += " fill=\"" + colourText(*path->fill) + "\"";
                if (alphaOf(*path->fill) < 1) {
                    element += " fill-opacity=\"" + freeformSvgNumber(alphaOf(*path->fill)) + "\"";
                }
                if (path->evenOdd) element += " fill-rule=\"evenodd\"";
            } else {
                element += " fill=\"none\"";
            }
            if (path->stroke) {
                element += " stroke=\"" + colourText(*path->stroke) + "\" stroke-width=\"" +
                           freeformSvgNumber(path->strokeWidth) + "\" stroke-linecap=\"" +
                           capName(path->cap) + "\" stroke-linejoin=\"" + joinName(path->join) +
                           "\"";
                if (alphaOf(*path->stroke) < 1) {
                    element +=
                        " stroke-opacity=\"" + freeformSvgNumber(alphaOf(*path->stroke)) + "\"";
                }
                if (path->dash && !path->dash->empty()) {
                    element += " stroke-dasharray=\"";
                    for (std::size_t i = 0; i < path->dash->size(); ++i) {
                        element += (i ? " " : "") + freeformSvgNumber((*path->dash)[i]);
                    }
                    element += "\"";
                }
            }
            body += element + "/>";
        } else if (const auto* text = std::get_if<printdesk::TextOp>(&op)) {
            const char* anchor = text->align == printdesk::PdTextAlign::centre  ? "middle"
                                 : text->align == printdesk::PdTextAlign::right ? "end"
                                                                                : "start";
            std::string element =
                "<text x=\"" + freeformSvgNumber(text->x) + "\" y=\"" + freeformSvgNumber(text->y) +
                "\" font-family=\"SolaimanLipi\" font-size=\"" + freeformSvgNumber(text->size) +
                "\" text-anchor=\"" + anchor + "\" fill=\"" + colourText(text->colour) + "\"";
            if (text->bold) element += " font-weight=\"bold\"";
            if (text->italic) element += " font-style=\"italic\"";
            if (text->halo && text->haloWidth > 0) {
                element += " stroke=\"" + colourText(*text->halo) + "\" stroke-width=\"" +
                           freeformSvgNumber(text->haloWidth) + "\" paint-order=\"stroke\"";
            }
            body += element + ">" + escapeXml(text->text) + "</text>";
        } else if (const auto* picture = std::get_if<printdesk::ImageOp>(&op)) {
            const std::optional<Bytes> png = image(picture->key);
            // A picture that could not be encoded stays out; the rest of the page does not.
            if (!png || png->empty()) continue;
            const std::string reference = "data:image/png;base64," + base64(*png);
            body += "<image x=\"" + freeformSvgNumber(picture->rect.x) + "\" y=\"" +
                    freeformSvgNumber(picture->rect.y) + "\" width=\"" +
                    freeformSvgNumber(picture->rect.w) + "\" height=\"" +
                    freeformSvgNumber(picture->rect.h) + "\" preserveAspectRatio=\"none\" href=\"" +
                    reference + "\" xlink:href=\"" + reference + "\"/>";
        }
    }
    while (!open.empty()) {
        for (int i = 0; i < open.back(); ++i) body += "</g>";
        open.pop_back();
    }
    const Json metadata = {{"source", "freeform_divider"}, {"version", 1}};
    std::string document =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"" +
        freeformSvgNumber(width) + "\" height=\"" + freeformSvgNumber(height) +
        "\" viewBox=\"0 0 " + freeformSvgNumber(width) + " " + freeformSvgNumber(height) + "\">";
    document += "<metadata>" + escapeXml(encodeJsonText(metadata)) + "</metadata>";
    if (!defs.empty()) document += "<defs>" + defs + "</defs>";
    document += body + "</svg>";
    return document;
}

Bytes pngBytes(const QImage& image) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw std::runtime_error("PNG encoding failed");
    return Bytes(encoded.begin(), encoded.end());
}

std::string jobNameOf(const FreeformPrintPreset& preset) {
    const QString title = preset.headerFooter.headerTitle.trimmed();
    return title.isEmpty() ? std::string("Quillmark")
                           : preset.headerFooter.headerTitle.toStdString();
}

}  // namespace

FreeformOutputServices& freeformOutputServices() {
    static FreeformOutputServices services;
    return services;
}

bool hasDrawing(const FreeformWorkspace& workspace) {
    return printContentBounds(workspace).has_value();
}

FreeformPrintPreset storedPrintPreset(FreeformWorkspace& workspace) {
    try {
        return freeformPrintPresetFrom(workspace.store().readText(kFreeformPrintPresetKey));
    } catch (...) {
        // An unreadable store prints with the default texts.
        return FreeformPrintPreset();
    }
}

framework::Future<void> saveFreeformPrintPreset(FreeformWorkspace& workspace,
                                                const PrintHeaderFooter& texts) {
    return attempt<void>([&] {
        return workspace.store().writeText(kFreeformPrintPresetKey, encodeJsonText(texts.toJson()));
    });
}

std::string sanitizeFileStem(const FreeformWorkspace& workspace) {
    const QString title = QString::fromStdString(workspace.activeProjectTitle());
    QString stem;
    bool inRun = false;
    for (const QChar c : title) {
        const char16_t u = c.unicode();
        const bool kept = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                          (u >= '0' && u <= '9') || u == '_' || u == '-' ||
                          (u >= 0x0980 && u <= 0x09FF);
        if (kept) {
            stem += c;
            inRun = false;
        } else if (!inRun) {
            stem += QLatin1Char('_');
            inRun = true;
        }
    }
    if (stem.isEmpty()) return "freeform";
    return stem.left(60).toStdString();
}

std::string vectorSvgFileName(std::int64_t epochMs) {
    const QDate date = QDateTime::fromMSecsSinceEpoch(epochMs).date();
    return QStringLiteral("freeform-vector-%1-%2-%3.svg")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .toStdString();
}

std::string freeformSvgNumber(double value) {
    if (!std::isfinite(value)) return "0";
    const double rounded = std::stod(toStringAsFixed(value, 4));
    if (rounded == 0) return "0";
    return jsonNumberText(rounded);
}

std::string renderFreeformSvg(FreeformWorkspace& workspace, double fontScale, double lineScale,
                              QSizeF page, double lineFactor) {
    const double width = page.width() > 0 ? page.width() : 1;
    const double height = page.height() > 0 ? page.height() : 1;
    printdesk::VectorCanvas target;
    RecordingCanvas canvas(target, QSizeF(width, height));
    {
        QPainter painter(&canvas);
        try {
            paintFreeformForExport(workspace, painter, QSizeF(width, height), fontScale, lineScale,
                                   false, lineFactor);
        } catch (...) {
            painter.end();
            throw;
        }
    }
    canvas.resolveImages();
    const printdesk::VectorOpList ops = target.finish();
    return svgDocument(ops, width, height,
                       [&canvas](const std::string& key) { return canvas.imageBytes(key); });
}

framework::Future<Bytes> renderFreeformPng(FreeformWorkspace& workspace, double fontScale,
                                           double lineScale) {
    FreeformWorkspace* target = &workspace;
    return capturePageImage(
               [target, fontScale, lineScale](QPainter& painter) {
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
        return framework::readyFuture(false);
    }
    const FreeformPrintPreset chosen = preset ? *preset : storedPrintPreset(workspace);
    const std::string job = jobNameOf(chosen);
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
    const std::string name = sanitizeFileStem(workspace) + "-freeform.pdf";
    framework::Future<void> done = attempt<Bytes>([&] {
                                       return freeformPrintPdf(workspace, chosen);
                                   }).then([name](const Bytes& pdf) {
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
        const std::string svg = renderFreeformSvg(workspace, chosen.fontScale, chosen.lineScale);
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
    for (const PlotRecord& record : workspace.document().subPlots) {
        if (isRoad(record)) {
            ++roads;
        } else {
            ++plots;
        }
    }
    const WorkspaceSettings& settings = workspace.settings();
    const QString title = preset.headerFooter.headerTitle;
    Json handoff = Json::object();
    handoff["qm_pd_version"] = "2.3";
    handoff["source"] = "freeform_divider";
    handoff["handoff"] = {{"token", token}, {"createdAt", epochMs}, {"serverTemporary", false}};
    handoff["title"] = title.isEmpty() ? std::string("জমির ভাগবণ্টন রিপোর্ট") : title.toStdString();
    handoff["drawing"] = {{"W", width}, {"H", height}, {"vectorSvg", svg}};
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
    return handoff;
}

framework::Future<std::optional<QSizeF>> printDeskDrawingSize() {
    return storage::appDataFolder().then([](const std::string& folder) {
        std::optional<QSizeF> size;
        const std::optional<printdesk::PdBodySize> body =
            printdesk::printDeskBodySize(printdesk::printDeskFolder(folder));
        if (!body) return size;
        const double width = body->width - kPrintDeskSideMargin;
        const double height = body->height - kPrintDeskTopMargin;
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
    framework::Future<std::optional<QSizeF>> lookup = attempt<std::optional<QSizeF>>(
        [&resolve] { return resolve ? resolve() : printDeskDrawingSize(); });
    const WorkspaceRef ref(workspace);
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
                page = QSizeF(std::round(size->width()), std::round(size->height()));
                lineFactor = 0.5;
            }
            const std::string svg =
                renderFreeformSvg(*live, preset.fontScale, preset.lineScale, page, lineFactor);
            const std::int64_t time = nowMs();
            answer.complete(buildFreeformPrintDeskHandoff(
                *live, time, static_cast<int>(page.height()), preset, newFreeformHandoffId(time),
                svg, static_cast<int>(page.width())));
        } catch (...) {
            live->showError(kVectorFailedMessage);
            answer.complete(std::nullopt);
        }
    });
    return answer.future();
}

}  // namespace quillmark::freeform
