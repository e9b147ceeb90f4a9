#include "shell/registry/tool_registry.h"

#include <algorithm>

namespace quillmark {

ToolRegistry::ToolRegistry(std::vector<std::pair<std::string, ScreenBuilder>> rows)
    : rows_(std::move(rows)) {}

std::vector<std::string> ToolRegistry::slugs() const {
    std::vector<std::string> out;
    out.reserve(rows_.size());
    for (const auto& row : rows_) out.push_back(row.first);
    return out;
}

bool ToolRegistry::contains(const std::string& slug) const {
    return std::any_of(rows_.begin(), rows_.end(), [&](const auto& r) { return r.first == slug; });
}

ScreenBuilder ToolRegistry::builderFor(const std::string& slug) const {
    for (const auto& row : rows_) {
        if (row.first == slug) return row.second;
    }
    return {};
}

bool ToolRegistry::setBuilder(const std::string& slug, ScreenBuilder builder) {
    for (auto& row : rows_) {
        if (row.first == slug) {
            row.second = std::move(builder);
            return true;
        }
    }
    return false;
}

ToolRegistry buildToolRegistry() {
    // Each tool's screen joins its row as the tool is built.
    return ToolRegistry({
        {"dag-portion", {}},         {"ratio-calculator", {}},
        {"land-unit-converter", {}}, {"hissa-calculator", {}},
        {"tofasil-division", {}},    {"ana-gonda", {}},
        {"area-calculator", {}},     {"measure-primer", {}},
        {"measure-primer-easy", {}}, {"google-map-measure", {}},
        {"print-desk-v2", {}},       {"freeform-divider", {}},
        {"land-formula", {}},        {"tetrawise", {}},
        {"land-measurement", {}},    {"khotian-bisleshon", {}},
        {"pdf-to-jpg", {}},          {"comparative-rescaler", {}},
        {"map-splice", {}},          {"mouza-map-on-google-map", {}},
        {"surveyor-memo", {}},       {"hand-sketch-to-digital-report", {}},
        {"inheritance-muslim", {}},  {"inheritance-hindu", {}},
    });
}

namespace {

ToolRegistry& processRegistry() {
    static ToolRegistry* registry = new ToolRegistry(buildToolRegistry());
    return *registry;
}

}  // namespace

const ToolRegistry& toolRegistry() {
    return processRegistry();
}

bool registerToolScreen(const std::string& slug, ScreenBuilder builder) {
    return processRegistry().setBuilder(slug, std::move(builder));
}

}  // namespace quillmark
