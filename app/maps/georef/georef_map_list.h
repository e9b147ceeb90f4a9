#pragma once
// The project's list of maps in the georeferencing tool: what kind of file a loaded map is, the
// preview picture made of a PDF or TIFF, the rows of the map sheet and the other maps of the
// project drawn on the satellite view beside the one being worked on.

#include <QSize>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/future.h"
#include "maps/georef/georef_project_zip.h"
#include "maps/sources/map_native_call.h"
#include "maps/view/map_surface.h"

namespace quillmark::georef {

// At most this many maps in one project.
inline constexpr std::size_t kMaxGeorefProjectMaps = 20;

inline constexpr const char* kMapListTitle = "প্রজেক্টের মৌজা ম্যাপ";
inline constexpr const char* kMapReadyText = "KMZ প্রস্তুত";
inline constexpr const char* kMapDraftText = "ড্রাফট · রিফাইন/এক্সপোর্ট বাকি";
inline constexpr const char* kAddMoreMapsText = "আরও মৌজা ম্যাপ যোগ করুন";
inline constexpr const char* kRemoveMapTooltip = "মুছুন";
inline constexpr const char* kTooManyMapsMessage = "এক প্রজেক্টে সর্বোচ্চ ২০টি মৌজা ম্যাপ রাখা যাবে";
inline constexpr const char* kRemoveMapTitle = "এই ম্যাপ প্রজেক্ট থেকে বাদ দেবেন?";
inline constexpr const char* kRemoveMapText = "মূল ফাইল মুছবে না।";
inline constexpr const char* kFromDeviceText = "ডিভাইস থেকে মৌজা ম্যাপ";
inline constexpr const char* kFromCloudText = "ক্লাউড থেকে মৌজা ম্যাপ";
inline constexpr const char* kMapLoadingText = "ম্যাপ লোড হচ্ছে…";
inline constexpr const char* kMapDownloadingText = "ম্যাপ ডাউনলোড হচ্ছে…";
inline constexpr const char* kPictureMakingText = "ছবি তৈরি হচ্ছে…";
inline constexpr const char* kMapUnopenableMessage = "ফাইলটি খোলা গেল না";

enum class GeorefMapKind { pdf, tiff, image };

// A PDF by its name (".pdf", any case) or its first bytes ("%PDF", at least five bytes); else a
// TIFF by its name (".tif", ".tiff") or its signature (II*\0 or MM\0*, at least five bytes);
// else a plain picture.
GeorefMapKind georefMapKindOf(std::string_view name, const std::vector<std::uint8_t>& bytes);

// One row of the map sheet.
struct GeorefMapRow {
    QString name;
    QString status;  // ready or draft
    bool current = false;
};
std::vector<GeorefMapRow> georefMapRows(const std::vector<GeorefMapEntry>& maps,
                                        std::size_t currentIndex);

// The ground overlays of the project's maps other than `currentIndex` that have an overview
// and a "bounds" list of four numbers: id "other-" + index, bounds from the list (north, south,
// east, west) with latitudes clamped and longitudes wrapped, transparency 1 − "opacity".
std::vector<maps::MapGroundOverlay> otherGeorefMapOverlays(const std::vector<GeorefMapEntry>& maps,
                                                           std::size_t currentIndex);

// The longer side of a PDF page's preview, in pixels.
inline constexpr double kGeorefPdfPreviewSide = 4000;
// The preview size of a PDF page of that many points: its longer side 4000 pixels, the page
// enlarged up to six times and shrunk to a tenth at most; empty for a page without a size.
QSize georefPdfPreviewSize(double pageWidth, double pageHeight);

// A TIFF's preview picture (PNG) from the native map source, at most 4096 pixels on its longer
// side; the source is closed again in every case. Fails when the native side answers no preview.
// `call` answers the native files channel; the messenger's when empty.
framework::Future<std::vector<std::uint8_t>> tiffPreviewBytes(const std::vector<std::uint8_t>& bytes,
                                                              mapsources::MapNativeCall call = {});
// A PDF's first page (PNG) drawn by the PDF renderer at georefPdfPreviewSize on white, the page's
// size read from the map source; fails with "render failed" when no page is drawn. `regionCall`
// answers the PDF renderer's channel; the messenger's when empty.
framework::Future<std::vector<std::uint8_t>> pdfFirstPagePreview(
    const std::vector<std::uint8_t>& bytes, mapsources::MapNativeCall call = {},
    mapsources::MapNativeCall regionCall = {});

// The preview picture (PNG): a TIFF's from the native map source (at most 4096 pixels on its
// longer side), a PDF's first page drawn by the PDF renderer at georefPdfPreviewSize on white
// (the page's size read from the map source). Each source is closed again in every case. Fails
// when the native side answers no preview or the page is not drawn ("render failed"). `call`
// answers the native files channel, `regionCall` the PDF renderer's; the messenger's when empty.
framework::Future<std::vector<std::uint8_t>> georefSourcePreview(
    const std::vector<std::uint8_t>& bytes, bool pdf, mapsources::MapNativeCall call = {},
    mapsources::MapNativeCall regionCall = {});

}  // namespace quillmark::georef
