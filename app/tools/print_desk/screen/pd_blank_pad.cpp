/*
 * Lays out the blank pad, a page whose header holds a "blankPad" object with the variant, colour,
 * size and included blocks. createBlankPad writes that object and the profile texts into the
 * header before the frame is built, and layoutBlankPad reads them back to show, hide and place the
 * frame elements. The page model reaches the layout and the way out of it through the hooks set by
 * installBlankPadFrameHooks. A report replaced by a pad is first saved as a copy, which
 * restoreBeforeBlankPad loads again.
 */
#include "tools/print_desk/screen/pd_blank_pad.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>

#include "export/print_page/model/pd_files.h"
#include "shell/common/text_forms.h"
#include "tools/print_desk/output/pd_data_files.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

namespace {

// The frame elements each optional block lets show (the table and the legend are handled apart).
const std::map<std::string, std::vector<const char*>>& blockElements() {
    // The keys must be those of blankPadBlocks, because the layout looks each one up in the
    // style's include map; a key unknown there would stay off.
    static const std::map<std::string, std::vector<const char*>> elements{
        {"tapsil", {"pd2-header-tapsil"}},
        {"title",
         {"pd2-header-title", "pd2-report-strip", "pd2-report-title-divider",
          "pd2-report-strip-bottom"}},
        {"signature", {"pd2-signature"}},
        {"meta", {"pd2-header-smarok", "pd2-header-tarikh", "pd2-smarok-box", "pd2-tarikh-box"}},
        {"scale", {"pd2-header-scale", "pd2-header-scale-status"}},
        {"north", {"pd2-north-icon"}},
        {"witness", {"pd2-witness"}},
    };
    return elements;
}

// Ties a frame element to the header field with its text; base is the font size before the style's
// size factor and the shrinking to fit.
struct ProfileSlot {
    const char* element;
    const char* field;
    double base;
};

// The profile block of the pad, top to bottom (the company stands above the certificate).
constexpr std::array<ProfileSlot, 7> kProfileSlots{{
    {"pd2-profile-name", "profileName", 24},
    {"pd2-profile-designation", "profileDesignation", 14},
    {"pd2-profile-company", "profileCompany", 20},
    {"pd2-profile-cert", "profileCert", 12},
    {"pd2-profile-address", "profileAddress", 12},
    {"pd2-profile-phones", "profilePhones", 12},
    {"pd2-profile-emails", "profileEmails", 12},
}};

struct Decoration {
    const char* name;
    double x, y, w, h;
    std::vector<const char*> variants;
};

// The minimal variant gets no lines, classic only the rule, accent a thicker rule with a bar at
// the left, border the rule with four edges. The edges meet at the corners: top and bottom run
// from 28 to 766, and the right one stands at 765 with width 1.
std::vector<Decoration> decorationsOf(const std::string& variant) {
    const std::vector<Decoration> all{
        {"rule", 36, 210, 722, variant == "accent" ? 3.0 : 1.0, {"classic", "accent", "border"}},
        {"accent", 36, 40, 3, 164, {"accent"}},
        {"top", 28, 28, 738, 1, {"border"}},
        {"bottom", 28, 1094, 738, 1, {"border"}},
        {"left", 28, 28, 1, 1066, {"border"}},
        {"right", 765, 28, 1, 1066, {"border"}},
    };
    std::vector<Decoration> out;
    for (const Decoration& d : all) {
        if (std::find(d.variants.begin(), d.variants.end(), variant) != d.variants.end()) {
            out.push_back(d);
        }
    }
    return out;
}

// The table lies in the body, so the flag _blankPadTable is what lets leaveBlankPadLayout remove
// it while keeping the other body elements.
PdElement blankPadTable() {
    PdJson rows = PdJson::array();
    for (int i = 0; i < 4; ++i) rows.push_back(PdJson{{"serial", ""}, {"dag", ""}, {"area", ""}});
    return PdElement(PdJson{{"id", "pd2-blank-table"},
                            {"zone", "body"},
                            {"type", "table"},
                            {"locked", false},
                            {"x", 48},
                            {"y", 330},
                            {"w", 698},
                            {"h", 132},
                            {"fontSize", 12},
                            {"columns", PdJson::array({"ক্র", "দাগ", "জমির পরিমাণ"})},
                            {"rows", std::move(rows)},
                            {"_blankPadTable", true}});
}

// Characters, not bytes: the Bengali texts are counted by code point.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a Bengali letter of
        // three bytes counts once.
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

bool isBodyElement(const PdElement& e) {
    return e.isInBody();
}

}  // namespace

