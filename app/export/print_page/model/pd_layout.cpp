/*
 * Brings the elements of a page document into shape in one pass over its list. Each visible
 * drawing is refitted to the proportions of its payload, which carries its linked labels along,
 * and then has its stroke and text multipliers recomputed so that pinned sizes hold at the new
 * scale. That order matters, because the multipliers depend on the fitted box. Tables from one
 * source tool are instead grown to hold their rows and kept above the bottom of their zone.
 * Results are written back into the elements' loose JSON fields, which are also where the helpers
 * read their input.
 */
#include "export/print_page/model/pd_layout.h"

#include <algorithm>
#include <cmath>

#include "export/print_page/model/pd_json_names.h"

namespace quillmark::print_page {

namespace {

double roundTo4(double value) {
    return std::round(value * 10000) / 10000;
}

}  // namespace

void runLayoutPass(PdDocument& document) {
    document.refreshBlankPad();
    for (std::size_t i = 0; i < document.elements.size(); ++i) {
        PdElement& e = document.elements[i];
        const std::string type = e.type();
        // The size is recorded once, before the fit below can alter it, and hidden elements get it
        // too. A later pass finds pdBaseW readable and leaves both values alone, so they keep the
        // first size seen rather than the latest.
        if (e.isInBody() && (type == "drawing" || type == "image") &&
            !looseDouble(e.at("pdBaseW"))) {
            const double w = looseDoubleOr(e.at("w"), 0);
            const double h = looseDoubleOr(e.at("h"), 0);
            if (w > 0 && h > 0) {
                e.set("pdBaseW", w);
                e.set("pdBaseH", h);
            }
        }
        if (!e.isVisible()) continue;
        if (type == "drawing") {
            fitDrawingToPayload(document, document.elements[i]);
            applyFixedSizes(document.elements[i]);
        } else if (type == "table" && e.text("sourceTool") == "measure_primer") {
            fitPrimerPlotTable(document, e);
        }
    }
}

// Keeps the width where it can, derives the height from the payload ratio and holds the old
// centre. A 100 by 100 box with a 200 by 100 payload becomes 100 by 50 and moves down by 25,
// unless the zone limits step in.
void fitDrawingToPayload(PdDocument& document, PdElement& e) {
    const double W = e.payloadWidth();
    const double H = e.payloadHeight();
    const double w = looseDoubleOr(e.at("w"), 0);
    const double h = looseDoubleOr(e.at("h"), 0);
    if (!(W > 0 && H > 0 && w > 0 && h > 0)) return;
    const double ratio = W / H;
    // A deviation of up to 0.4 percent counts as fitting, so rounding noise does not move a
    // drawing: 100 by 50.1 against a ratio of 2 is off by 0.2 percent and stays.
    if (std::fabs((w / h) / ratio - 1) <= 0.004) return;
    const PdZone z = document.zoneRect(e.zone());
    const double P = document.pageWidth();
    double nw = std::max(w, 20.0);
    double nh = nw / ratio;
    if (nh > z.h - 12) {
        nh = z.h - 12;
        nw = nh * ratio;
    }
    // Runs after the height limit and only ever shrinks both sides, so the height limit still
    // holds afterwards.
    if (nw > P - 20) {
        nw = P - 20;
        nh = nw / ratio;
    }
    const double x = looseDoubleOr(e.at("x"), 0);
    const double y = looseDoubleOr(e.at("y"), 0);
    double nx = x + w / 2 - nw / 2;
    nx = nx < 0 ? 0 : std::min(nx, P - nw);
    double ny = y + h / 2 - nh / 2;
    ny = ny < z.y ? z.y : std::min(ny, z.y + z.h - nh);
    e.set("w", nw);
    e.set("h", nh);
    e.set("x", nx);
    e.set("y", ny);
    // Must follow the four writes above, since the labels are placed from the box stored in the
    // element.
    moveLinkedLabels(document, e);
}

void moveLinkedLabels(PdDocument& document, const PdElement& drawing) {
    const std::string id = drawing.id();
    // An unlinked label has an empty link id; it must not follow a drawing that has no id.
    if (id.empty()) return;
    // The drawing may itself live in the list; read its box before labels change.
    const double dx = looseDoubleOr(drawing.at("x"), 0);
    const double dy = looseDoubleOr(drawing.at("y"), 0);
    const double dw = looseDoubleOr(drawing.at("w"), 0);
    const double dh = looseDoubleOr(drawing.at("h"), 0);
    for (PdElement& label : document.elements) {
        if (!label.flag("customLabel") || label.text("linkedObjectId") != id) continue;
        // A label lacking either offset gets both from the drawing's current box, so it stays
        // where it is this time and follows from the next change on.
        if (!looseDouble(label.at("linkX")) || !looseDouble(label.at("linkY"))) {
            computeLabelLink(document, label);
        }
        label.set("x", dx + looseDoubleOr(label.at("linkX"), 0) * dw);
        label.set("y", dy + looseDoubleOr(label.at("linkY"), 0) * dh);
    }
}

// Stores the label's position as fractions of the drawing's box, so it survives both moves and
// resizes. With the drawing at x 100 and 200 wide, a label at x 150 gets linkX 0.25; if the width
// drops to 100, the label goes to 125.
void computeLabelLink(PdDocument& document, PdElement& label) {
    if (!label.flag("customLabel")) return;
    const std::string target = label.text("linkedObjectId");
    if (target.empty()) return;
    const PdElement* drawing = document.elementById(target);
    const double tw = drawing ? looseDoubleOr(drawing->at("w"), 0) : 0;
    const double th = drawing ? looseDoubleOr(drawing->at("h"), 0) : 0;
    if (drawing && tw != 0 && th != 0) {
        label.set("linkX",
                  (looseDoubleOr(label.at("x"), 0) - looseDoubleOr(drawing->at("x"), 0)) / tw);
        label.set("linkY",
                  (looseDoubleOr(label.at("y"), 0) - looseDoubleOr(drawing->at("y"), 0)) / th);
        return;
    }
    // The target is gone or has a zero side, which would mean dividing by zero, so the label
    // becomes a free one.
    label.set("linkedObjectId", "");
    label.set("linkX", nullptr);
    label.set("linkY", nullptr);
}

// Keeps just the four known kinds with a positive number; an empty map means nothing is pinned.
std::map<std::string, double> fixedSizes(const PdElement& element) {
    std::map<std::string, double> out;
    const PdJson& fixed = element.at("pdFixed");
    if (!fixed.is_object()) return out;
    for (auto it = fixed.begin(); it != fixed.end(); ++it) {
        const std::string& key = it.key();
        if (key != "line" && key != "side" && key != "center" && key != "identity") continue;
        const auto value = looseDouble(*it);
        if (value && *value > 0) out[key] = *value;
    }
    return out;
}

// The unscaled size in the payload that a multiplier of 1 stands for. The result is used as a
// divisor, so each kind ends in a nonzero default.
double payloadBaseSize(const PdElement& element, std::string_view kind) {
    const PdJson* raw = element.rawPayload();
    const PdJson& payload = raw ? *raw : jsonMapOrEmpty(PdJson());
    if (kind == "line") {
        for (const PdJson& shape : jsonListOrEmpty(jsonAt(payload, "shapes"))) {
            const double sw = looseDoubleOr(jsonAt(shape, "strokeWidth"), 0);
            if (sw > 0) return sw;
        }
        return 2;
    }
    const PdJson& labels = jsonListOrEmpty(jsonAt(payload, "labels"));
    // The first label whose kind passes; its font size when positive, else none.
    const auto pick = [&](auto passes) -> std::optional<std::optional<double>> {
        for (const PdJson& label : labels) {
            if (!passes(jsonText(label, "kind"))) continue;
            const double size = looseDoubleOr(jsonAt(label, "fontSize"), 0);
            // The first matching label ends the search even when its size is unusable. The outer
            // optional says whether a label matched, the inner one whether its size was positive;
            // callers fall through to the next source in both cases.
            return size > 0 ? std::optional<double>(size) : std::nullopt;
        }
        return std::nullopt;
    };
    const auto isIdentity = [](const std::string& k) {
        return k == "plotIdentity" || k == "plotNumber";
    };
    if (kind == "side") {
        if (auto p = pick([](const std::string& k) { return k == "seg"; }); p && *p) return **p;
        const PdJson& dims = jsonListOrEmpty(jsonAt(payload, "dimensions"));
        return looseDoubleNonZeroOr(dims.empty() ? PdJson() : jsonAt(dims[0], "fontSize"), 10);
    }
    if (kind == "identity") {
        if (auto p = pick(isIdentity); p && *p) return **p;
        return 14;
    }
    if (auto p = pick([](const std::string& k) { return k.empty(); }); p && *p) return **p;
    if (auto p = pick(isIdentity); p && *p) return **p;
    return 14;
}

// The smaller of the two side ratios, so the whole payload fits: 400 by 200 in a box of 200 by 150
// gives min(0.5, 0.75) = 0.5. Without usable sizes it is 1.
double drawingScale(const PdElement& element) {
    const double W = element.payloadWidth();
    const double H = element.payloadHeight();
    const double w = looseDoubleOr(element.at("w"), 0);
    const double h = looseDoubleOr(element.at("h"), 0);
    if (!(W > 0 && H > 0 && w > 0 && h > 0)) return 1;
    return std::min(w / W, h / H);
}

// Solves base * multiplier * scale = pinned size for the multiplier. A pinned line of 3 with base
// 2 at scale 0.5 gives lineMul 3. Returns whether any stored multiplier changed.
bool applyFixedSizes(PdElement& element) {
    if (element.type() != "drawing" || element.payloadIsVector()) return false;
    if (!(element.payloadWidth() > 0 && element.payloadHeight() > 0)) return false;
    const auto fixed = fixedSizes(element);
    if (fixed.empty()) return false;
    const double s = drawingScale(element);
    if (!(s > 0)) return false;
    bool changed = false;
    // "center" has to come before "identity", whose formula divides by the centerMul that may just
    // have been written.
    for (const char* kind : {"line", "side", "center", "identity"}) {
        const auto it = fixed.find(kind);
        if (it == fixed.end()) continue;
        const double F = it->second;
        const double b = payloadBaseSize(element, kind);
        double value = 0;
        const char* key = nullptr;
        if (std::string_view(kind) == "identity") {
            const double c = looseDoubleNonZeroOr(element.at("centerMul"), 1);
            value = F / (b * c * s);
            key = "plotIdentityScale";
        } else {
            value = F / (b * s);
            key = std::string_view(kind) == "line"   ? "lineMul"
                  : std::string_view(kind) == "side" ? "sideMul"
                                                     : "centerMul";
        }
        // Rounding before the comparison makes a repeated pass settle: the same input gives the
        // stored value again and reports no change.
        value = roundTo4(std::clamp(value, 0.02, 50.0));
        const double current = looseDoubleNonZeroOr(element.at(key), 1);
        if (std::fabs(current - value) > 0.000001) {
            element.set(key, value);
            changed = true;
        }
    }
    return changed;
}

void fitPrimerPlotTable(PdDocument& document, PdElement& table) {
    const PdZone z = document.zoneRect(table.zone());
    const PdJson& rows = table.at("rows");
    const double n = rows.is_array() ? static_cast<double>(rows.size()) : 0;
    // Ten rows need 10 * 21 + 27 = 237, capped at the zone height. A taller stored height is kept,
    // so the table never shrinks here.
    const double need = std::min(z.h, n * 21 + 27);
    const double h = std::max(need, looseDoubleOr(table.at("h"), 0));
    table.set("h", h);
    double y0 = looseDoubleOr(table.at("y"), 0);
    // A missing or zero y counts as not yet placed and starts at the top of the zone.
    if (y0 == 0) y0 = z.y;
    table.set("y", std::min(y0, z.y + z.h - h));
}

}  // namespace quillmark::print_page
