/*
 * Replays a display list into a page recording, one op at a time. Group opacity is not handed to
 * the recording: it is kept on a local stack and multiplied into each colour as the colour is
 * written. Saves and restores in the recording are paired with that stack, so both must change
 * together. Picture keys go through a lookup, by default the data URL reader here, which passes on
 * or re-encodes the bytes.
 */
#include "export/drawing/vector_fold.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "export/drawing/vector_path.h"
#include "shell/images/image_decoding.h"
#include "shell/images/pd_data_url.h"

namespace quillmark::drawing_export {

namespace {

bool startsWith(const std::string& bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && bytes.compare(0, prefix.size(), prefix) == 0;
}

// The kinds the native writer decodes itself.
bool writerDecodes(const std::string& bytes) {
    // Goes by the leading bytes, not by the declared media type. RIFF is a container for other
    // formats too, so the tag at offset 8 is compared as well, after the length check that covers
    // it.
    return startsWith(bytes, "\x89PNG\r\n\x1a\n") || startsWith(bytes, "\xFF\xD8\xFF") ||
           (bytes.size() >= 12 && startsWith(bytes, "RIFF") && bytes.compare(8, 4, "WEBP") == 0);
}

ArgbColour withOpacity(ArgbColour colour, double opacity) {
    if (opacity >= 1) return colour;
    // Only the top byte changes: 0x80FF0000 at opacity 0.5 has alpha 128, which becomes 64, giving
    // 0x40FF0000.
    const double alpha = static_cast<double>((colour >> 24) & 0xFFu) * std::max(0.0, opacity);
    const auto byte = static_cast<std::uint32_t>(std::clamp(std::lround(alpha), 0L, 255L));
    return (byte << 24) | (colour & 0x00FFFFFFu);
}

PdfTextAlign writerAlign(PdTextAlign align) {
    switch (align) {
        case PdTextAlign::centre:
            return PdfTextAlign::centre;
        case PdTextAlign::right:
            return PdfTextAlign::right;
        case PdTextAlign::left:
            break;
    }
    return PdfTextAlign::left;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> imageBytesOfSource(const std::string& key) {
    const std::optional<DataUrlPayload> content = parseDataUrl(key);
    if (!content || content->bytes.empty()) return std::nullopt;
    if (writerDecodes(content->bytes)) {
        return std::vector<std::uint8_t>(content->bytes.begin(), content->bytes.end());
    }
    // Tested after the signatures, so PNG bytes labelled as SVG are still taken; real SVG text is
    // turned away here before the raster decoder sees it.
    if (content->mediaType.find("svg") != std::string::npos) return std::nullopt;
    // GIF, BMP and the like: decoded here and handed on as PNG.
    const QImage image = decodeImageBytes(
        reinterpret_cast<const std::uint8_t*>(content->bytes.data()), content->bytes.size());
    if (image.isNull()) return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer writes into the byte array, which is read only once the save has succeeded.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return std::nullopt;
    return std::vector<std::uint8_t>(png.begin(), png.end());
}

void recordCanvas(DrawingRecording& recording, const VectorOpList& ops,
                  const PdImageBytesLookup& imageBytes) {
    // The opacity in force, one entry per open group.
    std::vector<double> opacity{1.0};
    // The bottom entry, 1.0, is never popped, so there is a value in force for every op, inside a
    // group or not.
    for (const VectorOp& op : ops) {
        std::visit(
            [&](const auto& value) {
                using Op = std::decay_t<decltype(value)>;
                // Held as a copy, because the push below may move the stack's storage.
                const double alpha = opacity.back();
                if constexpr (std::is_same_v<Op, OpacityOp>) {
                    // An opacity that is not finite counts as 1. The entry pushed is already the
                    // product with the outer groups: 0.5 inside 0.5 is stored as 0.25, so ops need
                    // only the top one.
                    const double own = std::isfinite(value.opacity) ? value.opacity : 1.0;
                    recording.save();
                    opacity.push_back(alpha * std::clamp(own, 0.0, 1.0));
                } else if constexpr (std::is_same_v<Op, RestoreOp>) {
                    // A stray restore is dropped in both places; passing it on would undo a state
                    // that this list did not save.
                    if (opacity.size() > 1) {
                        opacity.pop_back();
                        recording.restore();
                    }
                } else if constexpr (std::is_same_v<Op, TransformOp>) {
                    recording.concat(value.a, value.b, value.c, value.d, value.e, value.f);
                } else if constexpr (std::is_same_v<Op, ClipOp>) {
                    // A clip that is not a rectangle therefore lets through whatever lies inside
                    // its bounding box.
                    recording.clipRect(value.path.bounds());
                } else if constexpr (std::is_same_v<Op, PathOp>) {
                    std::optional<ArgbColour> fill;
                    std::optional<ArgbColour> stroke;
                    if (value.fill) fill = withOpacity(*value.fill, alpha);
                    // A stroke of no width draws nothing; the writer would take it as a
                    // hairline.
                    if (value.stroke && value.strokeWidth > 0) {
                        stroke = withOpacity(*value.stroke, alpha);
                    }
                    // A path without a dash list is written with an empty one.
                    recording.addPath(pathOpsOf(value.path), fill, value.evenOdd, stroke,
                                      value.strokeWidth, value.cap, value.join,
                                      value.dash.value_or(std::vector<double>()));
                } else if constexpr (std::is_same_v<Op, TextOp>) {
                    const bool halo = value.halo.has_value();
                    // Without a halo both its colour and its width go out as 0.
                    recording.addText(
                        value.text, PagePoint{value.x, value.y}, withOpacity(value.colour, alpha),
                        value.size, value.bold ? PdfTextFont::bold : PdfTextFont::regular,
                        writerAlign(value.align), halo ? withOpacity(*value.halo, alpha) : 0,
                        halo ? value.haloWidth : 0);
                } else if constexpr (std::is_same_v<Op, ImageOp>) {
                    std::optional<std::vector<std::uint8_t>> bytes =
                        imageBytes ? imageBytes(value.key) : std::nullopt;
                    // This leaves the visitor for the one op only; the loop goes on with the next.
                    if (!bytes) return;
                    // The op holds a corner and a size, the recording takes edges: x 10 with width
                    // 30 becomes 10 to 40.
                    recording.addImage(std::move(*bytes), PageRect{value.rect.x, value.rect.y,
                                                                   value.rect.x + value.rect.w,
                                                                   value.rect.y + value.rect.h});
                }
            },
            op);
    }
    // With three entries left, two groups are open and two restores are written.
    for (std::size_t open = opacity.size(); open > 1; --open) recording.restore();
}

}  // namespace quillmark::drawing_export
