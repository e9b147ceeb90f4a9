// The measuring document both sheet tools hand to Primer Measure: which maps go and the checks
// before a send, the document and its layers key by key (order, placement, scale as feet per
// pixel, data URLs that decode to the source bytes, the transfer blocks), file names, crops,
// Map Splice's additions with a cropped copy, and the tiles and pixels of a rendered copy.

#include "tools/sheet_common/sheet_primer_handoff.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "framework/future.h"
#include "maps/sources/map_native_call.h"
#include "tests/toolkit/framework/test_support.h"
#include "tools/sheet_common/rescaler_project_ops.h"

namespace quillmark::sheets {
namespace {

using Json = nlohmann::ordered_json;
using embedding::EncodableMap;
using embedding::EncodableValue;

// The count ends in 250 ms, so the fixed moment prints as "2026-01-01T00:00:00.250Z" and shows
// whether the fraction survives into savedAt.
const auto kMoment = std::chrono::system_clock::time_point(std::chrono::milliseconds(1767225600250));

// Takes ints so that character literals and hex values can stand in one list. The cast keeps the
// low eight bits, so values are meant to be within 0 … 255.
std::vector<std::uint8_t> bytesOf(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// The helper takes the DPI before the page, while the SheetSourceFile constructor takes the page
// before the DPI. The two are passed by position, so keep the swap in mind when adding an
// argument.
SheetSourceFile sourceFile(const std::string& name, const std::string& mime, double width,
                           double height, std::vector<std::uint8_t> bytes,
                           std::optional<double> dpi = std::nullopt, int page = 1) {
    return SheetSourceFile(name, mime,
                           std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)),
                           width, height, page, dpi);
}

// The bytes behind "data:<mime>;base64,"; empty when the URL has another kind.
std::vector<std::uint8_t> decodeDataUrl(const Json& url, const std::string& mime) {
    const std::string text = url.get<std::string>();
    const std::string prefix = "data:" + mime + ";base64,";
    // Searching from position 0 with rfind can match only at the very start, so this is a prefix
    // test. An empty payload gives the same empty result as a wrong media type, so a caller has to
    // compare with non-empty bytes to tell them apart.
    if (text.rfind(prefix, 0) != 0) return {};
    const QByteArray raw =
        QByteArray::fromBase64(QByteArray::fromStdString(text.substr(prefix.size())));
    // The range constructor converts each char to an unsigned byte, so a byte such as 0x89 comes
    // back as 0x89 even where char is signed.
    return {raw.begin(), raw.end()};
}

// The Json alias is the ordered kind, which keeps insertion order. Comparing this list therefore
// checks the order of the keys as well as their presence.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// Everything not set here stays at the layer's defaults. The generated name turns up again in the
// expectations, as "map 1" for a layer and as "map 2-crop.png" for a cropped copy.
SheetLayer mapLayer(std::int64_t id, RescGroup group, std::optional<SheetSourceFile> source) {
    SheetLayer layer;
    layer.id = id;
    layer.group = group;
    layer.name = "map " + std::to_string(id);
    layer.source = std::move(source);
    return layer;
}

// Base map 1 (PNG 400 × 200 at 16 inches to the mile, 300 DPI, half scale) and overlay map 2 (a
// PDF placed by an affine), listed overlay first.
SheetProject twoMapProject() {
    SheetProject project;
    project.name = "কাশিপুর";
    SheetLayer overlay = mapLayer(
        2, RescGroup::overlay, sourceFile("hal", "application/pdf", 300, 100, bytesOf({'%', 'P'}), 72, 3));
    // The six numbers are a, b, c, d, e, f with x' = a·x + c·y + e and y' = b·x + d·y + f. The
    // skew between the axes means that no plain centre, scale and rotation reproduces it exactly.
    overlay.affine = RescAffine{1.2, 0.5, -0.3, 1.0, 40, -10};
    // Above the 0 … 100 range, so the document has to show it capped at 1.0.
    overlay.opacity = 140;
    overlay.color = 0xFF3B82F6u;
    SheetLayer base = mapLayer(
        1, RescGroup::base, sourceFile("sabek.png", "image/png", 400, 200, bytesOf({1, 2, 3}), 96));
    // With the half scale below, the 400 × 200 image covers 200 × 100 units, which puts its
    // unrotated top-left corner at (400, 250).
    base.center = {500, 300};
    base.scale = 0.5;
    base.rotation = 30;
    base.opacity = 80;
    // One inch on paper is 5280 / 16 = 330 feet. At the 300 DPI set below that is 330 / 300 = 1.1
    // feet a pixel, and with 0.5 units to a pixel 1.1 / 0.5 = 2.2 feet a unit. The file's own 96
    // DPI plays no part in this.
    base.inchPerMile = 16;
    base.dpi = 300;
    base.dpiSource = RescDpiSource::defaulted;
    base.surveyType = "cs";
    base.color = 0xFFEF4444u;
    base.masks.push_back({"stroke", {{1, 1}, {2, 2}}, 3});
    // Other tests reach into this list by index: maps[0] is the affine-placed overlay and maps[1]
    // the base that carries the scale. Changing the order would make them alter the wrong map.
    project.maps = {overlay, base};
    project.matching.baseId = 1;
    project.matching.overlayId = 2;
    project.matching.basePoints = {{1, 2}};
    project.matching.overlayPoints = {{3, 4}};
    return project;
}

// Map 5 is left out for being hidden and map 3 for having no image. The rescaler then puts base
// map 1 ahead of the overlays, which keep their own order 2, 4, while the splice project keeps its
// list order 2, 1, 4.
TEST(SheetPrimerMaps, WhichMapsGoAndInWhatOrder) {
    SheetProject rescaler;
    // It has an image and belongs to the base group, so its visibility alone accounts for its
    // absence from the result.
    SheetLayer hidden = mapLayer(5, RescGroup::base, sourceFile("h.png", "image/png", 1, 1, {}));
    hidden.visible = false;
    rescaler.maps = {mapLayer(2, RescGroup::overlay, sourceFile("a.png", "image/png", 1, 1, {})),
                     mapLayer(3, RescGroup::overlay, std::nullopt), hidden,
                     mapLayer(1, RescGroup::base, sourceFile("b.png", "image/png", 1, 1, {})),
                     mapLayer(4, RescGroup::overlay, sourceFile("c.png", "image/png", 1, 1, {}))};
    std::vector<std::int64_t> ids;
    for (const SheetLayer* map : sheetsForPrimer(rescaler)) ids.push_back(map->id);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2, 4}));

    SpliceProject splice;
    for (const SheetLayer& map : rescaler.maps) splice.maps.emplace_back(map);
    // The list is used for both tools, so the rescaler's ids have to go before the splice ids are
    // collected.
    ids.clear();
    for (const SpliceSheetLayer* sheet : sheetsForPrimer(splice)) ids.push_back(sheet->id);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{2, 1, 4}));
}

