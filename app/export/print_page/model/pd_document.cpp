/*
 * Holds the page as loosely typed JSON maps and reads them through tolerant accessors, so that a
 * missing or malformed value yields a default instead of an error. Loading passes through fromJson
 * and create, which lay the stored header and footer over the defaults; toStateJson writes the
 * same keys back. The header, body and footer bands come from flow values in the header map, with
 * fixed fallbacks. Frame work is reached through replaceable hooks, so this code does not depend
 * on the code that builds frames.
 */
#include "export/print_page/model/pd_document.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

#include "export/print_page/model/pd_json_names.h"

namespace quillmark::print_page {

namespace {

// Indexed by the position of the enum value, so the order must follow that of PdPaper. These names
// are also what gets stored in saved pages.
constexpr std::array<std::string_view, 6> kPaperNames{"a4", "a3", "a2", "a1", "legal", "letter"};

// Converting an out-of-range double to int is undefined in C++, hence the clamp: 3e9 gives
// 2147483647, -2.7 gives -2, and NaN or infinity gives 0.
int truncatedInt(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

// Lays the keys of `over` over `base` (an existing key keeps its place, a new one is appended).
PdJson layOver(PdJson base, const PdJson& over) {
    if (!over.is_object()) return base;
    // Values are replaced whole: a null in `over` also displaces a default, and nested objects are
    // not merged.
    for (auto it = over.begin(); it != over.end(); ++it) base[it.key()] = *it;
    return base;
}

}  // namespace

std::string_view pdPaperName(PdPaper paper) {
    return kPaperNames[enumPosition(paper)];
}

std::string_view pdPaperPrintName(PdPaper paper) {
    return dataOf(paper).label;
}

// Letter case does not matter: "A3" gives a3. An unknown or missing name gives a4, which is why
// the loop leaves a4 out.
PdPaper pdPaperFromName(const PdJson& value) {
    std::string text = jsonText(value);
    // The unsigned char parameter matters, since tolower is undefined for negative values, which
    // bytes of non-ASCII text can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (PdPaper paper : {PdPaper::a3, PdPaper::a2, PdPaper::a1, PdPaper::legal, PdPaper::letter}) {
        if (text == pdPaperName(paper)) return paper;
    }
    return PdPaper::a4;
}

PdPageSize pdPageSize(PdPaper paper, bool landscape) {
    const PdPaperData& data = dataOf(paper);
    return landscape ? PdPageSize{data.height, data.width} : PdPageSize{data.width, data.height};
}

// --- element ---

PdElement::PdElement(PdJson values)
    : map(values.is_object() ? std::move(values) : PdJson::object()) {}

// True for a JSON boolean true alone; a number 1 or a text "true" counts as false.
bool PdElement::flag(std::string_view key) const {
    const PdJson& v = at(key);
    return v.is_boolean() && v.get<bool>();
}

// The box before rotation and scale, given as edges: x 10 with w 30 has its right edge at 40. Use
// pdCornerPoint for where a corner really lies.
PdRect PdElement::rect() const {
    const double x = looseDoubleOr(at("x"), 0);
    const double y = looseDoubleOr(at("y"), 0);
    return {x, y, x + looseDoubleOr(at("w"), 0), y + looseDoubleOr(at("h"), 0)};
}

PdPoint PdElement::center() const {
    const PdRect r = rect();
    return {r.left + r.width() / 2, r.top + r.height() / 2};
}

// Without a stored value, texts lie above other elements and boxes below them. A stored value that
// cannot be read as a number gives 10 whatever the type.
double PdElement::z() const {
    const PdJson& v = at("z");
    if (v.is_null()) {
        const std::string t = type();
        if (t == "text") return 20;
        if (t == "box") return 5;
        return 10;
    }
    return looseDoubleOr(v, 10);
}

double PdElement::rotation() const {
    return looseDoubleNonZeroOr(at("rotation"), 0);
}
double PdElement::scaleX() const {
    return looseDoubleNonZeroOr(at("scaleX"), 1);
}
double PdElement::scaleY() const {
    return looseDoubleNonZeroOr(at("scaleY"), 1);
}

// Elements are visible unless the key holds an explicit false, so a missing key or a value of
// another type does not hide one.
bool PdElement::isVisible() const {
    const PdJson& v = at("visible");
    return !(v.is_boolean() && !v.get<bool>());
}

bool PdElement::isHitTestable() const {
    const PdJson& v = at("hitTest");
    return !(v.is_boolean() && !v.get<bool>());
}

// The pointer leads into the element's own map and lasts only until "raw" is replaced or the
// element goes.
const PdJson* PdElement::rawPayload() const {
    const PdJson& raw = at("raw");
    return raw.is_object() ? &raw : nullptr;
}

// Looks up with find, as the subscript operator would add a null "raw" to an element that has
// none.
PdJson* PdElement::rawPayload() {
    auto it = map.find("raw");
    return it != map.end() && it->is_object() ? &*it : nullptr;
}

double PdElement::payloadWidth() const {
    const PdJson* raw = rawPayload();
    return raw ? looseDoubleOr(jsonAt(*raw, "W"), 0) : 0;
}

double PdElement::payloadHeight() const {
    const PdJson* raw = rawPayload();
    return raw ? looseDoubleOr(jsonAt(*raw, "H"), 0) : 0;
}

bool PdElement::payloadIsVector() const {
    const PdJson* raw = rawPayload();
    return raw && jsonAt(*raw, "vectorSvg").is_string();
}

// Both payload sizes must be set, so code that divides by them can rely on this test; drawings
// with a vector payload are excluded.
bool PdElement::isPlotDrawing() const {
    return isInBody() && type() == "drawing" && isVisible() && payloadWidth() != 0 &&
           payloadHeight() != 0 && !payloadIsVector();
}

// Here a missing z counts as 10 for every type, unlike in z(). The comparison is strict, as the
// standard sorts require: two equal elements are not before each other.
bool PdElement::higherZFirst(const PdElement& a, const PdElement& b) {
    return looseDoubleNonZeroOr(a.at("z"), 10) > looseDoubleNonZeroOr(b.at("z"), 10);
}

bool PdElement::isMovable() const {
    return !isLocked() && type() != "box";
}

quillmark::PdStoredElement PdElement::toRecord() const {
    return quillmark::PdStoredElement{map};
}

// The values are copied through a JSON round trip, whereas toRecord copies the map as it is.
PdElement PdElement::fromRecord(const quillmark::PdStoredElement& record) {
    return PdElement(jsonRoundTripCopy(record.values));
}

// Scales the corner's offset from the centre of `r`, then rotates it. For a 100 by 40 box at the
// origin turned by 90 degrees at scale 1, the centre is (50, 20), the offset of "tl" is (-50,
// -20), and the corner lands at (70, -30). Only rotation and scale come from the element, so `r`
// may differ from its stored rectangle.
PdPoint pdCornerPoint(const PdElement& element, const PdRect& r, std::string_view corner) {
    const PdPoint c{r.left + r.width() / 2, r.top + r.height() / 2};
    const double theta = element.rotation() * std::numbers::pi / 180;
    const double sx = element.scaleX();
    const double sy = element.scaleY();
    // A name without 'l' means right and one without 't' means bottom, so "br" needs no test of
    // its own.
    const bool left = corner.find('l') != std::string_view::npos;
    const bool top = corner.find('t') != std::string_view::npos;
    const double dx = (left ? -1 : 1) * r.width() / 2;
    const double dy = (top ? -1 : 1) * r.height() / 2;
    const double cs = std::cos(theta);
    const double sn = std::sin(theta);
    return {c.x + dx * sx * cs - dy * sy * sn, c.y + dx * sx * sn + dy * sy * cs};
}

// Multiplies the lengths in place and leaves rotation, scaleX and scaleY alone. Keys that are
// absent or not numbers are passed over, so no element gains a key it did not have.
void scaleElementGeometry(PdElement& element, double k) {
    for (const char* key :
         {"x", "y", "w", "h", "fontSize", "strokeWidth", "borderRadius", "ppi", "spacing"}) {
        const PdJson& v = element.at(key);
        if (v.is_number()) element.set(key, v.get<double>() * k);
    }
    for (const char* key : {"frame", "inner", "dash"}) {
        const PdJson& v = element.at(key);
        if (!v.is_array()) continue;
        // Built apart because `v` refers into the map that set then changes. The array keeps its
        // length; an entry that cannot be read becomes 0.
        PdJson scaled = PdJson::array();
        for (const PdJson& entry : v) scaled.push_back(looseDoubleOr(entry, 0) * k);
        element.set(key, std::move(scaled));
    }
    if (element.type() == "deco") element.set("k", k);
}

// --- frame hooks ---

PdFrameHooks& pdFrameHooks() {
    // One set for the whole program, made at first use. A hook that has not been installed turns
    // the matching page method into a no-op.
    static PdFrameHooks hooks;
    return hooks;
}

void PdDocument::leaveBlankPad() {
    if (auto& hook = pdFrameHooks().leaveBlankPad) hook(*this);
}
void PdDocument::refreshBlankPad() {
    if (auto& hook = pdFrameHooks().refreshBlankPad) hook(*this);
}
void PdDocument::buildClassicFrame(bool force) {
    if (auto& hook = pdFrameHooks().buildClassicFrame) hook(*this, force);
}
void PdDocument::refreshFrameElements() {
    if (auto& hook = pdFrameHooks().refreshFrameElements) hook(*this);
}
void PdDocument::rebuildTemplateFrame() {
    if (auto& hook = pdFrameHooks().rebuildTemplateFrame) hook(*this);
}
void PdDocument::rebuildTemplateFrame(PdPageSize oldPage, PdRect oldBody) {
    // Passes on the geometry from before a change of page; if no hook takes it, the plain rebuild
    // runs instead.
    if (auto& hook = pdFrameHooks().rebuildTemplateFrameFrom) {
        hook(*this, oldPage, oldBody);
    } else {
        rebuildTemplateFrame();
    }
}

// --- document ---

PdJson PdDocument::headerDefaults() {
    // create lays the page's own header over these, so a page stored without one of the keys still
    // gets a value for it.
    PdJson h = PdJson::object();
    h["sampleDefaultsVersion"] = 0;
    h["profilePresetId"] = "";
    h["tapsilPresetId"] = "";
    h["titlePresetId"] = "";
    h["title"] = "";
    h["tapsilDistrict"] = "";
    h["tapsilUpazila"] = "";
    h["tapsilMouza"] = "";
    h["tapsilJl"] = "";
    h["tapsilSheet"] = "";
    h["tapsilSurvey"] = "";
    h["scaleValue"] = "none_design";
    h["scaleCustom"] = "";
    h["smarok"] = "স্মারক নং:";
    h["dateIso"] = "";
    h["leftInfoFontScale"] = 1.1;
    h["profileName"] = "";
    h["profileDesignation"] = "পরিমাপক";
    h["profileCert"] = "";
    h["profileCompany"] = "";
    h["profileAddress"] = "";
    h["profilePhones"] = "";
    h["profileEmails"] = "";
    h["profileShowCompany"] = true;
    h["profileShowAddress"] = true;
    h["profileShowCert"] = true;
    h["scaleActual"] = "";
    h["sigPreset"] = "standard";
    h["sigCustom"] = "";
    return h;
}

PdJson PdDocument::footerDefaults() {
    PdJson f = PdJson::object();
    f["legendItems"] = nullptr;
    f["legendVersion"] = 0;
    f["witness"] = true;
    f["note"] = "";
    return f;
}

// The body scale starts at 1 whatever the init holds; fromJson sets the stored one afterwards.
PdDocument PdDocument::create(PdDocumentInit init) {
    PdDocument doc;
    if (init.elements) doc.elements = std::move(*init.elements);
    doc.header = layOver(headerDefaults(), init.header);
    doc.footer = layOver(footerDefaults(), init.footer);
    doc.layoutVersion = init.layoutVersion;
    doc.step = init.step;
    doc.zoom = init.zoom;
    doc.padId = std::move(init.padId);
    doc.padTitle = std::move(init.padTitle);
    doc.paper = init.paper;
    doc.landscape = init.landscape;
    doc.bodyScale = 1;
    return doc;
}

// Takes an object or its JSON text. Only undecodable text, a value that is no object, or
// "elements" that is no list makes it fail; other bad values fall back to defaults.
std::optional<PdDocument> PdDocument::fromJson(const PdJson& input) {
    // Declared outside the branch because `value` points into it until the end of the function.
    std::optional<PdJson> decoded;
    const PdJson* value = &input;
    if (input.is_string()) {
        decoded = tryDecodeJson(input.get_ref<const std::string&>());
        if (!decoded) return std::nullopt;
        value = &*decoded;
    }
    if (!value->is_object()) return std::nullopt;
    const PdJson& list = jsonAt(*value, "elements");
    if (!list.is_array()) return std::nullopt;

    PdDocumentInit init;
    init.elements.emplace();
    for (const PdJson& entry : list) {
        // Entries that are not objects are dropped, as the element constructor would turn them
        // into empty elements.
        if (entry.is_object()) init.elements->emplace_back(jsonRoundTripCopy(entry));
    }
    init.header = jsonMapOrEmpty(jsonRoundTripCopy(jsonAt(*value, "header")));
    init.footer = jsonMapOrEmpty(jsonRoundTripCopy(jsonAt(*value, "footer")));
    // A page without a version reads as 1, below kClassicFrameLayoutVersion, so the next classic
    // frame build puts its frame back in place.
    init.layoutVersion = truncatedInt(looseDoubleNonZeroOr(jsonAt(*value, "layoutVersion"), 1));
    // Truncated before clamping: 2.9 gives step 2, and 7 gives step 4.
    init.step = std::clamp(truncatedInt(looseDoubleNonZeroOr(jsonAt(*value, "step"), 1)), 1, 4);
    init.zoom = looseDoubleNonZeroOr(jsonAt(*value, "zoom"), 0.85);
    init.padId = jsonAt(*value, "padId");
    init.padTitle = jsonText(*value, "padTitle");
    init.paper = pdPaperFromName(jsonAt(*value, "paper"));
    const PdJson& landscape = jsonAt(*value, "landscape");
    init.landscape = landscape.is_boolean() && landscape.get<bool>();
    PdDocument doc = create(std::move(init));
    doc.bodyScale = looseDoubleNonZeroOr(jsonAt(*value, "bodyScale"), 1);
    return doc;
}

// The keys must match those fromJson reads. Beyond what an undo snapshot holds, it stores the
// layout version, step, zoom and pad id.
PdJson PdDocument::toStateJson() const {
    PdJson out = PdJson::object();
    out["layoutVersion"] = layoutVersion;
    out["step"] = step;
    out["zoom"] = zoom;
    PdJson list = PdJson::array();
    for (const PdElement& e : elements) list.push_back(e.map);
    out["elements"] = std::move(list);
    out["header"] = header;
    out["footer"] = footer;
    out["padId"] = padId;
    out["padTitle"] = padTitle;
    out["paper"] = std::string(pdPaperName(paper));
    out["landscape"] = landscape;
    out["bodyScale"] = bodyScale;
    return out;
}

// With duplicate ids the first in the list wins. The pointer is valid only until elements are
// added, removed or replaced.
PdElement* PdDocument::elementById(std::string_view id) {
    for (PdElement& e : elements) {
        if (e.id() == id) return &e;
    }
    return nullptr;
}

const PdElement* PdDocument::elementById(std::string_view id) const {
    // The cast is sound because the other overload only searches and changes nothing.
    return const_cast<PdDocument*>(this)->elementById(id);
}

std::vector<PdElement*> PdDocument::bodyElements() {
    std::vector<PdElement*> out;
    for (PdElement& e : elements) {
        if (e.isInBody()) out.push_back(&e);
    }
    return out;
}

std::vector<const PdElement*> PdDocument::paintOrder() const {
    std::vector<const PdElement*> out;
    out.reserve(elements.size());
    for (const PdElement& e : elements) out.push_back(&e);
    // The sort must be stable: elements of equal z keep their list order, so the later one is
    // painted over the earlier.
    std::stable_sort(out.begin(), out.end(),
                     [](const PdElement* a, const PdElement* b) { return a->z() < b->z(); });
    return out;
}

// A selection counts only if it is a drawing; otherwise the first drawing in the list is taken,
// visible or not. Null when the page has none.
const PdElement* PdDocument::mainDrawingElement(
    const std::optional<std::string>& selectedId) const {
    if (selectedId) {
        const PdElement* selected = elementById(*selectedId);
        if (selected && selected->type() == "drawing") return selected;
    }
    for (const PdElement& e : elements) {
        if (e.type() == "drawing") return &e;
    }
    return nullptr;
}

const PdJson& PdDocument::templateSettings() const {
    return jsonMapOrEmpty(jsonAt(jsonMapOrEmpty(jsonAt(header, "template")), "settings"));
}

// A page with no stored id counts as "v2", the classic entry of the catalogue.
std::string PdDocument::templateId() const {
    std::string id = jsonText(jsonAt(jsonAt(header, "template"), "id"));
    return id.empty() ? std::string("v2") : id;
}

// Gives an id only for a catalogued template outside the classic family; a blank pad or an unknown
// id gives none.
std::optional<std::string> PdDocument::designTemplate() const {
    if (isBlankPad()) return std::nullopt;
    std::string id = templateId();
    const auto family = catalogueTemplateFamily(id);
    if (!family || *family == PdTemplateFamily::classic) return std::nullopt;
    return id;
}

double PdDocument::bodyTop() const {
    return looseDoubleNonZeroOr(jsonAt(header, "flowBodyTop"), 308);
}

// On a page 1000 high without a stored value the footer starts at 792.
double PdDocument::footerTop() const {
    return looseDoubleNonZeroOr(jsonAt(header, "flowFooterTop"), pageHeight() - 180 - 28);
}

// Returns top and height, not top and bottom: with a body top of 308 and a footer top of 792 it
// gives 308 and 484.
PdZone PdDocument::bodyZone() const {
    const double top = bodyTop();
    return {top, footerTop() - top};
}

PdZone PdDocument::zoneRect(std::string_view zone) const {
    if (zone == "header") return {0, bodyTop()};
    if (zone == "body") return bodyZone();
    if (zone == "footer") {
        const double top = footerTop();
        return {top, pageHeight() - top};
    }
    // Any other zone name stands for the full page height.
    return {0, pageHeight()};
}

// The stored rectangle holds edges (left, top, right, bottom) and applies only under a template
// and with exactly four entries. Otherwise the body spans the full page width between header and
// footer.
PdRect PdDocument::bodyRect() const {
    const PdJson& flow = jsonAt(header, "flowBodyRect");
    if (hasTemplate() && flow.is_array() && flow.size() == 4) {
        return {looseDoubleOr(flow[0], 0), looseDoubleOr(flow[1], 0), looseDoubleOr(flow[2], 0),
                looseDoubleOr(flow[3], 0)};
    }
    return {0, bodyTop(), pageWidth(), footerTop()};
}

// An id must be listed here for designTemplate to accept it.
std::optional<PdTemplateFamily> catalogueTemplateFamily(std::string_view id) {
    struct Entry {
        std::string_view id;
        PdTemplateFamily family;
    };
    static constexpr std::array<Entry, 15> kCatalogue{{
        {"v2", PdTemplateFamily::classic},
        {"bd-teal-a4", PdTemplateFamily::top},
        {"bd-royal-a4", PdTemplateFamily::top},
        {"bd-minimal-a4", PdTemplateFamily::top},
        {"bd-green-legal", PdTemplateFamily::top},
        {"bd-maroon-legal", PdTemplateFamily::top},
        {"bd-indigo-a3", PdTemplateFamily::top},
        {"bd-sky-a3", PdTemplateFamily::side},
        {"bd-purple-a2", PdTemplateFamily::side},
        {"bd-a1-panel", PdTemplateFamily::side},
        {"bd-a1-top", PdTemplateFamily::top},
        {"surveyor-a4", PdTemplateFamily::top},
        {"org-a4-ruler", PdTemplateFamily::top},
        {"org-legal-ruler", PdTemplateFamily::top},
        {"org-a3-panel", PdTemplateFamily::side},
    }};
    for (const Entry& entry : kCatalogue) {
        if (entry.id == id) return entry.family;
    }
    return std::nullopt;
}

}  // namespace quillmark::print_page
