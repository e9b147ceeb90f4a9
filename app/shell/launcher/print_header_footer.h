#pragma once
// The header and footer texts of the printed division report. They travel inside the Freeform
// print preset and are written back by the print preview.

#include <QString>
#include <nlohmann/json.hpp>

namespace quillmark {

struct PrintHeaderFooter {
    QString headerTitle = QStringLiteral("জমির ভাগবন্টন রিপোর্ট");
    QString headerSubtitle = QStringLiteral("প্রিন্ট প্রিভিউ");
    QString footerSigner = QStringLiteral("সার্ভেয়ার");
    QString footerNote = QStringLiteral("সার্ভেয়ারের স্বাক্ষরের জন্য নির্ধারিত অংশ");

    // Any value: each field is the text under its key (an empty text counts), else its default;
    // a value that is not an object gives all four defaults.
    static PrintHeaderFooter fromJson(const nlohmann::ordered_json& value);
    // The object of the four keys, in the order above.
    nlohmann::ordered_json toJson() const;

    bool operator==(const PrintHeaderFooter&) const = default;
};

}  // namespace quillmark
