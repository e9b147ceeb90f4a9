/*
 * Turns the directory service's JSON into expert records and lists of names, and a directory
 * request into its parameters and cache key. Reading goes through the shared lenient JSON helpers,
 * so a wrong shape ends in default values. toParams is the one place that decides what a request
 * says, and cacheKey encodes that same list. Nothing here keeps state: copyWith and withRating
 * hand back changed copies.
 */
#include "community/experts/expert_records.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "services/client/qt_http_client.h"

namespace quillmark::experts {

namespace {

// Each item as a text: an object's `key`, else its `fallbackKey`; other items as they are.
std::vector<std::string> namesOf(const CommunityJson& list, const char* key,
                                 const char* fallbackKey) {
    std::vector<std::string> out;
    if (!list.is_array()) return out;
    for (const CommunityJson& item : list) {
        std::string text;
        if (item.is_object()) {
            const CommunityJson& first = jsonAt(item, key);
            // The fallback is tried only when `key` reads as null. An object with an empty text
            // under `key` does not move on to `fallbackKey`; its empty text is dropped below.
            text = jsonString(first.is_null() ? jsonAt(item, fallbackKey) : first);
        } else {
            text = jsonString(item);
        }
        if (!text.empty()) out.push_back(std::move(text));
    }
    return out;
}

}  // namespace

double jsonReal(const CommunityJson& value) {
    if (value.is_number_float()) return value.get<double>();
    if (value.is_number_integer()) return static_cast<double>(value.get<std::int64_t>());
    if (value.is_number_unsigned()) return static_cast<double>(value.get<std::uint64_t>());
    if (value.is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? d : 0;
    }
    return 0;
}

ExpertProfile ExpertProfile::fromJson(const CommunityJson& value) {
    ExpertProfile p;
    p.id = jsonInt(jsonAt(value, "id"));
    p.userId = jsonInt(jsonAt(value, "user_id"));
    p.primaryServices = namesOf(jsonAt(value, "primary_services"), "name", "slug");
    p.photoUrl = jsonString(jsonAt(value, "photo_url"));
    p.designation = jsonString(jsonAt(value, "designation"));
    p.designationCustom = jsonString(jsonAt(value, "designation_custom"));
    p.name = jsonString(jsonAt(value, "name"), "বিশেষজ্ঞ");
    p.institution = jsonString(jsonAt(value, "institution"));
    p.division = jsonString(jsonAt(value, "division"));
    p.district = jsonString(jsonAt(value, "district"));
    p.upazila = jsonString(jsonAt(value, "upazila"));
    p.postOffice = jsonString(jsonAt(value, "post_office"));
    p.village = jsonString(jsonAt(value, "village"));
    p.mobile = jsonString(jsonAt(value, "mobile"));
    p.whatsapp = jsonString(jsonAt(value, "whatsapp"));
    p.email = jsonString(jsonAt(value, "email"));
    p.website = jsonString(jsonAt(value, "website"));
    p.facebook = jsonString(jsonAt(value, "facebook"));
    p.isVerified = jsonBool(jsonAt(value, "is_verified"));
    p.isMarquee = jsonBool(jsonAt(value, "is_marquee"));
    p.avgRating = jsonReal(jsonAt(value, "avg_rating"));
    p.reviewCount = jsonInt(jsonAt(value, "review_count"));
    p.profileSlug = jsonString(jsonAt(value, "profile_slug"));
    p.taskTypeId = jsonInt(jsonAt(value, "task_type_id"));
    p.createdAt = jsonDate(jsonAt(value, "created_at"));
    return p;
}

std::string ExpertProfile::displayDesignation() const {
    // Blanks of every kind count, the no-break and the wide ones too.
    const std::string custom = QString::fromStdString(designationCustom).trimmed().toStdString();
    return custom.empty() ? designation : custom;
}

ExpertProfile ExpertProfile::withRating(std::int64_t count, double average) const {
    ExpertProfile copy = *this;
    copy.reviewCount = count;
    copy.avgRating = average;
    return copy;
}

// An area or category holding an empty text is left out just like one that is not set. The clamp
// applies to per_page alone: 500 is written as 100 and 0 as 1, while the page number goes out as
// it is.
std::vector<std::pair<std::string, std::string>> ExpertQuery::toParams() const {
    std::vector<std::pair<std::string, std::string>> params;
    const auto add = [&](const char* name, const std::optional<std::string>& v) {
        if (v && !v->empty()) params.emplace_back(name, *v);
    };
    add("division", division);
    add("district", district);
    add("upazila", upazila);
    add("category", category);
    if (verified) params.emplace_back("verified", "1");
    // The service knows one order only.
    params.emplace_back("sort", "newest");
    params.emplace_back("per_page", std::to_string(std::clamp(perPage, 1, 100)));
    params.emplace_back("page", std::to_string(page));
    return params;
}

// Built from the parameters, not the fields, so perPage 100 and 500 give one key although the two
// queries compare unequal. The page is part of the key.
std::string ExpertQuery::cacheKey() const {
    const auto params = toParams();
    return formEncode(HttpFields(params.begin(), params.end()));
}

// The outer optional says whether a field changes, the inner one holds its new value. With
// division "Dhaka", leaving it out keeps "Dhaka", an outer value holding none clears it, and a
// text replaces it.
ExpertQuery ExpertQuery::copyWith(const Changes& changes) const {
    ExpertQuery copy = *this;
    if (changes.division) copy.division = *changes.division;
    if (changes.district) copy.district = *changes.district;
    if (changes.upazila) copy.upazila = *changes.upazila;
    if (changes.category) copy.category = *changes.category;
    if (changes.verified) copy.verified = *changes.verified;
    if (changes.page) copy.page = *changes.page;
    if (changes.perPage) copy.perPage = *changes.perPage;
    copy.sort = "newest";
    return copy;
}

// Uses the same not-empty test as toParams, so true means at least one narrowing parameter is
// written. The page and its size do not count.
bool ExpertQuery::hasFilters() const {
    const auto set = [](const std::optional<std::string>& v) { return v && !v->empty(); };
    return set(division) || set(district) || set(upazila) || set(category) || verified;
}

std::vector<std::string> readNameList(const CommunityJson& value) {
    if (value.is_array()) return namesOf(value, "name", "title");
    if (value.is_object()) {
        // The first key that holds a list decides, even when that list is empty: with "items" as
        // [] and "data" filled, the answer is empty.
        for (const char* key : {"items", "data", "divisions", "districts", "upazilas"}) {
            const CommunityJson& list = jsonAt(value, key);
            if (list.is_array()) return namesOf(list, "name", "title");
        }
    }
    return {};
}

// A `storedAt` ahead of `now` gives a negative age, which counts as fresh.
bool isStale(SystemTime storedAt, SystemTime now) {
    return now - storedAt > kDirectoryCacheAge;
}

}  // namespace quillmark::experts
