/*
 * Builds the survey report in two layers: a Print Desk document holding the drawing of the chosen
 * plots, and a fixed frame of texts and rules in page pixels. The document comes first, because
 * the frame reads the finished drawing's scale from it. The page renderer then paints the upper
 * frame parts, the clipped and scaled drawing, and the lower frame parts. The picture function
 * wraps that renderer around a fresh image, and the PDF function renders the picture on the
 * calling thread and passes just its pixels to a background worker.
 */
#include "easy_measure/document/easy_report_page.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>
#include <numbers>

#include "easy_measure/canvas/easy_dimension_layout.h"
#include "easy_measure/document/easy_print_desk_payload.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "export/print_page/model/pd_intake.h"
#include "export/print_page/model/pd_layout.h"
#include "export/print_page/render/pd_page_recording.h"
#include "export/print_page/render/pd_replay.h"
#include "framework/background.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/common/pd_json.h"

namespace quillmark::easy {

using loose_json::PdJson;
using print_page::PdDocument;
using print_page::PdElement;

namespace {

constexpr const char* kDrawingElementId = "pd2-drawing-main";

// Mixes one hash into the running seed. The shifts of the old seed make the result depend on the
// order of the calls, so equal values in two different settings do not cancel each other out.
void hashInto(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// NaN, infinities, zero and negative values give 1 and not the nearer bound. With bounds 0.25 and
// 8, an input of 12 gives 8, 0.1 gives 0.25 and -2 gives 1.
double clampOr1(double value, double low, double high) {
    if (!std::isfinite(value) || value <= 0) return 1;
    return std::clamp(value, low, high);
}

// The indexes, in plot-list order, of the model's plots that the report shows.
std::vector<int> chosenPlotIndexes(const EasyWorkspaceModel& model,
                                   const PrintReportSelection& selection) {
    // Plots are matched by comparing their whole JSON form. The selection's plotIndexes cannot
    // serve here, since it is empty when the report falls back to all suitable plots.
    const auto& plots = model.drawing().plots;
    std::vector<int> chosen;
    std::vector<Json> wanted;
    for (const EasyPlot& plot : selection.plots) wanted.push_back(plot.toJson());
    for (std::size_t i = 0; i < plots.size(); ++i) {
        const Json own = plots[i].toJson();
        if (std::find(wanted.begin(), wanted.end(), own) != wanted.end()) {
            chosen.push_back(static_cast<int>(i));
        }
    }
    return chosen;
}

double number(const PdElement& element, const char* key, double fallback) {
    return loose_json::looseDoubleOr(element.at(key), fallback);
}

std::string twoDigitsFixed(double value) {
    return toStringAsFixed(value, 2);
}

// The text form of a number without a trailing ".0" and without exponent for ordinary values.
std::string plainNumber(double value) {
    // Covers negative zero too, which compares equal to 0 and so never shows a minus sign.
    if (value == 0) return "0";
    if (std::floor(value) == value && std::fabs(value) < 1e21) return toStringAsFixed(value, 0);
    // Ten decimals are written and the trailing zeros cut: 2.5 becomes "2.5000000000" and then
    // "2.5".
    std::string text = toStringAsFixed(value, 10);
    while (!text.empty() && text.back() == '0') text.pop_back();
    // The point is left over when all ten decimals were zeros, as for 3.00000000001, which ends as
    // "3".
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

QColor colourOf(const std::string& text) {
    return QColor(QString::fromStdString(text));
}

void drawFrameText(QPainter& painter, const ReportText& item) {
    QFont font(QStringLiteral("SolaimanLipi"));
    // Qt takes whole pixel sizes above zero, so the size is rounded and held at 1 or more.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(item.size))));
    font.setWeight(static_cast<QFont::Weight>(item.weight));
    const QString text = QString::fromStdString(item.text);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    // drawText places the start of the baseline at the given point, so centre and right anchors
    // are turned into a left edge using the measured width. With width 200 and x 1240, a centred
    // text starts at 1140. Other anchor values count as left.
    double left = item.x;
    if (item.anchor == "center") left -= width / 2;
    if (item.anchor == "right") left -= width;
    // One line of height 1.0 centred on y: the font's ascent and descent split evenly about it.
    const double baseline = item.y + (metrics.ascent() - metrics.descent()) / 2;
    painter.setFont(font);
    painter.setPen(colourOf(item.colour));
    painter.drawText(QPointF(left, baseline), text);
}

}  // namespace

// A setting added to the struct must be mixed in here as well, or a change to it leaves the key as
// it was. The defaulted comparison operator picks up new fields by itself.
std::size_t PrintReportSettings::repaintKey() const {
    std::size_t seed = 0;
    hashInto(seed, std::hash<double>{}(scale));
    hashInto(seed, std::hash<double>{}(centerTextScale));
    hashInto(seed, std::hash<double>{}(sideLabelScale));
    hashInto(seed, std::hash<double>{}(lineScale));
    hashInto(seed, std::hash<std::string>{}(sideLabelPosition));
    return seed;
}

double clampReportScale(double value) {
    return clampOr1(value, 0.25, 8);
}
double clampReportFactor(double value) {
    return clampOr1(value, 0.1, 5);
}

PdDocument buildSurveyReportDocument(const EasyWorkspaceModel& model,
                                     const PrintReportSelection& selection,
                                     const PrintReportSettings& settings) {
    // The body starts at the origin and the footer starts where the body ends, so page units in
    // this document are body units. The renderer moves them to the drawing area later.
    print_page::PdDocumentInit init;
    init.header = PdJson{
        {"template", PdJson{{"id", "bd-royal-a4"}}},
        {"flowBodyRect", PdJson::array({0, 0, kSurveyReportBodyWidth, kSurveyReportBodyHeight})},
        {"flowBodyTop", 0},
        {"flowFooterTop", kSurveyReportBodyHeight}};
    PdDocument document = PdDocument::create(std::move(init));

    // The workspace's own payload builder: shapes in map pixels with the map's feet per pixel and
    // inches per mile (so the intake gets the true scale), side and diagonal labels after the
    // collision pass, hatches, dimensions and the plot table. No scale text reaches the header.
    auto handoff = primerDrawingToPayload(
        model, PayloadBodySize{kSurveyReportBodyWidth, kSurveyReportBodyHeight}, std::vector<int>{},
        chosenPlotIndexes(model, selection));
    // The early returns here and below hand back the page without an adjusted drawing. The
    // renderer copes with a page that has no elements by painting the frame alone.
    if (!handoff) return document;
    (*handoff)["map"]["scaleLabel"] = "";
    const auto intake = print_page::importHandoffInto(document, *handoff);
    if (intake.kind == PdIntakeKind::invalid) return document;

    PdElement* element = document.elementById(kDrawingElementId);
    if (!element) return document;
    const double k = clampReportScale(settings.scale);
    const double w = number(*element, "w", 0);
    const double h = number(*element, "h", 0);
    // The box is scaled about its own centre. With x 100, w 400 and k 1.5, the centre stays at
    // 300, the width becomes 600 and x becomes 0. A large scale can push the box past the body;
    // the renderer's clip cuts what sticks out.
    const double cx = number(*element, "x", 0) + w / 2;
    const double cy = number(*element, "y", 0) + h / 2;
    element->set("w", w * k);
    element->set("h", h * k);
    element->set("x", cx - w * k / 2);
    element->set("y", cy - h * k / 2);
    element->set("centerMul", clampReportFactor(settings.centerTextScale));
    element->set("sideMul", clampReportFactor(settings.sideLabelScale));
    // The line factor multiplies what the element already carries, while the two text factors
    // above replace their values.
    element->set("lineMul", loose_json::looseDoubleNonZeroOr(element->at("lineMul"), 1) *
                                clampReportFactor(settings.lineScale));

    const std::string& mode = settings.sideLabelPosition;
    // With "drawing" the labels keep the placement they were imported with. The other modes
    // override it for the whole element and for the single labels.
    if (mode == "drawing") return document;
    element->set("sideLabelPerPlot", false);
    element->set("sideLabelMode", mode == "line" ? "line" : "dimension");
    if (PdJson* raw = element->rawPayload()) {
        if (raw->contains("labels") && (*raw)["labels"].is_array()) {
            // Edits the element's payload in place. Labels of kind "seg" lose their own sideMode
            // and take the dialog's placement: "line" becomes "middle", while "inside" and
            // "outside" are stored unchanged. Labels of other kinds are left alone.
            for (PdJson& label : (*raw)["labels"]) {
                if (!label.is_object() || loose_json::jsonText(label, "kind") != "seg") continue;
                label.erase("sideMode");
                label["placement"] = mode == "line" ? std::string("middle") : mode;
            }
        }
    }
    return document;
}

SurveyReportFrame surveyReportFrame(const EasyWorkspaceModel& model,
                                    const PrintReportSelection& selection,
                                    const PdDocument& document, QDate today) {
    // The order of the pushes matters to the renderer: the title must be the first text, the upper
    // rule first and the signature rule last, and texts above the drawing must come before those
    // below it.
    SurveyReportFrame frame;
    frame.rules.push_back({140, 256, 2340, 256, 6, "#CBD5E1"});
    frame.texts.push_back({"সার্ভে প্রতিবেদন", 1240, 184, "center", 108, 700, "#0F172A"});

    const double inchPerMile = model.project.inchPerMile;
    std::string mainScale = "মূল স্কেল সেট করা নেই";
    if (!model.maps.empty() && inchPerMile > 0) {
        // Rounds half up to two decimals, so 15.999 is shown as 16 and 3.14159 as 3.14.
        const double rounded = std::floor(inchPerMile * 100 + 0.5) / 100;
        mainScale = "মূল স্কেল " + formatBengaliDigits(plainNumber(rounded)) + " ইঞ্চি = ১ মাইল";
    }
    frame.texts.push_back({mainScale, 148, 288, "left", 32, 600, "#1F2937"});

    // This line is left out when there is no drawing or no positive true scale, so the number of
    // texts varies. A drawing scale of 3 against a true scale of 2 reads as 1.50 in Bengali
    // digits.
    if (const PdElement* element = document.elementById(kDrawingElementId)) {
        const auto trueScale = loose_json::looseDouble(element->at("trueScale"));
        if (trueScale && *trueScale > 0) {
            const double ratio = print_page::drawingScale(*element) / *trueScale;
            frame.texts.push_back(
                {"প্রিন্ট স্কেল: মূলের " + formatBengaliDigits(twoDigitsFixed(ratio)) + " গুণ", 148, 328,
                 "left", 28, 600, "#334155"});
        }
    }

    frame.rules.push_back({1792, 3168, 2392, 3168, 4, "#334155"});
    frame.texts.push_back({"সার্ভেয়ার এর স্বাক্ষর", 2392, 3256, "right", 68, 700, "#0F172A"});
    // Empty plotIndexes means that no selected plot counted, so the caption speaks of all plots
    // and counts the plots shown.
    const std::string count =
        selection.plotIndexes.empty()
            ? "সব প্লট: " + formatBengaliDigits(selection.plots.size()) + " টি"
            : "নির্বাচিত প্লট: " + formatBengaliDigits(selection.plotIndexes.size()) + " টি";
    frame.texts.push_back({count, 148, 3268, "left", 48, 500, "#0F172A"});
    const std::string date = std::to_string(today.day()) + "/" + std::to_string(today.month()) +
                             "/" + std::to_string(today.year());
    frame.texts.push_back(
        {"তারিখ: " + formatBengaliDigits(date), 148, 3340, "left", 48, 500, "#0F172A"});
    return frame;
}

void renderSurveyReportPage(QPainter& painter, const EasyWorkspaceModel& model,
                            const PrintReportSelection& selection,
                            const PrintReportSettings& settings, QDate today) {
    // Pairs with the restore at the end, so that hints, pens and fonts set here do not leak to the
    // caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRectF(0, 0, kSurveyReportWidth, kSurveyReportHeight), Qt::white);

    const PdDocument document = buildSurveyReportDocument(model, selection, settings);
    const SurveyReportFrame frame = surveyReportFrame(model, selection, document, today);
    auto drawRule = [&](const ReportRule& rule) {
        QPen pen(colourOf(rule.colour), rule.width);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(rule.x1, rule.y1), QPointF(rule.x2, rule.y2));
    };
    // Title, rule and scale lines above the drawing; signature, count and date below it.
    drawFrameText(painter, frame.texts.front());
    drawRule(frame.rules.front());
    // Index shared by both text loops. The first stops at the first text at or below 390, the top
    // of the drawing area; the second, after the drawing, continues from there.
    std::size_t next = 1;
    while (next < frame.texts.size() && frame.texts[next].y < 390) {
        drawFrameText(painter, frame.texts[next]);
        ++next;
    }

    if (!document.elements.empty()) {
        const print_page::PageRecording recording = print_page::recordPage(document);
        painter.save();
        QPainterPath clip;
        clip.addRect(QRectF(140, 390, 2200, 2658));
        // A caller's own clip is narrowed, not replaced, so a partial repaint stays within its
        // region. The clip is set before the translation and scaling because its rectangle is in
        // page pixels.
        painter.setClipPath(clip, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        // Translating before scaling keeps the offset in page pixels: the body's origin lands on
        // (140, 390), and its width of about 704.35 units times 3.1234 fills 2200 pixels.
        painter.translate(140, 390);
        painter.scale(kSurveyReportBodyScale, kSurveyReportBodyScale);
        // Without an image source the page's pictures stay unpainted; paths and texts are drawn.
        print_page::replayVectorOps(painter, recording.ops,
                                    print_page::PdImageLookup([](const std::string&) {
                                        return static_cast<const QImage*>(nullptr);
                                    }));
        // Drops the clip and the body scale; the signature rule and lower texts are in page pixels
        // and lie outside the clip.
        painter.restore();
    }

    drawRule(frame.rules.back());
    for (; next < frame.texts.size(); ++next) drawFrameText(painter, frame.texts[next]);
    painter.restore();
}

QImage renderSurveyReportImage(const EasyWorkspaceModel& model,
                               const PrintReportSelection& selection,
                               const PrintReportSettings& settings, QDate today) {
    QImage image(kSurveyReportWidth, kSurveyReportHeight, QImage::Format_RGBA8888);
    // A null image means its memory could not be had. It is returned as it is, since no painter
    // can work on it.
    if (image.isNull()) return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    renderSurveyReportPage(painter, model, selection, settings, today);
    // Painting is ended before the image is returned, so no active painter is left on the pixels
    // the caller receives.
    painter.end();
    return image;
}

framework::Future<ReportBytes> renderSurveyReportPdf(const EasyWorkspaceModel& model,
                                                     const PrintReportSelection& selection,
                                                     const PrintReportSettings& settings) {
    // Just the pixel copy crosses to the worker, so the model may change or go away once this
    // returns. An exception while rendering becomes a failed future and does not reach the caller
    // as a throw.
    RgbaFrame frame;
    try {
        // A picture that could not be made has no pixels and fails here.
        frame = rgbaFrameOf(renderSurveyReportImage(model, selection, settings));
    } catch (...) {
        return framework::Future<ReportBytes>::failed(std::current_exception());
    }
    // The frame is moved because it is large: 2480 x 3508 pixels at 4 bytes are 34,799,360 bytes.
    return framework::runInBackground(std::move(frame), [](RgbaFrame& in) {
        return buildImagePagePdfFlate(in.bytes, in.width, in.height);
    });
}

}  // namespace quillmark::easy
