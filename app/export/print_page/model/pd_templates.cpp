/*
 * Holds the built-in template records and works out from a page's stored choice which one applies.
 * The catalogue is built once from shared key lists and default lists, and lookups hand out
 * pointers into it. For reading, a template's defaults become a JSON map, the page's stored
 * settings are laid over it, and the questions about blocks, variant and margin are answered from
 * the merged result. For writing, the choice goes into the "template" entry of the page header
 * first and the frame is rebuilt afterwards, because the frame is drawn from what is stored there.
 * A blank pad stores the choice but gets no frame.
 */
#include "export/print_page/model/pd_templates.h"

#include <algorithm>
#include <initializer_list>

#include "export/print_page/model/pd_classic_frame.h"
#include "export/print_page/model/pd_json_names.h"

namespace quillmark::print_page {

namespace {

using Fields = std::vector<std::string>;
using Defaults = std::vector<std::pair<std::string, bool>>;

// Every key is on unless it is named in `off`.
Defaults defaultsOf(std::initializer_list<const char*> keys,
                    std::initializer_list<const char*> off) {
    // The result keeps the order of `keys`. A name in `off` that is not among `keys` has no
    // effect, so a misspelt one leaves its block on.
    Defaults out;
    for (const char* key : keys) {
        // Wrapping one side in a string_view compares the characters; two plain `const char*`
        // would be compared by address.
        const bool isOff = std::find_if(off.begin(), off.end(), [key](const char* o) {
                               return std::string_view(o) == key;
                           }) != off.end();
        out.emplace_back(key, !isOff);
    }
    return out;
}

// The entries are positional, so they must follow the member order of PdTemplate, and a new member
// there belongs at the end or in every row here. The "v2" record has to stay first, since
// pdClassicTemplate() takes the front of the list.
std::vector<PdTemplate> makeCatalogue() {
    // The field lists decide what a template can show at all. This one has neither "ruler" nor
    // "owner", so those blocks stay off for its templates whatever a page has stored.
    const Fields kTop{"border",   "ayat", "title", "compass", "qr",   "logo",     "email",
                      "scaleBar", "dag",  "cream", "legend",  "note", "signature"};
    const Fields kRuler{"border", "ayat",  "title",     "compass", "qr",
                        "logo",   "email", "scaleBar",  "dag",     "cream",
                        "legend", "note",  "signature", "ruler",   "owner"};
    // The side panel list has no "ayat", while the ruler list has all fifteen keys.
    const Fields kSide{"border", "title", "compass", "qr",     "logo", "email", "scaleBar",
                       "dag",    "ruler", "cream",   "legend", "note", "owner", "signature"};
    const Fields kNone;
    // This is an initializer_list, whose array lives as long as the variable, so it can be passed
    // to several defaultsOf() calls within this function.
    const auto all15 = {"border", "ayat",   "title",    "compass", "qr",
                        "logo",   "email",  "scaleBar", "dag",     "ruler",
                        "cream",  "legend", "note",     "owner",   "signature"};
    const Defaults kD1 =
        defaultsOf({"border", "title", "compass", "qr", "logo", "email", "scaleBar", "dag", "ruler",
                    "cream", "legend", "note", "owner", "signature"},
                   {"compass"});
    // The lists built from all fifteen keys are also given to templates that offer fewer blocks.
    // That does no harm, because isOn() asks hasField() first: "bd-teal-a4" has "ruler" as true in
    // its defaults, but kTop does not offer it, so isOn("ruler") is false.
    const Defaults kD2 = defaultsOf(all15, {"dag", "cream"});
    const Defaults kD3 = defaultsOf(all15, {});
    const Defaults kD4 = defaultsOf({"border", "ayat", "title", "compass", "qr", "logo", "email",
                                     "scaleBar", "dag", "cream", "legend", "note", "signature"},
                                    {"cream", "signature"});
    const Defaults kD5 = defaultsOf(all15, {"ayat", "compass", "email", "scaleBar", "cream"});
    const Defaults kD6 = defaultsOf(all15, {"ayat"});
    // The classic record offers no blocks and has no defaults, so isOn() is false for every key
    // while it is in force.
    const Defaults kNoDefaults;
    return {
        {"v2", "ক্লাসিক রিপোর্ট",
         "আগের মতো: বামে তফসিল ও স্কেল, ডানে সার্ভেয়ারের পরিচিতি, শিরোনাম, স্মারক/তারিখ ও সাংকেতিক "
         "চিহ্ন",
         PdTemplateFamily::classic, PdPaper::a4, false, PdTemplateVariant::individual, false, false,
         kNone, kNoDefaults, PdTemplateGroup::sample},
        {"bd-teal-a4", "আধুনিক টিল প্যাড (A4)",
         "টিল রঙের হেডার ও শিরোনাম, হালকা বডি, পরিষ্কার সলিড বর্ডার — ব্যক্তি সার্ভেয়ারের জন্য",
         PdTemplateFamily::top, PdPaper::a4, false, PdTemplateVariant::individual, false, true,
         kTop, kD6, PdTemplateGroup::unique},
        {"bd-royal-a4", "রয়্যাল নেভি-সোনালি (A4 রুলার)",
         "নেভি ব্লু ও সোনালি, ডাবল বর্ডার, ইঞ্চি রুলার ফ্রেম — প্রতিষ্ঠানের জন্য", PdTemplateFamily::top,
         PdPaper::a4, false, PdTemplateVariant::organisation, true, true, kRuler, kD3,
         PdTemplateGroup::unique},
        {"bd-minimal-a4", "মিনিমাল সাদা প্যাড (A4)",
         "কম সাজ, বড় বডি: ছোট হেডার, সাধারণ শিরোনাম, কম্পাস-আয়াত ছাড়া", PdTemplateFamily::top,
         PdPaper::a4, false, PdTemplateVariant::individual, false, true, kTop, kD5,
         PdTemplateGroup::unique},
        {"bd-green-legal", "সবুজ রুলার প্যাড (Legal)",
         "গাঢ় সবুজ থিম, কোণে নকশা, লিগ্যাল কাগজে বড় ইঞ্চি রুলার বডি", PdTemplateFamily::top,
         PdPaper::legal, false, PdTemplateVariant::organisation, true, true, kRuler, kD3,
         PdTemplateGroup::unique},
        {"bd-maroon-legal", "মেরুন ক্লাসিক (Legal)",
         "মেরুন রঙ, ডাবল বর্ডার, ডোরাকাটা শিরোনাম; নিচে নোট-স্বাক্ষর-সাংকেতিক চিহ্নের সারি",
         PdTemplateFamily::top, PdPaper::legal, false, PdTemplateVariant::individual, false, true,
         kTop, kD3, PdTemplateGroup::unique},
        {"bd-indigo-a3", "ইন্ডিগো বড় রুলার (A3 আড়াআড়ি)",
         "A3 আড়াআড়ি, উপরে চওড়া হেডার, বিশাল ইঞ্চি রুলার বডি — বড় প্লট/নকশার জন্য",
         PdTemplateFamily::top, PdPaper::a3, true, PdTemplateVariant::organisation, true, true,
         kRuler, kD3, PdTemplateGroup::unique},
        {"bd-sky-a3", "স্কাই ডান-প্যানেল (A3 লম্বালম্বি)",
         "A3 লম্বালম্বি, ডান পাশে তথ্য প্যানেল, বামে লম্বা রুলার বডি, কোণে নকশা", PdTemplateFamily::side,
         PdPaper::a3, false, PdTemplateVariant::individual, true, true, kSide, kD3,
         PdTemplateGroup::unique},
        {"bd-purple-a2", "বেগুনি প্যানেল শিট (A2 আড়াআড়ি)",
         "A2 আড়াআড়ি, বড় অক্ষর-ঘর (১.৫×), ডাবল বর্ডার, ডান প্যানেল ও বিশাল রুলার বডি",
         PdTemplateFamily::side, PdPaper::a2, true, PdTemplateVariant::organisation, true, true,
         kSide, kD3, PdTemplateGroup::unique},
        {"bd-a1-panel", "মৌজা শিট — ডান প্যানেল (A1 আড়াআড়ি)",
         "A1 আড়াআড়ি পুরো মৌজা/বড় নকশার জন্য: দ্বিগুণ বড় প্যানেল-লেখা, ডাবল বর্ডার, বিশাল রুলার বডি",
         PdTemplateFamily::side, PdPaper::a1, true, PdTemplateVariant::organisation, true, true,
         kSide, kD3, PdTemplateGroup::unique},
        {"bd-a1-top", "বড় শিট — উপরে হেডার (A1 লম্বালম্বি)",
         "A1 লম্বালম্বি, উপরে দ্বিগুণ বড় হেডার-সারি ও শিরোনাম, নিচে বিশাল রুলার বডি, কোণে নকশা",
         PdTemplateFamily::top, PdPaper::a1, false, PdTemplateVariant::organisation, true, true,
         kRuler, kD3, PdTemplateGroup::unique},
        {"surveyor-a4", "ব্যক্তি সার্ভেয়ার প্যাড (A4)",
         "উপরে প্রতিষ্ঠান-স্কেল, মৌজা, পরিমাপক ও লোগোর ঘর; আয়াত লাইন; কম্পাস-শিরোনাম-QR-তারিখ; নিচে "
         "সাংকেতিক চিহ্ন",
         PdTemplateFamily::top, PdPaper::a4, false, PdTemplateVariant::individual, false, true,
         kTop, kD4, PdTemplateGroup::sample},
        {"org-a4-ruler", "প্রতিষ্ঠান প্যাড — ইঞ্চি রুলার (A4)",
         "০–৭ ইঞ্চি রুলার ফ্রেম, ক্রিম বডি, ছক-নোট-সাংকেতিক চিহ্ন-স্বাক্ষর বডির ভেতরে",
         PdTemplateFamily::top, PdPaper::a4, false, PdTemplateVariant::organisation, true, true,
         kRuler, kD3, PdTemplateGroup::sample},
        {"org-legal-ruler", "প্রতিষ্ঠান প্যাড — ইঞ্চি রুলার (Legal)",
         "লিগ্যাল কাগজ, ০–৭ × ০–৯ ইঞ্চি রুলার ফ্রেম, বড় বডি", PdTemplateFamily::top, PdPaper::legal,
         false, PdTemplateVariant::organisation, true, true, kRuler, kD2, PdTemplateGroup::sample},
        {"org-a3-panel", "প্রতিষ্ঠান প্যাড — ডান প্যানেল (A3 আড়াআড়ি)",
         "বড় রুলার বডি; ডান পাশে লোগো, ইমেইল, স্কেল, মৌজা, পরিমাপকৃত দাগ, প্রস্তুতকারক, QR ও স্বাক্ষর",
         PdTemplateFamily::side, PdPaper::a3, true, PdTemplateVariant::organisation, true, true,
         kSide, kD1, PdTemplateGroup::sample},
    };
}

}  // namespace

bool PdTemplate::hasField(std::string_view key) const {
    return std::find(fields.begin(), fields.end(), key) != fields.end();
}

PdJson PdTemplate::defaultsJson() const {
    PdJson out = PdJson::object();
    // Each default becomes a real JSON boolean, which is the one type isOn() accepts as on.
    for (const auto& [key, on] : defaults) out[key] = on;
    return out;
}

const std::vector<PdTemplate>& pdTemplateCatalogue() {
    // Built on the first call and never changed afterwards. The pointers and references given out
    // by the lookups below therefore stay valid for the rest of the program, and PdActiveTemplate
    // can keep one without owning it.
    static const std::vector<PdTemplate> kCatalogue = makeCatalogue();
    return kCatalogue;
}

const PdTemplate* pdTemplateById(std::string_view id) {
    for (const PdTemplate& t : pdTemplateCatalogue()) {
        if (t.id == id) return &t;
    }
    // A null result is a normal answer here: currentTemplate() turns it into the classic record,
    // and applyTemplate() takes the classic path.
    return nullptr;
}

const PdTemplate& pdClassicTemplate() {
    return pdTemplateCatalogue().front();
}

std::string pdTemplateVariantLabel(PdTemplateVariant variant) {
    return std::string(dataOf(variant).label);
}

bool PdActiveTemplate::isOn(std::string_view key) const {
    // Being offered comes before being set, so a setting left over from another template cannot
    // switch on a block this one lacks.
    if (!tpl || !tpl->hasField(key)) return false;
    const PdJson& value = jsonAt(settings, key);
    // Values that merely look true, such as 1 or "true", count as off.
    return value.is_boolean() && value.get<bool>();
}

PdTemplateVariant PdActiveTemplate::variant() const {
    // A stored variant wins even when it is unreadable. With "org-a4-ruler" a stored number gives
    // individual, although the template's own variant is organisation; the template is asked only
    // when the key is absent.
    if (settings.is_object() && settings.contains("variant")) {
        const PdJson& v = settings["variant"];
        return v.is_string() && v.get<std::string>() == "organisation"
                   ? PdTemplateVariant::organisation
                   : PdTemplateVariant::individual;
    }
    return tpl ? tpl->variant : PdTemplateVariant::individual;
}

double PdActiveTemplate::marginMm() const {
    // The fallback is applied before the clamp, so 0 gives 3.7 rather than 2. Other values are
    // only limited: 1 gives 2, 12 stays 12 and 50 gives 20.
    return std::clamp(looseDoubleNonZeroOr(jsonAt(settings, "marginMm"), 3.7), 2.0, 20.0);
}

const PdTemplate& currentTemplate(const PdDocument& document) {
    const PdTemplate* t = pdTemplateById(document.templateId());
    // Unlike activeDesignTemplate(), this always yields a record, so callers need no null check.
    return t ? *t : pdClassicTemplate();
}

const PdTemplate* activeDesignTemplate(const PdDocument& document) {
    const auto id = document.designTemplate();
    return id ? pdTemplateById(*id) : nullptr;
}

PdActiveTemplate activeTemplate(const PdDocument& document) {
    PdActiveTemplate active;
    active.tpl = &currentTemplate(document);
    // Defaults go in first and stored values replace them key by key. Keys without a default, such
    // as "variant" or "marginMm", are simply added, which is how variant() and marginMm() find
    // them.
    active.settings = active.tpl->defaultsJson();
    for (const auto& [key, value] : document.templateSettings().items()) {
        active.settings[key] = value;
    }
    return active;
}

void setTemplateSetting(PdDocument& document, std::string_view key, PdJson value) {
    if (!activeDesignTemplate(document)) return;
    // The two maps are copies, so the change has to be put back from the inside out: the setting
    // into the settings, those into the template entry, and that into the header. Leaving out a
    // step would lose the edit. A missing or malformed entry starts as an empty map.
    PdJson tpl = jsonMapOrEmpty(jsonAt(document.header, "template"));
    PdJson settings = jsonMapOrEmpty(jsonAt(tpl, "settings"));
    putKey(settings, key, std::move(value));
    putKey(tpl, "settings", std::move(settings));
    putKey(document.header, "template", std::move(tpl));
    // This comes last because the rebuild reads the settings from the header.
    document.rebuildTemplateFrame();
}

void applyTemplate(PdDocument& document, std::string_view id,
                   const std::optional<PdJson>& settings) {
    const PdTemplate* tpl = pdTemplateById(id);
    // The body and page before the switch, so that the new frame can carry the body over.
    const PdRect oldBody = document.bodyRect();
    // Both values must be read before the paper and orientation change below, as they describe the
    // page the body elements were laid out on.
    const PdPageSize oldPage = document.pageSize();
    if (!tpl || tpl->family == PdTemplateFamily::classic) {
        // Without this entry the page falls back to the classic record. Paper and orientation are
        // left as they are on this path, so a page that was A3 under a design template remains A3.
        if (document.header.is_object()) document.header.erase("template");
        if (document.isBlankPad()) return;
        // The parts of the old design frame go before the classic frame is built, or both frames
        // would be on the page together.
        std::erase_if(document.elements, [](const PdElement& e) { return e.isTemplatePart(); });
        document.buildClassicFrame(true);
        document.refreshFrameElements();
        return;
    }
    PdJson stored = PdJson::object();
    stored["id"] = tpl->id;
    // Only what was chosen is stored: the template's defaults are laid under it when it is read.
    stored["settings"] =
        settings && settings->is_object() ? jsonRoundTripCopy(*settings) : PdJson::object();
    putKey(document.header, "template", std::move(stored));
    // The paper is set even for a blank pad, and before the rebuild, which lays the frame out on
    // the new page size.
    document.paper = tpl->paper;
    document.landscape = tpl->landscape;
    if (document.isBlankPad()) return;
    // Takes away the classic blocks if the page had them; the design frame brings its own.
    removeClassicFrame(document);
    // The old page and body are passed on explicitly because the document already describes the
    // new paper by now.
    document.rebuildTemplateFrame(oldPage, oldBody);
}

}  // namespace quillmark::print_page