const std::array<std::pair<const char*, const char*>, 9>& blankPadBlocks() {
    static const std::array<std::pair<const char*, const char*>, 9> blocks{{
        {"tapsil", "তফসিল"},
        {"title", "টাইটেল"},
        {"table", "ছক"},
        {"legend", "সাংকেতিক"},
        {"signature", "স্বাক্ষর"},
        {"meta", "স্মারক / তারিখ"},
        {"scale", "স্কেল"},
        {"north", "উত্তর চিহ্ন"},
        {"witness", "সাক্ষী"},
    }};
    return blocks;
}

const std::array<std::pair<const char*, const char*>, 4>& blankPadVariants() {
    static const std::array<std::pair<const char*, const char*>, 4> variants{{
        {"minimal", "Minimal"},
        {"classic", "Classic"},
        {"accent", "Accent"},
        {"border", "Border"},
    }};
    return variants;
}

const std::array<std::pair<const char*, const char*>, 3>& blankPadSizes() {
    static const std::array<std::pair<const char*, const char*>, 3> sizes{{
        {"0.85", "Compact"},
        {"1.0", "Standard"},
        {"1.15", "Large"},
    }};
    return sizes;
}

// Shared by blankPadProfileForm, which reads these header fields, and createBlankPad, which writes
// them, so both cover the same texts.
const std::array<const char*, 7>& blankPadProfileKeys() {
    static const std::array<const char*, 7> keys{
        "profileName",   "profileDesignation", "profileCompany", "profileCert",
        "profilePhones", "profileEmails",      "profileAddress"};
    return keys;
}

// A block missing from the map counts as switched off.
bool PdBlankPadStyle::includes(const std::string& key) const {
    const auto it = include.find(key);
    return it != include.end() && it->second;
}

// Accepts loose input: a part that is missing or of the wrong kind falls back to its default, so
// the result is usable even when the value is not an object.
PdBlankPadStyle PdBlankPadStyle::fromJson(const PdJson& value) {
    const PdJson& m = jsonMapOrEmpty(value);
    const PdJson& inc = jsonMapOrEmpty(jsonAt(m, "include"));
    PdBlankPadStyle style;
    const PdJson& variant = jsonAt(m, "variant");
    if (variant.is_string()) {
        const std::string v = variant.get<std::string>();
        // Only a listed variant is taken over; with another text the default member value stays.
        for (const auto& [key, label] : blankPadVariants()) {
            if (v == key) style.variant = v;
        }
    }
    const PdJson& color = jsonAt(m, "color");
    static const std::regex kColour("^#[0-9a-fA-F]{6}$");
    if (color.is_string() && std::regex_match(color.get<std::string>(), kColour)) {
        style.color = color.get<std::string>();
    }
    const double size = looseDoubleOr(jsonAt(m, "size"), 1.0);
    // The exact comparison works because a stored 0.85 parses to the same double as the literal.
    // Sizes in between are not rounded to the nearest: 0.9 and 1.1 both become 1.0.
    style.size = (size == 0.85 || size == 1.0 || size == 1.15) ? size : 1.0;
    for (const auto& [key, label] : blankPadBlocks()) {
        const PdJson& on = jsonAt(inc, key);
        // Only a JSON true switches a block on; 1 or "true" leaves it off. Each known block gets
        // an entry.
        style.include[key] = on.is_boolean() && on.get<bool>();
    }
    return style;
}

PdJson PdBlankPadStyle::toJson() const {
    PdJson inc = PdJson::object();
    for (const auto& [key, label] : blankPadBlocks()) inc[key] = includes(key);
    return PdJson{{"variant", variant}, {"color", color}, {"size", size}, {"include", inc}};
}

