/*
 * Turns a cleaned map page into a measuring document already to scale and opens it in the
 * measuring editor. The scale sheet answers the inches per mile, renderCleanedPng streams the
 * cleaned rows into a PNG, and scrHandoffInputFor joins that PNG and its plan with the facts of
 * the picked file. buildScrubHandoffDocument turns the result into the JSON that
 * openPrimerMeasureWith passes on. The PNG, its pixel size and its DPI must come from one plan,
 * because feet per pixel is worked out from that DPI. Images travel inside the JSON as data URLs.
 */
#include "tools/map_scrubber/scr_measure_handoff.h"

#include <QByteArray>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QString>
#include <QVBoxLayout>
#include <any>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "export/drawing/streaming_image_writer.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "maps/sources/map_source.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/launcher/tool_launcher.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"
#include "storage/files/qmk_bundle.h"
#include "storage/handoffs/external_file_router.h"
#include "storage/handoffs/handoff_arguments.h"
#include "tools/map_scrubber/scr_cards.h"
#include "tools/map_scrubber/scr_tool_sheet.h"

namespace quillmark::mapscrubber {

using Json = nlohmann::ordered_json;

// The emptiness test comes last so that it judges the final text: ".pdf" loses its extension, is
// empty and gets the fallback, while "plan 1/2.old.pdf" becomes "plan 1-2.old". A name made only
// of forbidden characters yields "-", which counts as a name.
std::string cleanMapName(const std::string& fileName) {
    QString name = QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size()));
    name.remove(QRegularExpression(QStringLiteral("\\.[^.]+$")));
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]+")), QStringLiteral("-"));
    name = name.trimmed();
    return name.isEmpty() ? std::string("converted-map") : name.toStdString();
}

// Every 3 bytes become 4 characters, so a 9 MB image adds about 12 MB of text to the document.
// Empty bytes give just the prefix.
std::string dataUrl(const std::string& mime, const std::vector<std::uint8_t>& bytes) {
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<qsizetype>(bytes.size()));
    return "data:" + mime + ";base64," + raw.toBase64().toStdString();
}

// The product is the number of pixels that span one mile, and a mile has 5280 feet: 16 inches at
// 300 DPI gives 4800 pixels, hence 1.1 feet each. Both factors must be above zero.
double scrFeetPerPixel(double inchPerMile, double dpi) {
    return 5280.0 / (inchPerMile * dpi);
}

namespace {

// Both layers get their placement here, so they cover the same rectangle at the origin, sized in
// pixels of the cleaned raster. The original is therefore drawn at the cleaned size whatever its
// own pixel size is, and a point measured on one layer falls on the same spot of the other.
Json layerRecord(const std::string& name, const ScrHandoffInput& input, bool visible, double fpp) {
    Json layer = Json::object();
    layer["name"] = name;
    layer["x"] = 0.0;
    layer["y"] = 0.0;
    layer["drawWidth"] = static_cast<double>(input.width);
    layer["drawHeight"] = static_cast<double>(input.height);
    layer["rotationDisplayDeg"] = 0.0;
    layer["nativeRotation"] = 0.0;
    layer["visible"] = visible;
    layer["fpp"] = fpp;
    layer["nativeOpacity"] = 1.0;
    return layer;
}

}  // namespace