TEST(SheetPrimerMaps, TheChecksStopASendInTheirOrder) {
    SheetProject project = twoMapProject();
    // The overlay's affine is no problem to this check. It is refused only by buildPrimerHandoff,
    // when its second argument is false.
    EXPECT_EQ(primerSendProblem(project), std::nullopt);

    struct Case {
        const char* what;
        std::function<void(SheetProject&)> change;
        std::optional<RescTransferProblem> problem;
    };
    const Case cases[] = {
        {"no map with an image",
         [](SheetProject& p) {
             // Two problems hold at once here, as no map is visible and the reference has no DPI.
             // The expected noMaps shows that this check comes before the one for the scale.
             for (SheetLayer& m : p.maps) m.visible = false;
             p.maps[1].dpi.reset();
         },
         RescTransferProblem::noMaps},
        {"no DPI on the reference", [](SheetProject& p) { p.maps[1].dpi.reset(); },
         RescTransferProblem::noScale},
        {"eight maps go",
         [](SheetProject& p) {
             // Six copies on top of the two maps make eight, the largest number that goes. The
             // copies share id 2 and are still counted one by one. Pushing back an element of the
             // same vector is well defined even when the vector has to grow.
             for (int i = 0; i < 6; ++i) p.maps.push_back(p.maps[0]);
         },
         std::nullopt},
        {"nine maps do not",
         [](SheetProject& p) {
             for (int i = 0; i < 7; ++i) p.maps.push_back(p.maps[0]);
         },
         RescTransferProblem::tooMany},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes its own new project, so one case's edits cannot leak into the next.
        SheetProject changed = twoMapProject();
        c.change(changed);
        EXPECT_EQ(primerSendProblem(changed), c.problem);
        if (c.problem) {
            try {
                // The affine is allowed here, so the overlay's placement cannot be what throws and
                // the error has to come from the problem under test.
                buildPrimerHandoff(changed, true, {}, kMoment);
                // ADD_FAILURE records the failure and goes on, so a send that wrongly succeeds is
                // reported here instead of passing unnoticed. An exception of another type would
                // escape the catch and fail the test as well.
                ADD_FAILURE() << "no transfer problem";
            } catch (const RescTransferError& e) {
                EXPECT_EQ(e.problem(), *c.problem);
            }
        } else {
            // Only the case with eight maps has no problem, hence the fixed count.
            EXPECT_EQ(buildPrimerHandoff(changed, true, {}, kMoment)["mapLayersData"].size(), 8u);
        }
    }
    // An affine-placed map goes only as its nearest similarity when that is allowed.
    try {
        buildPrimerHandoff(project, false, {}, kMoment);
        ADD_FAILURE() << "sent an affine without permission";
    } catch (const RescTransferError& e) {
        EXPECT_EQ(e.problem(), RescTransferProblem::affine);
    }
}

