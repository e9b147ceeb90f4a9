#pragma once
// The top-bar actions the Freeform workspace's print and project modules contribute. The
// workspace's command registry gathers every module's entries and lists them by ascending order.
// What each action does belongs to the storage and workspace layers, which install it by id.

#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "framework/future.h"

class QWidget;

namespace quillmark {

class FreeformWorkspace;

enum class ToolActionIcon { none, printOutlined, downloadOutlined, folderOpenOutlined };

struct ToolActionSpec {
    using Action =
        std::function<framework::Future<void>(QWidget* context, FreeformWorkspace* workspace)>;
    QString id;
    double order = 0;
    QString label;
    ToolActionIcon icon = ToolActionIcon::none;
    std::optional<QString> tag;
    std::optional<QColor> colour;
    // Reserved for the top bar; false for every entry here.
    bool flag = false;
    // Runs the action installed for `id`; completes at once when none is installed.
    Action action;
};

// print: "print" (60).
const std::vector<ToolActionSpec>& printActionEntries();
// project: "download" (20), "reset" (30), "project" (40), in this order.
const std::vector<ToolActionSpec>& projectActionEntries();

// Installs what the entry `id` does ("print": send to Print Desk, "download": the project ZIP,
// "reset": the compact reset confirmation, "project": the project dialog). Empty uninstalls.
void setWorkspaceActionHandler(const QString& id, ToolActionSpec::Action handler);

}  // namespace quillmark