Json buildScrubHandoffDocument(const ScrHandoffInput& input,
                               std::optional<std::chrono::system_clock::time_point> now) {
    // The negated comparisons also reject NaN, for which every comparison is false; infinity
    // passes them and is caught by isfinite. The check runs before any image is encoded.
    if (input.width < 1 || input.height < 1 || !(input.dpi > 0) || !(input.inchPerMile > 0) ||
        !std::isfinite(input.dpi) || !std::isfinite(input.inchPerMile)) {
        throw std::invalid_argument("scale");
    }
    const double fpp = scrFeetPerPixel(input.inchPerMile, input.dpi);
    // Taken once, so that "createdAt" and "savedAt" hold the same moment.
    const std::string stamp =
        storage::bundleTimeText(now.value_or(std::chrono::system_clock::now()));
    const Json recipe = input.recipe.toJson();
    const std::string pickedUrl = dataUrl(input.sourceMimeType, input.pickedFileBytes);

    Json cleaned = layerRecord(input.baseName + " · পরিষ্কার", input, true, fpp);
    cleaned["imageDataUrl"] = dataUrl("image/png", input.cleanedPng);
    // The DPI is rounded for the name only: 299.72 gives "-clean_300dpi.png", while the numeric
    // fields below keep the exact value.
    cleaned["nativeSourceFilename"] =
        input.baseName + "-clean_" + std::to_string(static_cast<long long>(std::round(input.dpi))) +
        "dpi.png";
    // The cleaned PNG holds a single page, so this is 1 even when page 7 of a PDF was cleaned; the
    // source's page number is kept in the original layer and in the transfer block.
    cleaned["nativePage"] = 1;
    cleaned["nativeSourceDpi"] = input.dpi;
    cleaned["nativeScaleDpi"] = input.dpi;
    cleaned["mapScrubber"] = Json{{"role", "cleaned"}, {"recipe", recipe}};

    Json original = layerRecord(input.baseName + " · মূল", input, false, fpp);
    // A PDF is shown through its preview PNG when there is one, and the PDF itself then goes along
    // as "nativeSourceDataUrl". In the other cases the picked file's own bytes serve as the image.
    original["imageDataUrl"] = input.sourceIsPdf && !input.sourcePreviewPng.empty()
                                   ? dataUrl("image/png", input.sourcePreviewPng)
                                   : pickedUrl;
    if (input.sourceIsPdf) original["nativeSourceDataUrl"] = pickedUrl;
    original["nativeSourceFilename"] = input.pickedFileName;
    original["nativePage"] = input.sourcePage;
    // An explicit null marks a resolution that does not apply (PDF) or was not reported, so the
    // key is present either way.
    if (input.sourceIsPdf || !input.sourceDpi) {
        original["nativeSourceDpi"] = nullptr;
    } else {
        original["nativeSourceDpi"] = *input.sourceDpi;
    }
    // The export DPI, which may differ from the source's own: a scan reporting 200 DPI and cleaned
    // at 300 records 200 above and 300 here.
    if (!input.sourceIsPdf) original["nativeScaleDpi"] = input.dpi;
    original["mapScrubber"] = Json{{"role", "original"}};

    Json transfer = Json::object();
    transfer["schemaVersion"] = 2;
    transfer["originatingTool"] = "pdf-to-jpg";
    transfer["createdAt"] = stamp;
    transfer["name"] = input.baseName;
    transfer["dpi"] = input.dpi;
    transfer["inchPerMile"] = input.inchPerMile;
    transfer["worldFeetPerUnit"] = fpp;
    transfer["pixels"] = Json::array({input.width, input.height});
    Json source = Json::object();
    source["filename"] = input.pickedFileName;
    source["mime"] = input.sourceMimeType;
    source["page"] = input.sourcePage;
    source["bytes"] = input.pickedFileBytes.size();
    transfer["source"] = source;
    transfer["recipe"] = recipe;
    transfer["note"] =
        "Cleaned raster at the export DPI; the untouched original is a hidden layer at the same "
        "placement.";

    Json document = Json::object();
    document["version"] = kMeasureDocumentVersion;
    document["projectName"] = input.baseName;
    document["uploadedFileName"] = input.pickedFileName;
    document["savedAt"] = stamp;
    document["feetPerPixel"] = fpp;
    document["settings"] = Json::object();
    for (const char* key :
         {"currentPoints", "plots", "savedLines", "textObjects", "markers", "dimensions"}) {
        document[key] = Json::array();
    }
    // Copied out before the next line moves the layer away; read afterwards, the layer would no
    // longer hold its URL. The document thus carries the cleaned image twice, once in the layer
    // and once at the top level.
    const std::string cleanedUrl = cleaned["imageDataUrl"].get<std::string>();
    document["mapLayersData"] = Json::array({std::move(cleaned), std::move(original)});
    document["imageDataUrl"] = cleanedUrl;
    document["mapScrubberTransfer"] = std::move(transfer);
    return document;
}

