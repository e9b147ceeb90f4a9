/*
 * Gives the catalogue tests one fixed set of tools, so that they can write out the expected slugs
 * and counts. fixtureEntries flattens the groups of fixtureCatalogue in their order, and slugsOf
 * reduces entries to the slugs that tests compare. The groups hold 3, 2 and 1 tools; adding,
 * moving or renaming one here changes expectations in several test files.
 */
#pragma once
// A small catalogue of three groups, with Bengali and English titles and subtitles, and helpers
// to give tools status records.

#include <map>
#include <string>
#include <vector>

#include "shell/registry/tool_catalog.h"
#include "shell/registry/tool_status.h"

namespace quillmark::testing {

inline ToolCatalogEntry fixtureEntry(const char* title, const char* subtitle, const char* slug) {
    return ToolCatalogEntry{QString::fromUtf8(title), QString::fromUtf8(subtitle),
                            ToolIcon{0xE3C9, "edit", false}, QColor(0x2E, 0x7D, 0x32), slug};
}

// Built on the first call and kept until the program ends, so a page may hold its address, as
// PageFixture lets it. "PDF" and "ভাগ" each occur in two groups, once in a title and once in a
// subtitle.
inline const std::vector<ToolCatalogCategory>& fixtureCatalogue() {
    static const std::vector<ToolCatalogCategory> catalogue{
        {QStringLiteral("মাপজোখ"),
         {fixtureEntry("জমি পরিমাপ", "Land Area measure", "land-measure"),
          fixtureEntry("PDF প্রিন্ট", "print to paper", "print-pdf"),
          fixtureEntry("ভাগ বণ্টন", "Partition tool", "partition")}},
        {QStringLiteral("ম্যাপ"),
         {fixtureEntry("Map Splice", "ম্যাপ জোড়া লাগান", "map-splice"),
          fixtureEntry("ম্যাপ রপ্তানি", "export as pdf", "map-export")}},
        {QStringLiteral("ক্যালকুলেটর"), {fixtureEntry("শেয়ার ক্যালকুলেটর", "ভাগ হিসাব", "share-calc")}},
    };
    return catalogue;
}

inline std::vector<ToolCatalogEntry> fixtureEntries() {
    std::vector<ToolCatalogEntry> all;
    for (const auto& group : fixtureCatalogue()) {
        all.insert(all.end(), group.entries.begin(), group.entries.end());
    }
    return all;
}

// The order has no default: std::nullopt means none, while 0 is an order. The later defaults
// describe an ordinary, enabled tool.
inline ToolStatus statusWith(bool hidden, bool maintenance, std::optional<long long> order,
                             bool isNew = false, bool enabled = true, bool removed = false) {
    ToolStatus status;
    status.hidden = hidden;
    status.maintenance = maintenance;
    status.order = order;
    status.isNew = isNew;
    status.enabled = enabled;
    status.removed = removed;
    return status;
}

inline std::vector<std::string> slugsOf(const std::vector<ToolCatalogEntry>& entries) {
    std::vector<std::string> slugs;
    for (const auto& entry : entries) slugs.push_back(entry.slug);
    return slugs;
}

}  // namespace quillmark::testing
