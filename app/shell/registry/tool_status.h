#pragma once
// What the service says about each tool: enabled, under maintenance, hidden, removed, new, and
// its place in the lists. An empty map (nothing fetched, or the service unreachable) lets every
// tool open.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/listenable.h"
#include "shell/enums/home_enums.h"
#include "shell/registry/tool_catalog.h"

namespace quillmark {

struct ToolStatus {
    bool enabled = true;
    bool maintenance = false;
    bool hidden = false;
    bool removed = false;
    bool isNew = false;
    std::optional<long long> order;
    bool operator==(const ToolStatus&) const = default;
};

// The tool-status records by slug. Notifies its listeners when the records change. The
// service-client layer fills it from the server; until then it stays empty.
class ToolStatusService : public framework::ChangeNotifier {
  public:
    const std::map<std::string, ToolStatus>& statuses() const { return statuses_; }
    // Replaces the records; notifies only when they differ.
    void setStatuses(std::map<std::string, ToolStatus> statuses);

  private:
    std::map<std::string, ToolStatus> statuses_;
};

// The process-wide service.
ToolStatusService& toolStatusService();

// Reads one server record (snake_case keys, JSON text of an object): "enabled" is true unless
// false is sent, the flags are true only when true is sent, "order" only when a whole number
// of at least 0. Answers none for text that is not a JSON object.
std::optional<ToolStatus> parseToolStatus(const std::string& jsonObjectText);

// True when the service has no record for the slug; otherwise only when enabled, not hidden,
// not removed and not under maintenance.
bool isToolAvailable(const ToolStatusService& service, const std::string& slug);
// The slug's record, or none (also for an empty slug).
std::optional<ToolStatus> toolStatusFor(const ToolStatusService& service, const std::string& slug);

// The entries the user may see: without a record, or enabled, not hidden and not removed
// (tools under maintenance stay); sorted by the record's order (1,000,000 without one), ties
// in the given order.
std::vector<ToolCatalogEntry> visibleOrderedTools(const ToolStatusService& service,
                                                  const std::vector<ToolCatalogEntry>& entries);

// The chip a tool shows for its status record: maintenance first (also for a tool switched
// off, hidden or removed), none for a tool switched off, hidden or removed, then new; none
// without a record.
std::optional<ToolStatusBadge> toolStatusBadgeOf(const std::optional<ToolStatus>& status);

}  // namespace quillmark
