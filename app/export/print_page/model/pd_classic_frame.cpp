/*
 * Builds and refreshes the fixed frame around a page: header lines and texts, north arrow,
 * signature and footer. Parts are found by their fixed ids, so a build can run again on the same
 * page and only add what is missing, unless it is forced or the page has an older layout version.
 * A page with a design template takes another path, in which the classic parts are removed and the
 * template's own frame is rebuilt. Building places the parts; refreshing works on a page already
 * built.
 */
#include "export/print_page/model/pd_classic_frame.h"

#include <QByteArray>
#include <algorithm>

#include "export/print_page/model/pd_header_blocks.h"
#include "export/print_page/model/pd_json_names.h"
#include "export/print_page/model/pd_scale.h"
#include "export/print_page/model/pd_template_frame.h"

namespace quillmark::print_page {

namespace {

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A box of the frame: put in place when missing, or when the build is forced.
void ensureFrameBox(PdDocument& page, const char* id, const char* zone, const char* colour,
                    bool force, double x, double y, double w, double h, double radius) {
    if (PdElement* e = page.elementById(id)) {
        // Without force an existing box keeps its place and colour, even where they differ from
        // the values given here.
        if (!force) return;
        e->set("zone", zone);
        e->set("x", x);
        e->set("y", y);
        e->set("w", w);
        e->set("h", h);
        e->set("color", colour);
        e->set("borderRadius", radius);
        e->set("locked", true);
        return;
    }
    PdJson box = PdJson::object();
    box["id"] = id;
    box["zone"] = zone;
    box["type"] = "box";
    box["locked"] = true;
    box["x"] = x;
    box["y"] = y;
    box["w"] = w;
    box["h"] = h;
    box["color"] = colour;
    box["borderRadius"] = radius;
    page.elements.emplace_back(std::move(box));
}

// A text of the frame: a new one starts from the plain text defaults with the style laid over;
// a forced build lays geometry and style over an existing one. The preset key always follows the
// style, so the editors open the right sheet even on pages saved before it was set.
void ensureFrameText(PdDocument& page, const char* id, const char* zone, const PdJson& style,
                     bool force, double x, double y, double w, double h) {
    PdElement* e = page.elementById(id);
    if (!e) {
        PdJson text = PdJson::object();
        text["id"] = id;
        text["zone"] = zone;
        text["type"] = "text";
        text["locked"] = false;
        text["x"] = x;
        text["y"] = y;
        text["w"] = w;
        text["h"] = h;
        text["text"] = "";
        text["fontSize"] = 13;
        text["bold"] = false;
        text["align"] = "left";
        text["color"] = "#0f172a";
        // Laid over last, so a style key replaces the default of the same name: font size 13
        // becomes 14 for the legend heading.
        for (const auto& [key, value] : style.items()) putKey(text, key, value);
        page.elements.emplace_back(std::move(text));
        return;
    }
    if (force) {
        e->set("zone", zone);
        e->set("x", x);
        e->set("y", y);
        e->set("w", w);
        e->set("h", h);
        // The words are replaced only if the style carries a "text" key. A forced build so resets
        // the scale line to its first content, but leaves the title's words alone.
        for (const auto& [key, value] : style.items()) e->set(key, value);
    }
    // Outside the force test, so an unforced build sets it as well.
    if (style.contains("presetKey")) e->set("presetKey", style["presetKey"]);
}

// The style of a frame text: size, weight, colour, alignment, lock and optional first content.
struct TextStyle {
    TextStyle(double size, bool bold, const char* colour, const char* align = nullptr,
              bool locked = true, const char* presetKey = nullptr)
        : size(size),
          bold(bold),
          colour(colour),
          align(align),
          locked(locked),
          presetKey(presetKey) {}
    double size;
    bool bold;
    const char* colour;
    const char* align;  // none: the default "left"
    bool locked;
    const char* presetKey;
    std::string text;  // first content; only laid over when `hasText`
    bool hasText = false;
};

// Weight and alignment are written only when they differ from the defaults of a new text. On an
// existing text a forced build therefore leaves those two as they are when the style does not name
// them.
PdJson styleJson(const TextStyle& s) {
    PdJson style = PdJson::object();
    style["fontSize"] = s.size;
    if (s.bold) style["bold"] = true;
    style["color"] = s.colour;
    if (s.align) style["align"] = s.align;
    style["locked"] = s.locked;
    if (s.presetKey) style["presetKey"] = s.presetKey;
    if (s.hasText) style["text"] = s.text;
    return style;
}

// The flag tells an empty first content from none at all: with "" a forced build blanks the text,
// without the flag it keeps the words.
TextStyle withText(TextStyle s, std::string text) {
    s.text = std::move(text);
    s.hasText = true;
    return s;
}

std::string witnessText() {
    const std::string dots(36, '.');
    return "উপস্থিত সাক্ষীগণের সাক্ষর:\n১। " + dots + "\n২। " + dots + "\n৩। " + dots;
}

void ensureNorthArrow(PdDocument& page, bool force) {
    PdElement* e = page.elementById("pd2-north-icon");
    // A missing arrow is added with id and type only and then falls through to the same settings
    // as a forced one, so the two cannot differ in place or picture.
    if (!e) {
        PdJson image = PdJson::object();
        image["id"] = "pd2-north-icon";
        image["type"] = "image";
        page.elements.emplace_back(std::move(image));
        // Looked up again in the list after the append, since the object built above has been
        // moved from.
        e = &page.elements.back();
    } else if (!force) {
        return;
    }
    e->set("zone", "header");
    e->set("locked", true);
    e->set("x", 46);
    e->set("y", 40);
    e->set("w", 52);
    e->set("h", 84);
    e->set("src", northArrowDataUrl());
}

}  // namespace

const std::string& northArrowDataUrl() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::string kUrl = [] {
        const QByteArray svg(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"80\" height=\"120\" "
            "viewBox=\"0 0 80 120\">"
            "<text x=\"40\" y=\"20\" text-anchor=\"middle\" dominant-baseline=\"middle\" "
            "font-family=\"Arial, sans-serif\" font-size=\"20\" font-weight=\"900\" "
            "fill=\"#0f172a\">N</text>"
            "<polygon points=\"40,28 24,86 40,76\" fill=\"#0f172a\"/>"
            "<polygon points=\"40,28 40,76 56,86\" fill=\"#ffffff\" stroke=\"#0f172a\" "
            "stroke-width=\"2\" stroke-linejoin=\"round\"/>"
            "<line x1=\"40\" y1=\"86\" x2=\"40\" y2=\"108\" stroke=\"#0f172a\" "
            "stroke-width=\"2.5\" stroke-linecap=\"round\"/>"
            "</svg>");
        // Base64 spares escaping the quotes, angle brackets and "#" signs of the markup inside the
        // URL.
        return "data:image/svg+xml;base64," + svg.toBase64().toStdString();
    }();
    return kUrl;
}

