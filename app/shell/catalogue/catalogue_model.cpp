/*
 * Works out what the catalogue page, its side pane and the tool search list, without keeping any
 * state. Visibility and order come from visibleOrderedTools(); the functions here add grouping,
 * the category choice and text matching on top. Queries go through normalisedSearchQuery() before
 * matching, because searchMatches() lower-cases the entry's texts but not the query.
 */
#include "shell/catalogue/catalogue_model.h"

#include "shell/registry/tool_status.h"

namespace quillmark {

QString normalisedSearchQuery(const QString& query) {
    return query.trimmed().toLower();
}

bool searchMatches(const ToolCatalogEntry& entry, const QString& lowerQuery) {
    if (lowerQuery.isEmpty()) return true;
    if (entry.title.toLower().contains(lowerQuery)) return true;
    return entry.subtitle.toLower().contains(lowerQuery);
}

std::vector<ToolCatalogEntry> searchResults(const ToolStatusService& status,
                                            const std::vector<ToolCatalogEntry>& allEntries,
                                            const QString& query) {
    std::vector<ToolCatalogEntry> visible = visibleOrderedTools(status, allEntries);
    const QString q = normalisedSearchQuery(query);
    if (q.isEmpty()) return visible;
    std::vector<ToolCatalogEntry> matched;
    for (const ToolCatalogEntry& entry : visible) {
        if (searchMatches(entry, q)) matched.push_back(entry);
    }
    return matched;
}

QString searchCountText(const QString& query, int listed, int total) {
    // A query of nothing but white space counts as no search, as it does in searchResults(), so
    // the text and the list agree.
    if (normalisedSearchQuery(query).isEmpty()) {
        return QStringLiteral("সব টুল (") + QString::number(total) + QStringLiteral("টি)");
    }
    return QString::number(listed) + QStringLiteral("টি পাওয়া গেছে");
}

bool toolStatusHasOrder(const ToolStatusService& status) {
    for (const auto& [slug, record] : status.statuses()) {
        if (record.order) return true;
    }
    return false;
}

QString allToolsGroupTitle() {
    return QStringLiteral("সকল টুলস");
}

std::vector<CatalogueGroup> catalogueGroups(const ToolStatusService& status,
                                            const std::vector<ToolCatalogCategory>& catalogue,
                                            const std::optional<QString>& category,
                                            const QString& query) {
    std::vector<CatalogueGroup> groups;
    for (const ToolCatalogCategory& group : catalogue) {
        std::vector<ToolCatalogEntry> visible = visibleOrderedTools(status, group.entries);
        // A group whose tools are all hidden is left out, so the page shows no bare header.
        if (!visible.empty()) groups.push_back({group.title, std::move(visible)});
    }
    // A chosen category switches this merging off: its group must keep its own title to be found
    // by the title test below.
    if (!category && toolStatusHasOrder(status)) {
        // The service's order runs across the groups, so they are shown as one.
        std::vector<ToolCatalogEntry> all;
        for (const ToolCatalogCategory& group : catalogue) {
            all.insert(all.end(), group.entries.begin(), group.entries.end());
        }
        groups.clear();
        groups.push_back({allToolsGroupTitle(), visibleOrderedTools(status, all)});
    }
    if (category) {
        std::vector<CatalogueGroup> kept;
        for (CatalogueGroup& group : groups) {
            // Groups are matched by title, so a category that names no shown group gives an empty
            // result.
            if (group.title == *category) kept.push_back(std::move(group));
        }
        groups = std::move(kept);
    }
    const QString q = normalisedSearchQuery(query);
    if (!q.isEmpty()) {
        std::vector<CatalogueGroup> kept;
        for (CatalogueGroup& group : groups) {
            std::vector<ToolCatalogEntry> matched;
            for (const ToolCatalogEntry& entry : group.entries) {
                if (searchMatches(entry, q)) matched.push_back(entry);
            }
            // The query narrows what the category left, and groups without a match drop out with
            // their titles.
            if (!matched.empty()) kept.push_back({group.title, std::move(matched)});
        }
        groups = std::move(kept);
    }
    return groups;
}

ToolIcon allToolsIcon() {
    return ToolIcon{0xE5C3, "apps", false};
}

std::vector<CategoryItem> categoryList(const ToolStatusService& status,
                                       const std::vector<ToolCatalogCategory>& catalogue) {
    std::vector<CategoryItem> items;
    items.push_back({std::nullopt, allToolsIcon(), 0});
    for (const ToolCatalogCategory& group : catalogue) {
        const int count = static_cast<int>(visibleOrderedTools(status, group.entries).size());
        // The first item is looked up again on each pass, since push_back() may move the items.
        // Groups with 3, 0 and 2 visible tools give a total of 5 followed by two group items.
        items.front().count += count;
        if (count > 0) {
            // The icon is that of the first entry in the catalogue's order, which need not be the
            // first visible one, so hiding or reordering tools doesn't change it.
            const ToolIcon icon = group.entries.empty() ? allToolsIcon() : group.entries[0].icon;
            items.push_back({group.title, icon, count});
        }
    }
    return items;
}

}  // namespace quillmark
