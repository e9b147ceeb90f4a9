#pragma once
// Plain records of the calculators kept by their screens: one owner row of the tofsil
// distribution (name and land amount, both empty at first), where a khatian lies (nine texts)
// and who reports on it (three texts), with the JSON forms of the last two. Their readers take
// each text leniently (`memoJsonText`): a missing or null value gives "", a number or a flag its
// own text form.

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace quillmark {

struct TofsilOwnerRow {
    std::string name;
    std::string amount;
    bool operator==(const TofsilOwnerRow&) const = default;
};

struct KhatianLocation {
    std::string district;
    std::string upazila;
    std::string mouza;
    // The mouza's J.L. number.
    std::string jl;
    // A type from the list, or "__other__" when the user writes it into `khatianTypeCustom`.
    std::string khatianType;
    std::string khatianTypeCustom;
    std::string khatianNo;
    // How many owners the khatian has in all, and how many of them the analysis covers.
    std::string totalOwners;
    std::string analyzeCount;

    // The nine texts under their own names, in this order.
    nlohmann::ordered_json toJson() const;
    // Every text by memoJsonText; a value that is no object gives an empty location.
    static KhatianLocation fromJson(const nlohmann::ordered_json& value);
    bool operator==(const KhatianLocation&) const = default;
};

struct ReporterInfo {
    std::string name;
    // Post or profession.
    std::string title;
    std::string mobile;

    // {"name", "title", "mobile"}.
    nlohmann::ordered_json toJson() const;
    static ReporterInfo fromJson(const nlohmann::ordered_json& value);
    bool operator==(const ReporterInfo&) const = default;
};

// "" for a missing or null value, else the value's own text form (12 gives "12", 1.5 gives
// "1.5", true gives "true"; a text stays as it is).
std::string memoJsonText(const nlohmann::ordered_json& value);

}  // namespace quillmark
