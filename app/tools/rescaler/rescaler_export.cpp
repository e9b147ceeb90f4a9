/*
 * Turns the Rescaler's project into an image file or a Print Desk page. saveImage asks for one of
 * three flows: the whole image goes straight on to the options dialog, while the two partial flows
 * only note the choice and switch to the crop tool, to be finished later by confirmPartSelection.
 * Each export works on a SpliceProject copied from the project, so edits made meanwhile do not
 * reach it. The steps are chained as futures, and a continuation that touches the screen's state
 * asks the guarded flag first.
 */
#include "tools/rescaler/rescaler_export.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <memory>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "storage/handoffs/freeform_print_desk.h"
#include "tools/rescaler/rescaler_export_dialog.h"
#include "tools/rescaler/rescaler_export_render.h"
#include "tools/rescaler/rescaler_screen.h"
#include "tools/sheet_common/map_splice_print_handoff.h"
#include "tools/sheet_common/sheet_export_flow.h"
#include "tools/sheet_common/sheet_export_render.h"
#include "tools/sheet_common/sheet_painter.h"
#include "tools/sheet_common/sheet_qt_text.h"
#include "tools/sheet_common/sheet_tool_action.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

namespace {}  // namespace

// Copies the layers in the order sheetsBaseFirst gives, not in project order. The compare view's
// split is not carried over, so an export does not depend on where the divider stands.
SpliceProject rescalerExportProject(const SheetProject& project) {
    SpliceProject out;
    out.name = project.name;
    // Makes sure that `out` holds the project's own layers and nothing it may have started with.
    out.maps.clear();
    for (const SheetLayer* map : project.sheetsBaseFirst()) out.maps.emplace_back(*map);
    out.annotations = project.annotations;
    out.legend = project.legend;
    out.background = project.background;
    out.zoom = project.zoom;
    out.pan = project.pan;
    return out;
}

// A legend that is shown but not yet confirmed does not count, so saveImage then neither offers it
// nor makes room for its card.
bool legendReadyForExport(const SymbolLegend& legend) {
    return legend.isShown() && legend.confirmed;
}

// Answers with the chosen flow, or with no value when the user cancels, so the caller must test
// the result before using it.
framework::Future<std::optional<RescExportFlow>> showExportChoiceDialog(QWidget* context) {
    struct Row {
        RescExportFlow flow;
        const char* key;
        const char* icon;
        const char* title;
        const char* subtitle;
    };
    // Static, so that the rows still exist when the dialog runs the builder, which captures
    // nothing.
    static const Row rows[] = {
        {RescExportFlow::full, "export-choice-full", "image", "সম্পূর্ণ ইমেজ সংরক্ষণ করুন",
         "PDF / TIFF / JPG / PNG · মূল ফাইল থেকে পূর্ণ রেজোলিউশনে তৈরি হবে।"},
        {RescExportFlow::partialSave, "export-choice-part", "crop", "আংশিক সংরক্ষণ",
         "Pan/Zoom করে নির্ধারিত অংশ crop এবং scale/paper অনুযায়ী save করুন।"},
        {RescExportFlow::partialPrint, "export-choice-print-part", "print", "আংশিক প্রিন্ট",
         "প্রস্তাবিত · Crop করা অংশ Print Desk-তে নিয়ে page, scale ও placement সাজান।"},
    };
    auto builder = [](QWidget*) -> QWidget* {
        auto* holder = new QWidget();
        framework::setKey(holder, QStringLiteral("export-choice-dialog"));
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        std::vector<QWidget*> cards;
        for (const Row& row : rows) {
            // A card with the row's glyph, its bold title and its subtitle over as many lines as
            // the dialog's width needs; a tap closes the dialog with its flow.
            auto self = std::make_shared<QPushButton*>(nullptr);
            const RescExportFlow flow = row.flow;
            // The tap needs the card itself to find the dialog it closes, but the card exists only
            // once this call returns. The shared pointer is captured empty and filled right
            // afterwards.
            QPushButton* card = sheetToolOption(
                u(row.subtitle), QString::fromUtf8(row.icon), QString::fromUtf8(row.key),
                [self, flow] { framework::closeModal(*self, std::any(flow)); }, u(row.title),
                false);
            *self = card;
            cards.push_back(card);
        }
        // The empty answer stands for no flow chosen.
        auto* cancel = dialogAnswerButton(u("বাতিল"), std::any());
        framework::setKey(cancel, QStringLiteral("export-choice-cancel"));
        layout->addWidget(new DialogFrame({u("প্রিন্ট / সেভ"),
                                           u("স্কেল-সচেতন High Quality Export"),
                                           namedFontIcon("print", QColor(0x4F46E5), 18),
                                           cards,
                                           {cancel},
                                           420}));
        return holder;
    };
    return showLightThemedDialogFor<RescExportFlow>(context, builder);
}

