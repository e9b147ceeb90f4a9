#pragma once
// The records of the public expert directory as the directory service sends them: one expert,
// one request for a page of the directory and its answer, the lists of area names, and the cache
// entry that remembers when it was stored. Every field is read leniently: a missing or malformed
// value takes its default, so a body of the wrong shape never fails.
//
// These live in their own namespace: the home preview and the services tab keep a thinner record
// of the same names.

#include <QDateTime>
#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/client/community_json.h"
#include "shell/seams/clock.h"

namespace quillmark::experts {

// A real number as it is, an integer converted, a text trimmed and read as a real; anything
// else, and a text that does not read, 0.
double jsonReal(const CommunityJson& value);

struct ExpertProfile {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    std::vector<std::string> primaryServices;
    std::string photoUrl;
    std::string designation;
    std::string designationCustom;
    std::string name = "বিশেষজ্ঞ";
    std::string institution;
    // English division and district names; shown through bengaliAreaName.
    std::string division;
    std::string district;
    std::string upazila;
    std::string postOffice;
    std::string village;
    std::string mobile;
    std::string whatsapp;
    std::string email;
    std::string website;
    std::string facebook;
    bool isVerified = false;
    bool isMarquee = false;
    double avgRating = 0;
    std::int64_t reviewCount = 0;
    std::string profileSlug;
    std::int64_t taskTypeId = 0;
    std::optional<QDateTime> createdAt;

    static ExpertProfile fromJson(const CommunityJson& value);
    // The written-in designation when it is not blank (trimmed), else the chosen one as stored.
    std::string displayDesignation() const;
    // A copy with the review count and the average replaced.
    ExpertProfile withRating(std::int64_t count, double average) const;
};

struct ExpertQuery {
    std::optional<std::string> division;
    std::optional<std::string> district;
    std::optional<std::string> upazila;
    // A category slug.
    std::optional<std::string> category;
    bool verified = false;
    // Always "newest".
    std::string sort = "newest";
    int page = 1;
    int perPage = 20;

    // "division", "district", "upazila", "category" when set and not empty, "verified" = "1"
    // only when verified, "sort" = "newest", "per_page" clamped to 1..100, "page"; in this order.
    std::vector<std::pair<std::string, std::string>> toParams() const;
    // The parameters written as a URL query ("" when none).
    std::string cacheKey() const;
    // Whether an area, a category or verified narrows the list.
    bool hasFilters() const;

    // What a copy changes: an area or category named here is replaced (named with none, it is
    // cleared); one left out is kept, as are verified, page and per_page when not given.
    struct Changes {
        std::optional<std::optional<std::string>> division;
        std::optional<std::optional<std::string>> district;
        std::optional<std::optional<std::string>> upazila;
        std::optional<std::optional<std::string>> category;
        std::optional<bool> verified;
        std::optional<int> page;
        std::optional<int> perPage;
    };
    // A new query with `changes` applied; its sort is "newest" whatever this one holds.
    ExpertQuery copyWith(const Changes& changes) const;

    bool operator==(const ExpertQuery&) const = default;
};

struct ExpertPage {
    std::vector<ExpertProfile> experts;
    std::int64_t total = 0;
    std::int64_t pages = 0;
    // The page asked for.
    int page = 1;
};

// The names of a list answer: a list (each object's "name", else its "title"; other items as
// text; empty texts dropped), or an object whose first list among "items", "data", "divisions",
// "districts", "upazilas" is read so; anything else gives none.
std::vector<std::string> readNameList(const CommunityJson& value);

// Cache entries older than this are fetched again; exactly this old is still fresh.
inline constexpr std::chrono::seconds kDirectoryCacheAge{300};

// Whether an entry stored at `storedAt` is stale at `now`.
bool isStale(SystemTime storedAt, SystemTime now);

}  // namespace quillmark::experts
