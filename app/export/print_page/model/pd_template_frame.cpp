/*
 * Builds the design-template frame around a page's drawing area. rebuildTemplateFrame drives it:
 * computeTemplateLayout divides the page into named rectangles, buildTemplateBlocks fills them
 * through a FrameBuilder, and the finished elements are scaled and replace the earlier template
 * parts on the page. The remaining drawing area is kept in the header, and refitBodyElements moves
 * or shrinks the body elements when it changes. Text sizes come from one shared measure, which
 * should be set with setTemplateTextMeasure before the first build.
 */
#include "export/print_page/model/pd_template_frame.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cmath>

#include "export/print_page/model/pd_header_blocks.h"
#include "export/print_page/model/pd_json_names.h"
#include "export/print_page/model/pd_qr.h"
#include "export/print_page/model/pd_scale.h"
#include "shell/common/bengali_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::print_page {

namespace {

// ---- catalogue geometry and colours ----

PdTemplateMetrics metricsSet(double headerH, std::array<double, 4> columns, double titleBandH,
                             double sidePanelW, double footerH, double scale) {
    // Sets only what differs between the sets; the other metrics keep the defaults of the struct.
    PdTemplateMetrics m;
    m.headerH = headerH;
    m.columns = columns;
    m.titleBandH = titleBandH;
    m.sidePanelW = sidePanelW;
    m.footerH = footerH;
    m.scale = scale;
    return m;
}

// These are shares, not fixed widths. computeTemplateLayout stretches them over the row; they add
// up to 712, so they are exact widths only when 712 is left after the gaps.
constexpr std::array<double, 4> kColumns{196, 176, 176, 164};

// The rows of kDress refer to these sets by position, so a new set belongs at the end; inserting
// one earlier would give other templates a different geometry.
const std::vector<PdTemplateMetrics>& metricSets() {
    static const std::vector<PdTemplateMetrics> kSets = {
        metricsSet(180, kColumns, 94, 310, 88, 1.0),              // M0
        metricsSet(180, kColumns, 94, 310, 88, 2.0),              // M1
        metricsSet(180, kColumns, 94, 320, 88, 2.0),              // M2
        metricsSet(180, kColumns, 94, 320, 88, 1.5),              // M3
        metricsSet(180, kColumns, 94, 290, 88, 1.0),              // M4
        metricsSet(196, {230, 210, 210, 170}, 94, 310, 88, 1.0),  // M5
        metricsSet(180, kColumns, 94, 310, 110, 1.0),             // M6
        metricsSet(150, kColumns, 72, 310, 88, 1.0),              // M7
    };
    return kSets;
}

// Found by position from kDress, like the metric sets. The border and title style names are
// matched by buildBorderBlock and buildTitleBand, where "dash" and "stripes" have no test of their
// own and are what the final else draws.
const std::vector<PdTemplateTheme>& themeSets() {
    static const std::vector<PdTemplateTheme> kSets = {
        {"#111827", "#1d4ed8", "#111827", "#fdf7d7", "#f1f5f9", "#9ca3af", "#d1d5db", "dash",
         "stripes"},  // T0
        {"#78350f", "#b45309", "#78350f", "#fffbeb", "#fef3c7", "#9ca3af", "#fde68a", "corners",
         "tint"},  // T1
        {"#134e4a", "#0d9488", "#134e4a", "#f0fdfa", "#f1f5f9", "#9ca3af", "#99f6e4", "double",
         "stripes"},  // T2
        {"#581c87", "#9333ea", "#581c87", "#faf5ff", "#f1f5f9", "#9ca3af", "#e9d5ff", "double",
         "stripes"},  // T3
        {"#075985", "#0284c7", "#075985", "#f0f9ff", "#f1f5f9", "#9ca3af", "#bae6fd", "corners",
         "stripes"},  // T4
        {"#312e81", "#4f46e5", "#312e81", "#eef2ff", "#e0e7ff", "#9ca3af", "#c7d2fe", "solid",
         "tint"},  // T5
        {"#7f1d1d", "#b91c1c", "#7f1d1d", "#fff7ed", "#f1f5f9", "#fca5a5", "#d1d5db", "double",
         "stripes"},  // T6
        {"#14532d", "#15803d", "#14532d", "#f7fee7", "#dcfce7", "#9ca3af", "#d9f99d", "corners",
         "tint"},  // T7
        {"#374151", "#111827", "#111827", "#ffffff", "#f1f5f9", "#9ca3af", "#d1d5db", "solid",
         "plain"},  // T8
        {"#1e3a8a", "#b45309", "#1e3a8a", "#fffbeb", "#fef3c7", "#9ca3af", "#e0e7ff", "double",
         "tint"},  // T9
        {"#0f766e", "#0f766e", "#134e4a", "#f0fdfa", "#ccfbf1", "#9ca3af", "#d1d5db", "solid",
         "tint"},  // T10
    };
    return kSets;
}

// Metrics set and theme set of each catalogue entry.
struct Dress {
    std::string_view id;
    int metrics;
    int theme;
};
// The two numbers index metricSets() and themeSets() without a range check, so they must stay
// below 8 and 11. For example "bd-a1-top" takes metric set 1, which has scale 2, and theme 1.
constexpr std::array<Dress, 15> kDress{{
    {"v2", 0, 0},
    {"bd-teal-a4", 0, 10},
    {"bd-royal-a4", 0, 9},
    {"bd-minimal-a4", 7, 8},
    {"bd-green-legal", 0, 7},
    {"bd-maroon-legal", 6, 6},
    {"bd-indigo-a3", 5, 5},
    {"bd-sky-a3", 4, 4},
    {"bd-purple-a2", 3, 3},
    {"bd-a1-panel", 2, 2},
    {"bd-a1-top", 1, 1},
    {"surveyor-a4", 0, 0},
    {"org-a4-ruler", 0, 0},
    {"org-legal-ruler", 0, 0},
    {"org-a3-panel", 0, 0},
}};

Dress dressOf(const PdTemplate& tpl) {
    for (const Dress& d : kDress) {
        if (d.id == tpl.id) return d;
    }
    // An id without a row gets the look of the first one, "v2".
    return kDress.front();
}

// ---- text measuring ----

PdTextMeasure& textMeasure() {
    // One measure for the whole program, read anew at each call. An empty member means that no
    // such function was given, and the helpers below then use their fallback.
    static PdTextMeasure measure;
    return measure;
}

// Gives at least one line, also for an empty text. The fallback breaks at line feeds only and
// keeps blank lines, so "a\n" counts as two.
std::vector<std::string> wrapLines(const std::string& text, bool bold, double width, double size) {
    if (const auto& wrap = textMeasure().wrap) return wrap(text, bold, width, size, false);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

double textWidth(const std::string& text, bool bold, double size) {
    if (const auto& width = textMeasure().width) return width(text, bold, size);
    // Zero passes the width test in fitTemplateFontSize, so without a measure only the height
    // limits the size.
    return 0;
}

// ---- rectangles ----

PdRect shrunk(const PdRect& r, double n) {
    return {r.left + n, r.top + n, r.right - n, r.bottom - n};
}

// Order left, top, right, bottom, as rectFromList reads it back. The stored flow area depends on
// both keeping the same order.
PdJson rectList(const PdRect& r) {
    return PdJson::array({r.left, r.top, r.right, r.bottom});
}

std::optional<PdRect> rectFromList(const PdJson& value) {
    // A value of the wrong shape means no rectangle, and the rebuild then acts as if no earlier
    // body were known.
    if (!value.is_array() || value.size() != 4) return std::nullopt;
    return PdRect{looseDoubleOr(value[0], 0), looseDoubleOr(value[1], 0),
                  looseDoubleOr(value[2], 0), looseDoubleOr(value[3], 0)};
}

std::optional<PdPageSize> sizeFromList(const PdJson& value) {
    if (!value.is_array() || value.size() != 2) return std::nullopt;
    return PdPageSize{looseDoubleOr(value[0], 0), looseDoubleOr(value[1], 0)};
}

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// ---- the builder and its element primitives ----

struct TextOptions {
    double lineHeight = 1.3;
    double inset = 2;
    bool keepId = false;
    std::string zone = "header";
    std::string align = "center";
    std::string color = "#111827";
    double max = 14;
    double min = 7;
    bool bold = false;
    bool underline = false;
    std::optional<std::string> presetKey;
    std::optional<std::string> tplAction;
};

// `dash` and `fill` are left out of the element when unset, which gives a solid, unfilled frame.
struct FrameOptions {
    std::string stroke = "#111827";
    std::optional<std::vector<double>> dash;
    std::optional<std::string> fill;
    std::string zone = "header";
    double z = 4;
};

// Collects the frame's elements while the blocks are built. It keeps references to the page and
// the template, which must therefore outlive it, and a theme reference into the static theme list.
// The blocks only read the page; their elements go to `made`.
class FrameBuilder {
  public:
    FrameBuilder(PdDocument& page, const PdTemplate& tpl, PdActiveTemplate active,
                 PdTemplateLayout layout)
        : page(page),
          tpl(tpl),
          active(std::move(active)),
          layout(std::move(layout)),
          theme(pdTemplateTheme(tpl)) {}

    PdDocument& page;
    const PdTemplate& tpl;
    PdActiveTemplate active;
    PdTemplateLayout layout;
    const PdTemplateTheme& theme;
    // Kept apart from page.elements so that rebuildTemplateFrame can scale exactly these and leave
    // the user's elements alone.
    std::vector<PdElement> made;

    bool on(std::string_view key) const { return active.isOn(key); }
    bool organisation() const { return active.variant() == PdTemplateVariant::organisation; }
    bool sideFamily() const { return tpl.family == PdTemplateFamily::side; }
    // The trimmed header text of a key.
    std::string field(std::string_view key) const { return trimmedText(page.headerText(key)); }

    // The defaults are set first and the given properties are laid over them. An element that
    // names no zone, like the QR code, thus lands in "header", while footer blocks replace that
    // value.
    void addElement(const PdJson& properties) {
        PdJson map = PdJson::object();
        map["locked"] = true;
        map["visible"] = true;
        map["_tpl"] = true;
        map["zone"] = "header";
        for (const auto& [key, value] : properties.items()) putKey(map, key, value);
        made.emplace_back(std::move(map));
    }

    static void placeRect(PdJson& e, const PdRect& r) {
        e["x"] = r.left;
        e["y"] = r.top;
        e["w"] = r.width();
        e["h"] = r.height();
    }

    void addText(const std::string& id, const PdRect& rect, const std::string& text,
                 const TextOptions& o = {}) {
        // At least 4 units, so a very narrow rectangle still gives a positive width to wrap in.
        const double innerW = std::max(rect.width() - 2 * o.inset, 4.0);
        const double height = rect.height();
        // The text is wrapped once more at the size found here, because the line count decides the
        // element's height. One line of size 20 with line height 1.3 is 26 high; in a rectangle of
        // 34 it starts 4 below the top.
        const double size =
            fitTemplateFontSize(text, o.bold, innerW, height, o.lineHeight, o.max, o.min);
        const bool empty = trimmedText(text).empty();
        const double n =
            empty ? 1 : static_cast<double>(wrapLines(text, o.bold, innerW, size).size());
        PdJson e = PdJson::object();
        e["id"] = o.keepId ? id : "pdt-" + id;
        e["type"] = "text";
        e["zone"] = o.zone;
        e["z"] = 20;
        e["x"] = rect.left + o.inset;
        // An empty text keeps the full height of its rectangle instead of one line, so an element
        // without text still covers the area that its preset key or action belongs to.
        if (empty) {
            e["y"] = rect.top;
            e["w"] = innerW;
            e["h"] = height;
        } else {
            const double h = n * size * o.lineHeight;
            e["y"] = rect.top + (height - h) / 2;
            e["w"] = innerW;
            e["h"] = h;
        }
        e["text"] = text;
        e["fontSize"] = size;
        e["bold"] = o.bold;
        e["align"] = o.align;
        e["color"] = o.color;
        e["lineHeight"] = o.lineHeight;
        // The inset is already part of x and w; padding on top of it would narrow the text below
        // the width it was fitted for.
        e["padding"] = 0;
        if (o.presetKey) e["presetKey"] = *o.presetKey;
        if (o.tplAction) e["tplAction"] = *o.tplAction;
        if (o.underline) e["underline"] = true;
        addElement(e);
    }

    void addBox(const std::string& id, const PdRect& rect, const std::string& color,
                const std::string& zone = "header", double radius = 0, double z = 3) {
        PdJson e = PdJson::object();
        e["id"] = "pdt-" + id;
        e["type"] = "box";
        e["zone"] = zone;
        e["z"] = z;
        placeRect(e, rect);
        e["color"] = color;
        e["borderRadius"] = radius;
        addElement(e);
    }

    void addLine(const std::string& id, double x1, double x2, double y, double thickness = 1,
                 const std::string& zone = "header", const std::string& color = "#111827") {
        // A line is a thin box centred on y: with thickness 1 at y 100 it reaches from 99.5 to
        // 100.5. Its z of 6 puts it above ordinary boxes, which have 3.
        addBox(id, {x1, y - thickness / 2, x2, y + thickness / 2}, color, zone, 0, 6);
    }

    void addFrame(const std::string& id, const PdRect& rect, double strokeWidth,
                  const FrameOptions& o = {}) {
        PdJson e = PdJson::object();
        e["id"] = "pdt-" + id;
        e["type"] = "deco";
        e["kind"] = "frame";
        e["zone"] = o.zone;
        e["z"] = o.z;
        placeRect(e, rect);
        e["stroke"] = o.stroke;
        e["strokeWidth"] = strokeWidth;
        if (o.dash) e["dash"] = *o.dash;
        if (o.fill) e["fill"] = *o.fill;
        addElement(e);
    }

    // The area to draw in travels in "frame", while w and h are just 1 and hit testing is off, so
    // a large decoration does not take clicks over its area. Entries of `extra` are laid on last
    // and can replace what is set before.
    void addDeco(const std::string& id, const std::string& kind, const PdRect& rect,
                 const PdJson& extra, double z, const std::string& zone = "header") {
        PdJson e = PdJson::object();
        e["id"] = "pdt-" + id;
        e["type"] = "deco";
        e["kind"] = kind;
        e["zone"] = zone;
        e["z"] = z;
        e["hitTest"] = false;
        e["frame"] = rectList(rect);
        e["x"] = rect.left;
        e["y"] = rect.top;
        e["w"] = 1;
        e["h"] = 1;
        for (const auto& [key, value] : extra.items()) putKey(e, key, value);
        addElement(e);
    }

    void addImage(const std::string& id, const PdRect& rect, const std::string& src,
                  const std::string& tplAction, const std::string& zone = "header") {
        PdJson e = PdJson::object();
        e["id"] = "pdt-" + id;
        e["type"] = "image";
        e["zone"] = zone;
        e["z"] = 10;
        placeRect(e, rect);
        e["src"] = src;
        e["tplAction"] = tplAction;
        addElement(e);
    }
};

// Takes the smallest size first, whereas fitTemplateFontSize takes the largest first.
TextOptions sized(double min, double max, bool bold = false) {
    TextOptions o;
    o.min = min;
    o.max = max;
    o.bold = bold;
    return o;
}

FrameOptions dashed(std::vector<double> dash, std::string stroke) {
    FrameOptions o;
    o.dash = std::move(dash);
    o.stroke = std::move(stroke);
    return o;
}

FrameOptions stroked(std::string stroke, double z = 4) {
    FrameOptions o;
    o.stroke = std::move(stroke);
    o.z = z;
    return o;
}

// ---- header blocks ----

const char* const kAyatDefault = "দুর্ভোগ তাদের জন্যে, যারা মাপে কম দেয়। (সূরা মুতাফফিফিন, আয়াত-১)";
const char* const kDateLabel = "তারিখঃ ";
const char* const kSurveyorHeading = "পরিমাপক/প্রস্তুতকারক";
const char* const kMakerHeading = "প্রস্তুতকারক";

// A missing key or a value of another type is not false, so the profile lines guarded by it are
// shown by default.
bool exactlyFalse(const PdJson& value) {
    return value.is_boolean() && !value.get<bool>();
}

std::string orgBandName(const FrameBuilder& b) {
    const std::string company = b.field("profileCompany");
    return company.empty() ? b.field("profileName") : company;
}

std::string firstProfileEmail(const FrameBuilder& b) {
    const std::vector<std::string> emails = splitCommaList(b.page.headerText("profileEmails"));
    return emails.empty() ? std::string() : emails.front();
}

// The styles "solid", "double" and "corners" are tested by name; the rest falls to the dashed grey
// frame. The frames use z 1 and the corner bars z 2, beneath the header's boxes and texts.
void buildBorderBlock(FrameBuilder& b, const PdRect& border) {
    const std::string& style = b.theme.border;
    if (style == "solid") {
        b.addFrame("border", border, 1.6, stroked(b.theme.band, 1));
    } else if (style == "double") {
        b.addFrame("border", border, 2.2, stroked(b.theme.band, 1));
        b.addFrame("border-in", shrunk(border, 4), 0.8, stroked(b.theme.band, 1));
    } else if (style == "corners") {
        b.addFrame("border", border, 0.9, stroked(b.theme.band, 1));
        const std::array<std::pair<double, double>, 4> corners{{{border.left, border.top},
                                                                {border.right, border.top},
                                                                {border.left, border.bottom},
                                                                {border.right, border.bottom}}};
        for (int k = 0; k < 4; ++k) {
            const auto [x, y] = corners[static_cast<std::size_t>(k)];
            // sx and sy point from the corner into the page. At the right edge x = 780 the
            // horizontal bar runs from 780 to 754, and `span` puts the two in rising order, since
            // a rectangle with left beyond right would have a negative width.
            const double sx = (k == 0 || k == 2) ? 1 : -1;
            const double sy = (k == 0 || k == 1) ? 1 : -1;
            const auto span = [](double a, double b2) {
                return std::pair{std::min(a, b2), std::max(a, b2)};
            };
            const auto [hx0, hx1] = span(x, x + 26 * sx);
            const auto [hy0, hy1] = span(y, y + 4 * sy);
            const auto [vx0, vx1] = span(x, x + 4 * sx);
            const auto [vy0, vy1] = span(y, y + 26 * sy);
            b.addBox("corner-h" + std::to_string(k), {hx0, hy0, hx1, hy1}, b.theme.accent, "header",
                     0, 2);
            b.addBox("corner-v" + std::to_string(k), {vx0, vy0, vx1, vy1}, b.theme.accent, "header",
                     0, 2);
        }
    } else {
        FrameOptions o = dashed({7, 4}, "#334155");
        o.z = 1;
        b.addFrame("border", border, 1, o);
    }
}

// With neither company nor name there is no band, only an outline, and the text colour turns dark
// to match. The empty text is still added, so the area keeps its "profileCompany" preset key.
void buildOrgBand(FrameBuilder& b, const PdRect& r) {
    const std::string name = orgBandName(b);
    if (!name.empty()) {
        b.addBox("org-band", r, b.theme.band, "header", 2);
    } else {
        b.addFrame("org-band", r, 1);
    }
    TextOptions o = sized(8, 17, true);
    o.color = name.empty() ? "#111827" : "#ffffff";
    o.presetKey = "profileCompany";
    b.addText("org-name", r, name, o);
}

void buildScaleLine(FrameBuilder& b, const PdRect& r, bool side) {
    if (side) {
        b.addFrame("scale-box", r, 1.2);
    } else {
        b.addFrame("scale-box", r, 1, dashed({4, 3}, "#334155"));
    }
    TextOptions o = sized(8, side ? 19 : 17, true);
    // Keeps the id "pd2-header-scale", the one the scale code in pd_scale.cpp looks up for the
    // classic header, instead of a prefixed one.
    o.keepId = true;
    b.addText("pd2-header-scale", r, templateScaleText(b.page), o);
}

void buildScaleBar(FrameBuilder& b, const PdRect& r) {
    PdJson extra = PdJson::object();
    extra["ppi"] = b.layout.ppi;
    // Without a readable scale the key is left out rather than set to 0.
    if (const std::optional<double> inPerMile = scaleInchesPerMile(b.page)) {
        extra["inPerMile"] = *inPerMile;
    }
    b.addDeco("scale-bar", "scalebar", r, extra, 5);
}

void buildTapsilBox(FrameBuilder& b, const PdRect& r) {
    b.addFrame("tapsil-box", r, 1.2);
    const PdRect in = shrunk(r, 7);
    // The upper 68 percent holds four rows and the rest the larger district row: an inner height
    // of 100 gives rows of 17 and 32 for the district. Labels take 42 percent of the width.
    const double ys = in.top + 0.68 * in.height();
    const double lw = 0.42 * in.width();
    const double rowH = (ys - in.top) / 4;
    const std::array<std::pair<const char*, const char*>, 4> rows{{{"মৌজা", "tapsilMouza"},
                                                                   {"থানা", "tapsilUpazila"},
                                                                   {"জে.এল নং", "tapsilJl"},
                                                                   {"সিট নং", "tapsilSheet"}}};
    const auto options = [](double min, double max) {
        TextOptions o = sized(min, max);
        o.align = "left";
        o.inset = 0;
        o.presetKey = "tapsil";
        return o;
    };
    for (std::size_t j = 0; j < rows.size(); ++j) {
        const double y = in.top + rowH * static_cast<double>(j);
        const std::string n = std::to_string(j);
        b.addText("tapsil-l" + n, {in.left, y, in.left + lw, y + rowH}, rows[j].first,
                  options(7, 13));
        // The value text begins with its colon sign, so an empty field still prints the sign.
        b.addText("tapsil-v" + n, {in.left + lw, y, in.right, y + rowH},
                  "ঃ " + b.field(rows[j].second), options(6, 13));
    }
    b.addText("tapsil-l4", {in.left, ys, in.left + lw, in.bottom}, "জিলা", options(8, 19));
    b.addText("tapsil-v4", {in.left + lw, ys, in.right, in.bottom},
              "ঃ " + b.field("tapsilDistrict"), options(7, 19));
}

void buildLogoBox(FrameBuilder& b, const PdRect& r) {
    b.addFrame("logo-box", r, 1.2);
    const PdRect in = shrunk(r, 6);
    const std::string logo = b.page.headerText("tplLogo");
    // Only an embedded picture is shown; another kind of stored text adds no image element.
    if (startsWith(logo, "data:image/")) b.addImage("logo", in, logo, "logo");
    TextOptions o;
    o.tplAction = "logo";
    // An empty text over the whole box, at z 20 above the image's 10. It carries the "logo"
    // action, so the box has it even before a logo is set.
    b.addText("logo-hit", in, "", o);
}

void buildEmailStrip(FrameBuilder& b, const PdRect& r) {
    const std::string email = firstProfileEmail(b);
    if (!email.empty()) {
        b.addBox("email-strip", r, b.theme.band);
    } else {
        b.addFrame("email-strip", r, 0.8, stroked("#94a3b8"));
    }
    TextOptions o = sized(6, 11);
    o.color = "#ffffff";
    o.presetKey = "profileEmails";
    b.addText("email", r, email, o);
}

// Stacks its parts from the top and gives the details whatever remains. The heading ends at 28 and
// y starts at 33; a designation adds 26 and a name 20, so with both the details start 79 below the
// top. A missing part takes no room.
void buildSurveyorBox(FrameBuilder& b, const PdRect& s, const std::string& heading,
                      bool organisationStyle) {
    b.addFrame("surveyor-box", s, 1.2);
    const PdRect head{s.left + 4, s.top + 4, s.right - 4, s.top + 28};
    if (organisationStyle) {
        FrameOptions o;
        o.fill = "#ffffff";
        b.addFrame("surveyor-head", head, 1.2, o);
    } else {
        b.addBox("surveyor-head", head, b.theme.band, "header", 2);
    }
    TextOptions ho = sized(8, 15, true);
    ho.presetKey = "profile";
    ho.color = organisationStyle ? b.theme.accent : "#ffffff";
    b.addText("surveyor-heading", head, heading, ho);
    double y = s.top + 33;
    const std::string designation = b.field("profileDesignation");
    if (!designation.empty()) {
        const PdRect r{s.left + 12, y, s.right - 12, y + 22};
        b.addFrame("designation-box", r, 1, stroked(b.theme.accent));
        TextOptions o = sized(7, 13, true);
        o.color = b.theme.accent;
        o.presetKey = "profileDesignation";
        b.addText("designation", r, designation, o);
        y += 26;
    }
    const std::string name = b.field("profileName");
    if (!name.empty()) {
        TextOptions o = sized(7, 13, true);
        o.presetKey = "profileName";
        b.addText("surveyor-name", {s.left + 4, y, s.right - 4, y + 19}, name, o);
        y += 20;
    }
    std::vector<std::string> lines;
    if (!exactlyFalse(jsonAt(b.page.header, "profileShowCert"))) {
        for (std::string& cert : splitCommaList(b.page.headerText("profileCert"))) {
            lines.push_back(std::move(cert));
        }
    }
    const std::vector<std::string> phones = splitCommaList(b.page.headerText("profilePhones"));
    if (!phones.empty()) {
        std::string line = "মোবাইলঃ ";
        for (std::size_t i = 0; i < phones.size(); ++i) line += (i ? ", " : "") + phones[i];
        lines.push_back(std::move(line));
    }
    const std::string address = b.field("profileAddress");
    if (!address.empty() && !exactlyFalse(jsonAt(b.page.header, "profileShowAddress"))) {
        lines.push_back(address);
    }
    // With the email strip off, a side panel lists the first address among the details instead, so
    // it does not vanish.
    if (b.sideFamily() && !b.on("email")) {
        const std::string email = firstProfileEmail(b);
        if (!email.empty()) lines.push_back(email);
    }
    std::string details;
    for (const std::string& line : lines) details += (details.empty() ? "" : "\n") + line;
    TextOptions o = sized(6, 12);
    o.lineHeight = 1.32;
    o.presetKey = "profile";
    // This text alone has a variable height: more lines above leave it less room, and the fitting
    // then lowers its font size, down to 6.
    b.addText("surveyor-details", {s.left + 4, y, s.right - 4, s.bottom - 4}, details, o);
}

// An own picture replaces the code entirely. Otherwise the "qr" element is added even when there
// is nothing to encode, with empty data, so the slot and its action stay on the page.
void buildQrSlot(FrameBuilder& b, const PdRect& square) {
    b.addBox("qr-bg", square, "#ffffff");
    const PdRect in = shrunk(square, 2);
    const PdQrSpec qr = pageQrSpec(b.page);
    if (const std::optional<std::string> image = qr.imageDataUrl()) {
        b.addImage("qr-image", in, *image, "qr");
        return;
    }
    PdJson e = PdJson::object();
    e["id"] = "pdt-qr";
    e["type"] = "qr";
    e["z"] = 10;
    // No zone is given here, so addElement's "header" applies.
    FrameBuilder::placeRect(e, in);
    e["qrData"] = qr.payloadText().value_or(std::string());
    e["tplAction"] = "qr";
    b.addElement(e);
}

void buildDateText(FrameBuilder& b, const PdRect& r, double max, bool rightAligned) {
    TextOptions o = sized(8, max, true);
    o.tplAction = "date";
    if (rightAligned) o.align = "right";
    // The label prints also when templateDateText gives nothing, which leaves a place for a
    // handwritten date.
    b.addText("date", r, std::string(kDateLabel) + templateDateText(b.page), o);
}

void buildCompass(FrameBuilder& b, const PdRect& square, double inset, bool withBackground) {
    if (withBackground) b.addBox("compass-bg", square, "#ffffff");
    b.addFrame("compass-frame", square, 1, dashed({3, 2}, "#6b7280"));
    b.addDeco("compass", "compass", shrunk(square, inset), PdJson::object(), 5);
}

void buildTitleBand(FrameBuilder& b, const PdRect& band) {
    const double h = band.height();
    if (b.theme.titleStyle == "tint") {
        b.addBox("title-tint", band, b.theme.tint, "header", 3, 2);
    } else if (b.theme.titleStyle == "plain") {
        b.addFrame("title-frame", band, 1, stroked(b.theme.band, 2));
    } else {
        PdJson extra = PdJson::object();
        extra["color"] = b.theme.stripe;
        extra["spacing"] = 3.6;
        extra["strokeWidth"] = 0.8;
        b.addDeco("title-stripes", "stripes", band, extra, 2);
    }
    // Side of the two squares, 7 short of the band at top and bottom: a band of 94 gives 80.
    const double m = h - 14;
    const PdRect compass{band.left + 8, band.top + 7, band.left + 8 + m, band.top + 7 + m};
    const PdRect qr{band.right - 8 - m, band.top + 7, band.right - 8, band.top + 7 + m};
    const bool compassOn = b.on("compass");
    const bool qrOn = b.on("qr");
    if (compassOn) buildCompass(b, compass, 4, true);
    if (qrOn) buildQrSlot(b, qr);
    // The title panel takes the room the squares leave. With a compass of 80 it starts 108 from
    // the left edge, without one 20; the right side mirrors this for the QR code.
    const double x1 = compassOn ? band.left + 8 + m + 20 : band.left + 20;
    const double x2 = qrOn ? band.right - 8 - m - 20 : band.right - 20;
    // White at z 3, so it hides the stripes or tint drawn at z 2 behind the title.
    b.addBox("title-panel", {x1, band.top + 4, x2, band.bottom - 34}, "#ffffff");
    TextOptions o = sized(9, 22, true);
    o.color = b.theme.title;
    o.presetKey = "title";
    b.addText("title", {x1 + 10, band.top + 6, x2 - 10, band.top + 40}, b.field("title"), o);
    b.addLine("title-line1", x1 + 14, x2 - 14, band.top + 44, 1);
    const double cx = (x1 + x2) / 2;
    const double a = (x2 - x1) * 0.55 / 2;
    b.addLine("title-line2", cx - a, cx + a, band.bottom - 38, 0.8);
    // The date is centred on the band, not on the title panel, so it keeps its place when just one
    // of compass and QR code is shown.
    const double bandCx = (band.left + band.right) / 2;
    const PdRect date{bandCx - 120, band.bottom - 29, bandCx + 120, band.bottom - 3};
    b.addBox("date-panel", date, "#ffffff");
    buildDateText(b, date, 15, false);
}

void buildSideTitle(FrameBuilder& b, const PdRect& band) {
    const double h = band.height();
    double x0 = band.left;
    if (b.on("compass")) {
        buildCompass(b, {band.left, band.top, band.left + h, band.bottom}, 3, false);
        // The compass is a square as high as the band: for a band of 48 the title area starts 58
        // to the right, and 10 more for the text.
        x0 = band.left + h + 10;
    }
    TextOptions o = sized(10, 24, true);
    o.color = b.theme.title;
    o.presetKey = "title";
    // The right 240 units stay free for the date, which starts 230 from the edge.
    b.addText("title", {x0 + 10, band.top, band.right - 240, band.bottom}, b.field("title"), o);
    b.addLine("title-line1", x0 + 10, band.right - 240, band.bottom - 2, 1);
    buildDateText(b, {band.right - 230, band.top, band.right, band.bottom}, 16, true);
}

// Declared ahead because the side panel uses it before the footer blocks define it.
void buildSignatureBlock(FrameBuilder& b, const PdRect& r, const std::string& zone);

bool signatureShown(const FrameBuilder& b) {
    // Two switches count: the template's own setting and the header's choice "none".
    // buildSignatureBlock does not test them, so its callers ask here first.
    return b.on("signature") && b.page.headerText("sigPreset") != "none";
}

void buildHeaderRow(FrameBuilder& b) {
    const PdRect c = b.layout.rect("colLeft");
    const PdRect t = b.layout.rect("tapsil");
    // The surveyor and logo rectangles are copies that get shortened below, when an email strip
    // takes a part of either column.
    PdRect s = b.layout.rect("surveyor");
    PdRect g = b.layout.rect("logoCol");
    buildOrgBand(b, {c.left, c.top + 2, c.right, c.top + 32});
    buildScaleLine(b, {c.left + 2, c.top + 38, c.right - 2, c.top + 72}, false);
    if (b.on("scaleBar")) buildScaleBar(b, {c.left + 2, c.top + 78, c.right - 2, c.bottom - 2});
    if (b.on("dag")) {
        // The dag box takes 44 at the bottom and a gap of 8, together the 52 cut off here; a row
        // of 180 leaves 128 for the tapsil box.
        buildTapsilBox(b, {t.left, t.top, t.right, t.bottom - 52});
        const PdRect dag{t.left, t.bottom - 44, t.right, t.bottom};
        b.addFrame("dag-box", dag, 1, dashed({4, 3}, "#334155"));
        TextOptions o = sized(7, 14, true);
        o.tplAction = "dag";
        b.addText("dag", shrunk(dag, 4), "দাগ নং ঃ " + b.field("tplDag"), o);
    } else {
        buildTapsilBox(b, t);
    }
    // The email strip sits above the surveyor box in organisation templates and below the logo
    // otherwise. Either way it takes 20 and a gap of 4 from that column, so the strip has to be
    // placed before the box that shares it.
    if (b.organisation() && b.on("email")) {
        buildEmailStrip(b, {s.left, s.top, s.right, s.top + 20});
        s.top += 24;
    }
    buildSurveyorBox(b, s, kSurveyorHeading, b.organisation());
    if (!b.organisation() && b.on("email")) {
        buildEmailStrip(b, {g.left, g.bottom - 20, g.right, g.bottom});
        g.bottom -= 24;
    }
    if (b.on("logo")) buildLogoBox(b, g);
}

void buildAyatLine(FrameBuilder& b, const PdRect& r) {
    // The default verse stands in only while the key is absent. A stored empty text is respected,
    // so a user can clear the line.
    const std::string text = b.page.header.is_object() && b.page.header.contains("tplAyat")
                                 ? b.field("tplAyat")
                                 : kAyatDefault;
    TextOptions o = sized(8, 15);
    o.color = "#1f2937";
    o.tplAction = "ayat";
    b.addText("ayat", r, text, o);
}

// Stacks blocks from the top, y advancing by each block's height and a gap of 6: the logo takes
// 166 + 6 = 172. A switched-off block adds nothing and the later ones move up. The signature hangs
// at the bottom instead, and the QR code gets what lies between.
void buildSidePanel(FrameBuilder& b, const PdRect& p) {
    double y = p.top;
    if (b.on("logo")) {
        buildLogoBox(b, {p.left, y, p.right, y + 166});
        y += 172;
    }
    if (b.on("email")) {
        buildEmailStrip(b, {p.left, y, p.right, y + 22});
        y += 28;
    }
    buildScaleLine(b, {p.left, y, p.right, y + 36}, true);
    y += 42;
    if (b.on("scaleBar")) {
        buildScaleBar(b, {p.left, y, p.right, y + 66});
        y += 72;
    }
    buildTapsilBox(b, {p.left, y, p.right, y + 126});
    y += 132;
    if (b.on("dag")) {
        b.addFrame("dag-box", {p.left, y, p.right, y + 70}, 1.2);
        const PdRect head{p.left + 4, y + 4, p.right - 4, y + 32};
        b.addBox("dag-head", head, b.theme.band, "header", 2);
        TextOptions ho = sized(8, 17, true);
        ho.color = "#ffffff";
        ho.tplAction = "dag";
        b.addText("dag-heading", head, "পরিমাপকৃত দাগ", ho);
        TextOptions o = sized(8, 19, true);
        o.tplAction = "dag";
        b.addText("dag", {p.left + 4, y + 34, p.right - 4, y + 67}, b.field("tplDag"), o);
        y += 76;
    }
    // Side panels use the filled heading also for organisations; only the heading text differs.
    buildSurveyorBox(b, {p.left, y, p.right, y + 184},
                     b.organisation() ? kMakerHeading : kSurveyorHeading, false);
    const double g = signatureShown(b) ? 100 : 0;
    if (b.on("qr")) {
        // The largest square that fits under the surveyor box and above the signature, with 6
        // around it. With panel bottom 1000, y 500 and a signature of 100 it is 1000 - 100 - 6 -
        // 690 - 6 = 198, and its box ends exactly at 900. Width minus 60 is the other limit.
        const double q = std::min(p.width() - 60, p.bottom - g - 6 - (y + 190) - 6);
        // A smaller code is left out altogether.
        if (q >= 60) {
            b.addFrame("qr-box", {p.left, y + 190, p.right, y + 190 + q + 12}, 1.2);
            const double cx = (p.left + p.right) / 2;
            buildQrSlot(b, {cx - q / 2, y + 196, cx + q / 2, y + 196 + q});
        }
    }
    if (g > 0) {
        const PdRect box{p.left, p.bottom - 100, p.right, p.bottom};
        b.addFrame("signature-box", box, 1.2);
        buildSignatureBlock(b, shrunk(box, 6), "header");
    }
}

// ---- footer blocks ----

std::string footerNoteText(const FrameBuilder& b) {
    // Switched off and blank both come back as an empty text, so the footer code has one condition
    // to test; ownerLine and templateLegendItems work the same way.
    return b.on("note") ? trimmedText(jsonText(b.page.footer, "note")) : std::string();
}

std::string ownerLine(const FrameBuilder& b) {
    const std::string company = b.field("profileCompany");
    return b.on("owner") && !company.empty() ? "স্বত্বাধিকারঃ " + company : std::string();
}

std::vector<PdJson> templateLegendItems(FrameBuilder& b) {
    return b.on("legend") ? enabledLegendItems(b.page) : std::vector<PdJson>();
}

void buildSignatureBlock(FrameBuilder& b, const PdRect& r, const std::string& zone) {
    const std::string preset = b.page.headerText("sigPreset");
    const std::string standard = pdSignatureChoices().front().second;
    // The first choice in the list is the fallback: for a blank custom text and for a preset value
    // that is not in the list.
    std::string heading = standard;
    if (preset == "custom") {
        const std::string custom = b.field("sigCustom");
        heading = custom.empty() ? standard : custom;
    } else {
        for (const auto& [value, label] : pdSignatureChoices()) {
            if (value == preset && value != "custom") heading = label;
        }
    }
    TextOptions ho = sized(7, 12, true);
    ho.underline = true;
    ho.zone = zone;
    ho.tplAction = "signature";
    b.addText("sig-heading", {r.left, r.top, r.right, r.top + 18}, heading, ho);
    std::string names;
    for (const char* key : {"profileName", "profileDesignation"}) {
        const std::string value = b.field(key);
        if (!value.empty()) names += (names.empty() ? "" : "\n") + value;
    }
    // The names take 38 percent of the height but at most 30, and nothing when both are empty. A
    // block of 78 gives them 29.64, which leaves 26.36 for the signature after the heading's 20
    // and a gap of 2.
    const double g = names.empty() ? 0 : std::min(0.38 * r.height(), 30.0);
    const double m = 0.15 * r.width();
    const PdRect image{r.left + m, r.top + 20, r.right - m, r.bottom - g - 2};
    const std::string signature = b.page.headerText("tplSignature");
    // Below this height neither the picture nor the line to sign on is drawn, since it would run
    // into heading and names.
    if (image.height() > 8) {
        if (startsWith(signature, "data:image/")) {
            b.addImage("signature", image, signature, "signature", zone);
        } else {
            b.addLine("sig-line", r.left + m, r.right - m, r.bottom - g - 4, 0.8, zone, "#64748b");
        }
    }
    if (g > 0) {
        TextOptions o = sized(6, 11);
        o.lineHeight = 1.25;
        o.zone = zone;
        b.addText("sig-name", {r.left, r.bottom - g, r.right, r.bottom}, names, o);
    }
}

// Draws label and colour bar for each enabled item. Rows are 20 high at most and shrink to fit: in
// a height of 84, three items take 20 each and six take 14.
void buildLegendList(FrameBuilder& b, const PdRect& rect, bool boxed) {
    const std::vector<PdJson> items = templateLegendItems(b);
    if (items.empty()) return;
    PdRect r = rect;
    if (boxed) {
        FrameOptions o = dashed({5, 3}, b.theme.accent);
        o.zone = "footer";
        b.addFrame("legend-box", rect, 1.2, o);
        r = shrunk(rect, 7);
    }
    const double n = static_cast<double>(items.size());
    const double e = std::min(r.height() / n, 20.0);
    const double w = r.width();
    // In the box the rows start at the top; in the open footer column they are pushed to the
    // bottom, so three rows of 20 in 84 start 24 lower.
    double y = boxed ? r.top : r.bottom - n * e;
    for (const PdJson& item : items) {
        const std::string id = jsonText(item, "id");
        std::string colour = jsonText(item, "color");
        // Set before use because the colour serves both the bar and, outside the box, the label.
        if (colour.empty()) colour = kLegendDefaultColour;
        TextOptions o = sized(7, 13);
        o.align = "right";
        o.inset = 4;
        o.zone = "footer";
        o.color = boxed ? "#111827" : colour;
        // The item's id becomes part of the element id, so two items with the same id would give
        // two elements of one id.
        b.addText("legend-text-" + id, {r.left, y, r.left + 0.6 * w, y + e},
                  jsonText(item, "label"), o);
        b.addBox("legend-bar-" + id,
                 {r.left + 0.64 * w, y + e / 2 - 3.5, r.left + 0.97 * w, y + e / 2 + 3.5}, colour,
                 "footer", 0, 6);
        y += e;
    }
}

void buildNote(FrameBuilder& b, const PdRect& box, double inset, double max,
               const std::string& note) {
    FrameOptions fo = dashed({4, 3}, "#334155");
    fo.zone = "footer";
    b.addFrame("note-box", box, 1, fo);
    TextOptions o = sized(7, max);
    o.align = "left";
    o.lineHeight = 1.35;
    o.zone = "footer";
    b.addText("note", shrunk(box, inset), note, o);
}

void buildFooterArea(FrameBuilder& b, const PdRect& r) {
    const double w = r.width();
    // Note, signature and legend take 42, 22 and 32 percent of the width, with 2 percent between
    // them. A missing block leaves its column empty; the others do not widen.
    const PdRect noteCol{r.left, r.top + 4, r.left + 0.42 * w, r.bottom - 4};
    const PdRect signatureCol{r.left + 0.44 * w, r.top + 2, r.left + 0.66 * w, r.bottom - 2};
    const PdRect legendCol{r.left + 0.68 * w, r.top + 2, r.right, r.bottom - 2};
    const std::string note = footerNoteText(b);
    if (!note.empty()) buildNote(b, noteCol, 5, 13, note);
    if (signatureShown(b)) buildSignatureBlock(b, signatureCol, "footer");
    buildLegendList(b, legendCol, false);
}

// Lays the footer blocks over the lower part of the body, for layouts without a footer strip, and
// returns the y above which the drawing may lie. Left column: owner at the bottom, note above it.
// Right column: legend at the bottom, signature above it. With nothing to show, the body's own
// bottom comes back.
double buildFooterInBody(FrameBuilder& b, const PdRect& body, bool topFamily) {
    const double n = static_cast<double>(templateLegendItems(b).size());
    const std::string note = footerNoteText(b);
    const std::string owner = ownerLine(b);
    // Rows of 20 plus the inset of 7 at top and bottom that buildLegendList applies in its box.
    const double LH = n > 0 ? 20 * n + 14 : 0;
    // The side family has its signature in the panel, so it must not appear here again.
    const double SH = topFamily && signatureShown(b) ? 78 : 0;
    const double c = 0.46 * body.width() - 10;
    double NH = 0;
    if (!note.empty()) {
        const double k = static_cast<double>(wrapLines(note, false, c - 12, 11).size());
        // Height estimated at font size 11 and line height 1.35: two lines need 29.7 + 14 = 43.7.
        // At 96 it stops growing, and a longer note gets a smaller font instead.
        NH = std::min(96.0, k * 11 * 1.35 + 14);
    }
    const double OH = owner.empty() ? 0 : 20;
    const double left = NH + OH + (NH > 0 && OH > 0 ? 6 : 0);
    const double right = SH + LH + (SH > 0 && LH > 0 ? 6 : 0);
    // The taller column decides. Three legend items and a signature give 78 + 74 + 6 = 158 at the
    // right.
    const double H = std::max(left, right);
    if (!(H > 0)) return body.bottom;
    const double yb = body.bottom - 8;
    const double x0 = body.left + 10;
    const double x1 = body.left + 0.54 * body.width();
    if (OH > 0) {
        TextOptions o = sized(7, 13, true);
        o.align = "left";
        o.zone = "footer";
        b.addText("owner", {x0, yb - OH, x0 + c, yb}, owner, o);
    }
    if (NH > 0) {
        const double gap = OH > 0 ? 6 : 0;
        buildNote(b, {x0, yb - OH - gap - NH, x0 + c, yb - OH - gap}, 6, 12, note);
    }
    if (LH > 0) buildLegendList(b, {x1, yb - LH, x1 + c, yb}, true);
    if (SH > 0) {
        const double gap = LH > 0 ? 6 : 0;
        const double xs = x1 + 0.3 * c;
        buildSignatureBlock(b, {xs, yb - LH - gap - SH, xs + 0.7 * c, yb - LH - gap}, "footer");
    }
    // The 14 are the 8 kept below the blocks and 6 of air above them; in the example the drawing
    // must end 172 above the body's bottom.
    return body.bottom - H - 14;
}

// ---- the whole frame ----

void buildBodyFrame(FrameBuilder& b) {
    const PdRect body = b.layout.body();
    const bool cream = b.on("cream");
    if (b.layout.has("ruler")) {
        PdJson extra = PdJson::object();
        // The ruler is drawn in the outer rectangle and gets the body as its inner edge, so both
        // must come from the same layout. The fill is added only with "cream" on.
        extra["inner"] = rectList(body);
        extra["ppi"] = b.layout.ppi;
        extra["nx"] = b.layout.nx;
        extra["ny"] = b.layout.ny;
        extra["band"] = b.theme.rulerBand;
        if (cream) extra["fill"] = b.theme.body;
        b.addDeco("ruler", "ruler", b.layout.rect("ruler"), extra, 2);
    } else {
        FrameOptions o = stroked(b.theme.band, 2);
        if (cream) o.fill = b.theme.body;
        b.addFrame("body-frame", body, 1.6, o);
    }
}

// Builds the blocks the settings switch on and returns the y where the footer begins. The tests
// with `has` are needed because the layout leaves out the rectangles of switched-off parts.
double buildTemplateBlocks(FrameBuilder& b) {
    const PdTemplateLayout& layout = b.layout;
    if (b.on("border")) buildBorderBlock(b, layout.rect("border"));
    if (b.sideFamily()) {
        buildSidePanel(b, layout.rect("panel"));
        if (b.on("title") && layout.has("titleBand")) buildSideTitle(b, layout.rect("titleBand"));
    } else {
        buildHeaderRow(b);
        if (b.on("ayat") && layout.has("ayat")) buildAyatLine(b, layout.rect("ayat"));
        if (b.on("title") && layout.has("titleBand")) buildTitleBand(b, layout.rect("titleBand"));
    }
    buildBodyFrame(b);
    if (layout.has("footer")) {
        buildFooterArea(b, layout.rect("footer"));
        // A footer strip lies below the body, so the whole body stays free for the drawing.
        return layout.body().bottom;
    }
    return buildFooterInBody(b, layout.body(), !b.sideFamily());
}

std::optional<PdRect> unionOfBody(const std::vector<PdElement*>& elements) {
    // Stays unset for an empty list; refitBodyElements returns before that can happen, as it reads
    // the value directly.
    std::optional<PdRect> box;
    for (const PdElement* e : elements) {
        const double x = looseDoubleOr(e->at("x"), 0);
        const double y = looseDoubleOr(e->at("y"), 0);
        const PdRect r{x, y, x + looseDoubleOr(e->at("w"), 0), y + looseDoubleOr(e->at("h"), 0)};
        if (!box) {
            box = r;
        } else {
            box = PdRect{std::min(box->left, r.left), std::min(box->top, r.top),
                         std::max(box->right, r.right), std::max(box->bottom, r.bottom)};
        }
    }
    return box;
}

void moveAll(const std::vector<PdElement*>& elements, double dx, double dy) {
    for (PdElement* e : elements) {
        e->set("x", looseDoubleOr(e->at("x"), 0) + dx);
        e->set("y", looseDoubleOr(e->at("y"), 0) + dy);
    }
}

}  // namespace

const PdTemplateMetrics& pdTemplateMetrics(const PdTemplate& tpl) {
    return metricSets()[static_cast<std::size_t>(dressOf(tpl).metrics)];
}

const PdTemplateTheme& pdTemplateTheme(const PdTemplate& tpl) {
    return themeSets()[static_cast<std::size_t>(dressOf(tpl).theme)];
}

PdJson pdTemplateMetricsJson(const PdTemplateMetrics& m) {
    PdJson out = PdJson::object();
    out["headerH"] = m.headerH;
    out["columns"] = PdJson::array({m.columns[0], m.columns[1], m.columns[2], m.columns[3]});
    out["gap"] = m.gap;
    out["ayatH"] = m.ayatH;
    out["titleBandH"] = m.titleBandH;
    out["sideTitleH"] = m.sideTitleH;
    out["rulerBand"] = m.rulerBand;
    out["sidePanelW"] = m.sidePanelW;
    out["footerH"] = m.footerH;
    out["maxRulerX"] = m.maxRulerX;
    out["maxRulerY"] = m.maxRulerY;
    out["scale"] = m.scale;
    return out;
}

PdJson pdTemplateThemeJson(const PdTemplateTheme& t) {
    PdJson out = PdJson::object();
    out["band"] = t.band;
    out["accent"] = t.accent;
    out["title"] = t.title;
    out["body"] = t.body;
    out["tint"] = t.tint;
    out["stripe"] = t.stripe;
    out["rulerBand"] = t.rulerBand;
    out["border"] = t.border;
    out["titleStyle"] = t.titleStyle;
    return out;
}

PdJson pdTemplateJson(const PdTemplate& tpl) {
    PdJson out = PdJson::object();
    out["id"] = tpl.id;
    out["name"] = tpl.name;
    out["description"] = tpl.description;
    out["family"] = std::string(enumName(tpl.family));
    out["paper"] = std::string(enumName(tpl.paper));
    out["landscape"] = tpl.landscape;
    out["variant"] = std::string(enumName(tpl.variant));
    out["ruler"] = tpl.ruler;
    out["qrSlot"] = tpl.qrSlot;
    out["fields"] = PdJson(tpl.fields);
    out["defaults"] = tpl.defaultsJson();
    out["metrics"] = pdTemplateMetricsJson(pdTemplateMetrics(tpl));
    out["theme"] = pdTemplateThemeJson(pdTemplateTheme(tpl));
    out["group"] = std::string(enumName(tpl.group));
    return out;
}

void setTemplateTextMeasure(PdTextMeasure measure) {
    // Affects later builds only; a frame already on a page keeps its sizes until it is rebuilt.
    textMeasure() = std::move(measure);
}

PdRect PdTemplateLayout::rect(const std::string& name) const {
    const auto it = rects.find(name);
    // An unknown name gives a default rectangle, not an error, so optional parts have to be asked
    // for with `has` first.
    return it == rects.end() ? PdRect{} : it->second;
}

// Cuts the page from the outside in: L, T, R and B hold the room still free, and each placed part
// moves them. That makes the order of the steps part of the result. P is pixels per inch in the
// same units as the page size; a caller that divides one by the scale must divide the other as
// well.
PdTemplateLayout computeTemplateLayout(const PdTemplate& tpl, PdPageSize page,
                                       const PdActiveTemplate& active, double P) {
    const PdTemplateMetrics& M = pdTemplateMetrics(tpl);
    const double W = page.width;
    const double H = page.height;
    PdTemplateLayout layout;
    layout.ppi = P;
    // Millimetres to pixels: a margin of 10 at 96 pixels per inch gives about 37.8.
    const double e = active.marginMm() * P / 25.4;
    layout.rects["border"] = {e, e, W - e, H - e};
    double L = e + 14;
    double T = e + 18;
    double R = W - e - 14;
    const double B = H - e - 18;
    const bool titleOn = active.isOn("title");
    if (tpl.family == PdTemplateFamily::side) {
        // Uses T before the title moves it, so the panel reaches the full height beside the title
        // band.
        layout.rects["panel"] = {R - M.sidePanelW, T, R, B};
        if (titleOn) {
            layout.rects["titleBand"] = {L, T, R - M.sidePanelW - 12, T + 48};
            T += 54;
        }
        R = R - M.sidePanelW - 12;
    } else {
        double sum = 0;
        for (double c : M.columns) sum += c;
        double x = L;
        const std::array<const char*, 4> names{"colLeft", "tapsil", "surveyor", "logoCol"};
        for (std::size_t j = 0; j < names.size(); ++j) {
            // The 24 are the three gaps of 8 between four columns. With R - L = 736 and the usual
            // shares each column gets exactly its listed width.
            const double w = M.columns[j] * (R - L - 24) / sum;
            layout.rects[names[j]] = {x, T, x + w, T + M.headerH};
            x += w + 8;
        }
        T += M.headerH + 6;
        if (active.isOn("ayat")) {
            layout.rects["ayat"] = {L, T, R, T + 22};
            T += 26;
        }
        if (titleOn) {
            layout.rects["titleBand"] = {L, T, R, T + M.titleBandH};
            T += M.titleBandH + 8;
        }
    }
    if (tpl.ruler && active.isOn("ruler")) {
        // The ruler shows whole inches only. With 740 of width and 96 pixels per inch, 692 / 96 is
        // 7.2, so 7 inches and an outer width of 720. The tiny addend keeps an exact fit from
        // dropping an inch through rounding, and at least one inch is kept on a small page.
        const int nx = std::max(1, static_cast<int>(std::floor((R - L - 48) / P + 0.000001)));
        const int ny = std::max(1, static_cast<int>(std::floor((B - T - 48) / P + 0.000001)));
        const double rw = nx * P + 48;
        const double rh = ny * P + 48;
        const double cx = (L + R) / 2;
        const double half = (B - T - rh) / 2;
        // Centred in the free height; when the ruler is higher than that, it starts at T and does
        // not move up into the header.
        const double top = half > 0 ? T + half : T;
        const PdRect ruler{cx - rw / 2, top, cx + rw / 2, top + rh};
        layout.rects["ruler"] = ruler;
        layout.rects["body"] = shrunk(ruler, 24);
        layout.nx = nx;
        layout.ny = ny;
    } else if (!tpl.ruler && tpl.family == PdTemplateFamily::top) {
        layout.rects["body"] = {L, T, R, B - M.footerH - 6};
        layout.rects["footer"] = {L, B - M.footerH, R, B};
    } else {
        layout.rects["body"] = {L, T, R, B};
    }
    return layout;
}

double pagePixelsPerInch(const PdDocument& page) {
    const PdPaperData& paper = dataOf(page.paper);
    // 72 points make an inch, and landscape swaps the sides: a width of 612 points is 8.5 inches,
    // so a page 816 pixels wide has 96 pixels per inch. That is also the fallback for a paper
    // without a width.
    const double widthIn = (page.landscape ? paper.pageHeightPt : paper.pageWidthPt) / 72;
    if (!(widthIn > 0)) return 96;
    return page.pageWidth() / widthIn;
}

// Tries sizes from the largest down in steps of 0.5 and returns the first that fits, wrapping anew
// at each size. With one line, height 26 and line height 1.3, 20.5 needs 26.65 and fails, 20 needs
// 26 and fits. An empty text gets the largest size.
double fitTemplateFontSize(const std::string& text, bool bold, double width, double height,
                           double lineHeight, double max, double min) {
    if (trimmedText(text).empty() || !(width > 0)) return max;
    double size = max;
    while (size > min) {
        const std::vector<std::string> lines = wrapLines(text, bold, width, size);
        double widest = 0;
        for (const std::string& line : lines)
            widest = std::max(widest, textWidth(line, bold, size));
        // Half a unit of overhang is accepted in both directions, so rounding in the measure does
        // not cost a size step.
        if (static_cast<double>(lines.size()) * size * lineHeight <= height + 0.5 &&
            widest <= width + 0.5) {
            return size;
        }
        size -= 0.5;
        if (size < min) size = min;
    }
    // The smallest size is returned without a test, so a long text may still overflow its
    // rectangle.
    return min;
}

void rebuildTemplateFrame(PdDocument& page, std::optional<PdPageSize> oldPage,
                          std::optional<PdRect> oldBody) {
    const PdTemplate* tpl = activeDesignTemplate(page);
    if (!tpl) return;
    const PdActiveTemplate active = activeTemplate(page);
    const double W = page.pageWidth();
    const double H = page.pageHeight();
    const double P = pagePixelsPerInch(page);
    const double s = pdTemplateMetrics(*tpl).scale;
    // Large papers are laid out on a page reduced by the factor and enlarged afterwards, so the
    // fixed sizes of the blocks grow with the paper: with scale 2 a page 1600 wide is planned as
    // 800. Pixels per inch shrink alike, which keeps margins and ruler inches true.
    PdTemplateLayout layout = computeTemplateLayout(*tpl, {W / s, H / s}, active, P / s);
    // The earlier flow area and page size have to be read before the header keys are overwritten
    // below. An area handed in by the caller takes precedence.
    if (!oldBody) oldBody = rectFromList(jsonAt(page.header, "flowBodyRect"));
    if (!oldPage) oldPage = sizeFromList(jsonAt(page.header, "flowPage"));

    // The old parts go before the new ones come; otherwise each rebuild would add a second frame
    // with the same ids.
    std::erase_if(page.elements, [](const PdElement& e) { return e.isTemplatePart(); });
    FrameBuilder builder(page, *tpl, active, layout);
    double F = buildTemplateBlocks(builder);
    PdRect body = layout.body();
    if (s != 1) {
        for (PdElement& e : builder.made) scaleElementGeometry(e, s);
        // Elements, body and footer edge must be enlarged by the same factor, or the drawing area
        // would not match the frame drawn around it.
        body = {body.left * s, body.top * s, body.right * s, body.bottom * s};
        F *= s;
    }
    for (PdElement& e : builder.made) page.elements.push_back(std::move(e));

    // The drawing keeps 4 units of distance from the body's edges and from the footer blocks;
    // these 4 are not scaled.
    const PdRect flow{body.left + 4, body.top + 4, body.right - 4, F - 4};
    if (!page.header.is_object()) page.header = PdJson::object();
    putKey(page.header, "flowBodyTop", flow.top);
    putKey(page.header, "flowFooterTop", F);
    // Stored before the refit below. That may change the scale text and so rebuild this frame once
    // more; the nested call then finds the new area as the old one and stops at the comparison,
    // which ends the recursion.
    putKey(page.header, "flowBodyRect", rectList(flow));
    putKey(page.header, "flowPage", PdJson::array({W, H}));
    if (oldBody && *oldBody == flow) return;
    // With no earlier page size known the page counts as changed, and the elements are not shifted
    // along with the body.
    refitBodyElements(page, oldBody, flow, oldPage && *oldPage == PdPageSize{W, H});
}

// Brings the body elements into the new area N in three steps: follow the body's shift, shrink if
// too large, then pull in what still sticks out. They are treated as one group, so their
// arrangement stays the same, and they are not enlarged when N grows.
void refitBodyElements(PdDocument& page, const std::optional<PdRect>& oldBody, const PdRect& N,
                       bool pageUnchanged) {
    const std::vector<PdElement*> elements = page.bodyElements();
    if (elements.empty()) return;
    if (oldBody && pageUnchanged) {
        // Follows the body's centre sideways but its top edge downwards: from 40 to 740 into 350
        // to 740 the centre goes from 390 to 545, a shift of 155. On a changed page size the old
        // position says little, so this step is left out.
        const double ocx = (oldBody->left + oldBody->right) / 2;
        const double ncx = (N.left + N.right) / 2;
        moveAll(elements, ncx - ocx, N.top - oldBody->top);
    }
    PdRect box = *unionOfBody(elements);
    bool shrank = false;
    // A body squeezed to nothing (a huge margin on a small paper) gives no factor to shrink by;
    // the elements are then only pulled towards it.
    const double f = 0.98 * std::min(N.width() / box.width(), N.height() / box.height());
    // The factor leaves 2 percent of air: a group of 800 by 400 in an area of 700 by 500 gets 0.98
    // * 0.875 = 0.8575 and ends 686 wide. Zero extents in the group make the division infinite or
    // undefined, hence the test for a finite factor.
    if ((box.width() > N.width() + 0.5 || box.height() > N.height() + 0.5) && f > 0 &&
        std::isfinite(f)) {
        // Shrinks around the group's centre, so distances between elements shrink with the
        // elements.
        const double cx = (box.left + box.right) / 2;
        const double cy = (box.top + box.bottom) / 2;
        for (PdElement* e : elements) {
            e->set("x", (looseDoubleOr(e->at("x"), 0) - cx) * f + cx);
            e->set("y", (looseDoubleOr(e->at("y"), 0) - cy) * f + cy);
            e->set("w", looseDoubleOr(e->at("w"), 0) * f);
            e->set("h", looseDoubleOr(e->at("h"), 0) * f);
            const std::string type = e->type();
            // Text and tables need a smaller font as well, or their content would outgrow the
            // reduced box.
            if (type == "text" || type == "table") {
                e->set("fontSize", looseDoubleNonZeroOr(e->at("fontSize"), 14) * f);
            }
        }
        box = *unionOfBody(elements);
        shrank = true;
    }
    double dx = 0;
    if (box.left < N.left) dx = N.left - box.left;
    // If the group sticks out on both sides, the later test wins and it is aligned to the right
    // edge; the same holds below for the bottom.
    if (box.right > N.right) dx = N.right - box.right;
    double dy = 0;
    if (box.top < N.top) dy = N.top - box.top;
    if (box.bottom > N.bottom) dy = N.bottom - box.bottom;
    if (dx != 0 || dy != 0) moveAll(elements, dx, dy);
    // Must stay the last step: a changed scale text rebuilds the frame, which removes and adds
    // page elements, so the pointers in `elements` may no longer be valid afterwards. It is needed
    // only after shrinking, because moving does not change a drawing's scale.
    if (shrank) relinkScaleText(page);
}

// Pieces are trimmed and blank ones dropped, so "a, ,b" gives "a" and "b" and an empty text gives
// an empty list. Callers rely on this when they take the first entry as the main address.
std::vector<std::string> splitCommaList(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        std::string piece = trimmedText(text.substr(start, end - start));
        if (!piece.empty()) out.push_back(std::move(piece));
        start = end + 1;
    }
    return out;
}

