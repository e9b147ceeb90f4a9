/*
 * Brings the header, signature, footer and legend elements of a page into line with its header and
 * footer maps. The refresh functions share one pattern: while a design template is in force they
 * hand over to rebuildTemplateFrame and return, otherwise they find elements by fixed "pd2-" ids
 * and write text, geometry and visibility into them. Several end in another step that depends on
 * their result: title and memo changes lead to layoutReportStrip, the profile to the signature,
 * and the legend to the footer note. The legend list lives in the footer map and is converted to
 * its current format there on first mutable access.
 */
#include "export/print_page/model/pd_header_blocks.h"

#include <QDate>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cmath>

#include "export/print_page/model/pd_json_names.h"
#include "export/print_page/model/pd_scale.h"
#include "shell/common/bengali_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::print_page {

namespace {

// Splits at the separator, trims each part and drops the blank ones, so "a, ,b" gives "a" and "b".
// Text without a separator gives one part, and empty text gives an empty list.
std::vector<std::string> trimmedParts(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        // A failed find returns npos, which min cuts to the text length. The last part is then
        // taken normally, and start = end + 1 passes the length and ends the loop.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        std::string part = trimmedText(text.substr(start, end - start));
        if (!part.empty()) parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        if (!out.empty()) out += '\n';
        out += line;
    }
    return out;
}

// Counts line breaks plus one, so empty text also counts as one line. refreshProfileBlock
// therefore leaves out blank slots before it measures.
int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// True for the boolean false alone. A missing key, null, 0 or the text "false" does not count, so
// switches read through this are on by default.
bool exactlyFalse(const PdJson& value) {
    return value.is_boolean() && !value.get<bool>();
}

// Empty text hides the element as well as clearing it. A page without that id is left unchanged,
// as in the two helpers below.
void setTextAndVisible(PdDocument& page, std::string_view id, const std::string& text) {
    if (PdElement* e = page.elementById(id)) {
        e->set("text", text);
        e->set("visible", !text.empty());
    }
}

void setVisible(PdDocument& page, std::string_view id, bool visible) {
    if (PdElement* e = page.elementById(id)) e->set("visible", visible);
}

void setY(PdDocument& page, std::string_view id, double y) {
    if (PdElement* e = page.elementById(id)) e->set("y", y);
}

}  // namespace

void refreshTitleBlock(PdDocument& page) {
    if (page.hasTemplate()) {
        page.rebuildTemplateFrame();
        return;
    }
    setTextAndVisible(page, "pd2-header-title", trimmedText(page.headerText("title")));
    setTextAndVisible(page, "pd2-report-kind-label", "");
    // Whether there is a title decides how far down the body starts, so the strip is laid out
    // again after each title change.
    layoutReportStrip(page);
}

void refreshTapsilBlock(PdDocument& page) {
    if (page.hasTemplate()) {
        page.rebuildTemplateFrame();
        return;
    }
    if (PdElement* e = page.elementById("pd2-header-tapsil")) {
        // Pairs of printed label and header key. The order here is the order of the printed lines,
        // and a row whose value is blank is left out together with its label.
        static const std::pair<const char*, const char*> kRows[] = {
            {"জেলা", "tapsilDistrict"}, {"উপজেলা", "tapsilUpazila"}, {"মৌজা", "tapsilMouza"},
            {"জেএল", "tapsilJl"},       {"সিট", "tapsilSheet"},      {"জরিপ", "tapsilSurvey"}};
        std::vector<std::string> lines;
        for (const auto& [label, key] : kRows) {
            const std::string value = trimmedText(page.headerText(key));
            if (!value.empty()) lines.push_back(std::string(label) + ": " + value);
        }
        e->set("text", joinLines(lines));
        e->set("visible", !lines.empty());
        // The height follows the number of filled rows. At a font scale of 1, four rows give 4 *
        // 17 = 68, and no rows give 0.
        e->set("h", static_cast<double>(lines.size()) * std::round(17 * leftInfoFontScale(page)));
    }
    layoutLeftInfo(page);
}

