/*
 * Writes a page's main drawing as SVG text. plotSvgText picks the drawing and either passes on its
 * ready SVG or paints its payload into an op list for writeLayoutSvg. That function visits the ops
 * in order and appends to two strings, one for the visible body and one for clip definitions,
 * while a stack of counts remembers how many groups are open. Coordinates go through
 * layoutSvgNumber, which keeps non-finite values out of the text.
 */
#include "tools/print_desk/output/pd_plot_svg.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

#include "embedding/gcc_false_positive.h"
#include "export/drawing/svg_text.h"
#include "export/drawing/vector_path.h"
#include "export/print_page/render/pd_payload_painter.h"
#include "shell/common/number_text.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

namespace {

// The leading space lets calls be chained after the element name. The value is not escaped here,
// so free text such as an image key has to be escaped by the caller.
std::string attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + value + "\"";
}

// Verbs 0 to 3 are followed by their numbers and any other verb closes the figure without numbers,
// so a triangle comes out as M 0 0 L 9 0 L 0 9 Z.
std::string pathData(const VectorPath& path) {
    std::string out;
    path.forEachSegment([&](int verb, const std::vector<double>& numbers) {
        if (!out.empty()) out += ' ';
        switch (verb) {
            case 0:
                out += 'M';
                break;
            case 1:
                out += 'L';
                break;
            case 2:
                out += 'Q';
                break;
            case 3:
                out += 'C';
                break;
            default:
                out += 'Z';
                return;
        }
        // GCC 12 takes the copy of the short literal for an unbounded, overlapping one.
        QM_GCC_FALSE_POSITIVE_2("-Wstringop-overflow", "-Wrestrict")
        for (const double n : numbers) out += " " + layoutSvgNumber(n);
        QM_GCC_FALSE_POSITIVE_END
    });
    return out;
}

const char* capName(StrokeCap cap) {
    switch (cap) {
        case StrokeCap::round:
            return "round";
        case StrokeCap::square:
            return "square";
        case StrokeCap::butt:
            break;
    }
    return "butt";
}

const char* joinName(StrokeJoin join) {
    switch (join) {
        case StrokeJoin::round:
            return "round";
        case StrokeJoin::bevel:
            return "bevel";
        case StrokeJoin::miter:
            break;
    }
    return "miter";
}

// SVG places text by its anchor: for left-to-right text, x is the centre of the line with middle
// and its right edge with end, so no text width has to be measured here.
const char* anchorName(PdTextAlign align) {
    switch (align) {
        case PdTextAlign::centre:
            return "middle";
        case PdTextAlign::right:
            return "end";
        case PdTextAlign::left:
            break;
    }
    return "start";
}

}  // namespace

std::string layoutSvgNumber(double value) {
    if (!std::isfinite(value)) return "0";
    const double rounded = std::round(value * 1000) / 1000;
    // A huge finite value such as 1e306 overflows when multiplied by 1000 and is then written
    // unrounded. An ordinary 1.23456 becomes 1235 / 1000, so 1.235.
    if (!std::isfinite(rounded)) return jsNumberText(value);
    return jsNumberText(rounded);
}

std::string svgColour(ArgbColour colour) {
    const auto channel = [colour](int shift) {
        return std::to_string(static_cast<int>((colour >> shift) & 0xFFu));
    };
    // The top byte is alpha: 0x80FF0000 gives 128 / 255, rounded to 0.502, and so
    // rgba(255,0,0,0.502).
    const double alpha = static_cast<double>((colour >> 24) & 0xFFu) / 255.0;
    return "rgba(" + channel(16) + "," + channel(8) + "," + channel(0) + "," +
           layoutSvgNumber(alpha) + ")";
}

