// The sheet tools' hand-off of a map area to Print Desk: the senders, the scale label and title,
// the hand-off document and the rendering of the selected area.
#include "tools/sheet_common/map_splice_print_handoff.h"

#include <QByteArray>
#include <chrono>
#include <cmath>

#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "storage/handoffs/freeform_print_desk.h"
#include "tools/sheet_common/map_splice_model.h"
#include "tools/sheet_common/rescaler_project_ops.h"
#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_export_dialog.h"
#include "tools/sheet_common/sheet_export_flow.h"
#include "tools/sheet_common/sheet_export_plan.h"
#include "tools/sheet_common/sheet_export_render.h"
#include "tools/sheet_common/sheet_masks.h"
#include "tools/sheet_common/sheet_tool_action.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

using OJson = nlohmann::ordered_json;

HandoffSender mapSpliceHandoffSender() {
    return {"map_splice", kMapSpliceTitle, kMapSpliceSlug};
}

HandoffSender rescalerHandoffSender() {
    return {"rescaler", kRescalerTitle, "comparative-rescaler"};
}

namespace {

// The one test for a usable scale: absent, zero, negative, NaN and infinite values all fail it.
// The scale label and both document fields go through it, so they agree on whether a scale exists.
bool usableInchPerMile(std::optional<double> inchPerMile) {
    return inchPerMile && std::isfinite(*inchPerMile) && *inchPerMile > 0;
}

}  // namespace

std::string handoffScaleLabel(std::optional<double> inchPerMile) {
    if (!usableInchPerMile(inchPerMile)) return {};
    // Whole values print without decimals, others as the shortest text that reads back.
    return jsNumberText(*inchPerMile) + " ইঞ্চি = ১ মাইল";
}

std::string handoffTitle(const std::string& displayName, const QDate& date) {
    // Only the date passes through the digit conversion, so digits inside the display name stay as
    // they are. Day 5 of month 3 starts as "5/3/" with no padding.
    const std::string day = std::to_string(date.day()) + "/" + std::to_string(date.month()) + "/" +
                            std::to_string(date.year());
    return displayName + " - " + formatBengaliDigits(std::string_view(day));
}

// Builds each section on its own and moves it into the document at the end, which spares a second
// copy of the base64 image text. The ordered JSON type keeps insertion order, so the sequence of
// assignments below is the key order of the result; moving a line changes the output.
OJson buildSheetPrintDeskHandoff(const HandoffImage& image, std::optional<double> inchPerMile,
                                 const HandoffSender& sender, double effectiveDpi, double sourceDpi,
                                 const QDate& today, std::int64_t createdAtMs) {
    const QByteArray raw(reinterpret_cast<const char*>(image.bytes.data()),
                         static_cast<qsizetype>(image.bytes.size()));
    const bool scaled = usableInchPerMile(inchPerMile);
    // An unusable scale is written as an explicit null, so the keys are present either way. A
    // value of 16 gives 16 here and a filled label; -3 gives null and an empty label.
    const OJson perMile = scaled ? OJson(*inchPerMile) : OJson(nullptr);

    OJson drawing = OJson::object();
    drawing["W"] = image.width;
    drawing["H"] = image.height;
    // The picture travels inside the document as a data URL, and base64 makes it about a third
    // longer than the JPEG bytes.
    drawing["mapImageDataUrl"] =
        "data:" + image.mimeType + ";base64," + raw.toBase64().toStdString();
    drawing["shapes"] = OJson::array();
    drawing["labels"] = OJson::array();
    drawing["dimensions"] = OJson::array();

    OJson map = OJson::object();
    map["feetPerPixel"] = nullptr;
    map["inPerMile"] = perMile;
    map["scaleLabel"] = handoffScaleLabel(inchPerMile);

    OJson physical = OJson::object();
    physical["sourceDpi"] = sourceDpi;
    // The ratio of rendered to source resolution: 150 rendered from 300 gives 0.5. A source DPI of
    // zero, below zero or NaN fails the comparison and falls back to 1.0, which avoids the
    // division.
    physical["cropSupersample"] = sourceDpi > 0 ? effectiveDpi / sourceDpi : 1.0;
    physical["effectiveDpi"] = effectiveDpi;
    physical["preserveScale"] = true;
    physical["inchPerMile"] = perMile;

    OJson print = OJson::object();
    print["paper"] = "a4";
    print["mode"] = "original-scale";
    print["scaleFactor"] = 1;
    print["scaleDirection"] = "larger";
    print["customizable"] = true;

    OJson handoff = OJson::object();
    handoff["kind"] = "partial-print";
    handoff["createdAt"] = createdAtMs;

    OJson document = OJson::object();
    document["qm_pd_version"] = 2;
    document["source"] = sender.source;
    document["type"] = "image";
    document["title"] = handoffTitle(sender.displayName, today);
    document["drawing"] = std::move(drawing);
    document["map"] = std::move(map);
    document["physicalScale"] = std::move(physical);
    document["printSettings"] = std::move(print);
    document["handoff"] = std::move(handoff);
    return document;
}