// ---- the screen's side ----

namespace {

// Gathers what one export needs: the screen, the action host, the project copy and the image
// sources. `prepare` runs last, so it can still change what was set here.
SheetExportRun exportRunFor(RescalerState& state, const SpliceProject& project,
                            const std::map<std::int64_t, mapsources::MapSourcePtr>& sources,
                            const std::function<void(SheetExportRun&)>& prepare) {
    SheetExportRun run;
    run.context = state.screen();
    run.host = state.actionHost();
    run.project = project;
    // Sources are matched by layer id; a layer without an entry in `sources` gets a null source.
    run.sources = exportSourcesOf(project, [&](const SpliceSheetLayer& sheet) {
        const auto found = sources.find(sheet.id);
        return found == sources.end() ? mapsources::MapSourcePtr() : found->second;
    });
    if (prepare) prepare(run);
    return run;
}

}  // namespace

// Without a single map image this ends with a message and opens no dialog. Maps without an image
// do not block the export as long as one other map has one.
framework::Future<void> RescalerState::saveImage() {
    const bool anyImage = std::any_of(project_.maps.begin(), project_.maps.end(),
                                      [](const SheetLayer& m) { return m.source.has_value(); });
    if (!anyImage) return showMessage("দয়া করে আগে ম্যাপ আপলোড করুন।");
    auto alive = guardedFlag();
    return showExportChoiceDialog(screen()).then(
        [this, alive](const std::optional<RescExportFlow>& flow) -> framework::Future<void> {
            if (!flow || !alive()) return framework::readyFuture();
            if (*flow != RescExportFlow::full) {
                // resetTools comes before the two assignments, so that it cannot undo them.
                // Nothing is exported yet: the user first draws the rectangle, and the stored flow
                // tells confirmPartSelection how to go on.
                setState([&] {
                    resetTools();
                    pendingExportFlow_ = *flow;
                    tool_ = RescTool::exportCrop;
                });
                return framework::readyFuture();
            }
            const bool legendReady = legendReadyForExport(project_.legend);
            // Copied before the options dialog opens, so that the sizes it shows and the file
            // written afterwards come from the same state of the project.
            const SpliceProject exported = rescalerExportProject(project_);
            // Shared, because both the plan provider and the continuation use it after this
            // function has returned.
            auto run = std::make_shared<SheetExportRun>(
                exportRunFor(*this, exported, mapSources_, options_.prepareExport));
            // The size shown covers the legend card whenever the card is ready.
            const std::optional<SheetRect> whole = rescalerExportRect(exported, legendReady);
            ExportPlanProvider plans = [run, whole](const std::string& format,
                                                    std::optional<double> dpi) {
                // Worked out on request for the format and resolution given, so the dialog can ask
                // again when the user changes either.
                return planExportForRect(run->project, run->sources, whole, format, dpi);
            };
            return showExportOptionsDialog(screen(), false, legendReady, std::move(plans))
                .then([alive,
                       run](const std::optional<ExportOptions>& answer) -> framework::Future<void> {
                    if (!answer || !alive()) return framework::readyFuture();
                    // Of the answer the whole image takes the format, resolution, legend and
                    // PDF quality; it is laid on a page of its own size.
                    ExportOptions whole;
                    whole.format = answer->format;
                    whole.dpi = answer->dpi;
                    whole.includeLegend = answer->includeLegend;
                    whole.lossless = answer->lossless;
                    // No rectangle is passed, in contrast to the partial exports. The outcome is
                    // dropped, since there is no selection to end here.
                    return runRescalerExport(*run, kRescalerExportName, std::nullopt, whole)
                        .then([](bool) {});
                });
        });
}

