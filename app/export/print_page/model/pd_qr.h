#pragma once
// The page's QR content: a link, a free text, a contact card or an own QR picture, kept in the
// page header under "qr", and the text that the QR code encodes.

#include <optional>
#include <string>
#include <string_view>

#include "export/print_page/model/pd_document.h"
#include "export/print_page/model/pd_json_names.h"
#include "shell/enums/print_desk_enums.h"

namespace quillmark::print_page {

using quillmark::PdQrMode;

struct PdQrContact {
    std::string name;
    std::string phone;  // numbers separated by commas
    std::string email;  // addresses separated by commas
    std::string org;
    std::string address;

    static PdQrContact fromJson(const PdJson& value);
    PdJson toJson() const;
    // All five fields empty after trimming.
    bool isEmpty() const;
    bool operator==(const PdQrContact&) const = default;
};

struct PdQrSpec {
    PdQrMode mode = PdQrMode::none;
    std::string link;
    std::string text;
    std::string image;  // data URL of an own QR picture
    PdQrContact contact;

    static PdQrSpec fromJson(const PdJson& value);
    PdJson toJson() const;
    // What the QR code encodes; none when there is nothing to encode.
    std::optional<std::string> payloadText() const;
    // The own QR picture that replaces the code.
    std::optional<std::string> imageDataUrl() const;
    bool operator==(const PdQrSpec&) const = default;
};

// The mode whose name equals the value's text exactly; anything else none.
PdQrMode qrModeByName(const PdJson& value);
// The trimmed link with ASCII digits; "https://" in front unless it starts with a scheme.
std::string normalizeQrLink(std::string_view text);
// A vCard 3.0 card of the contact, lines joined with CR LF.
std::string buildVCard(const PdQrContact& contact);
// Trimmed, then backslash, line feed, comma and semicolon escaped.
std::string vCardEscape(std::string_view text);

// The page's QR content, from the header's "qr".
PdQrSpec pageQrSpec(const PdDocument& document);
// Stores the QR choice under the header's "qr", or removes the key when it has nothing to show.
void storePageQrSpec(PdDocument& document, const PdQrSpec& spec);

}  // namespace quillmark::print_page
