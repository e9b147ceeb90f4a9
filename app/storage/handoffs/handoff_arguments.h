#pragma once
// The arguments with which work handed in from outside opens a tool. They travel in memory as
// the tool screen's argument (inside the launcher's std::any); nothing is written to disk. Unset
// fields stay empty.

#include <QString>
#include <any>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "storage/files/file_picking.h"
#include "storage/handoffs/dxf_plots_and_lines.h"

namespace quillmark {

// The version tag of a measuring document ("qmk-measure-v1"), the form in which the tools hand
// drawings and maps to Primer Measure and in which it stores its projects.
inline constexpr const char* kMeasureDocumentVersion = "qmk-measure-v1";

// A parsed total-station / RTK point file, carried through without being looked into; the
// summary line is what the tool chooser shows.
struct SurveyImport {
    std::any parsedFile;
    QString summary;
};

struct PrimerMeasureArguments {
    std::optional<nlohmann::ordered_json> projectMap;
    std::optional<std::string> openedFileUri;
    bool writable = false;
    std::optional<storage::PickedFile> openedFile;
    std::optional<std::vector<std::uint8_t>> surveySourceBytes;
    std::optional<SurveyImport> surveyImport;
    std::optional<QString> name;
};

// The simple measuring workspace holds at most two maps; a measuring document with more is
// refused before anything opens.
inline constexpr std::size_t kEasyMeasureMaxMaps = 2;
inline constexpr const char* kEasyMeasureTooManyMapsText =
    "সহজ মাপে একসঙ্গে সর্বোচ্চ ২টি ম্যাপ নেওয়া যায়। বাকি ম্যাপ লুকিয়ে আবার চেষ্টা করুন, "
    "অথবা অ্যাডভান্স মাপ বেছে নিন।";

struct EasyMeasureArguments {
    std::optional<SurveyImport> surveyImport;
    std::optional<QString> name;
    std::optional<DxfPlotsAndLines> dxfImport;
    // A measuring document ("qmk-measure-v1") handed over by another tool, whose map layers the
    // workspace opens with their placement and scale.
    std::optional<nlohmann::ordered_json> measureDocument;
};

// The land measurement screen's start arguments: the divider's result to take over (absent for
// a bare request) and whether the screen answers its caller with the plot instead of opening the
// divider itself.
struct LandMeasurementArguments {
    std::optional<nlohmann::ordered_json> answer;
    bool returnToCaller = false;
};

struct FreeformArguments {
    // One plot hand-off map, or a list of them.
    std::optional<nlohmann::ordered_json> plotHandoff;
    std::optional<SurveyImport> surveyImport;
    std::optional<QString> sourceName;
    std::optional<std::vector<std::uint8_t>> sourceBytes;
};

}  // namespace quillmark