OJson buildSheetPrintDeskHandoff(const HandoffImage& image, std::optional<double> inchPerMile,
                                 const HandoffSender& sender, double effectiveDpi,
                                 double sourceDpi) {
    // Cast to milliseconds before counting, since the clock's own tick may be finer and its raw
    // count would then be far too large for createdAt.
    const auto now =
        std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    return buildSheetPrintDeskHandoff(image, inchPerMile, sender, effectiveDpi, sourceDpi,
                                      QDate::currentDate(), now.time_since_epoch().count());
}

framework::Future<OJson> renderAreaForPrintDesk(const SheetExportRun& run, const SheetRect& rect,
                                                const HandoffSender& sender,
                                                std::optional<double> sourceDpi) {
    // Written as negated comparisons so that a NaN side is refused along with zero and negative
    // ones. The error comes back through the future rather than as a throw, so callers handle it
    // where they handle other results.
    if (!(rect.width() > 0) || !(rect.height() > 0)) {
        return framework::Future<OJson>::failed(
            std::make_exception_ptr(SheetFormatError(kNoAreaSelectedText)));
    }
    // The plan is kept apart from the request because its DPI values are needed again after the
    // request has been moved away.
    const SheetExportPlan plan = planSheetExport(run.project, rect, "jpg", kPrintDeskPixelBudget);
    SheetExportRequest request;
    request.project = run.project;
    request.sources = run.sources;
    request.plan = plan;
    request.format = "jpg";
    request.jpegQuality = kPrintDeskJpegQuality;
    request.includeLegend = false;
    request.watermark = false;
    request.watermarkText = run.watermarkText;
    request.call = run.call;
    request.folder = run.folder;
    // The scale is copied out of the sheet now, so the continuation holds no pointer into the
    // run's project. Without a reference sheet it stays empty, and the document then carries a
    // null scale.
    const SpliceSheetLayer* scaleSheet = run.project.scaleReferenceSheet();
    const std::optional<double> inchPerMile =
        scaleSheet ? scaleSheet->inchPerMile : std::optional<double>();
    // Everything is captured by value because the continuation may run after this function's
    // reference parameters are gone.
    return renderSheetExport(std::move(request))
        .then([plan, inchPerMile, sender, sourceDpi](const SheetExportResult& result) {
            HandoffImage image;
            image.width = result.width;
            image.height = result.height;
            image.bytes = result.bytes;
            image.mimeType = "image/jpeg";
            // A given source DPI replaces only the plan's source value; the effective DPI still
            // comes from the plan. With an effective 200, passing 400 makes cropSupersample 0.5.
            return buildSheetPrintDeskHandoff(image, inchPerMile, sender, plan.effectiveDpi,
                                              sourceDpi.value_or(plan.sourceDpi));
        });
}

}  // namespace quillmark::sheets
