#pragma once
// The arguments with which work handed in from outside opens a tool. They travel in memory as
// the tool screen's argument (inside the launcher's std::any); nothing is written to disk. Unset
// fields stay empty.

#include <QString>
#include <any>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "shell/handoffs/dxf_plots_and_lines.h"
#include "shell/storage/file_picking.h"

namespace quillmark {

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

struct EasyMeasureArguments {
    std::optional<SurveyImport> surveyImport;
    std::optional<QString> name;
    std::optional<DxfPlotsAndLines> dxfImport;
};

struct FreeformArguments {
    // One plot hand-off map, or a list of them.
    std::optional<nlohmann::ordered_json> plotHandoff;
    std::optional<SurveyImport> surveyImport;
    std::optional<QString> sourceName;
    std::optional<std::vector<std::uint8_t>> sourceBytes;
};

}  // namespace quillmark