void refreshMemoDateBlock(PdDocument& page) {
    if (page.hasTemplate()) {
        page.rebuildTemplateFrame();
        return;
    }
    const std::string memo = trimmedText(page.headerText("smarok"));
    const std::string iso = page.headerText("dateIso");
    // An empty date has to be caught here, because formatHeaderDate answers today's date for it
    // and the page would show a date nobody entered.
    const std::string date = iso.empty() ? std::string() : "তারিখ: " + formatHeaderDate(iso);
    setTextAndVisible(page, "pd2-header-smarok", memo);
    setTextAndVisible(page, "pd2-header-tarikh", date);
    setVisible(page, "pd2-smarok-box", !memo.empty());
    setVisible(page, "pd2-tarikh-box", !date.empty());
    layoutReportStrip(page);
}

// Places the title and memo/date rows below y = 208 and moves the body elements by as much as the
// strip grew or shrank. header.flowBodyTop remembers the top they were last laid out for, so a
// repeated call with the same fields moves nothing.
void layoutReportStrip(PdDocument& page) {
    if (page.hasTemplate()) {
        page.rebuildTemplateFrame();
        return;
    }
    const bool hasTitle = !trimmedText(page.headerText("title")).empty();
    // These tests must agree with refreshMemoDateBlock: the memo is trimmed, the date is compared
    // as stored. Otherwise the strip would reserve a row for hidden boxes, or none for visible
    // ones.
    const bool hasMeta =
        !trimmedText(page.headerText("smarok")).empty() || !page.headerText("dateIso").empty();
    // Both rows give 208 + 54 + 46 = 308, the same value that stands in below when no usable top
    // is stored. With a title alone the top is 262, so a body laid out for 308 moves by -46.
    const double top = 208 + (hasTitle ? 54 : 0) + (hasMeta ? 46 : 0);
    const double old = looseDoubleNonZeroOr(jsonAt(page.header, "flowBodyTop"), 308);
    if (top != old) {
        for (PdElement& e : page.elements) {
            if (e.isInBody()) e.set("y", looseDoubleOr(e.at("y"), 0) + (top - old));
        }
    }
    // Stored only after the old value was read and the body moved. Without it the next call would
    // apply the same shift again.
    putKey(page.header, "flowBodyTop", top);
    setVisible(page, "pd2-report-strip", hasTitle);
    setVisible(page, "pd2-report-title-divider", hasTitle && hasMeta);
    setY(page, "pd2-report-strip-bottom", top);
    setVisible(page, "pd2-report-strip-bottom", hasTitle || hasMeta);
    // The boxes start 6 below the title row, or below 208 when there is no title. With both rows
    // this is 268, and the texts sit 8 lower at 276.
    const double row = 208 + (hasTitle ? 54 : 0) + (hasMeta ? 6 : 0);
    setY(page, "pd2-smarok-box", row);
    setY(page, "pd2-tarikh-box", row);
    setY(page, "pd2-header-smarok", row + 8);
    setY(page, "pd2-header-tarikh", row + 8);
}

