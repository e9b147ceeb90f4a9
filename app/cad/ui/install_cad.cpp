#include "cad/ui/install_cad.h"

#include <any>
#include <memory>

#include "cad/dxf_reader.h"
#include "cad/ui/cad_unit_question.h"
#include "cad/ui/dxf_target_choice.h"
#include "cad/ui/legacy_bengali.h"
#include "framework/background.h"
#include "storage/core/storage_errors.h"
#include "storage/handoffs/cad_format_sniff.h"
#include "storage/handoffs/external_file_router.h"

namespace quillmark::cad {

namespace {

using DecodedConstDxf = std::shared_ptr<const DxfDrawing>;

}  // namespace

const std::string& notCadFileMessage() {
    static const std::string message = "DXF ফাইল নয়";
    return message;
}

framework::Future<DecodedDxf> decodeCadFile(const storage::PickedFile& file) {
    return decodeTakenCadFile(storage::PickedFile(file));
}

namespace {

// A file that is no DXF fails before any reading, with the message for what it is.
std::optional<framework::Future<DecodedDxf>> refusedUnlessDxf(const storage::PickedFile& file) {
    const std::optional<std::string> format = sniffCadFormat(file);
    if (format == "dwg") {
        return framework::Future<DecodedDxf>::failed(std::make_exception_ptr(
            storage::StorageFormatError(dwgRefusalMessage().toStdString())));
    }
    if (format != "dxf") {
        return framework::Future<DecodedDxf>::failed(
            std::make_exception_ptr(storage::StorageFormatError(notCadFileMessage())));
    }
    return std::nullopt;
}

}  // namespace

framework::Future<DecodedDxf> decodeTakenCadFile(storage::PickedFile file) {
    if (auto refused = refusedUnlessDxf(file)) return std::move(*refused);
    // Texts typed in legacy Bengali font encodings come back marked with "quillmarkLegacyFont";
    // their Unicode form is added here, on the UI thread, once the worker has answered. The worker
    // answers with the drawing in its compact form, a few times the file's size, behind a pointer
    // it keeps no hold of: the conversion changes it in place, and the object list (about a
    // kilobyte a point) is made only by the reader that needs one.
    return framework::runInBackground(std::move(file.bytes), readDxfInWorker)
        .then([](const DecodedDxf& drawing) { return convertLegacyCadTexts(drawing); });
}

framework::Future<DecodedDxf> decodeSharedCadFile(std::shared_ptr<const storage::PickedFile> file) {
    if (auto refused = refusedUnlessDxf(*file)) return std::move(*refused);
    return framework::runInBackground(std::move(file),
                                      [](const std::shared_ptr<const storage::PickedFile>& held) {
                                          return readDxfInWorker(held->bytes);
                                      })
        .then([](const DecodedDxf& drawing) { return convertLegacyCadTexts(drawing); });
}

void installCadFileServices() {
    ExternalFileServices& services = externalFileServices();
    services.decodeCadFile = [](storage::PickedFile file) {
        return decodeTakenCadFile(std::move(file)).then([](const DecodedDxf& drawing) {
            return std::any(DecodedConstDxf(drawing));
        });
    };
    // Asked once without a unit and again with the user's: the drawing is read, never taken over.
    services.dxfToPlotsAndLines = [](const std::any& drawing, std::optional<double> feetPerUnit) {
        const auto* decoded = std::any_cast<DecodedConstDxf>(&drawing);
        if (!decoded || !*decoded) throw std::invalid_argument("the drawing is not a decoded DXF");
        return dxfPlotsAndLinesFor(**decoded, feetPerUnit);
    };
    // The questions asked about a DXF opened from outside: which tool, and (when the drawing
    // names no unit) what one drawing unit is.
    services.chooseDxfTarget = [](QWidget* context, const storage::PickedFile& file) {
        return chooseDxfTarget(context, file);
    };
    services.askCadUnit = [](QWidget* context) { return askCadUnit(context); };
}

}  // namespace quillmark::cad