// Rectangle, flow and tool go together in one state change. A flow left behind would decide what
// happens to the next part that is confirmed.
void RescalerState::endPartSelection() {
    setState([&] {
        exportCropRect_.reset();
        pendingExportFlow_.reset();
        tool_ = RescTool::move;
    });
}

// Follows the flow stored by saveImage: printing goes straight to the Print Desk, saving asks for
// the options first.
framework::Future<void> RescalerState::confirmPartSelection() {
    if (!exportCropRect_) return showMessage("আগে Crop শুরু করে একটি অংশ নির্বাচন করুন।");
    if (pendingExportFlow_ == RescExportFlow::partialPrint) return sendPartToPrintDesk(true);
    // An empty flow also differs from partialSave, so without a pending flow the call ends quietly
    // and the selection stays.
    if (pendingExportFlow_ != RescExportFlow::partialSave) return framework::readyFuture();
    auto alive = guardedFlag();
    // A copy, because the callbacks below run later, when exportCropRect_ may already be reset.
    const SheetRect part = *exportCropRect_;
    auto run = std::make_shared<SheetExportRun>(
        exportRunFor(*this, rescalerExportProject(project_), mapSources_, options_.prepareExport));
    ExportPlanProvider plans = [run, part](const std::string& format, std::optional<double> dpi) {
        return planExportForRect(run->project, run->sources, part, format, dpi);
    };
    return showExportOptionsDialog(screen(), true, false, std::move(plans))
        .then([this, alive, run,
               part](const std::optional<ExportOptions>& answer) -> framework::Future<void> {
            // A cancelled dialog leaves the part selected for another try.
            if (!answer || !alive()) return framework::readyFuture();
            ExportOptions options = *answer;
            // A part is saved without the legend, whatever the answer holds; the dialog was
            // likewise told that none is ready.
            options.includeLegend = false;
            // Once the options are given the selection ends, whatever the export does.
            return runRescalerExport(*run, kSelectedMapName, part, options)
                .then([this, alive](bool) {
                    if (alive()) endPartSelection();
                });
        });
}

// Saves the part without the options dialog: the format comes from the caller, the page is
// switched off and the other options keep their defaults. Without a rectangle nothing happens.
framework::Future<void> RescalerState::quickExportSelectedPart(const std::string& format) {
    if (!exportCropRect_) return framework::readyFuture();
    ExportOptions options;
    options.format = format;
    options.paper = "none";  // no page: a PDF page is the image's own size
    const SheetRect part = *exportCropRect_;
    // No dialog shares this run, so it is a plain value that is moved into the export, unlike the
    // shared runs above.
    SheetExportRun run =
        exportRunFor(*this, rescalerExportProject(project_), mapSources_, options_.prepareExport);
    auto alive = guardedFlag();
    // Whatever the outcome, a cancelled name included, the rectangle goes afterwards.
    return runRescalerExport(std::move(run), kSelectedMapName, part, options)
        .then([this, alive](bool) {
            if (!alive()) return;
            setState([&] {
                exportCropRect_.reset();
                tool_ = RescTool::move;
            });
        });
}

// ---- Print Desk ----

