/*
 * Finds what lies under the pointer on the page and carries out the move, resize and rotation of
 * an element. Hit testing works in page units, while the handles are placed and grabbed in canvas
 * units, where a page point p lies at offset + p * zoom. The editing functions change the element
 * and refresh the view without committing; finishElementEdit ends an edit with the commit. Changes
 * of position or size also pull linked labels along through moveLinkedLabels.
 */
#include "tools/print_desk/screen/pd_hit_test.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "export/print_page/model/pd_layout.h"
#include "export/print_page/model/pd_scale.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_element_geometry.h"

namespace quillmark::printdesk {

namespace {

double num(const PdElement& e, std::string_view key) {
    return looseDoubleOr(e.at(key), 0);
}

// A whole number is stored without a fraction, as the page's other whole numbers are.
PdJson wholeNumber(double value) {
    // The limit lies just below 2^53, up to which a double holds every whole number exactly. The
    // cast cuts off a fraction, so callers round first; an infinite, NaN or larger value stays a
    // double.
    if (std::isfinite(value) && std::abs(value) < 9.0e15) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

double distance(PdPoint a, PdPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

double roundHalfAway(double value) {
    return std::round(value);  // std::round rounds halves away from zero
}

// Walks the paint order backwards, so the element drawn on top wins. The point is taken into the
// element's own frame, which lets a rotated element be tested against its upright rectangle.
// Returns null when nothing matches.
PdElement* hitTestElement(PdDocument& document, PdPoint pagePoint, const PdElementFilter& filter,
                          double tolerance) {
    const std::vector<const PdElement*> order = document.paintOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const PdElement& e = **it;
        if (!e.isVisible() || !e.isHitTestable()) continue;
        if (filter && !filter(e)) continue;
        const PdRect r = elementEditRect(e);
        const PdPoint q = canvasToElementPoint(e, pagePoint);
        const double thin = r.width() < 8 || r.height() < 8 ? 4.0 : 0.0;
        const double margin = std::max(tolerance, thin);
        if (r.left - margin <= q.x && q.x < r.right + margin && r.top - margin <= q.y &&
            q.y < r.bottom + margin) {
            return const_cast<PdElement*>(&e);
        }
    }
    return nullptr;
}

// Scales first, then rotates, with y pointing down. At scale 1 and 90 degrees the vector (10, 0)
// becomes (0, 10). It carries no position, so callers add it to a centre or an anchor.
PdPoint localToPageVector(const PdElement& element, double a, double b) {
    const double theta = element.rotation() * std::numbers::pi / 180;
    const double kx = element.scaleX();
    const double ky = element.scaleY();
    const double cs = std::cos(theta);
    const double sn = std::sin(theta);
    return {a * kx * cs - b * ky * sn, a * kx * sn + b * ky * cs};
}

// A handle is read by its letters: 'l' means left and 't' top, and without them it is right and
// bottom. The rectangle's centre stays fixed under the rotation.
PdPoint handlePagePoint(const PdElement& element, const PdRect& rect, std::string_view handle) {
    const bool left = handle.find('l') != std::string_view::npos;
    const bool top = handle.find('t') != std::string_view::npos;
    const PdPoint v = localToPageVector(element, (left ? -1 : 1) * rect.width() / 2,
                                        (top ? -1 : 1) * rect.height() / 2);
    return {(rect.left + rect.right) / 2 + v.x, (rect.top + rect.bottom) / 2 + v.y};
}

std::array<PdPoint, 4> cornerHandlePoints(const PdElement& element, PdPoint offset, double zoom) {
    const PdRect rect = elementEditRect(element);
    std::array<PdPoint, 4> out;
    for (std::size_t i = 0; i < kCornerHandles.size(); ++i) {
        const PdPoint p = handlePagePoint(element, rect, kCornerHandles[i]);
        out[i] = {offset.x + p.x * zoom, offset.y + p.y * zoom};
    }
    return out;
}

// Relies on kCornerHandles starting with top left, top right, bottom right. The handle sits 24
// canvas units beyond the middle of the top edge at any zoom: corners (0,0), (100,0), (100,50)
// give (50,-24). An element without height has no such direction, so straight up is used.
PdPoint rotationHandlePoint(const PdElement& element, PdPoint offset, double zoom) {
    const auto c = cornerHandlePoints(element, offset, zoom);
    const PdPoint tl = c[0], tr = c[1], br = c[2];
    const PdPoint m{(tl.x + tr.x) / 2, (tl.y + tr.y) / 2};
    PdPoint d{m.x - (tl.x + br.x) / 2, m.y - (tl.y + br.y) / 2};
    const double len = std::hypot(d.x, d.y);
    d = len < 1e-6 ? PdPoint{0, -1} : PdPoint{d.x / len, d.y / len};
    return {m.x + 24 * d.x, m.y + 24 * d.y};
}

bool hasRotationHandle(const PdElement& element) {
    return element.type() != "table";
}

// The rotation handle is tested first and wins where the areas overlap on a small element. Among
// the corners the first within reach is taken, not the nearest. The reach is in canvas units, so
// zooming out does not shrink it.
std::optional<std::string> handleAt(const PdElement& element, PdPoint canvasPoint, PdPoint offset,
                                    double zoom) {
    if (hasRotationHandle(element) &&
        distance(canvasPoint, rotationHandlePoint(element, offset, zoom)) <= 21) {
        return std::string("rot");
    }
    const auto corners = cornerHandlePoints(element, offset, zoom);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (distance(canvasPoint, corners[i]) <= 22.4) return std::string(kCornerHandles[i]);
    }
    return std::nullopt;
}

bool isDrawingOrImage(const PdElement& element) {
    const std::string type = element.type();
    return type == "drawing" || type == "image";
}

// Keeps the corner opposite the handle in place. startRect has to be the rectangle that the anchor
// is to be measured from, not one already changed by the same drag.
void resizeElement(PdController& controller, PdElement& element, const PdRect& startRect,
                   std::string_view handle, PdPoint target) {
    const double sx = handle.find('l') != std::string_view::npos ? -1 : 1;
    const double sy = handle.find('t') != std::string_view::npos ? -1 : 1;
    const double theta = element.rotation() * std::numbers::pi / 180;
    const double kx = element.scaleX();
    const double ky = element.scaleY();
    const PdPoint c{(startRect.left + startRect.right) / 2, (startRect.top + startRect.bottom) / 2};
    const double t = startRect.width();
    const double u = startRect.height();
    const PdPoint a = localToPageVector(element, -sx * t / 2, -sy * u / 2);
    const PdPoint anchor{c.x + a.x, c.y + a.y};
    const PdPoint v{target.x - anchor.x, target.y - anchor.y};
    const double cs = std::cos(theta);
    const double sn = std::sin(theta);
    // Turns the pointer's distance from the anchor back into the element's own axes, positive when
    // growing outwards. Dragging past the anchor gives a negative size, which the minimums below
    // catch.
    const double b = (v.x * cs + v.y * sn) / kx * sx;
    const double cc = (-v.x * sn + v.y * cs) / ky * sy;
    const bool keepAspect = isDrawingOrImage(element) && t > 0 && u > 0;
    double nt = 0;
    double nu = 0;
    if (keepAspect) {
        const double pageWidth = controller.document.pageWidth();
        // Projects the pointer onto the diagonal to get one factor for both sides. A 100 by 50
        // image with the pointer at 200 by 50 gives (20000 + 2500) / 12500 = 1.8, so 180 by 90.
        // The shorter side stays at 20 or more, unless the cap of four page widths, applied last,
        // demands less.
        double f = (b * t + cc * u) / (t * t + u * u);
        f = std::max(f, 20 / std::min(t, u));
        f = std::min(f, 4 * pageWidth / t);
        nt = t * f;
        nu = u * f;
    } else {
        nt = roundHalfAway(std::max(b, 20.0));
        nu = roundHalfAway(std::max(cc, 20.0));
    }
    // Rotation turns about the centre, and the centre shifts as the size changes, so it is worked
    // out anew from the anchor.
    const PdPoint h = localToPageVector(element, sx * nt / 2, sy * nu / 2);
    const PdPoint centre{anchor.x + h.x, anchor.y + h.y};
    const PdRect rect{centre.x - nt / 2, centre.y - nu / 2, centre.x + nt / 2, centre.y + nu / 2};
    // Drawings and images keep fractional positions, as their proportional sizes are fractional
    // too.
    setElementRect(controller.document, element, rect, !isDrawingOrImage(element));
    relinkScaleText(controller.document);
    controller.refreshView();
}

void setElementRect(PdDocument& document, PdElement& element, const PdRect& rect, bool round) {
    // The old width must be read before "w" is overwritten, as the label factor is new over old.
    // Successive calls multiply up: 100 to 150 to 200 gives 1.5 and then 1.333, together 2.
    const double w0 = num(element, "w");
    const double w = rect.width();
    if (round) {
        element.set("x", wholeNumber(roundHalfAway(rect.left)));
        element.set("y", wholeNumber(roundHalfAway(rect.top)));
    } else {
        element.set("x", rect.left);
        element.set("y", rect.top);
    }
    element.set("w", w);
    element.set("h", rect.height());
    if (isDrawingOrImage(element) && w0 > 0 && std::abs(w / w0 - 1) > 1e-9) {
        scaleLinkedCustomLabels(document, element, w / w0);
    }
    moveLinkedLabels(document, element);
}

void scaleLinkedCustomLabels(PdDocument& document, const PdElement& element, double factor) {
    const std::string id = element.id();
    // Without this, an element with no id would match the custom labels that have no link.
    if (id.empty()) return;
    for (PdElement& label : document.elements) {
        if (!label.flag("customLabel") || label.text("linkedObjectId") != id) continue;
        if (label.flag("pdFixedFont")) continue;
        const double size = looseDoubleNonZeroOr(label.at("fontSize"), 14);
        // A missing or zero size counts as 14, so a factor of 1.5 makes it 21.
        label.set("fontSize", std::clamp(size * factor, 2.0, 400.0));
        label.set("w", std::max(num(label, "w") * factor, 4.0));
        label.set("h", std::max(num(label, "h") * factor, 4.0));
    }
}

// Stores an angle from -180 to 180 in tenths of a degree: 190 becomes -170 and 12.34 becomes 12.3.
// An infinite or NaN angle is ignored.
void setElementRotation(PdController& controller, PdElement& element, double degrees) {
    if (!std::isfinite(degrees)) return;
    // A huge angle is brought near the range first (exactly), so the folding below ends.
    if (std::abs(degrees) > 3600) degrees = std::fmod(degrees, 360.0);
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    element.set("rotation", roundHalfAway(degrees * 10) / 10);
    controller.refreshView();
}

void moveElementTo(PdController& controller, PdElement& element, double x, double y) {
    PdDocument& doc = controller.document;
    const PdZone zone = doc.zoneRect(element.zone());
    const double pageWidth = doc.pageWidth();
    const double w = num(element, "w");
    const double h = num(element, "h");
    // std::clamp requires low <= high, which fails here when the heights of the element and its
    // zone add up to less than 60. This version has a defined result then too.
    const auto clampLowFirst = [](double v, double lo, double hi) {
        if (v < lo) return lo;
        if (v > hi) return hi;
        return v;
    };
    // At least 30 units of the element stay within the page's width, so it can still be grabbed;
    // the next line does the same for the height of its zone.
    x = clampLowFirst(x, -w + 30, pageWidth - 30);
    y = clampLowFirst(y, zone.y - h + 30, zone.y + zone.h - 30);
    element.set("x", wholeNumber(roundHalfAway(x)));
    element.set("y", wholeNumber(roundHalfAway(y)));
    moveLinkedLabels(doc, element);
    controller.refreshView();
}

void nudgeSelected(PdController& controller, double dx, double dy) {
    if (!controller.selectedId) return;
    PdElement* element = controller.document.elementById(*controller.selectedId);
    if (!element || !canManipulate(*element)) return;
    moveElementTo(controller, *element, num(*element, "x") + dx, num(*element, "y") + dy);
    // The refresh may not replace the element list, but look it up again to be safe.
    element = controller.document.elementById(*controller.selectedId);
    if (element) finishElementEdit(controller, *element);
}

// The commit comes last so that it includes the label link and the scale text updated just before
// it.
void finishElementEdit(PdController& controller, PdElement& element, bool refreshScale) {
    if (element.flag("customLabel")) computeLabelLink(controller.document, element);
    if (refreshScale) relinkScaleText(controller.document);
    controller.commit();
}

}  // namespace quillmark::printdesk