void removeClassicFrame(PdDocument& page) {
    // An element in the body is kept even if its id starts with "pd2-"; legend items and blank pad
    // decorations go whatever their zone.
    std::erase_if(page.elements, [](const PdElement& e) {
        return (!e.isInBody() && startsWith(e.id(), "pd2-")) || e.flag("_legendItem") ||
               e.flag("_blankPadDecoration");
    });
}

void buildClassicFrame(PdDocument& page, bool force) {
    // The version is stamped on this path too, so a page that later loses its template counts as
    // up to date, and an unforced build then just adds the parts that are missing.
    if (page.hasTemplate()) {
        removeClassicFrame(page);
        rebuildTemplateFrame(page);
        page.layoutVersion = kClassicFrameLayoutVersion;
        return;
    }
    // The reverse of the branch above: parts left by a template go before the classic ones are put
    // in place.
    std::erase_if(page.elements, [](const PdElement& e) { return e.isTemplatePart(); });
    if (page.header.is_object()) {
        // The body top of the classic strip stays; the template's flow rectangle does not apply.
        for (const char* key : {"flowFooterTop", "flowBodyRect", "flowPage"})
            page.header.erase(key);
    }
    // A page saved with an older layout version is treated as forced once; the stamp at the end
    // stops that from happening on the next build.
    const bool f = force || page.layoutVersion < kClassicFrameLayoutVersion;
    const double W = page.pageWidth();
    const double H = page.pageHeight();
    // Top of the footer strip. Its side lines are 180 high and so end at H - 28, where the bottom
    // line starts: for a height of 1000 they run from 792 to 972.
    const double F = H - 208;

    // Horizontal lines start at 36 and are W - 72 wide, so they end at W - 36. The right side
    // line, 2 wide at W - 38, ends on the same edge; moving one margin means changing all of
    // these.
    ensureFrameBox(page, "pd2-h-top-line", "header", "#64748b", f, 36, 28, W - 72, 2, 1);
    ensureFrameBox(page, "pd2-h-bottom-line", "header", "#475569", f, 36, 208, W - 72, 2, 1);
    ensureFrameBox(page, "pd2-h-left-line", "header", "#cbd5e1", f, 36, 28, 2, 180, 0);
    ensureFrameBox(page, "pd2-h-right-line", "header", "#cbd5e1", f, W - 38, 28, 2, 180, 0);
    // The strip covers 208 to 262, where the divider begins. The two boxes below it, 268 to 302,
    // fit between the divider and the line at 308.
    ensureFrameBox(page, "pd2-report-strip", "header", "#eff6ff", f, 36, 208, W - 72, 54, 0);
    ensureFrameBox(page, "pd2-report-title-divider", "header", "#93c5fd", f, 36, 262, W - 72, 2, 0);
    ensureFrameBox(page, "pd2-report-strip-bottom", "header", "#60a5fa", f, 36, 308, W - 72, 2, 0);
    ensureFrameBox(page, "pd2-smarok-box", "header", "#ffffff", f, 44, 268, 350, 34, 2);
    // Ends at W - 44, mirroring the left box, which starts at 44. Their texts are set in by a
    // further 10 on the outer sides: 54 on the left, W - 54 on the right.
    ensureFrameBox(page, "pd2-tarikh-box", "header", "#ffffff", f, W - 316, 268, 272, 34, 2);
    ensureNorthArrow(page, f);

    // Binds the page and the force decision, so every text below follows the same rule as the
    // boxes.
    const auto text = [&](const char* id, const char* zone, const TextStyle& style, double x,
                          double y, double w, double h) {
        ensureFrameText(page, id, zone, styleJson(style), f, x, y, w, h);
    };
    // Has no first content: a new one starts empty, and a forced build changes its place and style
    // but not its words.
    text("pd2-header-tapsil", "header", {14, true, "#0f766e", nullptr, true, "tapsil"}, 110, 40,
         270, 100);
    text("pd2-header-scale", "header",
         withText({13, true, "#1e293b"}, scaleDisplayText("none_design", "")), 110, 152, 290, 20);
    text("pd2-header-scale-status", "header", {11, false, "#64748b"}, 110, 174, 320, 32);
    // Present under its id but empty and one unit in size, so it takes up practically no room; a
    // forced build empties it again.
    text("pd2-report-kind-label", "header", withText({1, false, "#0f172a"}, ""), 48, 218, 1, 1);
    text("pd2-header-title", "header", {19, true, "#1e40af", "center", true, "title"}, 48, 218,
         W - 96, 42);
    text("pd2-header-smarok", "header", withText({12, false, "#dc2626"}, "স্মারক নং:"), 54, 276, 330,
         20);
    text("pd2-header-tarikh", "header",
         withText({12, false, "#dc2626", "right"}, "তারিখ: " + formatHeaderDate("")), W - 304, 276,
         250, 20);
    // The profile lines are right-aligned and share the right edge W - 56. The company line is
    // wider, 326 instead of 310, and starts 16 further left to keep that edge.
    text("pd2-profile-name", "header", {20, true, "#1e3a8a", "right", true, "profileName"}, W - 366,
         40, 310, 46);
    text("pd2-profile-designation", "header",
         {14, true, "#334155", "right", true, "profileDesignation"}, W - 366, 68, 310, 18);
    text("pd2-profile-cert", "header", {12, false, "#334155", "right", true, "profileCert"},
         W - 366, 90, 310, 18);
    text("pd2-profile-company", "header", {22, true, "#b91c1c", "right", true, "profileCompany"},
         W - 382, 112, 326, 26);
    text("pd2-profile-address", "header", {12, false, "#475569", "right", true, "profileAddress"},
         W - 366, 142, 310, 18);
    text("pd2-profile-phones", "header", {12, false, "#475569", "right", true, "profilePhones"},
         W - 366, 164, 310, 18);
    text("pd2-profile-emails", "header", {12, false, "#475569", "right", true, "profileEmails"},
         W - 366, 186, 310, 18);
    // Belongs to the header zone although it stands at the foot of the page; positions in both
    // zones count from the top of the page. It is left unlocked, like the witness and note texts.
    text("pd2-signature", "header",
         withText({13, true, "#0f172a", "center", false},
                  std::string(27, '-') + "\nপরিমাপক / প্রস্তুতকারক"),
         W - 296, H - 138, 220, 60);

    ensureFrameBox(page, "pd2-f-top-line", "footer", "#475569", f, 36, F, W - 72, 2, 0);
    ensureFrameBox(page, "pd2-f-bottom-line", "footer", "#cbd5e1", f, 36, H - 28, W - 72, 2, 1);
    ensureFrameBox(page, "pd2-f-left-line", "footer", "#cbd5e1", f, 36, F, 2, 180, 0);
    ensureFrameBox(page, "pd2-f-right-line", "footer", "#cbd5e1", f, W - 38, F, 2, 180, 0);
    text("pd2-legend-heading", "footer", withText({14, true, "#0f172a"}, "সাংকেতিক চিহ্ন:"), 48,
         F + 12, 220, 20);
    text("pd2-witness", "footer", withText({13, true, "#334155", nullptr, false}, witnessText()),
         W / 2 - 150, F + 52, 240, 70);
    text("pd2-footer-note", "footer", withText({12, false, "#475569", nullptr, false}, ""), 48,
         F + 112, 280, 42);

    // No frame makes the combined contact line any more; pages saved with it keep it hidden.
    if (PdElement* contact = page.elementById("pd2-profile-contact"))
        contact->set("visible", false);
    if (PdElement* name = page.elementById("pd2-profile-name"))
        name->set("presetKey", "profileName");
    // Runs after the footer heading has been put in place, on forced and unforced builds alike.
    refreshLegend(page);
    page.layoutVersion = kClassicFrameLayoutVersion;
}

void refreshClassicFrame(PdDocument& page) {
    // Under a design template too: its footer has no scale texts of its own either.
    cleanFooterScaleNotes(page);
    // The block refreshes below are for the classic frame only; with a template the whole frame is
    // rebuilt instead. Neither way changes the layout version, so a refresh does not stand in for
    // a build on an older page.
    if (page.hasTemplate()) {
        rebuildTemplateFrame(page);
        return;
    }
    refreshTapsilBlock(page);
    refreshScaleLine(page);
    refreshTitleBlock(page);
    refreshMemoDateBlock(page);
    refreshProfileBlock(page);
    refreshLegend(page);
    refreshFooterNote(page);
    page.refreshBlankPad();
}

}  // namespace quillmark::print_page
