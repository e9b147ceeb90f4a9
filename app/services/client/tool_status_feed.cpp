/*
 * Fills the two hooks of the tool status records: one parses a published object into the status
 * service, the other lists the built-in catalogue for the upload.
 */
#include "services/client/tool_status_feed.h"

#include <map>
#include <string>
#include <vector>

#include "services/client/service_client.h"
#include "shell/registry/tool_catalog.h"
#include "shell/registry/tool_status.h"

namespace quillmark {

void installToolStatusFeed() {
    ToolStatusHooks& hooks = toolStatusHooks();
    hooks.publish = [](const nlohmann::ordered_json& tools) {
        std::map<std::string, ToolStatus> statuses;
        if (tools.is_object()) {
            for (const auto& [slug, record] : tools.items()) {
                // A record that does not parse is left out, and since the whole map is replaced,
                // its tool loses any earlier status too.
                if (auto status = parseToolStatus(record.dump())) statuses[slug] = *status;
            }
        }
        toolStatusService().setStatuses(std::move(statuses));
    };
    hooks.catalogue = [] {
        std::vector<ToolStatusRecords::CatalogueEntry> entries;
        for (const auto& entry : allCatalogEntries()) {
            entries.push_back({entry.slug, entry.title.toStdString()});
        }
        return entries;
    };
}

}  // namespace quillmark