// Stacks the filled profile lines in a column at the right from y = 40, shrinking the fonts
// together towards a total height of 160. Cert, company and address can be switched off, and only
// by the boolean false in their header keys.
void refreshProfileBlock(PdDocument& page) {
    if (page.hasTemplate()) {
        page.rebuildTemplateFrame();
        return;
    }
    const double W = page.pageWidth();
    // The prefix goes on the first line only. An empty list stays empty rather than becoming a
    // bare prefix, so its slot is still treated as blank.
    const auto prefixed = [](std::vector<std::string> lines, const char* prefix) {
        if (!lines.empty()) lines.front() = prefix + lines.front();
        return joinLines(lines);
    };
    const auto shown = [&page](const char* key) { return !exactlyFalse(jsonAt(page.header, key)); };
    struct Slot {
        const char* id;
        std::string text;
        double x;
        double w;
        double base;
    };
    // Each slot holds id, text, x, width and base font size, in stacking order. The company slot
    // starts 16 further left but is 16 wider, so all slots end at W - 56.
    std::vector<Slot> entries = {
        {"pd2-profile-name", trimmedText(page.headerText("profileName")), W - 366, 310, 20},
        {"pd2-profile-designation", trimmedText(page.headerText("profileDesignation")), W - 366,
         310, 14},
        {"pd2-profile-cert",
         shown("profileShowCert") ? joinLines(trimmedParts(page.headerText("profileCert"), ','))
                                  : std::string(),
         W - 366, 310, 12},
        {"pd2-profile-company",
         shown("profileShowCompany") ? trimmedText(page.headerText("profileCompany"))
                                     : std::string(),
         W - 382, 326, 22},
        {"pd2-profile-address",
         shown("profileShowAddress") ? trimmedText(page.headerText("profileAddress"))
                                     : std::string(),
         W - 366, 310, 12},
        {"pd2-profile-phones",
         prefixed(trimmedParts(page.headerText("profilePhones"), ','), "মোবাইল: "), W - 366, 310,
         12},
        {"pd2-profile-emails",
         prefixed(trimmedParts(page.headerText("profileEmails"), ','), "ইমেইল: "), W - 366, 310,
         12},
    };
    // Points into entries, so entries must not grow or be reordered from here on.
    std::vector<const Slot*> taking;
    for (const Slot& slot : entries) {
        if (!trimmedText(slot.text).empty()) taking.push_back(&slot);
    }
    // Four units between neighbouring slots. The size test also keeps size() - 1 from wrapping
    // around for an empty list.
    const double gaps = taking.size() >= 2 ? 4.0 * static_cast<double>(taking.size() - 1) : 0.0;
    const auto sizeAt = [](double base, double k) { return std::max(std::round(base * k), 8.0); };
    double natural = 0;
    for (const Slot* slot : taking) natural += lineCount(slot->text) * (slot->base + 3);
    // First estimate of the font factor, kept within 0.55 to 1. It is only an estimate, because
    // the 3 units added per line do not shrink and sizes are rounded and never go below 8.
    double k = natural == 0 ? 1 : std::clamp((160 - gaps) / natural, 0.55, 1.0);
    // Gives the real height for a factor, and the loop after it lowers k until that fits. With all
    // seven slots filled, three cert lines and three phones, natural is 185 and gaps 24, so k
    // starts at 136 / 185 = 0.735 with a height of 170. Two steps of 0.02 bring it to 160. The
    // loop stops at the 0.55 limit even if the column is still higher.
    const auto total = [&](double factor) {
        double sum = gaps;
        for (const Slot* slot : taking)
            sum += lineCount(slot->text) * (sizeAt(slot->base, factor) + 3);
        return sum;
    };
    while (k > 0.55 && total(k) > 160) k -= 0.02;
    // All slots are hidden first, so one that has lost its text since the last call disappears.
    // The loop below shows the filled ones again.
    for (const Slot& slot : entries) setVisible(page, slot.id, false);
    double y = 40;
    for (std::size_t i = 0; i < taking.size(); ++i) {
        const Slot& slot = *taking[i];
        const double size = sizeAt(slot.base, k);
        const double h = lineCount(slot.text) * (size + 3);
        if (PdElement* e = page.elementById(slot.id)) {
            e->set("text", slot.text);
            e->set("x", slot.x);
            e->set("w", slot.w);
            e->set("y", y);
            e->set("h", h);
            e->set("fontSize", size);
            e->set("locked", true);
            e->set("visible", true);
        }
        // The slot's height is added even when the page has no element for it, which leaves its
        // space empty. No gap follows the last slot.
        y += h + (i + 1 < taking.size() ? 4 : 0);
    }
    // The signature prints profileName too, so it has to follow every profile change.
    refreshSignatureBlock(page);
}

// Pairs of stored sigPreset value and printed label. "standard" must stay first, because
// refreshSignatureBlock takes the front entry as its fallback.
const std::vector<std::pair<std::string, std::string>>& pdSignatureChoices() {
    static const std::vector<std::pair<std::string, std::string>> kChoices = {
        {"standard", "পরিমাপক / প্রস্তুতকারক"},
        {"digital", "ডিজিটাল সার্ভেয়ার"},
        {"gov", "সরকারি সনদ প্রাপ্ত সার্ভেয়ার"},
        {"gov_digital", "সরকারি সনদ প্রাপ্ত ডিজিটাল সার্ভেয়ার"},
        {"none", "কোনো লেখা নয়"},
        {"custom", "কাস্টম"},
    };
    return kChoices;
}

// Pairs of stored scale choice and its label in the list. scaleChoiceLabel matches the first
// member exactly, so changing a value here makes stored choices miss the table.
const std::vector<std::pair<std::string, std::string>>& pdScaleChoices() {
    static const std::vector<std::pair<std::string, std::string>> kChoices = {
        {"none", "স্কেল দেখাব না"},
        {"none_design", "স্কেল বিহীন নকশা"},
        {"none_sketch", "স্কেলবিহীন স্কেচ ম্যাপ"},
        {"preset:16", "১৬ ইঞ্চি = ১ মাইল"},
        {"preset:8", "৮ ইঞ্চি = ১ মাইল"},
        {"preset:32", "৩২ ইঞ্চি = ১ মাইল"},
        {"preset:64", "৬৪ ইঞ্চি = ১ মাইল"},
        {"preset:80", "৮০ ইঞ্চি = ১ মাইল"},
        {"preset:120", "১২০ ইঞ্চি = ১ মাইল"},
        {"preset:160", "১৬০ ইঞ্চি = ১ মাইল"},
        {"custom", "কাস্টম"},
    };
    return kChoices;
}

