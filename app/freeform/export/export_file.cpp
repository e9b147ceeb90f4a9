/*
 * Turns a scene into the bytes, name and MIME type of one download. The survey model is built
 * first for all formats because it supplies the part name; CSV and R12 DXF are then written from
 * it, while the AutoCAD drawing is built from the scene.
 */
#include "freeform/export/export_file.h"

#include <QString>

#include "freeform/export/autocad_export_drawing.h"
#include "freeform/export/export_scene.h"
#include "freeform/export/survey_export_model.h"
#include "freeform/export/survey_export_writers.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

// ASCII letters and digits, "_", "-" and the Bengali Unicode block.
bool keptInFileStem(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
           c == U'_' || c == U'-' || (c >= 0x0980 && c <= 0x09FF);
}

// " Plot #7 (new) " becomes "Plot_7_new": blanks are trimmed, other characters turn into "_", and
// one "_" is taken off each end. A name with nothing left gives "freeform".
std::string exportFileStem(const std::string& name) {
    const std::u32string text = QString::fromStdString(name).trimmed().toStdU32String();
    std::u32string out;
    for (char32_t c : text) {
        const char32_t next = keptInFileStem(c) ? c : U'_';
        // Runs of "_", typed or put in for other characters, are one "_".
        if (next == U'_' && !out.empty() && out.back() == U'_') continue;
        out.push_back(next);
    }
    if (!out.empty() && out.front() == U'_') out.erase(out.begin());
    if (!out.empty() && out.back() == U'_') out.pop_back();
    if (out.empty()) return "freeform";
    // Counts code points, not bytes: 60 Bengali characters take 180 bytes in UTF-8.
    if (out.size() > 60) out.resize(60);
    return QString::fromStdU32String(out).toStdString();
}

ExportFile exportFreeformFile(const ExportScene& scene, ExportFormat format,
                              const ExportOptions& options, const std::string& title) {
    const SurveyExportModel whole = buildSurveyExportModel(scene, options);
    std::string stem = exportFileStem(title);
    // Only an index returned by withValidPart is used to look up the part's name.
    if (const auto part = withValidPart(options, whole).partIndex) {
        stem += "-" + exportFileStem(whole.parts[static_cast<std::size_t>(*part)].name);
    }
    ExportFile file;
    switch (format) {
        case ExportFormat::acad:
            // This path picks its part itself, so its shapes must keep the order of the survey
            // model's parts, or the name would belong to another plot.
            file.bytes = buildAutocadDrawing(scene, options).toDxf();
            file.fileName = stem + "-autocad.dxf";
            file.mime = "application/dxf";
            break;
        case ExportFormat::csv: {
            const std::string text = writeSurveyCsv(whole.forPart(options.partIndex),
                                                    options.csvHeader, options.csvInMeters);
            file.bytes = encodeCsvBytes(text);
            file.fileName = stem + "-pnezd-" + (options.csvInMeters ? "m" : "ft") + ".csv";
            file.mime = "text/csv";
            break;
        }
        case ExportFormat::dxf: {
            const std::string text =
                writeDxfR12(whole.forPart(options.partIndex), options.sideLengths);
            file.bytes.assign(text.begin(), text.end());
            file.fileName = stem + "-freeform.dxf";
            file.mime = "application/dxf";
            break;
        }
    }
    return file;
}

ExportFile exportFreeformFile(FreeformWorkspace& workspace, ExportFormat format,
                              const ExportOptions& options) {
    return exportFreeformFile(*exportSceneOf(workspace), format, options,
                              workspace.activeProjectTitle());
}

}  // namespace quillmark::freeform
