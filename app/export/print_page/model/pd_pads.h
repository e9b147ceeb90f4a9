#pragma once
// A whole page as the portable layout document, the record of a saved pad, pad ids and the default
// pad name.

#include <QDateTime>
#include <string>
#include <string_view>

#include "export/print_page/model/pd_document.h"
#include "export/print_page/model/pd_json_names.h"

namespace quillmark::print_page {

// The page as a layout document: {"qm_pd2_version": "2.0", "layoutVersion": 5, "elements",
// "header", "footer", "paper", "landscape"}.
PdJson toLayoutJson(const PdDocument& document);
// The "sourceTool" of the first body element that has one; empty when none has.
std::string firstSourceTool(const PdDocument& document);

struct PdPad {
    std::string id;
    std::string name;
    std::string sourceTool;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::string paper = "a4";
    bool landscape = false;
    std::string templateId = "v2";
    bool isLastWork = false;  // never written

    // Dates as local ISO-8601 date and time with milliseconds and no zone.
    PdJson toJson() const;
    // Never fails: dates that do not read give the epoch, missing values the defaults.
    static PdPad fromJson(const PdJson& value);
};

// "pad-" + microseconds since the epoch in base 36 + "-" + a random number below 2^20 in base 36.
std::string newPadId();
// Exactly the texts matching ^pad-[a-z0-9-]+$.
bool isValidPadId(std::string_view text);
// "প্রিন্ট প্যাড " + day/month/year of the date, all in Bengali digits.
std::string defaultPadTitle(const QDate& date);

}  // namespace quillmark::print_page
