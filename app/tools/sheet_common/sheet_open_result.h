#pragma once
// What opening a sheet project gives the tool: the project, whether it came from the older web
// version, and the notes to show the user after a successful open.

#include <string>
#include <vector>

#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets {

struct SheetOpenResult {
    SheetProject project;
    bool migrated = false;
    std::vector<std::string> notes;
};

struct SpliceOpenResult {
    SpliceProject project;
    bool migrated = false;
    std::vector<std::string> notes;
};

}  // namespace quillmark::sheets
