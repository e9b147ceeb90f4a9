#pragma once
// The app-wide objects of the web-service client: the identification headers, the account calls,
// and the installation of the real network client and session requests into the service seams.

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

#include "services/client/tool_status_records.h"

namespace quillmark {

struct AppServiceSeams;
class AccountService;
class ClientHeaders;
class MeasureDefaultsService;

// Fills the seams that are still empty: the persistent network client over Qt Network and the
// session requests (renewal, logout) over a fresh connection each; and has the service's reach
// watched on its web host. Call before the first service
// is used (before the root application mounts).
void installServiceClient(AppServiceSeams& seams);

// The process-wide headers: package information from the runner, the installation identifier
// kept in the app data folder.
ClientHeaders& clientHeaders();
// The process-wide account calls, saving sessions through the session service.
AccountService& accountService();

// Where the tool status records go and where the catalogue comes from (the tool registry's side);
// set before the first `toolStatusRecords()`.
struct ToolStatusHooks {
    std::function<void(const nlohmann::ordered_json&)> publish;
    std::function<std::vector<ToolStatusRecords::CatalogueEntry>()> catalogue;
};
ToolStatusHooks& toolStatusHooks();
// The process-wide server records.
ToolStatusRecords& toolStatusRecords();
MeasureDefaultsService& measureDefaultsService();

}  // namespace quillmark
