/*
 * Keeps the side files of Print Desk and makes the pad preview. A page is turned into JSON by one
 * function and written by another, and the readers check the shape of what comes back before
 * handing it on. Saving a pad passes renderPreviewPng to the controller, which gives it the page
 * and the width.
 */
#include "tools/print_desk/output/pd_data_files.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_pad_files.h"
#include "export/print_page/render/pd_image_cache.h"
#include "export/print_page/render/pd_page_recording.h"
#include "tools/print_desk/output/pd_pdf_output.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

// The save runs before the function returns, so the future is already complete, whether or not the
// save worked.
framework::Future<void> savePrintDeskStateNow(PdController& controller) {
    try {
        controller.saveStateQuietly();
    } catch (...) {
        // The last work is written again at the next save; nothing here may fail its caller.
    }
    return framework::readyFuture();
}

std::optional<std::string> renderPreviewPng(const PdDocument& document, int width) {
    PdImageCache images;
    std::optional<std::string> png;
    try {
        const PageRecording recording = recordPage(document);
        const PdPageSize units = recording.size;
        // A width or page size of zero or less leaves the result empty and keeps the division
        // below valid.
        if (width > 0 && units.width > 0 && units.height > 0) {
            // The scale is pixels per page unit: a preview 240 wide of a page 800 units wide is
            // drawn at 0.3.
            const QImage image =
                rasterizePage(images, static_cast<double>(width) / units.width, recording);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            if (!image.isNull() && buffer.open(QIODevice::WriteOnly) &&
                image.save(&buffer, "PNG")) {
                // Set only once the encoding has succeeded, so a partial PNG is not returned.
                png = bytes.toStdString();
            }
        }
    } catch (...) {
        png.reset();
    }
    // Reached after a failure as well, since the catch above swallows it.
    images.dispose();
    return png;
}

std::optional<PdPad> savePadAndState(PdController& controller) {
    return controller.saveHandoffAsPad(
        [](const PdDocument& page, int width) { return renderPreviewPng(page, width); });
}

std::optional<PdPad> savePadNow(PdController& controller) {
    std::optional<PdPad> pad = savePadAndState(controller);
    // The success message depends on a pad coming back; an empty result is passed on without it.
    if (pad) controller.flashStatus(std::string("সেভ হয়েছে"));
    return pad;
}

PdJson savedTemplateChoice(const PdDocument& document) {
    PdJson choice = PdJson::object();
    choice["id"] = document.templateId();
    choice["settings"] = jsonRoundTripCopy(document.templateSettings());
    // A header that is not an object adds nothing. Keys it lacks are left out of the choice and
    // not written as null.
    if (document.header.is_object()) {
        for (const char* key : {"tplAyat", "tplLogo", "tplSignature", "qr"}) {
            const auto it = document.header.find(key);
            if (it != document.header.end()) choice[key] = jsonRoundTripCopy(*it);
        }
    }
    return choice;
}

void writeSavedTemplate(const std::string& folder, const PdDocument& document) {
    writePrintDeskJson(folder, kPrintDeskTemplateFile, savedTemplateChoice(document));
}

std::optional<PdJson> readSavedTemplate(const std::string& folder) {
    std::optional<PdJson> value = readPrintDeskJson(folder, kPrintDeskTemplateFile);
    // Valid JSON of another kind, such as a list or null, counts as no saved choice.
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

PdJson beforeBlankPadJson(const PdDocument& document) {
    PdJson elements = PdJson::array();
    // Only each element's map is stored, in page order and as a copy.
    for (const PdElement& element : document.elements) {
        elements.push_back(jsonRoundTripCopy(element.map));
    }
    PdJson out = PdJson::object();
    out["elements"] = std::move(elements);
    out["header"] = jsonRoundTripCopy(document.header);
    out["footer"] = jsonRoundTripCopy(document.footer);
    out["padId"] = document.padId;
    out["padTitle"] = document.padTitle;
    out["layoutVersion"] = document.layoutVersion;
    return out;
}

void saveReportBeforeBlankPad(const std::string& folder, const PdDocument& document) {
    writePrintDeskJson(folder, kPrintDeskBeforeBlankPadFile, beforeBlankPadJson(document));
}

std::optional<PdJson> readBeforeBlankPad(const std::string& folder) {
    std::optional<PdJson> value = readPrintDeskJson(folder, kPrintDeskBeforeBlankPadFile);
    // The list of elements is the one part required here; the other fields are not checked, so
    // users of the result must allow for their absence.
    if (!value || !value->is_object() || !jsonAt(*value, "elements").is_array()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace quillmark::printdesk