// A custom choice with text goes to scaleDisplayText. With blank text it falls through to the
// table and gets the plain "custom" label, and a value that is not in the table ends at
// scaleDisplayText as well.
std::string scaleChoiceLabel(std::string_view choice, std::string_view custom) {
    if (choice == "custom") {
        const std::string text = trimmedText(std::string(custom));
        if (!text.empty()) return scaleDisplayText(choice, custom);
    }
    for (const auto& [value, label] : pdScaleChoices()) {
        if (value == choice) return label;
    }
    return scaleDisplayText(choice, custom);
}

void refreshSignatureBlock(PdDocument& page) {
    if (page.hasTemplate()) {
        page.rebuildTemplateFrame();
        return;
    }
    const std::string preset = page.headerText("sigPreset");
    const std::string standard = pdSignatureChoices().front().second;
    // The standard label stays in force for an empty or unknown preset and for a custom one whose
    // text is blank.
    std::string middle = standard;
    if (preset == "custom") {
        const std::string custom = trimmedText(page.headerText("sigCustom"));
        middle = custom.empty() ? standard : custom;
    } else {
        for (const auto& [value, label] : pdSignatureChoices()) {
            if (value == preset && value != "none") middle = label;
        }
    }
    PdElement* e = page.elementById("pd2-signature");
    if (!e) return;
    if (preset == "none") {
        e->set("text", "");
        e->set("visible", false);
        return;
    }
    // The block is a rule of 27 hyphens, then the label, then the profile name when there is one.
    std::vector<std::string> lines = {std::string(27, '-')};
    if (!middle.empty()) lines.push_back(middle);
    const std::string name = trimmedText(page.headerText("profileName"));
    if (!name.empty()) lines.push_back(name);
    e->set("text", joinLines(lines));
    e->set("visible", true);
}

void refreshFooterNote(PdDocument& page) {
    if (page.hasTemplate()) {
        page.rebuildTemplateFrame();
        return;
    }
    const double count = static_cast<double>(enabledLegendItems(page).size());
    // Top of the footer area, 208 above the page's lower edge. refreshLegend and
    // cleanFooterScaleNotes use the same figure, so the three must change together.
    const double F = page.pageHeight() - 208;
    if (PdElement* note = page.elementById("pd2-footer-note")) {
        const std::string text = trimmedText(jsonText(page.footer, "note"));
        note->set("text", text);
        note->set("visible", !text.empty());
        // The note moves down to clear the legend: F + 12 without entries, F + 94 for three, and F
        // + 128 from five entries on, where 18 * 5 + 40 = 130 is capped.
        note->set("y", count == 0 ? F + 12 : F + std::min(18 * count + 40, 128.0));
    }
    setVisible(page, "pd2-witness", looseTruth(jsonAt(page.footer, "witness")));
}

