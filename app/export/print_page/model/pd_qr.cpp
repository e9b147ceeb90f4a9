/*
 * Turns the page's QR settings between header JSON and typed values, and derives from them what
 * gets drawn. pageQrSpec reads the header's "qr" into a PdQrSpec, whose mode decides which field
 * counts: payloadText yields the encoded text through normalizeQrLink, buildVCard or plain
 * trimming, while imageDataUrl yields a ready picture instead. storePageQrSpec goes the other way
 * and writes the whole record back, unused fields included, so switching the mode does not lose
 * what was typed for another one.
 */
#include "export/print_page/model/pd_qr.h"

#include <regex>
#include <vector>

#include "export/print_page/model/pd_json_names.h"
#include "shell/common/bengali_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::print_page {

namespace {

// Splits at every occurrence of any of the separators.
std::vector<std::string> splitAt(std::string_view text,
                                 std::initializer_list<std::string_view> seps) {
    // Works on bytes, so a separator may be longer than one, as the Arabic comma is in UTF-8.
    // Neighbouring separators give empty parts, and an empty text gives one empty part; the
    // callers drop the blanks after trimming.
    std::vector<std::string> parts;
    std::size_t start = 0;
    std::size_t i = 0;
    // The loop runs one position past the last byte, because that extra turn closes the final
    // part.
    while (i <= text.size()) {
        std::size_t matched = 0;
        if (i < text.size()) {
            for (std::string_view sep : seps) {
                if (text.substr(i, sep.size()) == sep) {
                    matched = sep.size();
                    break;
                }
            }
        }
        if (i == text.size() || matched > 0) {
            parts.emplace_back(text.substr(start, i - start));
            if (i == text.size()) break;
            i += matched;
            start = i;
            continue;
        }
        ++i;
    }
    return parts;
}

// Trimmed as the runtime trims: also the no-break and other wide spaces a pasted text brings.
std::string trimmed(std::string_view text) {
    return trimmedText(std::string(text));
}

// Searching goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: an empty one is found at each position and the loop
// would not end.
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    std::size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        pos += to.size();
    }
}

}  // namespace

PdQrContact PdQrContact::fromJson(const PdJson& value) {
    const PdJson& m = jsonMapOrEmpty(value);
    // Filled by position: all five members are strings, so a changed member order in PdQrContact
    // would mix up the values without a compile error.
    return {jsonText(m, "name"), jsonText(m, "phone"), jsonText(m, "email"), jsonText(m, "org"),
            jsonText(m, "address")};
}

PdJson PdQrContact::toJson() const {
    PdJson out = PdJson::object();
    out["name"] = name;
    out["phone"] = phone;
    out["email"] = email;
    out["org"] = org;
    out["address"] = address;
    return out;
}

bool PdQrContact::isEmpty() const {
    return trimmed(name).empty() && trimmed(phone).empty() && trimmed(email).empty() &&
           trimmed(org).empty() && trimmed(address).empty();
}

PdQrMode qrModeByName(const PdJson& value) {
    return enumByName<PdQrMode>(jsonText(value), PdQrMode::none);
}

PdQrSpec PdQrSpec::fromJson(const PdJson& value) {
    const PdJson& m = jsonMapOrEmpty(value);
    PdQrSpec spec;
    spec.mode = qrModeByName(jsonAt(m, "mode"));
    spec.link = jsonText(m, "link");
    spec.text = jsonText(m, "text");
    spec.contact = PdQrContact::fromJson(jsonAt(m, "contact"));
    spec.image = jsonText(m, "image");
    return spec;
}

PdJson PdQrSpec::toJson() const {
    PdJson out = PdJson::object();
    out["mode"] = std::string(enumName(mode));
    out["link"] = link;
    out["text"] = text;
    out["contact"] = contact.toJson();
    out["image"] = image;
    return out;
}

// Looks only at the field that belongs to the mode. Mode none, mode image and a chosen field that
// is blank all end in no payload.
std::optional<std::string> PdQrSpec::payloadText() const {
    switch (mode) {
        case PdQrMode::link:
            // A link of blanks encodes nothing, like an empty one.
            if (std::string normalized = normalizeQrLink(link); !normalized.empty()) {
                return normalized;
            }
            break;
        case PdQrMode::contact:
            if (!contact.isEmpty()) return buildVCard(contact);
            break;
        case PdQrMode::text: {
            std::string t = trimmed(text);
            if (!t.empty()) return t;
            break;
        }
        default:
            break;
    }
    return std::nullopt;
}

std::optional<std::string> PdQrSpec::imageDataUrl() const {
    if (mode == PdQrMode::image && image.rfind("data:image/", 0) == 0) return image;
    return std::nullopt;
}

std::string normalizeQrLink(std::string_view text) {
    const std::string t = bengaliToAsciiDigits(trimmed(text));
    if (t.empty()) return t;
    static const std::regex kScheme("^[a-zA-Z][a-zA-Z0-9+.\\-]*:");
    if (std::regex_search(t, kScheme)) return t;
    return "https://" + t;
}

std::string vCardEscape(std::string_view text) {
    std::string v = trimmed(text);
    // The backslash comes first; done later, it would double the backslashes the other steps add.
    // So "a,b" ends as "a\,b", not "a\\,b".
    replaceAll(v, "\\", "\\\\");
    replaceAll(v, "\n", "\\n");
    replaceAll(v, ",", "\\,");
    replaceAll(v, ";", "\\;");
    return v;
}

std::string buildVCard(const PdQrContact& contact) {
    std::vector<std::string> lines{"BEGIN:VCARD", "VERSION:3.0"};
    const std::string n = vCardEscape(contact.name);
    if (!n.empty()) {
        // N has five parts separated by semicolons. The undivided name goes into the second, the
        // given name, and FN repeats it as the display name.
        lines.push_back("N:;" + n + ";;;");
        lines.push_back("FN:" + n);
    }
    if (!trimmed(contact.org).empty()) lines.push_back("ORG:" + vCardEscape(contact.org));
    // Each number gets its own TEL line, so "০১৭, ০১৮" gives two, with ASCII digits.
    for (const std::string& part : splitAt(contact.phone, {",", "،"})) {
        const std::string phone = bengaliToAsciiDigits(trimmed(part));
        if (!phone.empty()) lines.push_back("TEL;TYPE=CELL:" + vCardEscape(phone));
    }
    for (const std::string& part : splitAt(contact.email, {","})) {
        const std::string email = trimmed(part);
        if (!email.empty()) lines.push_back("EMAIL:" + vCardEscape(email));
    }
    if (!trimmed(contact.address).empty()) {
        // ADR has seven parts; the whole address sits in the third, the street.
        lines.push_back("ADR;TYPE=WORK:;;" + vCardEscape(contact.address) + ";;;;");
    }
    lines.push_back("END:VCARD");
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Line breaks stand between lines only, so nothing follows END:VCARD.
        if (i > 0) out += "\r\n";
        out += lines[i];
    }
    return out;
}

PdQrSpec pageQrSpec(const PdDocument& document) {
    return PdQrSpec::fromJson(jsonAt(document.header, "qr"));
}

void storePageQrSpec(PdDocument& document, const PdQrSpec& spec) {
    // Only mode none removes the key. A link mode with a blank link is still stored, so the chosen
    // mode survives. Removal also matters to applyTemplateChoice, which fills "qr" from a saved
    // choice only when the key is absent.
    if (!spec.payloadText() && !spec.imageDataUrl() && spec.mode == PdQrMode::none) {
        document.header.erase("qr");
        return;
    }
    putKey(document.header, "qr", spec.toJson());
}

}  // namespace quillmark::print_page