TEST(SheetPrimerDocument, KeysLayersAndTransferBlock) {
    const SheetProject project = twoMapProject();
    // Previews are keyed by map id, so this one belongs to the PDF overlay. Its four bytes need
    // not form a whole picture, because the test only expects them back unchanged.
    const PrimerPreviews previews{{2, bytesOf({0x89, 'P', 'N', 'G'})}};
    const Json doc = buildPrimerHandoff(project, true, previews, kMoment);

    EXPECT_EQ(keysOf(doc),
              (std::vector<std::string>{"version", "projectName", "uploadedFileName", "savedAt",
                                        "feetPerPixel", "settings", "currentPoints", "plots",
                                        "savedLines", "textObjects", "markers", "dimensions",
                                        "mapLayersData", "imageDataUrl", "rescalerTransfer"}));
    EXPECT_EQ(doc["version"], "qmk-measure-v1");
    EXPECT_EQ(doc["projectName"], "কাশিপুর");
    EXPECT_EQ(doc["uploadedFileName"], "কাশিপুর");
    EXPECT_EQ(doc["savedAt"], "2026-01-01T00:00:00.250Z");
    // 16 inches to the mile at 300 DPI is 1.1 feet a pixel; at half scale 2.2 feet a unit.
    EXPECT_DOUBLE_EQ(doc["feetPerPixel"].get<double>(), 2.2);
    // A JSON null also counts as empty, so the type is checked too. The same goes for the lists
    // below, which must be present as empty arrays.
    EXPECT_TRUE(doc["settings"].is_object() && doc["settings"].empty());
    for (const char* list : {"currentPoints", "plots", "savedLines", "textObjects", "markers",
                             "dimensions"}) {
        EXPECT_TRUE(doc[list].is_array() && doc[list].empty()) << list;
    }

    // The base map comes first although the overlay is first in the project.
    const Json& base = doc["mapLayersData"][0];
    EXPECT_EQ(keysOf(base),
              (std::vector<std::string>{"name", "x", "y", "drawWidth", "drawHeight",
                                        "rotationDisplayDeg", "nativeRotation", "visible", "fpp",
                                        "imageDataUrl", "nativeSourceFilename", "nativePage",
                                        "nativeSourceDpi", "nativeScaleDpi", "nativeOpacity",
                                        "rescaler"}));
    EXPECT_EQ(base["name"], "map 1");
    // x and y are the top-left corner of the box before rotation: the centre (500, 300) less half
    // of 200 × 100 gives (400, 250). The rotation of 30 travels in its own keys.
    EXPECT_DOUBLE_EQ(base["x"].get<double>(), 400);
    EXPECT_DOUBLE_EQ(base["y"].get<double>(), 250);
    EXPECT_DOUBLE_EQ(base["drawWidth"].get<double>(), 200);
    EXPECT_DOUBLE_EQ(base["drawHeight"].get<double>(), 100);
    EXPECT_DOUBLE_EQ(base["rotationDisplayDeg"].get<double>(), 30);
    EXPECT_DOUBLE_EQ(base["nativeRotation"].get<double>(), 30);
    EXPECT_EQ(base["visible"], true);
    EXPECT_DOUBLE_EQ(base["fpp"].get<double>(), 2.2);
    EXPECT_EQ(decodeDataUrl(base["imageDataUrl"], "image/png"), bytesOf({1, 2, 3}));
    EXPECT_EQ(base["nativeSourceFilename"], "sabek.png");
    EXPECT_EQ(base["nativePage"], 1);
    // Two resolutions travel side by side: 96 is what the source file states, 300 is what the
    // layer's scale is worked out with.
    EXPECT_DOUBLE_EQ(base["nativeSourceDpi"].get<double>(), 96);
    EXPECT_DOUBLE_EQ(base["nativeScaleDpi"].get<double>(), 300);
    EXPECT_DOUBLE_EQ(base["nativeOpacity"].get<double>(), 0.8);
    const Json& block = base["rescaler"];
    EXPECT_EQ(keysOf(block),
              (std::vector<std::string>{"mapId", "role", "surveyType", "color", "reference",
                                        "inchPerMile", "dpi", "dpiSource", "center", "rotation",
                                        "scale", "affineApproximated", "source",
                                        "masksNotTransferred"}));
    EXPECT_EQ(block["mapId"], 1);
    EXPECT_EQ(block["role"], "base");
    EXPECT_EQ(block["surveyType"], "cs");
    EXPECT_EQ(block["color"], 0xFFEF4444u);
    EXPECT_EQ(block["reference"], true);
    EXPECT_EQ(block["dpiSource"], "default");
    EXPECT_EQ(block["center"], (Json{{"x", 500.0}, {"y", 300.0}}));
    EXPECT_EQ(block["affineApproximated"], false);
    // Only the number of masks is sent, here the one stroke of the base map, and not their points.
    EXPECT_EQ(block["masksNotTransferred"], 1);
    // The dumps are compared because JSON equality treats 400 and 400.0 as equal. The text also
    // tells whole numbers such as the page from fractional ones such as the width.
    EXPECT_EQ(block["source"].dump(),
              Json({{"filename", "sabek.png"}, {"mime", "image/png"}, {"page", 1},
                    {"width", 400.0}, {"height", 200.0}, {"bytes", 3},
                    {"crc32", crc32Of(bytesOf({1, 2, 3}))}})
                  .dump());

    // The PDF overlay: its preview shown, the PDF itself beside it, placed by the similarity
    // nearest to its affine.
    const Json& pdf = doc["mapLayersData"][1];
    EXPECT_EQ(decodeDataUrl(pdf["imageDataUrl"], "image/png"), bytesOf({0x89, 'P', 'N', 'G'}));
    EXPECT_EQ(decodeDataUrl(pdf["nativeSourceDataUrl"], "application/pdf"), bytesOf({'%', 'P'}));
    // The source is called "hal" with no extension, so ".pdf" is added to suit its media type.
    EXPECT_EQ(pdf["nativeSourceFilename"], "hal.pdf");
    EXPECT_EQ(pdf["nativePage"], 3);
    // A PDF gets a null here although its source file was given 72 DPI. The scale DPI below
    // differs in that its key is missing altogether, since the overlay has no DPI of its own.
    EXPECT_TRUE(pdf["nativeSourceDpi"].is_null());
    EXPECT_FALSE(pdf.contains("nativeScaleDpi"));
    EXPECT_DOUBLE_EQ(pdf["nativeOpacity"].get<double>(), 1.0);
    // The nearest similarity averages the affine's diagonal and its skew: p = 1.1 and q = 0.4.
    // That gives a scale of √1.37 ≈ 1.170 and a rotation of about 19.98°, so the 300 × 100 page is
    // drawn at about 351 × 117.
    const double p = (1.2 + 1.0) / 2;
    const double q = (0.5 - -0.3) / 2;
    const double s = std::hypot(p, q);
    const double rotation = std::atan2(q, p) * 180 / std::numbers::pi;
    // The image centre (150, 50) carried by the affine.
    const double cx = 1.2 * 150 + -0.3 * 50 + 40;
    // The carried centre is (205, 115). It stays exact under the approximation, so the corner
    // follows from it by taking off half the drawn size: about (29.4, 56.5).
    const double cy = 0.5 * 150 + 1.0 * 50 - 10;
    EXPECT_NEAR(pdf["rotationDisplayDeg"].get<double>(), rotation, 1e-12);
    EXPECT_NEAR(pdf["drawWidth"].get<double>(), 300 * s, 1e-9);
    EXPECT_NEAR(pdf["drawHeight"].get<double>(), 100 * s, 1e-9);
    EXPECT_NEAR(pdf["x"].get<double>(), cx - 150 * s, 1e-9);
    EXPECT_NEAR(pdf["y"].get<double>(), cy - 50 * s, 1e-9);
    // The exact affine goes along unchanged, so the approximated placement above does not lose it.
    EXPECT_EQ(pdf["rescaler"]["affine"], (Json{1.2, 0.5, -0.3, 1.0, 40.0, -10.0}));
    EXPECT_EQ(pdf["rescaler"]["affineApproximated"], true);
    EXPECT_EQ(pdf["rescaler"]["reference"], false);
    // Values the overlay never had are sent as null, so the keys of the block stay in place for a
    // reader.
    EXPECT_TRUE(pdf["rescaler"]["inchPerMile"].is_null());
    EXPECT_TRUE(pdf["rescaler"]["dpiSource"].is_null());

    // The image at the top of the document is that of the first layer, which is the base map
    // whatever the project's own order.
    EXPECT_EQ(doc["imageDataUrl"], base["imageDataUrl"]);
    const Json& transfer = doc["rescalerTransfer"];
    EXPECT_EQ(keysOf(transfer),
              (std::vector<std::string>{"schemaVersion", "originatingTool", "createdAt", "units",
                                        "worldFeetPerUnit", "referenceMapId", "maps", "matching",
                                        "note"}));
    EXPECT_EQ(transfer["schemaVersion"], 1);
    EXPECT_EQ(transfer["originatingTool"], "comparative-rescaler");
    EXPECT_EQ(transfer["createdAt"], doc["savedAt"]);
    EXPECT_EQ(transfer["units"], "feet");
    EXPECT_DOUBLE_EQ(transfer["worldFeetPerUnit"].get<double>(), 2.2);
    EXPECT_EQ(transfer["referenceMapId"], 1);
    // Despite its name this is the number of maps sent and not a list.
    EXPECT_EQ(transfer["maps"], 2);
    // The expected value comes from the same toJson, so this shows that the matching is passed on
    // whole but does not pin its own key names.
    EXPECT_EQ(transfer["matching"], project.matching.toJson());
    EXPECT_EQ(transfer["note"],
              "Erase/crop masks and recolouring stay in Rescaler; Primer receives untouched "
              "originals.");

    // A PDF without an open source has no preview: the PDF travels as its own data URL.
    const Json bare = buildPrimerHandoff(project, true, {}, kMoment);
    EXPECT_EQ(decodeDataUrl(bare["mapLayersData"][1]["imageDataUrl"], "application/pdf"),
              bytesOf({'%', 'P'}));
}

