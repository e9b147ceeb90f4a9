#pragma once
// The export and print job of the joined sheets: the region of a whole-map export, the file
// name, the busy overlay, the plan, the render and then the save or the print at the map's real
// size. The one entry point a screen calls once the user has chosen the export's settings.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "maps/sources/map_native_call.h"
#include "tools/sheet_common/sheet_export_render.h"
#include "tools/sheet_common/sheet_tool_action.h"

namespace quillmark::mapsources {
class MapSource;
}

namespace quillmark::sheets {

inline constexpr const char* kExportBusyText = "ম্যাপ প্রস্তুত হচ্ছে…";
inline constexpr const char* kExportNamePrompt = "ফাইলের নাম দিন:";
inline constexpr const char* kSelectedMapName = "Quillmark_Selected_Map";

// The export dialog's answer.
struct SheetExportChoice {
    std::optional<double> dpi;  // none: the source resolution
    std::string format = "pdf";
    int jpegQuality = 92;
    bool includeLegend = false;
    bool pdfHighQuality = true;
    friend bool operator==(const SheetExportChoice&, const SheetExportChoice&) = default;
};

// The union of the visible outlines (clipped by their crops) of the visible sheets with an
// image, joined with the legend card when asked and the card is shown and confirmed; none when
// nothing counts.
std::optional<SheetRect> exportRegion(const SpliceProject& project, bool withLegend);

// The sheets' open sources as the export needs them, by sheet id.
std::map<std::int64_t, SheetExportSource> exportSourcesOf(
    const SpliceProject& project,
    const std::function<std::shared_ptr<mapsources::MapSource>(const SpliceSheetLayer&)>& sourceOf);

// The watermark: the maker's web address.
QString exportWatermarkText();

// A file name as typed, made safe to save under: trimmed, with path separators and control
// characters replaced by "_".
std::string safeExportFileName(const std::string& typed);

// What the job needs of its screen, and the outside services it uses (each replaceable).
struct SheetExportRun {
    QWidget* context = nullptr;
    SheetToolActionHost host;
    SpliceProject project;
    std::map<std::int64_t, SheetExportSource> sources;
    QString watermarkText = exportWatermarkText();
    mapsources::MapNativeCall call;  // the native files channel when not given
    std::function<framework::Future<std::optional<std::string>>(QWidget*, const QString& title,
                                                                const QString& initial)>
        promptName;
    std::function<framework::Future<std::string>(std::vector<std::uint8_t>, std::string name,
                                                 std::string mime)>
        save;
    std::function<framework::Future<void>(std::vector<std::uint8_t>, std::string jobName,
                                          double heightInches, double widthInches)>
        print;
    std::string folder;  // the app's export folder when empty
};

// Renders the file of a named export inside the busy overlay.
using SheetExportRender =
    std::function<framework::Future<SheetExportResult>(const SheetExportRun&, const std::string&)>;

// Asks for the file name (the offered name pre-filled; an empty or cancelled name, or a screen
// that ended meanwhile, ends it), then,
// under the busy overlay with `busyText`, renders the file titled with the trimmed name and saves
// it under that name, made safe for a file name, with the file's extension. Answers true when the file was saved; failures are shown by the host's
// message and answer false.
framework::Future<bool> exportNamedSheets(SheetExportRun run, std::string offeredName,
                                          const char* busyText, SheetExportRender render);

// Runs one export or print of `region`. Outside print mode the file name is asked first (the
// offered name pre-filled; an empty or cancelled name ends it). Answers true when the file was
// saved or sent to the printer; failures are shown by the host's message and answer false.
framework::Future<bool> exportSheets(SheetExportRun run, SheetRect region, std::string offeredName,
                                     SheetExportChoice choice, bool printMode = false);

}  // namespace quillmark::sheets