framework::Future<void> RescalerState::sendPartToPrintDesk(bool quiet) {
    const bool anyImage = std::any_of(project_.maps.begin(), project_.maps.end(),
                                      [](const SheetLayer& m) { return m.source.has_value(); });
    if (!anyImage) return showMessage(kNoMapText);
    // The negated comparisons refuse a NaN side as well as an empty or inverted rectangle.
    if (!exportCropRect_ || !(exportCropRect_->width() > 0) || !(exportCropRect_->height() > 0)) {
        return showMessage(kNoAreaSelectedText);
    }
    const SheetRect part = *exportCropRect_;
    const SpliceProject exported = rescalerExportProject(project_);
    auto run = std::make_shared<SheetExportRun>(
        exportRunFor(*this, exported, mapSources_, options_.prepareExport));
    // The scale reference's DPI, else that of the first map that can be drawn, else 300.
    std::optional<double> sourceDpi;
    // Only a missing DPI passes on to the next choice. A reference with a DPI of 0 skips the loop
    // and ends at 300, even if another map has a usable one.
    if (const SheetLayer* reference = project_.scaleReferenceMap()) sourceDpi = reference->dpi;
    if (!sourceDpi) {
        for (const std::int64_t id : exportableSheetIds(exported, run->sources)) {
            // The ids were drawn from `exported` itself, so the lookup is used without a null
            // check. Only the first id counts.
            sourceDpi = exported.findSheet(id)->dpi;
            break;
        }
    }
    if (!sourceDpi || !(*sourceDpi > 0)) sourceDpi = 300;
    // The part at its true scale through the Rescaler's own render: a JPEG of quality 85 within
    // 12 million pixels, without watermark, page or legend.
    std::optional<double> inchPerMile;
    // Here only the reference map counts, with no other map to fall back on: without a positive
    // scale of its own the handoff is built with an empty scale.
    if (const SheetLayer* reference = project_.scaleReferenceMap()) {
        if (reference->inchPerMile && *reference->inchPerMile > 0) {
            inchPerMile = reference->inchPerMile;
        }
    }
    auto alive = guardedFlag();
    // The inner steps capture copies and the shared run, not `this`, so the rendering does not
    // depend on the state staying alive; only the last continuation returns to it.
    return runSheetToolAction<nlohmann::ordered_json>(
               actionHost(), kPrintDeskBusyText,
               [run, part, sourceDpi, inchPerMile] {
                   RescalerExportRequest request;
                   request.project = run->project;
                   request.sources = run->sources;
                   request.rect = part;
                   request.options.format = "jpg";
                   request.pixelBudget = kPrintDeskPixelBudget;
                   request.jpegQuality = kPrintDeskJpegQuality;
                   request.watermark = false;
                   request.watermarkText = run->watermarkText;
                   // Taken from the run, so that whatever prepareExport has set there holds for
                   // this render too.
                   request.call = run->call;
                   request.folder = run->folder;
                   return renderRescalerExport(std::move(request))
                       .then([inchPerMile, sourceDpi](const SheetExportResult& result) {
                           HandoffImage image;
                           image.width = result.width;
                           image.height = result.height;
                           image.bytes = result.bytes;
                           image.mimeType = "image/jpeg";
                           // Passes on both the DPI the render reports and the DPI of the source
                           // map. sourceDpi surely has a value, because the fallback to 300 has
                           // filled it.
                           return buildSheetPrintDeskHandoff(
                               image, inchPerMile, rescalerHandoffSender(), result.dpi, *sourceDpi);
                       });
               })
        .then([this, alive, quiet](
                  const std::optional<nlohmann::ordered_json>& handoff) -> framework::Future<void> {
            // A failure was shown by the runner; the part stays selected for another try.
            if (!handoff || !alive()) return framework::readyFuture();
            // The selection ends only now that the handoff exists, and before the desk opens, so
            // the screen behind it is already back on the move tool.
            endPartSelection();
            if (!quiet) showSheetToolToast(screen(), QString::fromUtf8(kPrintDeskStoredToast));
            const std::string slug = rescalerHandoffSender().slug;
            // An opener given in the options takes the place of the usual one and gets the same
            // arguments.
            if (options_.openPrintDesk) return options_.openPrintDesk(screen(), *handoff, slug);
            // The desk's own result is dropped, as callers wait only for the end of the visit.
            return openPrintDesk(screen(), *handoff, slug).then([](const std::any&) {});
        });
}

}  // namespace quillmark::sheets
