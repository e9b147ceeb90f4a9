/*
 * Turns picked picture files into image elements of the page body. addImagesFromDevice runs the
 * chooser and passes its result to addImageFiles, which keeps the files with an image MIME type,
 * wraps each as a base64 data URL, measures it, fits it and looks for a free spot. An element is
 * appended before the next file is placed, so the search for a spot runs on a page that already
 * holds the earlier pictures of the batch. The commit comes once, after the loop.
 */
#include "tools/print_desk/screen/pd_add_pictures.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <optional>

#include "export/print_page/model/pd_intake.h"
#include "export/print_page/render/pd_svg_vector.h"
#include "shell/images/pd_data_url.h"
#include "storage/files/file_picking.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_editor_panels.h"
#include "tools/print_desk/screen/pd_element_geometry.h"
#include "tools/print_desk/screen/print_desk_screen.h"

namespace quillmark::printdesk {

namespace {

constexpr const char* kChooseMessage = "ছবি বা SVG ফাইল নির্বাচন করুন";

// Infinity would pass the > 0 tests, so finiteness is checked as well.
bool usableSize(double w, double h) {
    return std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0;
}

// The natural size of the picture a data URL holds; none for an SVG that cannot be read.
std::optional<PdPageSize> naturalSizeOf(const std::string& mime, const std::string& dataUrl) {
    const PdPageSize fallback{kPictureDefaultWidth, kPictureDefaultHeight};
    if (mime.find("svg") != std::string::npos) {
        const std::optional<std::string> text = svgTextOfDataUrl(dataUrl);
        if (!text) return std::nullopt;
        const PdSvgHandle svg = parseSvgCached(*text);
        if (!svg) return std::nullopt;
        const QSizeF size = svgNaturalSize(*svg);
        // A picture of no size cannot be fitted; it gets the size of an unknown picture.
        if (!usableSize(size.width(), size.height())) return fallback;
        return PdPageSize{size.width(), size.height()};
    }
    // A raster picture whose pixel size cannot be read is still added, at 300 × 200; only an
    // unreadable SVG answers none and is dropped by the caller.
    const std::optional<PixelSize> pixels = imageSizeOfDataUrl(dataUrl);
    if (!pixels || pixels->width <= 0 || pixels->height <= 0) return fallback;
    return PdPageSize{static_cast<double>(pixels->width), static_cast<double>(pixels->height)};
}

std::int64_t whole(double v) {
    return static_cast<std::int64_t>(std::llround(v));
}

}  // namespace

// Scales both sides by one factor, so the proportions hold up to rounding. 1000 × 500 into 360 ×
// 300 gives s = 0.36 and the size 360 × 180. 30 × 10 has f = 1 and is below the minimum, so f
// rises to max(2, 4) = 4 and gives 120 × 40.
PdPageSize fitPictureSize(PdPageSize natural, PdPageSize largest) {
    if (!usableSize(natural.width, natural.height)) {
        natural = {kPictureDefaultWidth, kPictureDefaultHeight};
    }
    // A body too small for any picture still gets a picture of at least one unit.
    const double maxW = std::max(largest.width, 1.0);
    const double maxH = std::max(largest.height, 1.0);
    const double s = std::min(maxW / natural.width, maxH / natural.height);
    double f = std::min(s, 1.0);
    if (natural.width * f < kPictureMinWidth || natural.height * f < kPictureMinHeight) {
        // Capping by s lets the fit win over the minimum: 2000 × 20 into 360 × 300 would need
        // factor 2 to be 40 high, but s = 0.18 keeps it at 360 × 4.
        f = std::min(std::max(kPictureMinWidth / natural.width, kPictureMinHeight / natural.height),
                     s);
    }
    return {static_cast<double>(whole(natural.width * f)),
            static_cast<double>(whole(natural.height * f))};
}

int addImageFiles(PdController& controller, const std::vector<storage::PickedFile>& files,
                  const std::string& layerKind) {
    if (controller.isDisposed()) return 0;
    // Points into the caller's vector, which must stay unchanged until the loop below is done.
    struct Usable {
        const storage::PickedFile* file;
        std::string mime;
    };
    std::vector<Usable> usable;
    for (const storage::PickedFile& file : files) {
        if (std::optional<std::string> mime = imageMimeTypeOf(file)) {
            usable.push_back({&file, std::move(*mime)});
        }
    }
    // Nothing on the page has been touched yet, so a choice without pictures leaves no change
    // behind.
    if (usable.empty()) {
        controller.flashStatus(std::string(kChooseMessage));
        return 0;
    }

    PdDocument& page = controller.document;
    // Stored directly: the commit below records the step with the pictures.
    page.step = 1;
    const PdZone body = page.bodyZone();
    const PdPageSize pageSize = page.pageSize();
    // Leaves a margin of 80 across and 50 down, capped at 360 × 300: a page 400 wide allows
    // pictures up to 320 wide.
    const PdPageSize largest{std::min(pageSize.width - 80, 360.0), std::min(body.h - 50, 300.0)};
    std::vector<PdElement> bodyElements;
    for (const PdElement& e : page.elements) {
        if (e.isInBody()) bodyElements.push_back(e);
    }
    // Taken once before the loop; each element then adds its own offset, so with a top of 7 the
    // new pictures get 8, 9 and so on in file order.
    const double topZ = maxBodyZ(bodyElements);

    int added = 0;
    for (const Usable& entry : usable) {
        const QByteArray bytes(reinterpret_cast<const char*>(entry.file->bytes.data()),
                               static_cast<qsizetype>(entry.file->bytes.size()));
        const std::string dataUrl =
            "data:" + entry.mime + ";base64," + bytes.toBase64().toStdString();
        const std::optional<PdPageSize> natural = naturalSizeOf(entry.mime, dataUrl);
        if (!natural) continue;  // an SVG that cannot be read is left out
        PdPageSize size = fitPictureSize(*natural, largest);
        PdFreeSpot spot = findFreeSpot(page, size);
        if (spot.overlap > 0) {
            // Each factor applies to the first fitted size, not to the previous try: 360 × 180 is
            // tried as 288 × 144, 230 × 115 and 180 × 90. The first size that overlaps nothing
            // wins; when none does, the full size and its first spot stay. The factors fall, so
            // once one goes below the minimum the rest would too.
            for (const double factor : {0.8, 0.64, 0.5}) {
                if (size.width * factor < kPictureMinWidth ||
                    size.height * factor < kPictureMinHeight) {
                    break;
                }
                const PdPageSize smaller{static_cast<double>(whole(size.width * factor)),
                                         static_cast<double>(whole(size.height * factor))};
                const PdFreeSpot tried = findFreeSpot(page, smaller);
                if (tried.overlap <= 0) {
                    size = smaller;
                    spot = tried;
                    break;
                }
            }
        }

        PdJson map = PdJson::object();
        const std::string id = newPlotElementId("image");
        map["id"] = id;
        map["zone"] = "body";
        map["type"] = "image";
        map["locked"] = false;
        map["x"] = whole(spot.topLeft.x);
        map["y"] = whole(spot.topLeft.y);
        map["w"] = whole(size.width);
        map["h"] = whole(size.height);
        map["src"] = dataUrl;
        map["fileName"] = entry.file->name;
        map["layerKind"] = layerKind;
        map["rotation"] = 0;
        map["scaleX"] = 1;
        map["scaleY"] = 1;
        // The counter grows only after an element is appended, so a skipped SVG leaves no gap in
        // the stacking order.
        map["z"] = topZ + 1 + added;
        page.elements.emplace_back(std::move(map));
        controller.selectedId = id;
        ++added;
    }
    controller.commit();
    controller.flashStatus(std::to_string(added) + "টি অবজেক্ট যোগ হয়েছে");
    return added;
}

framework::Future<void> addImagesFromDevice(PrintDeskScreenState& state,
                                            const std::string& layerKind,
                                            PdPictureChooser chooser) {
    if (!chooser) chooser = [] { return chooseImageFiles(); };
    // Serves both ways of failing: a chooser that throws at once and a future that ends in an
    // error.
    auto fail = state.guarded([&state](std::exception_ptr) {
        if (PdController* controller = state.controller()) {
            controller->flashStatus(std::string(kChooseMessage));
        }
    });
    framework::Future<std::vector<storage::PickedFile>> chosen;
    try {
        chosen = chooser();
    } catch (...) {
        fail(std::current_exception());
        return framework::readyFuture();
    }
    return chosen
        .then(state.guarded([&state, layerKind](const std::vector<storage::PickedFile>& files) {
            PdController* controller = state.controller();
            // An empty choice ends silently, while files without a picture among them get the
            // message from addImageFiles.
            if (files.empty() || !controller) return;
            addImageFiles(*controller, files, layerKind);
            if (state.mounted() && !state.isWide()) state.setBottomPanelOpen(false);
        }))
        .catchError([fail](std::exception_ptr error) mutable { fail(error); });
}

}  // namespace quillmark::printdesk