// Estimates without measuring: a character counts as 0.65 of the font size wide. At size 24 and
// width 316 a line holds about 20.3 characters, so 45 characters take 3 lines. The font size must
// be above zero.
int estimateWrappedLines(const std::string& text, double fontSize, double width) {
    // A line is taken to hold at least 18 characters, however large the font: at size 27.6 and
    // width 316 the division gives 17.6, and 18 is used.
    const double perLine = std::max(width / (0.65 * fontSize), 18.0);
    int lines = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        const std::string_view paragraph = std::string_view(text).substr(
            start, end == std::string::npos ? std::string::npos : end - start);
        const double count = static_cast<double>(characterCount(paragraph));
        // An empty paragraph still takes a line, so a blank line between two others, or a line
        // break at the end, adds to the height.
        lines += std::max(1, static_cast<int>(std::ceil(count / perLine)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Works in four steps: visibility of the frame, the profile stack, the decorations, the table.
// Profile sizes and positions are computed from the header and the constants, not from the
// elements' present values, so repeated runs do not add up.
void layoutBlankPad(PdDocument& page) {
    const PdJson& stored = jsonAt(page.header, "blankPad");
    if (!stored.is_object()) return;
    const PdBlankPadStyle style = PdBlankPadStyle::fromJson(stored);

    // The profile slots are allowed here whatever the style includes; the loop over them further
    // down decides on their visibility again.
    std::set<std::string> allowed;
    for (const ProfileSlot& slot : kProfileSlots) allowed.insert(slot.element);
    for (const auto& [block, ids] : blockElements()) {
        if (!style.includes(block)) continue;
        for (const char* id : ids) allowed.insert(id);
    }
    const bool legend = style.includes("legend");
    for (PdElement& e : page.elements) {
        // Decorations are replaced further down, so their visibility is not decided here.
        if (e.flag("_blankPadDecoration")) continue;
        const std::string zone = e.zone();
        if (zone != "header" && zone != "footer") continue;
        const std::string id = e.id();
        const bool shown = allowed.count(id) > 0 ||
                           (legend && (e.flag("_legendItem") || id == "pd2-legend-heading"));
        e.set("visible", shown);
    }

    // With nothing on the left the profile takes the full width from 48 to 746; otherwise it keeps
    // to the right column from 430 to 746.
    const bool leftEmpty =
        !style.includes("tapsil") && !style.includes("scale") && !style.includes("north");
    const double blockX = leftEmpty ? 48 : 430;
    const double blockW = leftEmpty ? 698 : 316;

    // Holds a pointer into page.elements, so no element may be added or removed between collecting
    // the slots and writing the stack; the erasing of decorations comes after the last use.
    struct Taking {
        PdElement* element;
        std::string text;
        double base;
        bool accent;
    };
    // The profile texts belong to the classic frame: only its build makes them, so a slot whose
    // text the page lacks is left out of the stack.
    std::vector<Taking> taking;
    for (const ProfileSlot& slot : kProfileSlots) {
        PdElement* element = page.elementById(slot.element);
        if (!element) continue;
        // Hidden first, so that a slot skipped below for an empty text or a switched-off part does
        // not keep showing its earlier state.
        element->set("visible", false);
        const std::string text = trimmedBlanks(page.headerText(slot.field));
        if (text.empty()) continue;
        const std::string_view field = slot.field;
        const auto hiddenBy = [&](const char* flagKey) {
            const PdJson& v = jsonAt(page.header, flagKey);
            // Only an explicit false hides a part; a missing flag or one of another kind shows it.
            return v.is_boolean() && !v.get<bool>();
        };
        if (field == "profileCert" && hiddenBy("profileShowCert")) continue;
        if (field == "profileCompany" && hiddenBy("profileShowCompany")) continue;
        if (field == "profileAddress" && hiddenBy("profileShowAddress")) continue;
        taking.push_back(
            {element, text, slot.base, field == "profileName" || field == "profileCompany"});
    }

    double natural = 0;
    for (const Taking& t : taking) {
        const double f = t.base * style.size;
        natural += (1.35 * f + 4) * estimateWrappedLines(t.text, f, blockW);
    }
    // The stack has 164 units from y = 40, which ends at 204, above the rule at 210. A natural
    // height of 205 gives a factor of 0.8; a shorter stack is not enlarged, as the factor stops at
    // 1.
    const double fit = std::min(1.0, 164 / std::max(natural, 1.0));
    double y = 40;
    for (const Taking& t : taking) {
        // The floor of 8 holds even when the fit asks for a smaller font.
        const double f = std::max(t.base * style.size * fit, 8.0);
        // Counted anew at the final size, since a smaller font puts more characters on a line. A
        // one-line name at standard size without shrinking is 1.35 × 24 + 4 = 36.4 high, so the
        // next text starts at 76.4.
        const int lines = estimateWrappedLines(t.text, f, blockW);
        const double h = 1.35 * f * lines + 4;
        PdElement& e = *t.element;
        e.set("x", blockX);
        e.set("w", blockW);
        e.set("y", y);
        e.set("h", h);
        e.set("text", t.text);
        e.set("fontSize", f);
        e.set("align", style.variant == "classic" ? "center" : "left");
        e.set("color", t.accent ? style.color : std::string("#334155"));
        e.set("visible", true);
        e.set("wrapAnywhere", true);
        y += h;
    }

    // Removing the old lines before adding the new ones avoids duplicate ids and lets a change of
    // variant or colour take full effect.
    std::erase_if(page.elements, [](const PdElement& e) { return e.flag("_blankPadDecoration"); });
    for (const Decoration& d : decorationsOf(style.variant)) {
        page.elements.emplace_back(PdJson{{"id", std::string("pd2-blank-") + d.name},
                                          {"type", "box"},
                                          {"zone", "header"},
                                          {"locked", true},
                                          {"visible", true},
                                          {"x", d.x},
                                          {"y", d.y},
                                          {"w", d.w},
                                          {"h", d.h},
                                          {"color", style.color},
                                          {"_blankPadDecoration", true}});
    }

    const bool table = style.includes("table");
    PdElement* existing = page.elementById("pd2-blank-table");
    // An existing table is only shown or hidden, never rebuilt, so its rows come back when the
    // block is switched on again. After the push_back the pointer is taken from the vector's end,
    // because growing may move the elements.
    if (!existing && table) {
        page.elements.push_back(blankPadTable());
        existing = &page.elements.back();
    }
    if (existing) existing->set("visible", table);
}

// Does nothing on a page that is not a blank pad. The "blankPad" key goes first, so a layout run
// during the rebuilding below finds no style and returns at once.
void leaveBlankPadLayout(PdDocument& page) {
    if (!jsonAt(page.header, "blankPad").is_object()) return;
    page.header.erase("blankPad");
    // Drops everything outside the body along with the pad's own table; the other body elements
    // survive.
    std::erase_if(page.elements,
                  [](const PdElement& e) { return !isBodyElement(e) || e.flag("_blankPadTable"); });
    page.buildClassicFrame(true);
    page.refreshFrameElements();
}

void installBlankPadFrameHooks() {
    PdFrameHooks& hooks = pdFrameHooks();
    hooks.refreshBlankPad = [](PdDocument& page) { layoutBlankPad(page); };
    hooks.leaveBlankPad = [](PdDocument& page) { leaveBlankPadLayout(page); };
}

std::map<std::string, std::string> blankPadProfileForm(const PdDocument& page,
                                                       const std::string& sampleSurveyorName) {
    std::map<std::string, std::string> form;
    // The built-in sample profile carries its own company; pages of earlier versions show the
    // sample name with the older sample company. Either way the texts are not the surveyor's.
    const std::string company = page.headerText("profileCompany");
    // Both name and company must match, so a surveyor who changed either one keeps all the texts.
    const bool sample =
        page.headerText("profileName") == sampleSurveyorName &&
        (company == "নমুনা ডিজিটাল সার্ভে" || company == "কুইলমার্ক ডিজিটাল সার্ভে");
    for (const char* key : blankPadProfileKeys()) {
        form[key] = sample ? std::string() : page.headerText(key);
    }
    if (sample) form["profileDesignation"] = "সার্ভেয়ার";
    return form;
}

void resetBody(PdController& controller) {
    PdDocument& page = controller.document;
    const auto bodyCount = std::count_if(page.elements.begin(), page.elements.end(),
                                         [](const PdElement& e) { return e.isInBody(); });
    // An already empty body needs no question. The count is taken before the erasing because the
    // closing message depends on it too.
    if (bodyCount > 0 &&
        !controller.confirm("প্রিন্ট পেজের বডির সব চিত্র, প্লট, ছক ও আপলোড মুছে রিসেট করবেন?\n\n"
                            "হেডার ও ফুটার অপরিবর্তিত থাকবে।")) {
        return;
    }
    std::erase_if(page.elements, [](const PdElement& e) { return e.isInBody(); });
    // The selection may name an element that was just erased.
    controller.selectedId.reset();
    page.bodyScale = 1.0;
    controller.sourceLabel.reset();
    controller.setStep(1);
    controller.flashStatus(std::string(bodyCount == 0 ? "বডি ধাপে ফিরে এসেছেন"
                                                      : "বডি রিসেট হয়েছে — হেডার ও ফুটার অক্ষত আছে"));
}

// Each early return comes before the first change to the page, so a refusal, missing names or a
// failed copy leave the report as it was.
bool createBlankPad(PdController& controller, const std::map<std::string, std::string>& profile,
                    const PdBlankPadStyle& style) {
    std::map<std::string, std::string> texts;
    for (const char* key : blankPadProfileKeys()) {
        const auto it = profile.find(key);
        texts[key] = it == profile.end() ? std::string() : trimmedBlanks(it->second);
    }
    // One of the two is enough; the texts were trimmed above, so blanks alone do not count.
    if (texts["profileName"].empty() && texts["profileCompany"].empty()) {
        controller.flashStatus(std::string("সার্ভেয়ারের নাম বা প্রতিষ্ঠানের নাম দিন"));
        return false;
    }
    PdDocument& page = controller.document;
    // Restyling an existing pad skips the question and the copy, so the saved copy remains the
    // report from before the pad and is not overwritten by a pad.
    const bool first = !page.isBlankPad();
    if (first) {
        if (!controller.confirm("বর্তমান রিপোর্টের বদলে Blank Pad তৈরি করবেন? আগের রিপোর্টে ফেরার "
                                "কপি রাখা হবে।")) {
            return false;
        }
        // The elements are cleared below, so a successful copy is a condition for going on:
        // without a folder, or when saving throws, this stays false and the pad is not made.
        bool kept = false;
        if (!controller.folder().empty()) {
            try {
                saveReportBeforeBlankPad(controller.folder(), page);
                kept = true;
            } catch (...) {
                kept = false;
            }
        }
        if (!kept) {
            controller.flashStatus(std::string("আগের রিপোর্টের কপি রাখা যায়নি—আগে রিপোর্ট সেভ করুন"));
            return false;
        }
        page.elements.clear();
        page.padId = nullptr;
        page.padTitle = "Blank Pad";
        controller.selectedId.reset();
    }
    for (const auto& [key, text] : texts) putKey(page.header, key, text);
    putKey(page.header, "blankPad", style.toJson());
    putKey(page.header, "profilePresetId", "");
    putKey(page.header, "sampleDefaultsVersion", 3);
    // Switched on again, since a flag left at false by the earlier page would keep the layout from
    // showing the text just entered.
    putKey(page.header, "profileShowCert", true);
    putKey(page.header, "profileShowAddress", true);
    putKey(page.header, "profileShowCompany", true);
    // Only a new pad starts with these fields blank; restyling keeps what the header already holds
    // in them.
    if (first) {
        putKey(page.header, "smarok", "");
        putKey(page.header, "dateIso", "");
        putKey(page.header, "scaleValue", "none");
    }
    // Replaces only the preset "none"; another preset chosen earlier is kept.
    if (style.includes("signature") && page.headerText("sigPreset") == "none") {
        putKey(page.header, "sigPreset", "standard");
    }
    // Comes after the header is complete, because layoutBlankPad takes both style and texts from
    // there.
    page.buildClassicFrame(false);
    page.refreshFrameElements();
    controller.setStep(4);
    controller.flashStatus(std::string("Blank Pad তৈরি হয়েছে—PDF, JPG বা প্রিন্ট করুন"));
    return true;
}

// Checks the copy before asking, so the user is not asked about a report that cannot be restored.
// The copy needs an elements array and objects for header and footer.
bool restoreBeforeBlankPad(PdController& controller) {
    std::optional<PdJson> copy;
    if (!controller.folder().empty()) {
        copy = readPrintDeskJson(controller.folder(), kPrintDeskBeforeBlankPadFile);
    }
    const bool usable = copy && copy->is_object() && jsonAt(*copy, "elements").is_array() &&
                        jsonAt(*copy, "header").is_object() && jsonAt(*copy, "footer").is_object();
    if (!usable) {
        controller.flashStatus(std::string("আগের রিপোর্টের কপি নেই"));
        return false;
    }
    if (!controller.confirm("আগের রিপোর্টে ফিরবেন? বর্তমান প্যাডের পরিবর্তন আগে সেভ করুন।")) {
        return false;
    }
    PdJson state = *copy;
    // Zoom, paper and orientation come from the page now open and override those in the copy, so
    // the report returns on the present paper. They are read before replaceDocument puts the
    // restored page in its place.
    const PdDocument& current = controller.document;
    state["step"] = 1;
    state["zoom"] = current.zoom;
    state["paper"] = std::string(pdPaperName(current.paper));
    state["landscape"] = current.landscape;
    std::optional<PdDocument> page = PdDocument::fromJson(state);
    // The document is replaced only after the whole copy has parsed; until then the present pad is
    // untouched.
    if (!page) return false;
    controller.replaceDocument(std::move(*page));
    // An id selected on the pad need not exist in the restored report.
    controller.selectedId.reset();
    controller.document.buildClassicFrame(false);
    controller.document.refreshFrameElements();
    controller.setStep(1);
    return true;
}

}  // namespace quillmark::printdesk