TEST(SheetPrimerDocument, FileNamesSuitTheirMediaType) {
    // An extension that suits the media type is kept in whatever case it was written. One that
    // does not is followed by the right one and not replaced, as in "scan.png.tif". A PDF without
    // an extension gains one while "photo" as a PNG stays bare, and an empty name becomes "map"
    // plus an extension.
    const struct {
        const char* name;
        const char* mime;
        const char* sent;
    } cases[] = {
        {"Mouza.PDF", "application/pdf", "Mouza.PDF"},
        {"mouza", "application/pdf", "mouza.pdf"},
        {"scan.tiff", "image/tiff", "scan.tiff"},
        {"scan.TIF", "image/tiff", "scan.TIF"},
        {"scan.png", "image/tiff", "scan.png.tif"},
        {"photo", "image/png", "photo"},
        {"photo.pdf", "image/png", "photo.pdf.png"},
        {"", "image/jpeg", "map.jpg"},
        {"", "image/webp", "map.webp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(handoffFileName(sourceFile(c.name, c.mime, 1, 1, {})), c.sent) << c.name;
    }
    // The media type decides and the name does not: a file called "x.tif" that is a PNG is no
    // TIFF.
    EXPECT_TRUE(isTiffSource(sourceFile("x", "image/tiff", 1, 1, {})));
    EXPECT_FALSE(isTiffSource(sourceFile("x.tif", "image/png", 1, 1, {})));
}

TEST(SheetPrimerCrop, CropRectanglesAndCopySizes) {
    SheetLayer sheet = mapLayer(1, RescGroup::base, sourceFile("a.png", "image/png", 300, 200, {}));
    EXPECT_EQ(sheetCropRect(sheet), (SheetRect{0, 0, 300, 200}));
    sheet.masks.push_back({"polygon", {{10, 10}, {20, 20}, {10, 20}}, 0});
    // A keep mask without points is passed over. Counted as an empty area it would leave nothing
    // of the sheet.
    sheet.masks.push_back({"keep", {}, 0});
    EXPECT_EQ(sheetCropRect(sheet), (SheetRect{0, 0, 300, 200})) << "erase masks do not crop";
    // The box of this triangle is (-20, 40) to (120, 250), which the 300 × 200 image cuts to (0,
    // 40) to (120, 200). The next keep's box is (50, 30) to (280, 150), and the overlap of the two
    // is (50, 40) to (120, 150).
    sheet.masks.push_back({"keep", {{-20, 40}, {120, 60}, {100, 250}}, 0});
    sheet.masks.push_back({"keep", {{50, 30}, {280, 30}, {280, 150}}, 0});
    EXPECT_EQ(sheetCropRect(sheet), (SheetRect{50, 40, 120, 150}));
    // Two points are enough for a keep mask to count. Its box ends at y = 10 while the crop so far
    // begins at y = 40, so nothing is left and the result is no rectangle at all, not an empty
    // one.
    sheet.masks.push_back({"keep", {{200, 0}, {250, 10}}, 0});
    EXPECT_EQ(sheetCropRect(sheet), std::nullopt) << "keep masks that do not overlap";
    // Without an image size the sheet counts as one pixel.
    EXPECT_EQ(sheetCropRect(mapLayer(2, RescGroup::overlay, std::nullopt)),
              (SheetRect{0, 0, 1, 1}));

    // The 10000 square is reduced by 0.6 to 6000 a side and 6000 itself passes unchanged. A size
    // below one pixel still gives a 1 × 1 copy, and the scale never goes above 1 to enlarge
    // anything.
    const struct {
        double w, h;
        int outW, outH;
    } sizes[] = {{10000, 10000, 6000, 6000}, {100, 50, 100, 50}, {6000, 6000, 6000, 6000},
                 {0.4, 0.4, 1, 1}};
    for (const auto& c : sizes) {
        const CroppedCopySize size = croppedCopySize(c.w, c.h);
        EXPECT_EQ(size.width, c.outW) << c.w;
        EXPECT_EQ(size.height, c.outH) << c.w;
        EXPECT_LE(size.scale, 1.0);
    }
    // No residuals give 0 where a plain mean would divide by zero. For 3 and 4 the mean square is
    // (9 + 16) / 2 = 12.5.
    EXPECT_DOUBLE_EQ(liveRmse({}), 0);
    EXPECT_DOUBLE_EQ(liveRmse({3, 4}), std::sqrt(12.5));
}

// Reference sheet 1 (200 × 100 at the origin, 16 inches to the mile, 300 DPI) and sheet 2 beside it
// with a joint of two pairs whose live errors are 50 and 10 units.
SpliceProject joinedSplice() {
    SpliceProject project;
    project.name = "জোড়া";
    SpliceSheetLayer one(mapLayer(1, RescGroup::base,
                                  sourceFile("one.png", "image/png", 200, 100, bytesOf({1}))));
    // Centred on half its own size, the sheet has its image pixels and the world units coincide,
    // so points on sheet 1 read directly as world points.
    one.center = {100, 50};
    one.inchPerMile = 16;
    one.dpi = 300;
    one.locked = true;
    SpliceSheetLayer two(mapLayer(2, RescGroup::overlay,
                                  sourceFile("two.png", "image/png", 200, 100, bytesOf({2}))),
                         true);
    // The sheet begins at x = 200 in the world, so its local point (0, 50) lies at (200, 50).
    two.center = {300, 50};
    two.dpi = 150;
    two.masks.push_back({"keep", {{20, 10}, {120, 10}, {120, 60}, {20, 60}}, 0});
    project.maps = {one, two};
    SheetJoint joint;
    joint.sheetId = 2;
    // Each reference entry names the sheet it lies on and a point of that sheet, while the targets
    // are points of sheet 2. Pairs go by index: (150, 50) against (200, 50) is 50 apart, and (190,
    // 90) against (200, 90) is 10.
    joint.reference = {{1, {150, 50}}, {1, {190, 90}}};
    joint.target = {{0, 50}, {0, 90}};
    // The joint is stored under the id it also carries in sheetId, so the two have to be changed
    // together.
    project.joints[2] = joint;
    return project;
}

TEST(SheetPrimerSplice, BlocksCroppedCopyAndLiveJoints) {
    const SpliceProject project = joinedSplice();
    CroppedSheetCopy copy;
    // The same box as sheet 2's keep mask, given as left, top, right, bottom. The copy is made by
    // hand, so this test covers the document without rendering anything.
    copy.rect = {20, 10, 120, 60};
    copy.png = bytesOf({7, 7, 7});
    copy.width = 100;
    copy.height = 50;
    // No sheet here is placed by an affine, so the send succeeds even with the approximation
    // refused.
    const Json doc = buildSplicePrimerHandoff(project, false, {{2, copy}}, {}, kMoment);

    EXPECT_EQ(keysOf(doc).back(), "mapSpliceTransfer");
    EXPECT_EQ(doc["rescalerTransfer"]["originatingTool"], "map-splice");
    const Json& one = doc["mapLayersData"][0];
    EXPECT_EQ(one["mapSplice"].dump(),
              R"({"sheetId":1,"order":0,"reference":true,"joined":false,"locked":true,)"
              R"("croppedCopy":false,"masksNotTransferred":0})");
    EXPECT_EQ(decodeDataUrl(one["imageDataUrl"], "image/png"), bytesOf({1}));

    // Sheet 2 shows its crop: centre (70, 35) of the image lies at world (270, 35).
    const Json& two = doc["mapLayersData"][1];
    EXPECT_EQ(two["mapSplice"].dump(),
              R"({"sheetId":2,"order":1,"reference":false,"joined":true,"locked":false,)"
              R"("croppedCopy":true,"cropLocalRect":[20.0,10.0,120.0,60.0],)"
              R"("masksNotTransferred":0})");
    // The crop's centre is 30 left of and 15 above the image centre (100, 50), so it lies at (270,
    // 35) in the world. Half of the 100 × 50 crop taken off gives (220, 10).
    EXPECT_DOUBLE_EQ(two["x"].get<double>(), 220);
    EXPECT_DOUBLE_EQ(two["y"].get<double>(), 10);
    EXPECT_DOUBLE_EQ(two["drawWidth"].get<double>(), 100);
    EXPECT_DOUBLE_EQ(two["drawHeight"].get<double>(), 50);
    EXPECT_EQ(decodeDataUrl(two["imageDataUrl"], "image/png"), bytesOf({7, 7, 7}));
    // A cropped sheet travels without its original. Its file name comes from the layer's name and
    // not from "two.png", and the page goes back to 1.
    EXPECT_FALSE(two.contains("nativeSourceDataUrl"));
    EXPECT_EQ(two["nativeSourceFilename"], "map 2-crop.png");
    EXPECT_EQ(two["nativePage"], 1);
    EXPECT_TRUE(two["nativeSourceDpi"].is_null());
    EXPECT_DOUBLE_EQ(two["nativeScaleDpi"].get<double>(), 150.0);

    const Json& transfer = doc["mapSpliceTransfer"];
    EXPECT_EQ(keysOf(transfer),
              (std::vector<std::string>{"schemaVersion", "originatingTool", "sheetOrder",
                                        "referenceSheetId", "worldFeetPerUnit", "joints",
                                        "note"}));
    EXPECT_EQ(transfer["sheetOrder"], (Json{1, 2}));
    EXPECT_EQ(transfer["referenceSheetId"], 1);
    // The reference sheet is at 1.1 feet a pixel and one unit a pixel, so the figure is not
    // doubled as it is for the half-scale map of the rescaler project.
    EXPECT_DOUBLE_EQ(transfer["worldFeetPerUnit"].get<double>(), 1.1);
    ASSERT_EQ(transfer["joints"].size(), 1u);
    const Json& joint = transfer["joints"][0];
    EXPECT_EQ(joint["sheetId"], 2);
    ASSERT_EQ(joint["liveResiduals"].size(), 2u);
    EXPECT_NEAR(joint["liveResiduals"][0].get<double>(), 50, 1e-9);
    EXPECT_NEAR(joint["liveResiduals"][1].get<double>(), 10, 1e-9);
    // The mean square is (50² + 10²) / 2 = 1300.
    EXPECT_NEAR(joint["liveRmse"].get<double>(), std::sqrt(1300.0), 1e-9);
    EXPECT_EQ(transfer["note"],
              "Crop/erase masks and colour lines stay in Map Splice unless a cropped copy was "
              "requested; Primer receives untouched originals.");

    // Without a copy the sheet goes whole and counts its masks.
    const Json whole = buildSplicePrimerHandoff(project, false, {}, {}, kMoment);
    EXPECT_EQ(whole["mapLayersData"][1]["mapSplice"]["croppedCopy"], false);
    // The keep mask is counted again here. With the cropped copy the count was 0, because the crop
    // already carries the mask's effect.
    EXPECT_EQ(whole["mapLayersData"][1]["mapSplice"]["masksNotTransferred"], 1);
    EXPECT_EQ(decodeDataUrl(whole["mapLayersData"][1]["imageDataUrl"], "image/png"), bytesOf({2}));
}

// A native side that renders tiles out of one picture, recording each request.
struct TileNative {
    QImage picture;
    std::vector<EncodableMap> requests;
    // When set, the request is still recorded but answered with an empty value, which stands for a
    // tile that could not be made.
    bool answerNothing = false;

    mapsources::MapNativeCall call() {
        // The returned function holds a pointer to this object, so the TileNative has to outlive
        // each rendering that uses it.
        return [this](const std::string& method, const EncodableValue& arguments) {
            EXPECT_EQ(method, "renderMapTile");
            const auto& map = std::get<EncodableMap>(arguments);
            requests.push_back(map);
            if (answerNothing) return framework::readyFuture(EncodableValue());
            const auto number = [&](const char* key) {
                return *mapsources::numberValue(&map.at(EncodableValue(key)));
            };
            // By default the scaling ignores the aspect ratio and takes the nearest pixel, so the
            // flat colours of the picture come through without blending. PNG is lossless, which
            // lets the tests compare colours exactly.
            const QImage part =
                picture
                    .copy(QRectF(number("left"), number("top"), number("right") - number("left"),
                                 number("bottom") - number("top"))
                              .toAlignedRect())
                    .scaled(static_cast<int>(number("width")), static_cast<int>(number("height")));
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            part.save(&buffer, "PNG");
            return framework::readyFuture(
                EncodableValue(std::vector<std::uint8_t>(png.begin(), png.end())));
        };
    }
    double number(std::size_t request, const char* key) const {
        return *mapsources::numberValue(&requests.at(request).at(EncodableValue(key)));
    }
};

TEST(SheetPrimerCopy, TheCropIsRenderedAtSourceResolutionWithItsMasks) {
    testing::ensureApp();
    TileNative native;
    native.picture = QImage(300, 200, QImage::Format_ARGB32);
    native.picture.fill(Qt::red);
    for (int y = 0; y < 200; ++y) {
        for (int x = 150; x < 300; ++x) native.picture.setPixelColor(x, y, Qt::blue);
    }
    SheetLayer sheet = mapLayer(4, RescGroup::overlay,
                                sourceFile("four.png", "image/png", 300, 200, bytesOf({4})));
    sheet.center = {900, 900};  // the copy ignores the sheet's own placement
    sheet.rotation = 40;
    sheet.opacity = 30;
    sheet.recolor = true;
    // The edges lie between pixels and the crop is rounded outwards: 50.4 and 40.6 go down to 50
    // and 40, 249.2 and 159.5 go up to 250 and 160. That makes the copy 200 × 120.
    sheet.masks.push_back({"keep", {{50.4, 40.6}, {249.2, 40.6}, {249.2, 159.5}, {50.4, 159.5}}, 0});
    sheet.masks.push_back({"polygon", {{100, 60}, {120, 60}, {120, 80}, {100, 80}}, 0});

    auto rendering = renderCroppedSheetCopy(native.call(), {"src-4", false}, sheet);
    // The result arrives through the event loop, so the loop has to run until the future is
    // complete. Only then may its value be read.
    ASSERT_TRUE(testing::pumpUntil([&] { return rendering.isCompleted(); }));
    const std::optional<CroppedSheetCopy> copy = rendering.value();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->rect, (SheetRect{50, 40, 250, 160}));
    EXPECT_EQ(copy->width, 200);
    EXPECT_EQ(copy->height, 120);
    // One tile, clamped to the image rather than the crop.
    ASSERT_EQ(native.requests.size(), 1u);
    EXPECT_EQ(std::get<std::string>(native.requests[0].at(EncodableValue("id"))), "src-4");
    EXPECT_EQ(native.number(0, "left"), 50);
    EXPECT_EQ(native.number(0, "top"), 40);
    EXPECT_EQ(native.number(0, "right"), 300);
    EXPECT_EQ(native.number(0, "bottom"), 200);
    // The tile runs from the crop's corner to the image's edge at one pixel for one: 300 - 50 =
    // 250 wide and 200 - 40 = 160 high. The surplus is cut off when the copy is put together.
    EXPECT_EQ(native.number(0, "width"), 250);
    EXPECT_EQ(native.number(0, "height"), 160);

    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(copy->png.data(), static_cast<int>(copy->png.size()), "PNG"));
    EXPECT_EQ(decoded.size(), QSize(200, 120));
    // Own colours at full opacity; the erase mask cut out.
    EXPECT_EQ(decoded.pixelColor(10, 10), QColor(Qt::red));     // image (60, 50)
    // A pixel of the copy is the image pixel less the crop's corner (50, 40). QColor equality
    // includes alpha, so an exact match also shows that the sheet's 30 % opacity and its
    // recolouring were left out.
    EXPECT_EQ(decoded.pixelColor(190, 110), QColor(Qt::blue));  // image (240, 150)
    EXPECT_EQ(decoded.pixelColor(60, 30).alpha(), 0);           // image (110, 70)

    // A crop that keeps nothing renders nothing and asks for no tile.
    sheet.masks.push_back({"keep", {{0, 0}, {10, 10}}, 0});
    // The request of the first rendering has to go, or the check that no tile was asked for would
    // see it.
    native.requests.clear();
    auto none = renderCroppedSheetCopy(native.call(), {"src-4", false}, sheet);
    ASSERT_TRUE(testing::pumpUntil([&] { return none.isCompleted(); }));
    EXPECT_FALSE(none.value());
    EXPECT_TRUE(native.requests.empty());
}

