#pragma once
// A cleaned page handed to Primer Measure as a new measuring drawing already to scale: the page
// rendered and cleaned at the export DPI into a PNG held in memory, and the "qmk-measure-v1"
// document with two map layers at the same placement (the cleaned raster, shown, and the
// untouched original, hidden) and a block that records how the raster was made. Nothing is
// written to disk.

#include <QColor>
#include <QIcon>
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "storage/map_folders/map_source.h"
#include "tools/map_scrubber/scr_conversion.h"

class QWidget;

namespace quillmark::mapscrubber {

// The map scales offered, in inches to the mile, in the order shown; the first is chosen first.
inline constexpr int kScrPrimerScales[] = {16, 32, 64, 8, 4};

// The file name without its last extension, each run of characters a file name cannot hold
// replaced by "-", trimmed; "converted-map" when nothing is left.
std::string cleanMapName(const std::string& fileName);

// "data:" + mime + ";base64," + the standard Base64 text of the bytes.
std::string dataUrl(const std::string& mime, const std::vector<std::uint8_t>& bytes);

// Feet per pixel of a raster at `dpi` of a map at `inchPerMile`.
double scrFeetPerPixel(double inchPerMile, double dpi);

// What the hand-off document is made of.
struct ScrHandoffInput {
    std::vector<std::uint8_t> cleanedPng;
    int width = 0;
    int height = 0;
    std::string baseName;
    std::string pickedFileName;
    std::vector<std::uint8_t> pickedFileBytes;
    std::string sourceMimeType;
    std::optional<double> sourceDpi;
    int sourcePage = 1;
    bool sourceIsPdf = false;
    std::vector<std::uint8_t> sourcePreviewPng;  // empty when the source has none
    double dpi = 300;
    double inchPerMile = 16;
    ScrRecipe recipe;
};

// The measuring document. Fails with an argument error "scale" for a width or height below 1 or
// a dpi or scale not above 0. `now` is the time stamp's moment (the present when not given).
nlohmann::ordered_json buildScrubHandoffDocument(
    const ScrHandoffInput& input,
    std::optional<std::chrono::system_clock::time_point> now = std::nullopt);

// The open page rendered and cleaned at the recipe's DPI into a PNG in memory (with alpha for
// the transparent kinds), and the plan it was made with.
framework::Future<std::pair<std::vector<std::uint8_t>, ScrOutputPlan>> renderCleanedPng(
    const mapfolders::MapSourcePtr& source, const ScrRecipe& recipe,
    ScrRendererFactory renderers = {});

// The facts of the open page and file gathered into the document's input (the preview PNG of a
// PDF source included when the source has one).
ScrHandoffInput scrHandoffInputFor(const mapfolders::MapSource& source,
                                   const std::string& pickedFileName,
                                   const std::vector<std::uint8_t>& pickedFileBytes,
                                   std::vector<std::uint8_t> cleanedPng, const ScrOutputPlan& plan,
                                   double inchPerMile, const ScrRecipe& recipe);

inline constexpr const char* kScrPrimerSlug = "measure-primer";

inline constexpr const char* kScrPrimerBusyTitle = "Primer Measure প্রস্তুত হচ্ছে…";
inline constexpr const char* kScrPrimerBusyDetail = "পরিষ্কার লেয়ার তৈরি হচ্ছে…";

// The summary line of the scale sheet: "৬০০০ × ৪৫০০ px · ৩০০ DPI · ১ পিক্সেল = ১.১০০০ ফুট" (all
// digits Bengali, feet per pixel with exactly four decimals).
std::string primerScaleSummary(int width, int height, double dpi, double inchPerMile);

// The chip label of a scale: "১৬ ইঞ্চি = ১ মাইল".
std::string primerScaleLabel(int inchPerMile);

// "Primer Measure-এ পাঠান": the notice, the five scales (16 chosen first), the summary of the
// chosen one and "Primer-এ পাঠান". Answers the chosen inches per mile, or none when dismissed.
// Keys: "scr-primer-sheet", "scr-primer-scale-<n>", "scr-primer-summary", "scr-primer-send".
framework::Future<std::optional<double>> showPrimerScaleSheet(QWidget* context, int width,
                                                              int height, double dpi);

// Opens the advanced measuring editor on the document (its project map, not writable) through
// the launcher; completes when the editor's route ends (at once when nothing opened).
framework::Future<void> openPrimerMeasureWith(QWidget* context, nlohmann::ordered_json document);

}  // namespace quillmark::mapscrubber
