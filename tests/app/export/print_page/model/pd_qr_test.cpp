// The page's QR content: its JSON form, the encoded text of each mode, links and the vCard.
#include "export/print_page/model/pd_qr.h"

#include <gtest/gtest.h>

using namespace quillmark::print_page;

// Follows a QR description from its JSON form to the text or picture that ends up on the page.
// PdQrSpec holds the fields of every mode at once, and the mode decides which of them payloadText
// or imageDataUrl uses. Links and contacts are tidied on the way by normalizeQrLink and
// buildVCard. The page keeps the description in its header under "qr".
TEST(PdQr, JsonFormKeepsKeyOrderAndReadsLeniently) {
    PdQrSpec spec;
    spec.mode = PdQrMode::contact;
    spec.link = "a";
    spec.contact.name = "ক";
    // The text is compared whole, so it fixes the key order and the rule that empty fields are
    // still written.
    EXPECT_EQ(
        spec.toJson().dump(),
        R"({"mode":"contact","link":"a","text":"","contact":{"name":"ক","phone":"","email":"","org":"","address":""},"image":""})");
    EXPECT_EQ(PdQrSpec::fromJson(spec.toJson()), spec);
    const PdQrSpec loose =
        PdQrSpec::fromJson(PdJson::parse(R"({"mode":"Link","link":5,"contact":"x","text":null})"));
    // Mode names are case-sensitive, so "Link" reads as none. A number given as the link becomes
    // text, and a contact that is no object reads as empty.
    EXPECT_EQ(loose.mode, PdQrMode::none);
    EXPECT_EQ(loose.link, "5");
    EXPECT_TRUE(loose.contact.isEmpty());
    EXPECT_EQ(PdQrSpec::fromJson(PdJson("text")).mode, PdQrMode::none);
}

TEST(PdQr, LinksGetASchemeAndAsciiDigits) {
    struct Case {
        const char* typed;
        const char* link;
    };
    // A plain host gets https in front, while mailto and tel links keep their own scheme.
    // "localhost:8080/x" also passes without an added scheme. Bengali digits become ASCII, and
    // blanks alone give an empty link.
    const Case cases[] = {
        {" example.com/path ", "https://example.com/path"},
        {"mailto:a@b.com", "mailto:a@b.com"},
        {"tel:+880১৭০০", "tel:+8801700"},
        {"localhost:8080/x", "localhost:8080/x"},
        {"১২৩.com", "https://123.com"},
        {"   ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(normalizeQrLink(c.typed), c.link) << c.typed;
}

TEST(PdQr, PayloadOfEachMode) {
    struct Case {
        const char* json;
        std::optional<std::string> payload;
        std::optional<std::string> image;
    };
    // No row yields both a text and an image. Blank content gives neither, an image counts only as
    // a data URL, and mode none ignores fields that are filled in.
    const Case cases[] = {
        {R"({"mode":"link","link":"x.org"})", "https://x.org", std::nullopt},
        {R"({"mode":"link","link":""})", std::nullopt, std::nullopt},
        {R"({"mode":"link","link":"   "})", std::nullopt, std::nullopt},
        {R"({"mode":"text","text":"  নোট  "})", "নোট", std::nullopt},
        {R"({"mode":"text","text":"   "})", std::nullopt, std::nullopt},
        {R"({"mode":"contact","contact":{"name":"  "}})", std::nullopt, std::nullopt},
        {R"({"mode":"image","image":"data:image/png;base64,AA"})", std::nullopt,
         "data:image/png;base64,AA"},
        {R"({"mode":"image","image":"https://x/qr.png"})", std::nullopt, std::nullopt},
        {R"({"mode":"none","link":"x.org","image":"data:image/png;base64,AA"})", std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        const PdQrSpec spec = PdQrSpec::fromJson(PdJson::parse(c.json));
        EXPECT_EQ(spec.payloadText(), c.payload) << c.json;
        EXPECT_EQ(spec.imageDataUrl(), c.image) << c.json;
    }
}

TEST(PdQr, VCardTexts) {
    PdQrContact phonesOnly;
    // The phone field is split at the Arabic comma, giving two TEL lines. Digits turn to ASCII,
    // but hyphens and inner blanks stay. Without a name, no N or FN line is written.
    phonesOnly.phone = "০১৭১১-১১১১১১، 01822 222222";
    EXPECT_EQ(
        buildVCard(phonesOnly),
        "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL;TYPE=CELL:01711-111111\r\nTEL;TYPE=CELL:01822 222222\r\n"
        "END:VCARD");

    PdQrContact full;
    // The comma and semicolon separate values in a vCard, so they are escaped inside the name. The
    // Bengali digit stays here, unlike in phone numbers.
    full.name = " রহিম, আমিন; ১ ";
    full.org = "কুইল\\মার্ক";
    // Empty pieces between commas are dropped, so this gives one TEL line, and the email list
    // below gives two.
    full.phone = ",০১৭,";
    full.email = "a@b.com, , c@d.com";
    // A raw line break would end the vCard line early, so it is written as a backslash and an n.
    full.address = "রোড ১\nঢাকা";
    EXPECT_EQ(buildVCard(full),
              "BEGIN:VCARD\r\nVERSION:3.0\r\n"
              "N:;রহিম\\, আমিন\\; ১;;;\r\nFN:রহিম\\, আমিন\\; ১\r\n"
              "ORG:কুইল\\\\মার্ক\r\n"
              "TEL;TYPE=CELL:017\r\n"
              "EMAIL:a@b.com\r\nEMAIL:c@d.com\r\n"
              "ADR;TYPE=WORK:;;রোড ১\\nঢাকা;;;;\r\n"
              "END:VCARD");
    // The ends are trimmed and the single backslash is doubled.
    EXPECT_EQ(vCardEscape("  a\\b  "), "a\\\\b");
}

TEST(PdQr, PageKeepsItsQrUnderTheHeader) {
    PdDocument doc = PdDocument::create();
    // A page without the key reads as mode none, so callers need no separate check.
    EXPECT_EQ(pageQrSpec(doc).mode, PdQrMode::none);
    PdQrSpec spec;
    spec.mode = PdQrMode::text;
    spec.text = "নোট";
    storePageQrSpec(doc, spec);
    EXPECT_EQ(pageQrSpec(doc), spec);
    // Storing an empty description removes the key instead of writing an object of blanks.
    storePageQrSpec(doc, PdQrSpec());
    EXPECT_FALSE(doc.header.contains("qr"));
}
