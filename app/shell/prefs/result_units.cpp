/*
 * Holds the constant table of land units with their sizes in square feet and finds one by exact
 * name.
 */
#include "shell/prefs/result_units.h"

#include <array>

namespace quillmark {

namespace {

constexpr std::array<ResultUnit, 6> kResultUnits{{
    {"শতাংশ", 435.6, 3},
    {"কাঠা", 720.0, 3},
    {"বিঘা", 14400.0, 3},
    {"একর", 43560.0, 3},
    {"বর্গফুট", 1.0, 2},
    {"বর্গমিটার", 10.7639, 2},
}};

}  // namespace

std::span<const ResultUnit> resultUnits() {
    return kResultUnits;
}

const ResultUnit* findResultUnit(std::string_view name) {
    for (const ResultUnit& unit : kResultUnits) {
        // The pointer leads into the constant table, so it stays valid for the whole run.
        if (unit.name == name) return &unit;
    }
    return nullptr;
}

}  // namespace quillmark
