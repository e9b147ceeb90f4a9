#include "shell/registry/tool_status.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "shell/common/json_limits.h"

namespace quillmark {

void ToolStatusService::setStatuses(std::map<std::string, ToolStatus> statuses) {
    if (statuses == statuses_) return;
    statuses_ = std::move(statuses);
    notifyListeners();
}

ToolStatusService& toolStatusService() {
    static ToolStatusService* service = new ToolStatusService();
    return *service;
}

std::optional<ToolStatus> parseToolStatus(const std::string& jsonObjectText) {
    const auto json = parseJsonLimited<nlohmann::json>(jsonObjectText, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    auto flag = [&](const char* key) {
        auto it = json.find(key);
        return it != json.end() && it->is_boolean() && it->get<bool>();
    };
    ToolStatus status;
    if (auto it = json.find("enabled"); it != json.end() && it->is_boolean()) {
        status.enabled = it->get<bool>();
    }
    status.maintenance = flag("maintenance");
    status.hidden = flag("hidden");
    status.removed = flag("removed");
    status.isNew = flag("is_new");
    if (auto it = json.find("order"); it != json.end()) {
        if (it->is_number_integer()) {
            const auto value = it->get<long long>();
            if (value >= 0) status.order = value;
        } else if (it->is_number_float()) {
            const double value = it->get<double>();
            if (value >= 0 && std::isfinite(value) && value == std::floor(value) && value < 9e15) {
                status.order = static_cast<long long>(value);
            }
        }
    }
    return status;
}

bool isToolAvailable(const ToolStatusService& service, const std::string& slug) {
    const auto status = toolStatusFor(service, slug);
    if (!status) return true;
    return status->enabled && !status->hidden && !status->removed && !status->maintenance;
}

std::optional<ToolStatus> toolStatusFor(const ToolStatusService& service, const std::string& slug) {
    if (slug.empty()) return std::nullopt;
    auto it = service.statuses().find(slug);
    if (it == service.statuses().end()) return std::nullopt;
    return it->second;
}

std::vector<ToolCatalogEntry> visibleOrderedTools(const ToolStatusService& service,
                                                  const std::vector<ToolCatalogEntry>& entries) {
    constexpr long long kNoOrder = 1000000;
    std::vector<std::pair<long long, ToolCatalogEntry>> kept;
    for (const auto& entry : entries) {
        const auto status = toolStatusFor(service, entry.slug);
        if (status && (!status->enabled || status->hidden || status->removed)) continue;
        kept.emplace_back(status && status->order ? *status->order : kNoOrder, entry);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ToolCatalogEntry> out;
    out.reserve(kept.size());
    for (auto& [order, entry] : kept) out.push_back(std::move(entry));
    return out;
}

std::optional<ToolStatusBadge> toolStatusBadgeOf(const std::optional<ToolStatus>& status) {
    if (!status) return std::nullopt;
    if (status->maintenance) return ToolStatusBadge::maintenance;
    if (!status->enabled || status->hidden || status->removed) return std::nullopt;
    if (status->isNew) return ToolStatusBadge::isNew;
    return std::nullopt;
}

}  // namespace quillmark