// Errors thrown while planning or setting up come back as a failed future, so the caller has one
// error path. The PNG bytes are copied out of the sink once the streaming future has succeeded.
framework::Future<std::pair<std::vector<std::uint8_t>, ScrOutputPlan>> renderCleanedPng(
    const mapfolders::MapSourcePtr& source, const ScrRecipe& recipe, ScrRendererFactory renderers) {
    using Result = std::pair<std::vector<std::uint8_t>, ScrOutputPlan>;
    // Everything the streaming needs after this function has returned. The sink is declared before
    // the writer that fills it, so it is destroyed after the writer.
    struct Rendering {
        drawing_export::MemoryByteSink sink{65536};
        std::unique_ptr<drawing_export::ScrPngWriter> writer;
        ScrOutputPlan plan;
    };
    try {
        if (!source) throw std::invalid_argument("no map source");
        auto rendering = std::make_shared<Rendering>();
        rendering->plan = planScrubOutput(ScrPageGeometry::fromSource(*source), recipe);
        const ScrOutputPlan& plan = rendering->plan;
        rendering->writer = std::make_unique<drawing_export::ScrPngWriter>(
            rendering->sink, plan.width, plan.height, plan.dpi,
            mapfolders::isTransparentOutput(recipe.output));
        // A factory given by the caller replaces the source's own region renderer; an empty one
        // selects the default.
        const ScrTileRenderer renderer =
            renderers ? renderers(source) : sourceRegionRenderer(source);
        // The continuation holds the shared Rendering, which keeps the writer, the sink and the
        // plan referenced here alive until the rows are done.
        return streamCleanedRows(renderer, plan, recipe, *rendering->writer).then([rendering] {
            const auto bytes = rendering->sink.bytes();
            return Result(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), rendering->plan);
        });
    } catch (...) {
        return framework::Future<Result>::failed(std::current_exception());
    }
}

// Size and DPI are taken from the plan and not from the recipe, so they describe the raster that
// was really made. The PNG is moved in, while the picked file's bytes are copied and stay with the
// caller.
ScrHandoffInput scrHandoffInputFor(const mapfolders::MapSource& source,
                                   const std::string& pickedFileName,
                                   const std::vector<std::uint8_t>& pickedFileBytes,
                                   std::vector<std::uint8_t> cleanedPng, const ScrOutputPlan& plan,
                                   double inchPerMile, const ScrRecipe& recipe) {
    ScrHandoffInput input;
    input.cleanedPng = std::move(cleanedPng);
    input.width = plan.width;
    input.height = plan.height;
    input.baseName = cleanMapName(pickedFileName);
    input.pickedFileName = pickedFileName;
    input.pickedFileBytes = pickedFileBytes;
    input.sourceMimeType = mapfolders::sourceMediaType(source);
    input.sourceDpi = source.reportedDpi();
    input.sourcePage = source.page();
    input.sourceIsPdf = source.isPdf();
    // Only this concrete source type offers a preview. For another kind the field stays empty, and
    // the document falls back to the picked file's bytes.
    if (const auto* native = dynamic_cast<const mapsources::MapSource*>(&source)) {
        input.sourcePreviewPng = native->previewBytes();
    }
    input.dpi = plan.dpi;
    input.inchPerMile = inchPerMile;
    input.recipe = recipe;
    return input;
}

// ---- the scale sheet ----

std::string primerScaleLabel(int inchPerMile) {
    return formatBengaliDigits(std::to_string(inchPerMile)) + " ইঞ্চি = ১ মাইল";
}

// The text is built with ASCII digits and converted in one pass at the end, which covers the size,
// the DPI and the decimals alike. At 32 inches and 300 DPI the last figure is 5280 / 9600, shown
// as 0.5500 in Bengali digits.
std::string primerScaleSummary(int width, int height, double dpi, double inchPerMile) {
    const std::string text =
        std::to_string(width) + " × " + std::to_string(height) + " px · " +
        std::to_string(static_cast<long long>(std::round(dpi))) +
        " DPI · ১ পিক্সেল = " + toStringAsFixed(scrFeetPerPixel(inchPerMile, dpi), 4) + " ফুট";
    return formatBengaliDigits(text);
}

