/*
 * Builds the print and project entry lists once and ties each entry to its behaviour by id. An
 * entry's action looks that id up in one shared handler map when it runs, so
 * setWorkspaceActionHandler can install, replace or remove behaviour before or after the lists are
 * built. The lists themselves do not change afterwards.
 */
#include "shell/launcher/workspace_actions.h"

#include <map>

namespace quillmark {

namespace {

// A function-local static is created on first use, so a handler can be installed even while other
// statics are still being initialised.
std::map<QString, ToolActionSpec::Action>& handlers() {
    static std::map<QString, ToolActionSpec::Action> installed;
    return installed;
}

// Captures only the id. If "reset" runs while nothing is installed under that id, the call returns
// an already completed future, so a caller need not check first.
ToolActionSpec::Action dispatchTo(const QString& id) {
    return [id](QWidget* context, FreeformWorkspace* workspace) -> framework::Future<void> {
        auto it = handlers().find(id);
        if (it == handlers().end() || !it->second) return framework::readyFuture();
        return it->second(context, workspace);
    };
}

ToolActionSpec entry(const char* id, double order, const QString& label, ToolActionIcon icon,
                     std::optional<QString> tag = std::nullopt,
                     std::optional<QColor> colour = std::nullopt) {
    ToolActionSpec item;
    item.id = QString::fromLatin1(id);
    item.order = order;
    item.label = label;
    item.icon = icon;
    item.tag = std::move(tag);
    item.colour = colour;
    item.action = dispatchTo(item.id);
    return item;
}

}  // namespace

const std::vector<ToolActionSpec>& printActionEntries() {
    static const std::vector<ToolActionSpec> entries = {
        entry("print", 60, QStringLiteral("প্রিন্ট/PDF"), ToolActionIcon::printOutlined),
    };
    return entries;
}

const std::vector<ToolActionSpec>& projectActionEntries() {
    static const std::vector<ToolActionSpec> entries = {
        entry("download", 20, QStringLiteral("প্রজেক্ট ডাউনলোড"), ToolActionIcon::downloadOutlined),
        entry("reset", 30, QStringLiteral("সব রিসেট"), ToolActionIcon::none,
              QStringLiteral("RESET"), QColor(0xDC, 0x26, 0x26)),
        entry("project", 40, QStringLiteral("প্রজেক্ট খুলুন"), ToolActionIcon::folderOpenOutlined),
    };
    return entries;
}

void setWorkspaceActionHandler(const QString& id, ToolActionSpec::Action handler) {
    if (handler) {
        handlers()[id] = std::move(handler);
    } else {
        handlers().erase(id);
    }
}

}  // namespace quillmark
