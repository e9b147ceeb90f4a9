/*
 * Builds the list of tools once, grouped into categories, and answers lookups on it. buildCatalog
 * assembles the groups through `entry`, and toolCatalog keeps the result for the rest of the run.
 * findCatalogEntry and allCatalogEntries both go through toolCatalog and hand out copies, so
 * callers cannot alter the shared list. isToolSlug stands apart: it judges only the spelling of a
 * slug and does not consult the catalogue.
 */
#include "shell/registry/tool_catalog.h"

#include <QString>

namespace quillmark {

namespace {

ToolCatalogEntry entry(const char* title, const char* subtitle, ToolIcon icon, QRgb colour,
                       const char* slug) {
    // The texts are UTF-8 literals and are converted here, so the tables below can pass plain
    // strings. QColor::fromRgb ignores the alpha byte of the value, so the colour comes out
    // opaque.
    return ToolCatalogEntry{QString::fromUtf8(title), QString::fromUtf8(subtitle), icon,
                            QColor::fromRgb(colour), slug};
}

std::vector<ToolCatalogCategory> buildCatalog() {
    // One colour for each category, written as 0xAARRGGBB: 0xFF2E7D32 is red 46, green 125, blue
    // 50.
    constexpr QRgb measure = 0xFF2E7D32;
    constexpr QRgb maps = 0xFF1565C0;
    constexpr QRgb calculators = 0xFFEF6C00;
    constexpr QRgb legal = 0xFF6A1B9A;
    constexpr QRgb reference = 0xFF00796B;
    std::vector<ToolCatalogCategory> groups;
    // The order of groups and of entries within them is the order callers see. Slugs have to be
    // unique across all groups, because findCatalogEntry stops at the first match and a repeated
    // slug would hide the later entry.
    groups.push_back(
        {QString::fromUtf8("পরিমাপ ও ভাগ-বন্টন"),
         {
             entry("মৌজা ম্যাপ পরিমাপ (সহজ)",
                   "মৌজা ম্যাপে সহজে জমি মাপুন ও ভাগ করুন — Primer Measure Easy",
                   {0xE60E, "straighten"}, measure, "measure-primer-easy"),
             entry("মৌজা ম্যাপ পরিমাপ (অ্যাডভান্স)",
                   "CAD-মানের মাপ, ভাগবণ্টন, DXF ও প্রিন্ট — Primer Measure Advance",
                   {0xE60E, "straighten"}, measure, "measure-primer"),
             entry("গুগল ম্যাপে জমি পরিমাপ", "স্যাটেলাইট ম্যাপে প্লট এঁকে সহজে জমি মাপুন — KMZ-এর উপরেও",
                   {0xF0378, "satellite_alt_rounded"}, measure, "google-map-measure"),
             entry("Freeform Divider", "যেকোনো আকৃতির জমি পরিমাপ ও ভাগবণ্টন",
                   {0xEF37, "category_outlined"}, measure, "freeform-divider"),
             entry("চতুর্ভুজ পরিমাপ ও বণ্টন", "Tetrawise", {0xE1AE, "crop_square"}, measure,
                   "tetrawise"),
             entry("জমি পরিমাপ", "যেকোনো আকৃতির জমি পরিমাপ", {0xE148, "category"}, measure,
                   "land-measurement"),
             entry("হাত নকশা রিপোর্ট", "নকশার মাপ থেকে পরিষ্কার রিপোর্ট", {0xF04F3, ""}, measure,
                   "hand-sketch-to-digital-report"),
         }});
    // A slug need not follow its title: the entry titled "Map Converter" is found as "pdf-to-jpg".
    // Rewording a title therefore leaves lookups working, while changing a slug breaks whoever
    // asks for the old one.
    groups.push_back(
        {QString::fromUtf8("ম্যাপ রিসোর্স"),
         {
             entry("সকল মৌজা ম্যাপ", "সারাদেশের সকল মৌজা ম্যাপ", {0xE3C8, ""}, maps, "mouza-map"),
             entry("গুগল ম্যাপে মৌজা ম্যাপ", "মৌজা ম্যাপ বসিয়ে KMZ তৈরি", {0xE36D, ""}, maps,
                   "mouza-map-on-google-map"),
             entry("তুলনামূলক রিস্কেলার", "সাবেক ও নতুন ম্যাপ তুলনা", {0xE182, ""}, maps,
                   "comparative-rescaler"),
             entry("ম্যাপ স্প্লাইস", "একাধিক সিট জয়েন করুন", {0xF0526, ""}, maps, "map-splice"),
             // The Map Scrubber converts scanned sheets between formats and cleans them.
             entry("Map Converter", "ফরম্যাট কনভার্ট ও ক্লিন", {0xE167, ""}, maps, "pdf-to-jpg"),
         }});
    groups.push_back({QString::fromUtf8("ক্যালকুলেটর ও কনভার্টার"),
                      {
                          entry("ক্ষেত্রফল/অজানাবাহু", "অজানা বাহু নির্ণয় করুন", {0xE5F5, "square_foot"},
                                calculators, "area-calculator"),
                          entry("শতক–কাঠা–বিঘা–একর রূপান্তর", "কাস্টম মাপসহ স্মার্ট ভূমি একক কনভার্টার",
                                {0xF01FA, ""}, calculators, "land-unit-converter"),
                          entry("আনা-গন্ডা কনভার্টার", "প্রথাগত জমির একক রূপান্তর", {0xE625, ""},
                                calculators, "ana-gonda"),
                          entry("অনুপাত ক্যালকুলেটর", "জমির অনুপাত হিসাব", {0xF0547, ""}, calculators,
                                "ratio-calculator"),
                          entry("দাগের অংশ", "দাগের মধ্যে তার অংশ নির্ণয়", {0xE4C3, ""}, calculators,
                                "dag-portion"),
                      }});
    // The icon of "tofasil-division" is the only one in the catalogue that passes a third value.
    groups.push_back({QString::fromUtf8("আইনগত ও উত্তরাধিকার"),
                      {
                          entry("খতিয়ান বিশ্লেষণ", "খতিয়ান পর্যালোচনা করুন", {0xE256, ""}, legal,
                                "khotian-bisleshon"),
                          entry("উত্তরাধিকার (মুসলিম)", "মুসলিম আইন অনুযায়ী বন্টন", {0xF053E, ""}, legal,
                                "inheritance-muslim"),
                          entry("উত্তরাধিকার (হিন্দু)", "হিন্দু আইন অনুযায়ী বন্টন", {0xF0588, ""}, legal,
                                "inheritance-hindu"),
                          entry("হিস্যা ক্যালকুলেটর", "উত্তরাধিকার হিস্যা হিসাব", {0xE1FA, ""}, legal,
                                "hissa-calculator"),
                          entry("তফসিল বন্টন", "তফসিল অনুযায়ী বন্টন", {0xE385, "", true}, legal,
                                "tofasil-division"),
                      }});
    groups.push_back({QString::fromUtf8("রেফারেন্স ও প্রিন্ট"),
                      {
                          entry("প্রিন্ট ডেস্ক", "নকশা সাজিয়ে A4 প্রিন্ট, PDF ও শেয়ার",
                                {0xF2CE, "print_outlined"}, reference, "print-desk-v2"),
                          entry("জমির সকল সূত্র", "সব হিসাবের সূত্র এক জায়গায়", {0xE3DD, ""}, reference,
                                "land-formula"),
                          entry("সার্ভেয়ার মেমো", "কাজের হিসাব ও বিল তৈরি", {0xE50D, ""}, reference,
                                "surveyor-memo"),
                      }});
    return groups;
}

}  // namespace

const std::vector<ToolCatalogCategory>& toolCatalog() {
    // A local static is built on the first call, and the language guarantees that this happens
    // once even when several threads arrive together. The returned reference stays valid until the
    // program ends, so callers may keep it.
    static const std::vector<ToolCatalogCategory> catalog = buildCatalog();
    return catalog;
}

std::optional<ToolCatalogEntry> findCatalogEntry(const std::string& slug) {
    // An empty slug is answered at once, without building the catalogue or comparing entries.
    if (slug.empty()) return std::nullopt;
    for (const auto& group : toolCatalog()) {
        for (const auto& e : group.entries) {
            // The match is exact and case-sensitive, and the entry is copied into the result.
            if (e.slug == slug) return e;
        }
    }
    return std::nullopt;
}

std::vector<ToolCatalogEntry> allCatalogEntries() {
    std::vector<ToolCatalogEntry> all;
    for (const auto& group : toolCatalog()) {
        // Flattens the groups in catalogue order, here 7 + 5 + 5 + 5 + 3 = 25 entries; the
        // category titles are not carried over.
        all.insert(all.end(), group.entries.begin(), group.entries.end());
    }
    return all;
}

bool isToolSlug(const std::string& text) {
    // A text of 80 characters still passes and one of 81 does not.
    if (text.empty() || text.size() > 80) return false;
    // The first character has to be a lower-case letter, so "v2-desk" passes while "2-desk" and
    // "-desk" do not.
    if (text[0] < 'a' || text[0] > 'z') return false;
    for (char c : text) {
        // Comparing against ASCII ranges keeps the result independent of the locale, and capitals,
        // spaces, slashes, dots and non-ASCII bytes are all refused. Hyphens are not restricted
        // further, so "a--" passes. True means only that the text is well formed; whether such a
        // tool exists is for findCatalogEntry to tell.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace quillmark