namespace {

// The sheet's content: rebuilt (chips and summary refreshed) whenever the choice changes.
class PrimerScaleContent : public QWidget {
  public:
    // Builds the column from top to bottom. The widgets are children of this one or of the chip
    // holder, so Qt deletes them with it and the raw pointers kept in the members need no cleanup.
    PrimerScaleContent(int width, int height, double dpi, QWidget* parent)
        : QWidget(parent), width_(width), height_(height), dpi_(dpi) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        const QColor amber(0xD9, 0x77, 0x06);
        auto* notice = new NoticeBox(
            QStringLiteral("পরিষ্কার ম্যাপ ও মূল ম্যাপ একই জায়গায়, একই মাপে যাবে। মূল ম্যাপটি "
                           "Primer-এর লেয়ার তালিকায় লুকানো থাকবে।"),
            scrIcon("lightbulb", amber), amber, QColor(0xFF, 0xFB, 0xEB), this);
        framework::setKey(notice, QStringLiteral("scr-primer-notice"));
        column->addWidget(notice);
        column->addSpacing(12);
        column->addWidget(scrText(this, QStringLiteral("ম্যাপের স্কেল"), 12, kitweight::semibold,
                                  kitColor(kScrGrey)));
        column->addSpacing(8);
        auto* chipHolder = new QWidget(this);
        auto* wrap = new kit::WrapLayout(chipHolder, 8, 8, Qt::AlignLeft);
        for (int scale : kScrPrimerScales) {
            auto* chip = new OptionChip(QString::fromStdString(primerScaleLabel(scale)), nullptr,
                                        scale == chosen_, false, chipHolder);
            chip->setOnTap([this, scale] { choose(scale); });
            framework::setKey(chip, QStringLiteral("scr-primer-scale-%1").arg(scale));
            wrap->addWidget(chip);
            chips_.emplace_back(scale, chip);
        }
        column->addWidget(chipHolder);
        column->addSpacing(12);
        summary_ = scrText(this, QString(), 13, kitweight::semibold, kitColor(kScrSlate),
                           QStringLiteral("scr-primer-summary"));
        column->addWidget(summary_);
        column->addSpacing(14);
        const QColor indigo(0x4F, 0x46, 0xE5);
        // The choice is an int but the sheet is opened for a double, and std::any matches by exact
        // type, hence the cast before closing.
        auto* send = new ToolPrimaryButton(
            QStringLiteral("Primer-এ পাঠান"), scrIcon("straighten", Qt::white),
            [this] { framework::closeModal(this, std::any(static_cast<double>(chosen_))); }, indigo,
            this);
        framework::setKey(send, QStringLiteral("scr-primer-send"));
        scrMarkIcon(send, "straighten");
        column->addWidget(send);
        // Fills the summary, which was created empty; it must follow the assignment of summary_,
        // which refresh() dereferences.
        refresh();
    }

  private:
    void choose(int scale) {
        chosen_ = scale;
        refresh();
    }
    // Derives all visible state from chosen_, so exactly one chip is selected and the summary
    // always matches it.
    void refresh() {
        for (const auto& [scale, chip] : chips_) chip->setSelected(scale == chosen_);
        summary_->setText(
            QString::fromStdString(primerScaleSummary(width_, height_, dpi_, chosen_)));
    }

    int width_;
    int height_;
    double dpi_;
    // Set before the constructor body runs, so the chips built there can already compare against
    // it.
    int chosen_ = kScrPrimerScales[0];
    std::vector<std::pair<int, OptionChip*>> chips_;
    KitText* summary_ = nullptr;
};

}  // namespace

framework::Future<std::optional<double>> showPrimerScaleSheet(QWidget* context, int width,
                                                              int height, double dpi) {
    // Captures by value, so the builder keeps its own size and DPI and does not depend on this
    // call's parameters still existing.
    framework::ContentBuilder builder = [=](QWidget* parent) {
        auto* content = new PrimerScaleContent(width, height, dpi, parent);
        return makeToolSheetBody(parent, QStringLiteral("Primer Measure-এ পাঠান"), {content});
    };
    return showToolSheetFor<double>(context, std::move(builder),
                                    QStringLiteral("scr-primer-sheet"));
}

// The document is moved into the arguments and from there into the payload, which avoids copying
// the embedded images. The final step drops the route's result, so callers learn only that it
// ended or failed.
framework::Future<void> openPrimerMeasureWith(QWidget* context, nlohmann::ordered_json document) {
    PrimerMeasureArguments arguments;
    arguments.projectMap = std::move(document);
    arguments.writable = false;
    return openToolWithPayload(context, kScrPrimerSlug,
                               handoffScreenBuilder(kScrPrimerSlug, std::any(std::move(arguments))))
        .then([](const std::any&) {});
}

}  // namespace quillmark::mapscrubber
