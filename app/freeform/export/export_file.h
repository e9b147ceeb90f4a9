#pragma once
// The file of one export: the AutoCAD DXF of the whole drawing, the plain R12 DXF or the
// coordinate CSV of the survey model, named after the project (and the chosen part).

#include <cstdint>
#include <string>
#include <vector>

#include "freeform/export/export_options.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class ExportScene;

enum class ExportFormat { acad, dxf, csv };

struct ExportFile {
    std::vector<std::uint8_t> bytes;
    std::string fileName;
    std::string mime;
};

// Whether a file name stem keeps the character as it is: ASCII letters and digits, '_', '-'
// and the Bengali block; any other character is written as '_'.
bool keptInFileStem(char32_t c);

// A name usable as a file name on every system and in every share target: trimmed; each run of
// characters other than ASCII letters, digits, "_", "-" and the Bengali block becomes one "_", one
// "_" is taken off each end; "freeform" when nothing is left, at most 60 characters.
std::string exportFileStem(const std::string& name);

// "acad": the AutoCAD drawing, stem + "-autocad.dxf", "application/dxf"; "csv": the point list,
// stem + "-pnezd-" + "m" or "ft" + ".csv", "text/csv"; "dxf": the R12 drawing, stem +
// "-freeform.dxf", "application/dxf". The stem is the title's, with "-" and the part's name when
// one part is chosen.
ExportFile exportFreeformFile(const ExportScene& scene, ExportFormat format,
                              const ExportOptions& options, const std::string& title);
ExportFile exportFreeformFile(FreeformWorkspace& workspace, ExportFormat format,
                              const ExportOptions& options);

}  // namespace quillmark::freeform
