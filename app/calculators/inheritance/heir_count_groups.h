#pragma once
// The count groups of each law: the heir keys of a later-phase person's count inputs with their
// result-table labels and the highest count each accepts.

#include <cstdint>
#include <string>
#include <vector>

#include "shell/enums/calculator_enums.h"

namespace quillmark {

struct HeirCountEntry {
    std::string key;
    std::string label;
    std::int64_t maximum = 99;
};

struct HeirCountGroup {
    std::string key;
    std::string label;
    std::vector<HeirCountEntry> entries;
};

const std::vector<HeirCountGroup>& muslimCountGroups();
const std::vector<HeirCountGroup>& hinduCountGroups();
// The Muslim groups for Muslim law, the Hindu groups otherwise.
const std::vector<HeirCountGroup>& countGroupsOf(InheritanceLaw law);

}  // namespace quillmark
