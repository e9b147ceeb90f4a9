/*
 * Measures page elements, finds room for new ones, converts page points into element and payload
 * coordinates, and recognises picture files. The functions keep no state and take documents and
 * elements as const, so they can be called in any order. Placement builds up in steps: the editor
 * rectangle gives the turned bounds, and the bounds of visible body elements become the obstacles
 * of the free-spot search. Point conversion likewise first undoes the element's own turn and
 * scaling, then the fitting of the payload into its box.
 */
#include "tools/print_desk/screen/pd_element_geometry.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "export/print_page/render/pd_plot_table.h"
#include "storage/files/file_picking.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

namespace {

double num(const PdElement& e, std::string_view key) {
    return looseDoubleOr(e.at(key), 0);
}

// Positive-area intersection of two rectangles; touching edges give 0.
double intersectionArea(const PdRect& a, const PdRect& b) {
    // A negative width or height means the rectangles are apart on that axis. Both are tested,
    // since two negatives would multiply to a positive area.
    const double w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const double h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

std::string lower(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for negative values, so each byte passes through unsigned char
    // first; bytes of non-ASCII names may exceed 127.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

PdRect elementEditRect(const PdElement& element) {
    return element.type() == "table" ? plotTableBox(element) : element.rect();
}

// Turns the four corners about the centre and takes their extremes. A box from (0, 0) to (100, 40)
// turned by 90 degrees has its centre at (50, 20) and gives (30, -30) to (70, 70).
PdRect elementBounds(const PdElement& element) {
    const PdRect r = elementEditRect(element);
    const double rotation = element.rotation();
    if (rotation == 0) return r;
    const double theta = rotation * std::numbers::pi / 180;
    const double cs = std::cos(theta);
    const double sn = std::sin(theta);
    const PdPoint c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Starts inside out, so the first corner sets all four sides.
    PdRect out{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const PdPoint corner : {PdPoint{r.left, r.top}, PdPoint{r.right, r.top},
                                 PdPoint{r.right, r.bottom}, PdPoint{r.left, r.bottom}}) {
        const double dx = corner.x - c.x;
        const double dy = corner.y - c.y;
        const double x = c.x + dx * cs - dy * sn;
        const double y = c.y + dx * sn + dy * cs;
        out.left = std::min(out.left, x);
        out.top = std::min(out.top, y);
        out.right = std::max(out.right, x);
        out.bottom = std::max(out.bottom, y);
    }
    return out;
}

PdRect placementArea(const PdDocument& document) {
    const PdPageSize page = document.pageSize();
    const PdZone body = document.bodyZone();
    // The side margin is 5% of the page width, at most 36: a width of 600 gives 30, a width of 800
    // gives 36 instead of 40.
    const double m = std::min(page.width * 0.05, 36.0);
    return {m, body.y + 8, page.width - m, body.y + body.h - 8};
}

PdFreeSpot findFreeSpot(const PdDocument& document, PdPageSize size,
                        std::optional<PdPoint> preferredCentre) {
    const PdRect area = placementArea(document);
    // A size larger than the area is cut down for the search only; the caller gets a position and
    // has to shrink the element itself.
    const double w = std::min(size.width, area.width());
    const double h = std::min(size.height, area.height());
    const PdPoint p = preferredCentre.value_or(
        PdPoint{(area.left + area.right) / 2, (area.top + area.bottom) / 2});

    std::vector<PdRect> obstacles;
    for (const PdElement& e : document.elements) {
        if (!e.isInBody() || !e.isVisible()) continue;
        PdRect b = elementBounds(e);
        // Each obstacle grows by 6 on every side, so an overlap of 0 means a gap of at least 6,
        // and a reported overlap includes these borders.
        obstacles.push_back({b.left - 6, b.top - 6, b.right + 6, b.bottom + 6});
    }
    // std::clamp needs its upper bound to be no less than its lower one; max guarantees that even
    // when rounding puts the difference just below the edge.
    const double maxX = std::max(area.left, area.right - w);
    const double maxY = std::max(area.top, area.bottom - h);
    const auto overlapAt = [&](double x, double y) {
        const PdRect candidate{x, y, x + w, y + h};
        double sum = 0;
        for (const PdRect& o : obstacles) sum += intersectionArea(candidate, o);
        return sum;
    };

    const double firstX = std::clamp(p.x - w / 2, area.left, maxX);
    const double firstY = std::clamp(p.y - h / 2, area.top, maxY);
    // The exact comparison works because intersectionArea returns a plain 0 for rectangles that
    // are apart or touch.
    if (overlapAt(firstX, firstY) == 0) return {{firstX, firstY}, 0};

    bool found = false;
    PdFreeSpot best{{area.left, area.top}, 0};
    double bestDistance = 0;
    // Scans the area in steps of 12. The 0.01 admits a last step that rounding carried just past
    // the limit, and min pulls it back inside.
    for (double gy = area.top; gy <= maxY + 0.01; gy += 12) {
        const double y = std::min(gy, maxY);
        for (double gx = area.left; gx <= maxX + 0.01; gx += 12) {
            const double x = std::min(gx, maxX);
            const double overlap = overlapAt(x, y);
            const double dx = x + w / 2 - p.x;
            const double dy = y + h / 2 - p.y;
            const double distance = dx * dx + dy * dy;
            // Overlaps within 0.5 count as equal and the nearer place wins. Against a best overlap
            // of 40 at squared distance 900, an overlap of 39.8 wins at 400 but loses at 1000.
            const bool better =
                !found || overlap < best.overlap - 0.5 ||
                (std::abs(overlap - best.overlap) <= 0.5 && distance < bestDistance);
            if (better) {
                found = true;
                best = {{x, y}, overlap};
                bestDistance = distance;
            }
        }
    }
    return best;
}

// Counts each element it is given, in the body or not; a caller that wants only some of them
// filters first.
double maxBodyZ(const std::vector<PdElement>& elements) {
    double highest = 10;
    for (const PdElement& e : elements)
        highest = std::max(highest, looseDoubleNonZeroOr(e.at("z"), 10));
    return highest;
}

PdPoint canvasToElementPoint(const PdElement& element, PdPoint p) {
    const PdPoint c = element.center();
    const double dx = p.x - c.x;
    const double dy = p.y - c.y;
    // The negative angle undoes the turn, and only then is the scaling divided out. With the
    // centre at (100, 100), a turn of 90 degrees and a scale of 2, page point (100, 150) becomes
    // (125, 100).
    const double theta = -element.rotation() * std::numbers::pi / 180;
    const double cs = std::cos(theta);
    const double sn = std::sin(theta);
    return {c.x + (dx * cs - dy * sn) / element.scaleX(),
            c.y + (dx * sn + dy * cs) / element.scaleY()};
}

double payloadFit(const PdElement& element) {
    const double pw = element.payloadWidth();
    const double ph = element.payloadHeight();
    if (!(pw > 0) || !(ph > 0)) return 1;
    // The smaller ratio keeps the whole payload inside the box: 400 x 400 in a box of 200 x 100
    // gives min(0.5, 0.25) = 0.25.
    return std::min(num(element, "w") / pw, num(element, "h") / ph);
}

PdPoint canvasToPayloadPoint(const PdElement& element, PdPoint p) {
    const PdPoint q = canvasToElementPoint(element, p);
    const double pw = element.payloadWidth();
    const double ph = element.payloadHeight();
    const double x = num(element, "x");
    const double y = num(element, "y");
    const double w = num(element, "w");
    const double h = num(element, "h");
    const double fit = payloadFit(element);
    // Without a payload size, or on an element of no size, the element frame is the best answer
    // and no division by zero happens.
    if (!(pw > 0) || !(ph > 0) || !(fit > 0)) return {q.x - x, q.y - y};
    // The spare room is split evenly on both sides. In that 200 x 100 box the payload is 100 wide,
    // so its left edge lies 50 inside the box.
    const double ox = x + (w - pw * fit) / 2;
    const double oy = y + (h - ph * fit) / 2;
    return {(q.x - ox) / fit, (q.y - oy) / fit};
}

bool isPrimerPlotSet(const PdElement& element) {
    return element.type() == "drawing" &&
           (element.text("sourceTool") == "measure_primer" || element.flag("isPrimerPlotSet"));
}

// The svg extension decides first, then the leading bytes, then the other extensions, so JPEG
// bytes named "photo.png" give image/jpeg. Each length test stands before the byte reads it
// protects.
std::optional<std::string> imageMimeTypeOf(std::string_view fileName, std::string_view bytes) {
    const auto dot = fileName.rfind('.');
    const std::string ext =
        dot == std::string_view::npos ? std::string() : lower(fileName.substr(dot + 1));
    if (ext == "svg") return "image/svg+xml";
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const std::size_t n = bytes.size();
    if (n > 4 && byte(0) == 0x89 && byte(1) == 0x50) return "image/png";
    if (n > 3 && byte(0) == 0xFF && byte(1) == 0xD8) return "image/jpeg";
    if (n > 4 && byte(0) == 0x47 && byte(1) == 0x49) return "image/gif";
    if (n > 12 && byte(0) == 0x52 && byte(8) == 0x57) return "image/webp";
    if (ext == "png" || ext == "gif" || ext == "webp" || ext == "bmp" || ext == "jpeg") {
        return "image/" + ext;
    }
    if (ext == "jpg") return "image/jpeg";
    // The cut at 256 bytes may split a character, which does not disturb the search for plain
    // ASCII text.
    const std::string_view head = bytes.substr(0, 256);
    const QString text = QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size()));
    if (text.contains(QStringLiteral("<svg"))) return "image/svg+xml";
    return std::nullopt;
}

bool hasImageMimeType(std::string_view fileName, std::string_view bytes) {
    return imageMimeTypeOf(fileName, bytes).has_value();
}

std::optional<std::string> imageMimeTypeOf(const storage::PickedFile& file) {
    const std::string_view bytes(reinterpret_cast<const char*>(file.bytes.data()),
                                 file.bytes.size());
    return imageMimeTypeOf(file.name, bytes);
}

bool hasImageMimeType(const storage::PickedFile& file) {
    return imageMimeTypeOf(file).has_value();
}

framework::Future<std::vector<storage::PickedFile>> chooseImageFiles() {
    return storage::chooseFiles({"image/*", "image/svg+xml"}, true);
}

}  // namespace quillmark::printdesk