// An opacity group pushes a count of 1 for its own element, and clips and transforms raise the top
// count. The ops opacity, clip, transform, restore thus count 1, 2, 3 and end in three closing
// tags. The bottom entry counts clips and transforms outside any opacity group.
std::string writeLayoutSvg(const VectorOpList& ops, double width, double height) {
    std::string body;
    std::string defs;
    int clips = 0;
    // The "</g>" each open level owes when it closes.
    std::vector<int> levels{0};
    for (const VectorOp& op : ops) {
        std::visit(
            [&](const auto& value) {
                using Op = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Op, ImageOp>) {
                    body += "<image" + attribute("href", drawing_export::escapeSvgText(value.key)) +
                            attribute("x", layoutSvgNumber(value.rect.x)) +
                            attribute("y", layoutSvgNumber(value.rect.y)) +
                            attribute("width", layoutSvgNumber(value.rect.w)) +
                            attribute("height", layoutSvgNumber(value.rect.h)) +
                            attribute("preserveAspectRatio", "none") + "/>";
                } else if constexpr (std::is_same_v<Op, TextOp>) {
                    body += "<text" + attribute("x", layoutSvgNumber(value.x)) +
                            attribute("y", layoutSvgNumber(value.y)) +
                            attribute("font-family", "SolaimanLipi, Arial, sans-serif") +
                            attribute("font-size", layoutSvgNumber(value.size));
                    if (value.bold) body += attribute("font-weight", "700");
                    if (value.italic) body += attribute("font-style", "italic");
                    body += attribute("fill", svgColour(value.colour)) +
                            attribute("text-anchor", anchorName(value.align));
                    // The halo is a stroke around the letters; paint-order draws it before the
                    // fill, so that it does not cover the glyph shapes.
                    if (value.halo && value.haloWidth > 0) {
                        body += attribute("stroke", svgColour(*value.halo)) +
                                attribute("stroke-width", layoutSvgNumber(value.haloWidth)) +
                                attribute("paint-order", "stroke") +
                                attribute("stroke-linejoin", "round");
                    }
                    body += ">" + drawing_export::escapeSvgText(value.text) + "</text>";
                } else if constexpr (std::is_same_v<Op, PathOp>) {
                    // An absent fill is written as none, because SVG fills a path black by
                    // default; an absent stroke needs no attribute, its default being none.
                    body += "<path" + attribute("d", pathData(value.path)) +
                            attribute("fill", value.fill ? svgColour(*value.fill) : "none");
                    if (value.evenOdd) body += attribute("fill-rule", "evenodd");
                    if (value.stroke && value.strokeWidth > 0) {
                        body += attribute("stroke", svgColour(*value.stroke)) +
                                attribute("stroke-width", layoutSvgNumber(value.strokeWidth)) +
                                attribute("stroke-linecap", capName(value.cap)) +
                                attribute("stroke-linejoin", joinName(value.join));
                        if (value.dash && value.dash->size() >= 2) {
                            std::string dashes;
                            for (const double d : *value.dash) {
                                if (!dashes.empty()) dashes += ',';
                                dashes += layoutSvgNumber(d);
                            }
                            body += attribute("stroke-dasharray", dashes);
                        }
                    }
                    body += "/>";
                } else if constexpr (std::is_same_v<Op, ClipOp>) {
                    // The counter makes each clip id unique in the document. The definition sits
                    // outside all groups, yet its path is read in the user space of the group that
                    // refers to it, so transforms opened earlier apply to the clip too.
                    const std::string id = "pdclip" + std::to_string(++clips);
                    defs += "<clipPath" + attribute("id", id) + "><path" +
                            attribute("d", pathData(value.path));
                    if (value.evenOdd) defs += attribute("clip-rule", "evenodd");
                    defs += "/></clipPath>";
                    body += "<g" + attribute("clip-path", "url(#" + id + ")") + ">";
                    ++levels.back();
                } else if constexpr (std::is_same_v<Op, TransformOp>) {
                    body += "<g" +
                            attribute("transform", "matrix(" + layoutSvgNumber(value.a) + " " +
                                                       layoutSvgNumber(value.b) + " " +
                                                       layoutSvgNumber(value.c) + " " +
                                                       layoutSvgNumber(value.d) + " " +
                                                       layoutSvgNumber(value.e) + " " +
                                                       layoutSvgNumber(value.f) + ")") +
                            ">";
                    ++levels.back();
                } else if constexpr (std::is_same_v<Op, OpacityOp>) {
                    // Full opacity still opens a group and a level, because the matching restore
                    // closes one either way.
                    if (value.opacity >= 1) {
                        body += "<g>";
                    } else {
                        body += "<g" + attribute("opacity", layoutSvgNumber(value.opacity)) + ">";
                    }
                    levels.push_back(1);
                } else if constexpr (std::is_same_v<Op, RestoreOp>) {
                    // A restore without an open group is ignored, which keeps the bottom level in
                    // place so that back() stays valid.
                    if (levels.size() > 1) {
                        for (int i = 0; i < levels.back(); ++i) body += "</g>";
                        levels.pop_back();
                    }
                }
            },
            op);
    }
    // Closes what is still open at the end, such as clips and transforms at the bottom level, so
    // that the tags balance.
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        for (int i = 0; i < *it; ++i) body += "</g>";
    }
    const std::string w = layoutSvgNumber(width);
    const std::string h = layoutSvgNumber(height);
    // Size and viewBox carry the same numbers, so one drawing unit is one SVG pixel.
    std::string svg = "<svg" + attribute("xmlns", "http://www.w3.org/2000/svg") +
                      attribute("width", w) + attribute("height", h) +
                      attribute("viewBox", "0 0 " + w + " " + h) + ">";
    if (clips > 0) svg += "<defs>" + defs + "</defs>";
    return svg + body + "</svg>";
}

std::optional<std::string> plotSvgText(const PdDocument& document) {
    for (const PdElement& element : document.elements) {
        if (element.type() != "drawing" || !element.isVisible()) continue;
        const PdJson* payload = element.rawPayload();
        if (payload == nullptr || !payload->is_object()) continue;
        const PdJson& vector = jsonAt(*payload, "vectorSvg");
        // The drawing's own SVG is returned unchanged, with its own size and number format.
        if (vector.is_string()) return vector.get<std::string>();
        const PayloadPicture picture = paintDrawingPayload(element);
        // At least 1 in each direction, since a viewBox of zero width or height would turn off
        // rendering.
        return writeLayoutSvg(picture.ops, std::max(1.0, element.payloadWidth()),
                              std::max(1.0, element.payloadHeight()));
    }
    return std::nullopt;
}

}  // namespace quillmark::printdesk
