#pragma once
// What the all-tools page and the tool search list: which catalogue entries match a query, how
// the visible entries fall into groups for a chosen category, the side pane's category counts,
// and the status chip a tool card shows. Plain data over the catalogue and the tool status.

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "shell/enums/home_enums.h"
#include "shell/registry/tool_catalog.h"

namespace quillmark {

class ToolStatusService;

// The query as it is matched: white space trimmed at both ends, then lower-cased (Bengali has
// no letter case and stays as typed).
QString normalisedSearchQuery(const QString& query);

// True when the lower-cased title contains `lowerQuery`, or else the lower-cased subtitle does.
// An empty query matches every entry.
bool searchMatches(const ToolCatalogEntry& entry, const QString& lowerQuery);

// The entries the tool search lists for `query`: the visible entries of `allEntries` in the
// status order, narrowed to the matches when the normalised query is not empty.
std::vector<ToolCatalogEntry> searchResults(const ToolStatusService& status,
                                            const std::vector<ToolCatalogEntry>& allEntries,
                                            const QString& query);

// The count line of the search: "<n>টি পাওয়া গেছে" while searching, else "সব টুল (<total>টি)".
// Latin digits.
QString searchCountText(const QString& query, int listed, int total);

// True when any tool-status record carries an order value.
bool toolStatusHasOrder(const ToolStatusService& status);

// One shown group of the catalogue page.
struct CatalogueGroup {
    QString title;
    std::vector<ToolCatalogEntry> entries;
};

// The title of the single group shown when the service orders the tools.
QString allToolsGroupTitle();

// The groups the catalogue page shows for the chosen category (none: all groups) and query.
std::vector<CatalogueGroup> catalogueGroups(const ToolStatusService& status,
                                            const std::vector<ToolCatalogCategory>& catalogue,
                                            const std::optional<QString>& category,
                                            const QString& query);

// One item of the side pane: the group title (none for "all"), its icon and its visible count.
struct CategoryItem {
    std::optional<QString> title;
    ToolIcon icon;
    int count = 0;
};

// The side pane's items: "all" with the sum of the visible counts, then each group with at
// least one visible tool, in catalogue order.
std::vector<CategoryItem> categoryList(const ToolStatusService& status,
                                       const std::vector<ToolCatalogCategory>& catalogue);

// The apps glyph of the "all" filter.
ToolIcon allToolsIcon();

}  // namespace quillmark