std::string templateDateText(const PdDocument& page) {
    const std::string iso = page.headerText("dateIso");
    if (iso.empty()) return {};
    // The header holds the date alone, so midnight is added to make a full ISO date and time. A
    // text that does not parse gives an empty result.
    const QDateTime when =
        QDateTime::fromString(QString::fromStdString(iso + "T00:00:00"), Qt::ISODate);
    if (!when.isValid()) return {};
    const QDate d = when.date();
    // Day and month padded to two digits: "2024-03-05" becomes ০৫/০৩/২০২৪.
    return formatBengaliDigits(QStringLiteral("%1/%2/%3")
                                   .arg(d.day(), 2, 10, QLatin1Char('0'))
                                   .arg(d.month(), 2, 10, QLatin1Char('0'))
                                   .arg(d.year())
                                   .toStdString());
}

std::string templateScaleText(const PdDocument& page) {
    static const QRegularExpression kLabel(
        QStringLiteral("^(?:বাস্তব\\s*)?(?:স্কেল|scale)\\s*[:：ঃ-]?\\s*"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QString text = QString::fromStdString(trimmedText(
        scaleDisplayText(page.headerText("scaleValue"), page.headerText("scaleCustom"))));
    const QRegularExpressionMatch m = kLabel.match(text);
    // Removes a label the text already has, because the fixed one is put in front below: "স্কেল: ৮
    // ইঞ্চি = ১ মাইল" would otherwise show it twice. The pattern is anchored, so the match starts
    // at 0 and its length is what to cut.
    if (m.hasMatch()) text.remove(0, m.capturedLength());
    // The bare label stays for a page without a scale text.
    if (text.isEmpty()) return "স্কেলঃ";
    return "স্কেলঃ " + text.toStdString();
}

// The number for the scale bar, read from the header's choice rather than from the printed text.
// None means that the scale is unknown, and buildScaleBar then passes no value on.
std::optional<double> scaleInchesPerMile(const PdDocument& page) {
    const std::string value = trimmedText(page.headerText("scaleValue"));
    // Skips the seven characters of "preset:", so "preset:16" gives 16.
    if (startsWith(value, "preset:")) return looseDouble(PdJson(value.substr(7)));
    if (value != "custom") return std::nullopt;
    const QString custom =
        QString::fromStdString(bengaliToAsciiDigits(page.headerText("scaleCustom")));
    // Without a mile word a number of inches says nothing about inches per mile, so such a text is
    // not used.
    if (!custom.contains(QStringLiteral("মাইল")) &&
        !custom.contains(QStringLiteral("mile"), Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    // Finds the first number that an inch word or a double quote follows. The lookahead refuses a
    // unit that runs on into a longer word, so "16 inner" does not count, while "16 in = 1 mile"
    // gives 16.
    static const QRegularExpression kInches(
        QStringLiteral(
            "(\\d+(?:\\.\\d+)?)\\s*(?:(?:ইঞ্চি|inches|inch|in)(?![\\p{L}\\p{M}\\p{N}_])|\")"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = kInches.match(custom);
    if (!m.hasMatch()) return std::nullopt;
    const double n = m.captured(1).toDouble();
    // Zero inches to the mile is no scale, so it counts as unknown.
    if (n > 0) return n;
    return std::nullopt;
}

}  // namespace quillmark::print_page
