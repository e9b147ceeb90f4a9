#pragma once
// The Tetrawise records its work folder keeps: the display settings (complete) and the work state.
// The work state is the thinnest record the folder needs until the tool itself lands: the step,
// the four typed side lengths and the input texts, with every other key of the tool carried along
// unchanged.

#include <array>
#include <nlohmann/json.hpp>
#include <string>

namespace quillmark::mapfolders {

struct TwDisplaySettings {
    std::string areaUnit1 = "shatak";
    std::string areaUnit2 = "none";
    double edgeSize = 12;
    double diagSize = 11;
    double labelSize = 15;
    double angSize = 11;
    double arcSize = 40;
    std::string lineCol = "#1e293b";
    std::string diagCol = "#e6a817";
    std::string arcLineCol = "#f59e0b";
    std::string arcBgCol = "#ffffff";

    nlohmann::ordered_json toJson() const;
    // Reads the keys over the defaults; a key that is missing or of the wrong kind keeps its
    // default.
    static TwDisplaySettings fromJson(const nlohmann::ordered_json& value);
    bool operator==(const TwDisplaySettings&) const = default;
};

// Input texts that do not count as work on their own.
inline constexpr const char* kTwPartCountInput = "partCount";
inline constexpr const char* kTwDirectionInput = "direction";

struct TwWorkState {
    int currentStep = 1;  // 1..5
    // The typed side lengths, "" when empty.
    std::array<std::string, 4> sides;
    // The tool's input texts by field name (an ordered JSON object of texts).
    nlohmann::ordered_json inputs = nlohmann::ordered_json::object();
    // The tool's other keys (corners, diagonals, division, ...), in their order.
    nlohmann::ordered_json rest = nlohmann::ordered_json::object();

    // {"v" 1, "currentStep", "sides", "inputs", then the other keys}.
    nlohmann::ordered_json toJson() const;
    // The step is clamped to 1..5 and sides are read from numbers or texts; throws
    // std::invalid_argument for a value of the wrong kind.
    static TwWorkState fromJson(const nlohmann::ordered_json& value);
    // A side length is set, or an input text other than the part count and the division
    // direction is not empty.
    bool holdsWork() const;
};

}  // namespace quillmark::mapfolders
