/*
 * Tells a PDF, a TIFF and a plain picture apart, turns a project's map entries into sheet rows and
 * ground overlays, and makes PNG previews. Rows and overlays are worked out directly from the
 * entries passed in. Previews are asynchronous and share a first step, openSourceOnce, which opens
 * the file on the native side, reads one answer and sends the close. For a TIFF that answer
 * already carries the picture; for a PDF it gives the page size, from which drawFirstPdfPage has
 * the page rendered and encoded. A failed size check also arrives through the returned future, so
 * callers handle it there.
 */
#include "maps/georef/georef_map_list.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "maps/sources/map_detail_source.h"
#include "maps/sources/map_source.h"

namespace quillmark::georef {

using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // the bytes of a UTF-8 Bengali name are wherever char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool endsWith(const std::string& text, std::string_view suffix) {
    // The length test must come first: for "a" and ".pdf" the subtraction would wrap around and
    // compare would throw.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool startsWithBytes(const std::vector<std::uint8_t>& bytes,
                     std::initializer_list<std::uint8_t> prefix) {
    // The signatures only count in a file longer than the signature itself.
    if (bytes.size() < 5) return false;
    // std::equal reads as many bytes as the prefix has without checking the end of the file; the
    // size test above covers that for prefixes of up to five bytes.
    return std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

GeorefMapKind georefMapKindOf(std::string_view name, const std::vector<std::uint8_t>& bytes) {
    const std::string lower = lowerCase(name);
    // Name and content are alternatives, and PDF is tried before TIFF. So "scan.jpg" starting with
    // %PDF is a PDF, and "scan.pdf" holding TIFF bytes is still taken as a PDF.
    if (endsWith(lower, ".pdf") || startsWithBytes(bytes, {'%', 'P', 'D', 'F'})) {
        return GeorefMapKind::pdf;
    }
    if (endsWith(lower, ".tif") || endsWith(lower, ".tiff") ||
        startsWithBytes(bytes, {0x49, 0x49, 0x2A, 0x00}) ||
        startsWithBytes(bytes, {0x4D, 0x4D, 0x00, 0x2A})) {
        return GeorefMapKind::tiff;
    }
    return GeorefMapKind::image;
}

std::vector<GeorefMapRow> georefMapRows(const std::vector<GeorefMapEntry>& maps,
                                        std::size_t currentIndex) {
    std::vector<GeorefMapRow> rows;
    rows.reserve(maps.size());
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const auto& settings = maps[i].record;
        const auto name = settings.find("name");
        GeorefMapRow row;
        // A map without a text name still gets a row, with an empty name, so that row i always
        // stands for maps[i].
        row.name = name != settings.end() && name->is_string()
                       ? QString::fromStdString(name->get<std::string>())
                       : QString();
        row.status = QString::fromUtf8(maps[i].kmz ? kMapReadyText : kMapDraftText);
        row.current = i == currentIndex;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<maps::MapGroundOverlay> otherGeorefMapOverlays(const std::vector<GeorefMapEntry>& maps,
                                                           std::size_t currentIndex) {
    std::vector<maps::MapGroundOverlay> overlays;
    for (std::size_t j = 0; j < maps.size(); ++j) {
        // An overview that is present but has no bytes counts as none. A currentIndex past the end
        // excludes no map.
        if (j == currentIndex || !maps[j].overview || maps[j].overview->empty()) continue;
        const auto& settings = maps[j].record;
        const auto bounds = settings.find("bounds");
        if (bounds == settings.end() || !bounds->is_array() || bounds->size() < 4) continue;
        double b[4];
        bool usable = true;
        for (std::size_t k = 0; k < 4; ++k) {
            const auto& value = (*bounds)[k];
            // Once one value fails, usable stays false and the short circuit skips get, which
            // would throw on a value that is not a number. A list with one bad corner is dropped
            // whole.
            usable = usable && value.is_number() && std::isfinite(value.get<double>());
            if (usable) b[k] = value.get<double>();
        }
        if (!usable) continue;
        // Without a finite numeric opacity the overlay is fully opaque. Others are clamped: 0.7
        // gives transparency 0.3, and 1.5 becomes 1.0 and gives 0.
        double opacity = 1.0;
        if (const auto o = settings.find("opacity"); o != settings.end() && o->is_number()) {
            const double value = o->get<double>();
            if (std::isfinite(value)) opacity = std::clamp(value, 0.0, 1.0);
        }
        maps::MapGroundOverlay overlay;
        // The number is the place in the full list, not among the overlays made, so skipped maps
        // leave gaps: with map 0 current, the first id is "other-1".
        overlay.id = "other-" + std::to_string(j);
        const auto& png = *maps[j].overview;
        // This QByteArray constructor copies the bytes, so the overlay does not depend on the
        // entry staying alive.
        overlay.image = QByteArray(reinterpret_cast<const char*>(png.data()),
                                   static_cast<qsizetype>(png.size()));
        // The list runs north, south, east, west, so the corners pick across it: [24, 23, 91, 90]
        // gives south-west (23, 90) and north-east (24, 91).
        overlay.bounds.southWest = maps::GeoPosition::normalized(b[1], b[3]);
        overlay.bounds.northEast = maps::GeoPosition::normalized(b[0], b[2]);
        overlay.bearing = 0;
        overlay.transparency = 1.0 - opacity;
        overlay.zIndex = 0;
        overlay.visible = true;
        overlays.push_back(std::move(overlay));
    }
    return overlays;
}

QSize georefPdfPreviewSize(double pageWidth, double pageHeight) {
    const double longer = std::max(pageWidth, pageHeight);
    // Written as a negation so that a NaN longer side is refused along with zero and negative
    // ones.
    if (!(longer > 0) || !std::isfinite(longer)) return {};
    // A page of 595 by 842 points is scaled by about 4.75 to 2827 by 4000 pixels. One of 300 by
    // 400 would need 10, is held at 6 and becomes 1800 by 2400. At the lower limit the result can
    // exceed 4000 pixels.
    const double scale = std::clamp(kGeorefPdfPreviewSide / longer, 0.1, 6.0);
    // Each side is at least one pixel, so a very narrow page does not round to an empty size,
    // which callers read as failure.
    return {std::max(1, static_cast<int>(std::lround(pageWidth * scale))),
            std::max(1, static_cast<int>(std::lround(pageHeight * scale)))};
}

namespace {

using Bytes = std::vector<std::uint8_t>;

// Opens the file as a native map source for what it tells (a PDF page's size, a TIFF's preview)
// and closes it again; fails when the answer is none.
framework::Future<mapsources::MapSourceInfo> openSourceOnce(const Bytes& bytes, bool pdf,
                                                            std::int32_t previewMax,
                                                            const mapsources::MapNativeCall& call) {
    // Built by moves, so that the file's bytes are copied once, into the call.
    EncodableMap arguments;
    arguments.emplace(EncodableValue("bytes"), EncodableValue(bytes));
    arguments.emplace(EncodableValue("pdf"), EncodableValue(pdf));
    arguments.emplace(EncodableValue("page"), EncodableValue(static_cast<std::int32_t>(1)));
    arguments.emplace(EncodableValue("previewMax"), EncodableValue(previewMax));
    framework::Future<EncodableValue> reply;
    // The call may throw before it returns a future; that is turned into a failed future so
    // callers have one way of failing to handle.
    try {
        reply = call("openMapSource", EncodableValue(std::move(arguments)));
    } catch (...) {
        return framework::Future<mapsources::MapSourceInfo>::failed(std::current_exception());
    }
    // The call is captured by value because the answer can arrive after the caller's reference has
    // ended, and it is needed again for the close.
    return reply.then([call](const EncodableValue& answer) {
        const std::optional<mapsources::MapSourceInfo> info = mapsources::readMapSourceInfo(answer);
        if (!info) throw std::runtime_error("no preview");
        // The native side holds the source until told; it is only needed for this one answer.
        mapsources::sendWithoutWaiting(
            call, "closeMapSource",
            EncodableValue(EncodableMap{{EncodableValue("id"), EncodableValue(info->id)}}));
        return *info;
    });
}

Bytes pngBytesOf(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The buffer writes into the local array, which is then copied into the vector type the
    // previews return.
    if (!image.save(&buffer, "PNG")) throw std::runtime_error("render failed");
    return Bytes(png.begin(), png.end());
}

// The first page drawn by the PDF renderer at the preview's size on white; the renderer's
// document is closed again in every case.
framework::Future<Bytes> drawFirstPdfPage(std::shared_ptr<const Bytes> bytes,
                                          const mapsources::MapNativeCall& call,
                                          const mapsources::MapNativeCall& regionCall) {
    // The map source's size of a PDF page is three pixels per point.
    return openSourceOnce(*bytes, true, 512, call)
        .then(
            [bytes, regionCall](const mapsources::MapSourceInfo& info) -> framework::Future<Bytes> {
                // A source reported as 1785 by 2526 pixels is a page of 595 by 842 points.
                const QSize size = georefPdfPreviewSize(info.width / 3, info.height / 3);
                if (size.isEmpty()) throw std::runtime_error("render failed");
                // The counter gives each renderer document its own id, even when several previews
                // run at once; being atomic, it never hands out the same number to two threads.
                static std::atomic<std::uint64_t> opened{0};
                auto renderer = std::make_shared<mapsources::PdfRegionSource>(
                    *bytes, "georef-preview-" + std::to_string(++opened), regionCall);
                // The continuation holds the renderer, which keeps it alive until the drawing
                // arrives. It closes the document before checking the result, so that an empty
                // drawing, which throws, is closed as well.
                return renderer->renderImage(QRectF(0, 0, 1, 1), size.width(), size.height())
                    .then([renderer, size](const std::optional<QImage>& drawn) {
                        (void)renderer->close();
                        if (!drawn || drawn->isNull()) throw std::runtime_error("render failed");
                        // The format has no alpha, and the white fill shows wherever the drawing
                        // is transparent. A drawing of another size is stretched to fit.
                        QImage page(size, QImage::Format_RGB32);
                        page.fill(Qt::white);
                        QPainter painter(&page);
                        painter.drawImage(QRect(QPoint(0, 0), size), *drawn);
                        // Painting must be finished before the page is encoded.
                        painter.end();
                        return pngBytesOf(page);
                    });
            });
}

}  // namespace

framework::Future<std::vector<std::uint8_t>> tiffPreviewBytes(const std::vector<std::uint8_t>& bytes,
                                                              mapsources::MapNativeCall call) {
    if (!call) call = mapsources::hostMapNativeCall();
    try {
        // Checked before the bytes are copied into the native call, so a refused file costs no
        // copy.
        mapsources::checkMapSourceSize(bytes, false);
    } catch (...) {
        return framework::Future<std::vector<std::uint8_t>>::failed(std::current_exception());
    }
    // A TIFF is pictured at most 4096 pixels on its longer side.
    return openSourceOnce(bytes, false, 4096, call).then([](const mapsources::MapSourceInfo& info) {
        if (info.preview.empty()) throw std::runtime_error("no preview");
        return info.preview;
    });
}

framework::Future<std::vector<std::uint8_t>> pdfFirstPagePreview(
    const std::vector<std::uint8_t>& bytes, mapsources::MapNativeCall call,
    mapsources::MapNativeCall regionCall) {
    if (!call) call = mapsources::hostMapNativeCall();
    try {
        mapsources::checkMapSourceSize(bytes, true);
    } catch (...) {
        return framework::Future<std::vector<std::uint8_t>>::failed(std::current_exception());
    }
    // The bytes are copied into shared ownership because they are used again after the page size
    // arrives, when the caller's vector may be gone. The TIFF path needs them only before it
    // returns.
    return drawFirstPdfPage(std::make_shared<const Bytes>(bytes), call, regionCall);
}

framework::Future<std::vector<std::uint8_t>> georefSourcePreview(
    const std::vector<std::uint8_t>& bytes, bool pdf, mapsources::MapNativeCall call,
    mapsources::MapNativeCall regionCall) {
    return pdf ? pdfFirstPagePreview(bytes, std::move(call), std::move(regionCall))
               : tiffPreviewBytes(bytes, std::move(call));
}

}  // namespace quillmark::georef