TEST(SheetPrimerCopy, TilesStepByTheirScaleAndAMissingTileFails) {
    testing::ensureApp();
    TileNative native;
    native.picture = QImage(5000, 3000, QImage::Format_ARGB32);
    native.picture.fill(Qt::white);
    const SheetLayer sheet = mapLayer(
        1, RescGroup::base, sourceFile("big.png", "image/png", 5000, 3000, bytesOf({1})));
    // At half scale a tile covers up to 4096 source pixels and comes out 2048 wide. The 5000 pixel
    // width therefore takes two tiles, the second 904 pixels wide and rendered at 452, while the
    // height of 3000 fits in one row.
    auto tiles =
        renderSheetRegionTiles(native.call(), {"big", false}, sheet, {0, 0, 5000, 3000}, 0.5);
    ASSERT_TRUE(testing::pumpUntil([&] { return tiles.isCompleted(); }));
    ASSERT_EQ(tiles.value().size(), 2u);
    EXPECT_EQ(tiles.value()[0].first, (SheetRect{0, 0, 4096, 3000}));
    EXPECT_EQ(tiles.value()[1].first, (SheetRect{4096, 0, 5000, 3000}));
    EXPECT_EQ(tiles.value()[0].second.size(), QSize(2048, 1500));
    EXPECT_EQ(native.number(1, "width"), 452);

    // An image is never asked above its own resolution; a PDF page up to four times. A tile is
    // cut by the image's edge, not by the asked rectangle.
    const SheetLayer small = mapLayer(
        2, RescGroup::overlay, sourceFile("small.png", "image/png", 100, 80, bytesOf({1})));
    // Both ask for three times the size. The image is held to its own resolution, so the 90 pixels
    // from 10 to the edge at 100 stay 90; the PDF page may be enlarged, so they become 270.
    for (const auto& [pdf, side] : {std::pair{false, 90.0}, std::pair{true, 270.0}}) {
        native.requests.clear();
        auto one = renderSheetRegionTiles(native.call(), {"p", pdf}, small, {10, 10, 50, 50}, 3);
        ASSERT_TRUE(testing::pumpUntil([&] { return one.isCompleted(); }));
        ASSERT_EQ(native.requests.size(), 1u);
        EXPECT_EQ(native.number(0, "left"), 10) << pdf;
        EXPECT_EQ(native.number(0, "right"), 100) << pdf;
        EXPECT_EQ(native.number(0, "width"), side) << pdf;
    }

    // One missing tile makes the whole future fail instead of returning the tiles that did arrive.
    native.answerNothing = true;
    auto failed =
        renderSheetRegionTiles(native.call(), {"big", false}, sheet, {0, 0, 100, 100}, 1);
    ASSERT_TRUE(testing::pumpUntil([&] { return failed.isCompleted(); }));
    // This has to stop the test when there is no error, because the rethrow below needs a real
    // exception to throw.
    ASSERT_TRUE(failed.hasError());
    std::string message;
    try {
        std::rethrow_exception(failed.error());
    } catch (const std::exception& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "ম্যাপের মূল অংশ তৈরি হয়নি");
}

}  // namespace
}  // namespace quillmark::sheets
