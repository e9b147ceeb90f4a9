#include "cad/install_cad.h"

#include <any>
#include <memory>

#include "cad/cad_unit_question.h"
#include "cad/dxf_plots_lines.h"
#include "cad/dxf_reader.h"
#include "cad/dxf_target_choice.h"
#include "cad/legacy_bengali.h"
#include "framework/background.h"
#include "storage/files/storage_errors.h"
#include "storage/handoffs/cad_format_sniff.h"
#include "storage/handoffs/external_file_router.h"

namespace quillmark::cad {

const std::string& notCadFileMessage() {
    static const std::string message = "DXF ফাইল নয়";
    return message;
}

framework::Future<CadObjectList> decodeCadFile(const storage::PickedFile& file) {
    const std::optional<std::string> format = sniffCadFormat(file);
    if (format == "dwg") {
        return framework::Future<CadObjectList>::failed(std::make_exception_ptr(
            storage::StorageFormatError(dwgRefusalMessage().toStdString())));
    }
    if (format != "dxf") {
        return framework::Future<CadObjectList>::failed(
            std::make_exception_ptr(storage::StorageFormatError(notCadFileMessage())));
    }
    // Texts typed in legacy Bengali font encodings come back marked with "quillmarkLegacyFont";
    // their Unicode form is added here, on the UI thread, once the worker has answered. The worker
    // hands its list over behind a pointer it keeps no hold of, so that the conversion takes the
    // list over instead of copying it (a large drawing's list is hundreds of megabytes).
    return framework::runInBackground(file.bytes,
                                      [](const std::vector<std::uint8_t>& bytes) {
                                          return std::make_shared<CadObjectList>(
                                              readDxfInWorker(bytes));
                                      })
        .then([](const std::shared_ptr<CadObjectList>& list) {
            return convertLegacyCadTexts(std::move(*list));
        });
}

DxfPlotsAndLines dxfPlotsAndLinesFor(const CadObjectList& list, std::optional<double> feetPerUnit) {
    const CadPlotsAndLines found = cadPlotsAndLines(list, feetPerUnit);
    auto convert = [](const std::vector<CadOutline>& outlines) {
        std::vector<DxfPolyline> out;
        out.reserve(outlines.size());
        for (const CadOutline& outline : outlines) {
            DxfPolyline polyline;
            polyline.layer = outline.layer;
            polyline.points.reserve(outline.points.size());
            for (const CadOffset& p : outline.points) polyline.points.push_back({p.x, p.y});
            out.push_back(std::move(polyline));
        }
        return out;
    };
    DxfPlotsAndLines result;
    result.plots = convert(found.plots);
    result.lines = convert(found.lines);
    result.feetPerUnit = feetPerUnit ? feetPerUnit : feetPerCadUnit(found.insUnits);
    return result;
}

void installCadFileServices() {
    ExternalFileServices& services = externalFileServices();
    services.decodeCadFile = [](const storage::PickedFile& file) {
        return decodeCadFile(file).then([](const CadObjectList& list) { return std::any(list); });
    };
    services.dxfToPlotsAndLines = [](const std::any& drawing, std::optional<double> feetPerUnit) {
        const auto* list = std::any_cast<CadObjectList>(&drawing);
        if (!list) throw std::invalid_argument("the drawing is not a decoded DXF");
        return dxfPlotsAndLinesFor(*list, feetPerUnit);
    };
    // The questions asked about a DXF opened from outside: which tool, and (when the drawing
    // names no unit) what one drawing unit is.
    services.chooseDxfTarget = [](QWidget* context, const storage::PickedFile& file) {
        return chooseDxfTarget(context, file);
    };
    services.askCadUnit = [](QWidget* context) { return askCadUnit(context); };
}

}  // namespace quillmark::cad