namespace {

// "স্কেল", "বাস্তব স্কেল", "লক্ষ্য স্কেল" or "scale" in any case at the start, then an optional
// colon (also the full-width one) or hyphen.
bool beginsWithScaleWord(const std::string& text) {
    // Anchored at the start with no allowance for leading spaces, so callers trim the text first.
    static const QRegularExpression pattern(
        QStringLiteral("^(?:স্কেল|বাস্তব স্কেল|লক্ষ্য স্কেল|scale)\\s*[:：-]?"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(QString::fromStdString(text)).hasMatch();
}

}  // namespace

// Removes scale notes from the footer: the note text itself when it begins with a scale word, and
// elements that are recognised by id, name or text. The note element keeps its shown text until
// refreshFooterNote runs.
void cleanFooterScaleNotes(PdDocument& page) {
    if (beginsWithScaleWord(trimmedText(jsonText(page.footer, "note"))))
        putKey(page.footer, "note", "");
    const double F = page.pageHeight() - 208;
    std::erase_if(page.elements, [F](const PdElement& e) {
        // An element belongs to the footer by its zone or by lying at or below F, so one from
        // another zone that was dragged down there is checked too. An unreadable y counts as 0.
        if (e.zone() != "footer" && !(looseDoubleOr(e.at("y"), 0) >= F)) return false;
        // The note element is kept because refreshFooterNote looks it up by id and does not create
        // it. Template parts are kept as well.
        if (e.id() == "pd2-footer-note" || e.isTemplatePart()) return false;
        const QString named = QString::fromStdString(e.id() + " " + e.text("name")).toLower();
        if (named.contains(QStringLiteral("scale")) || named.contains(QStringLiteral("স্কেল")))
            return true;
        std::string text = trimmedText(e.text("text"));
        if (text.empty()) text = trimmedText(e.text("content"));
        return beginsWithScaleWord(text);
    });
}

// Turns "2024-03-05" into day, month name and year, with no leading zero on the day. Empty text,
// another format or an impossible day such as "2024-02-30" gives today's date.
std::string formatHeaderDate(std::string_view iso) {
    static const char* const kMonths[] = {"জানুয়ারি",  "ফেব্রুয়ারি", "মার্চ",   "এপ্রিল",
                                          "মে",       "জুন",       "জুলাই",   "আগস্ট",
                                          "সেপ্টেম্বর", "অক্টোবর",   "নভেম্বর", "ডিসেম্বর"};
    QDate date;
    if (!iso.empty()) {
        date = QDate::fromString(QString::fromUtf8(iso.data(), static_cast<qsizetype>(iso.size())),
                                 QStringLiteral("yyyy-MM-dd"));
    }
    // This also protects the table access below: an invalid QDate has month 0, which would index
    // kMonths at -1.
    if (!date.isValid()) date = QDate::currentDate();
    return formatBengaliDigits(std::to_string(date.day())) + " " + kMonths[date.month() - 1] + " " +
           formatBengaliDigits(std::to_string(date.year()));
}

// ---- legend ----

PdJson defaultLegendItems() {
    // Builds a new list on each call, so upgradedLegendItems can alter its entries freely. The
    // order here is the order on the page.
    PdJson list = PdJson::array();
    const std::tuple<const char*, const char*, const char*> kinds[] = {
        {"rs", "আর এস", "#2563eb"},
        {"brs", "বি আর এস", "#7c3aed"},
        {"city", "সিটি জরিপ", "#be123c"},
        {"sa", "এস এ", "#0f766e"},
        {"cs", "সি এস", "#dc2626"}};
    for (const auto& [id, label, colour] : kinds) {
        list.push_back(PdJson{
            {"id", id}, {"label", label}, {"color", colour}, {"enabled", true}, {"builtin", true}});
    }
    return list;
}

namespace {

// Both conditions are needed: a list without a version, or with one below 3, is still converted.
bool legendIsCurrent(const PdJson& footer) {
    return jsonAt(footer, "legendItems").is_array() &&
           looseDoubleOr(jsonAt(footer, "legendVersion"), 0) >= 3;
}

// The legend list of an older footer in the current format: the built-in kinds first, with the
// page's earlier switches and colours, then the user's own kinds.
PdJson upgradedLegendItems(const PdJson& footer) {
    // Works on copies and leaves the footer as it is, which lets legendItemsView use it on a const
    // page.
    const PdJson& stored = jsonAt(footer, "legendItems");
    std::vector<PdJson> old;
    if (stored.is_array()) {
        for (const PdJson& entry : stored) {
            if (entry.is_object()) old.push_back(entry);
        }
    }
    PdJson items = PdJson::array();
    for (PdJson builtin : defaultLegendItems()) {
        const std::string id = jsonText(builtin, "id");
        // Only the first old entry with the same id counts. It supplies the switch, on unless
        // exactly false, and a colour if it has one; the label comes from the defaults.
        for (const PdJson& entry : old) {
            if (jsonText(entry, "id") != id) continue;
            builtin["enabled"] = !exactlyFalse(jsonAt(entry, "enabled"));
            const std::string colour = jsonText(entry, "color");
            if (!colour.empty()) builtin["color"] = colour;
            break;
        }
        items.push_back(std::move(builtin));
    }
    const std::pair<const char*, const char*> switches[] = {
        {"legendRS", "rs"}, {"legendCS", "cs"}, {"legendSA", "sa"}};
    for (const auto& [key, id] : switches) {
        // These older single switches are applied last and win over the list: an "rs" entry that
        // was enabled ends up off when legendRS is false. The contains test is required because
        // footer is const and operator[] cannot add a missing key.
        if (!footer.contains(key)) continue;
        for (PdJson& item : items) {
            if (jsonText(item, "id") == id) item["enabled"] = looseTruth(footer[key]);
        }
    }
    for (const PdJson& entry : old) {
        // Only entries marked with the boolean false are carried over as the user's own; those
        // without the mark are not appended.
        if (exactlyFalse(jsonAt(entry, "builtin"))) items.push_back(entry);
    }
    return items;
}

}  // namespace

// Returns the list inside the footer, so changes through the reference change the page. An older
// footer is converted first and stamped with version 3; without the stamp, each access would
// convert again and the old switches would override later edits.
PdJson& legendItems(PdDocument& page) {
    if (!page.footer.is_object()) page.footer = PdJson::object();
    if (!legendIsCurrent(page.footer)) {
        putKey(page.footer, "legendItems", upgradedLegendItems(page.footer));
        putKey(page.footer, "legendVersion", 3);
    }
    return page.footer["legendItems"];
}

// Gives the same list as legendItems without storing the conversion, for callers that must not
// change the page.
PdJson legendItemsView(const PdDocument& page) {
    if (legendIsCurrent(page.footer)) return jsonAt(page.footer, "legendItems");
    return upgradedLegendItems(page.footer);
}

// Here enabled must be the boolean true, so an entry without the key is not shown. The results are
// copies, but the call itself may convert the footer's list.
std::vector<PdJson> enabledLegendItems(PdDocument& page) {
    std::vector<PdJson> out;
    for (const PdJson& item : legendItems(page)) {
        if (!item.is_object()) continue;
        const PdJson& enabled = jsonAt(item, "enabled");
        if (!(enabled.is_boolean() && enabled.get<bool>())) continue;
        if (trimmedText(jsonText(item, "label")).empty()) continue;
        out.push_back(item);
    }
    return out;
}

void refreshLegend(PdDocument& page) {
    if (page.hasTemplate()) {
        page.rebuildTemplateFrame();
        return;
    }
    // Rows from the previous call are recognised by their _legendItem flag and removed, so
    // repeated calls do not pile up duplicates. Erasing and appending can move the elements, so
    // pointers from elementById must not be kept across this call.
    std::erase_if(page.elements, [](const PdElement& e) { return e.flag("_legendItem"); });
    const std::vector<PdJson> shown = enabledLegendItems(page);
    setVisible(page, "pd2-legend-heading", !shown.empty());
    const double F = page.pageHeight() - 208;
    for (std::size_t n = 0; n < shown.size(); ++n) {
        const PdJson& item = shown[n];
        const std::string id = jsonText(item, "id");
        // Rows are 19 apart: the first line is at F + 38, the second at F + 57. The line is 2 high
        // and its text box runs 16 down from Y - 7, so both are centred on Y + 1.
        const double Y = F + 38 + 19 * static_cast<double>(n);
        const std::string colour = jsonText(item, "color");
        PdJson line = PdJson::object();
        line["id"] = "pd2-legend-line-" + id;
        line["type"] = "box";
        line["zone"] = "footer";
        line["x"] = 48;
        line["y"] = Y;
        line["w"] = 34;
        line["h"] = 2;
        line["locked"] = true;
        line["color"] = colour.empty() ? std::string(kLegendDefaultColour) : colour;
        line["borderRadius"] = 2;
        line["_legendItem"] = true;
        page.elements.emplace_back(std::move(line));
        PdJson label = PdJson::object();
        label["id"] = "pd2-legend-text-" + id;
        label["type"] = "text";
        label["zone"] = "footer";
        label["x"] = 90;
        label["y"] = Y - 7;
        label["w"] = 145;
        label["h"] = 16;
        // The label can be moved in the editor, but its position lasts only until the next refresh
        // builds the row anew.
        label["locked"] = false;
        label["fontSize"] = 11;
        label["bold"] = true;
        label["color"] = "#1e293b";
        label["text"] = jsonText(item, "label");
        label["_legendItem"] = true;
        page.elements.emplace_back(std::move(label));
    }
    // The note's position depends on the number of shown entries, so it is placed after the
    // legend.
    refreshFooterNote(page);
}

}  // namespace quillmark::print_page
