#pragma once
// Files handed in from outside (the command line, files dropped on the window, files forwarded
// by a second start) are queued on the native side as file URIs. The drain takes them one at a
// time, reads each, decides from its extension and first bytes which tool gets it, and opens
// that tool with the file as the screen's argument. Only the kinds listed in
// `classifyExternalFile` are accepted; everything else is refused with a message.
//
// What the drain needs from other parts of the program comes in through
// `ExternalFileServices`. The storage layer's readers and the launcher's dialogs are filled in
// by default; the drawing decoder, the point-file parser, the DXF questions and the plot merger
// belong to the tools and are filled in when those are built. While one of them is missing, a
// file that needs it is refused with `kHandoffUnavailableMessage` instead of being guessed at.

#include <QPointer>
#include <QString>
#include <any>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/future.h"
#include "shell/launcher/screen_builder.h"
#include "storage/files/file_picking.h"
#include "storage/files/qmk_bundle.h"
#include "storage/handoffs/dxf_plots_and_lines.h"
#include "storage/handoffs/handoff_arguments.h"
#include "storage/handoffs/print_desk_pick.h"

class QWidget;

namespace quillmark {

enum class ExternalFileKind {
    qmkBundle,      // ".qmk": Primer Measure project bundle
    kmzOrKml,       // refused with the Google Earth hint
    legacyProject,  // ".qme" or a ZIP without KML: older measuring project
    dwg,            // refused with the save-as-DXF hint
    dxf,            // the DXF router
    surveyPoints,   // the point-file router
    unsupported,    // refused
};

// First matching rule wins: qmk; kmz/kml; zip holding ".kml"; qme/zip; DWG by content; DXF by
// content (or a .dxf/.dwg name); csv/txt/pts/xyz/asc or no extension; else unsupported. Only a
// ".zip" is looked into for KML: a file of any other name goes where its name (or its CAD
// content) sends it, and that tool's reader says what is wrong with it.
ExternalFileKind classifyExternalFile(const storage::PickedFile& file);

// The file name up to its last "." (the whole name without one).
QString fileStemOf(const std::string& name);

// Refusals and messages the user sees.
QString kmzRefusalMessage();
QString dwgRefusalMessage();
QString unsupportedFileMessage();
QString otherToolProjectMessage();
QString fileOpenFailedMessage(const QString& detail);
// Shown when the part of the program that a file needs is not in this build.
QString handoffUnavailableMessage();

// Target slugs.
inline constexpr const char* kPrimerMeasureSlug = "measure-primer";
inline constexpr const char* kEasyMeasureSlug = "measure-primer-easy";
inline constexpr const char* kFreeformSlug = "freeform-divider";

struct ExternalFileServices {
    // The remembered shell context (null when it is gone); the home shell's by default.
    std::function<QWidget*()> shellContext;
    // The oldest queued URI or none; "takePending" on "quillmark/external_files" by default.
    std::function<framework::Future<std::optional<std::string>>()> takePending;
    std::function<framework::Future<storage::PickedFile>(const std::string& uri)> readFile;
    std::function<framework::Future<storage::QmkBundle>(std::vector<std::uint8_t>)> readQmkBundle;
    std::function<framework::Future<nlohmann::ordered_json>(std::vector<std::uint8_t>)>
        importLegacyQme;

    // Filled in by the drawing and point-file parts of the program.
    // Decodes a DXF into the drawing's object list (fails with a StorageFormatError message). It
    // takes the file over, so that its bytes go to the reader without a copy of a large drawing.
    std::function<framework::Future<std::any>(storage::PickedFile)> decodeCadFile;
    // Plots and lines of a decoded drawing, with the given feet per unit or the drawing's own.
    std::function<DxfPlotsAndLines(const std::any& drawing, std::optional<double> feetPerUnit)>
        dxfToPlotsAndLines;
    // "DXF কোথায় খুলবেন?": the chosen slug or none.
    std::function<framework::Future<std::optional<std::string>>(QWidget*,
                                                                const storage::PickedFile&)>
        chooseDxfTarget;
    // "CAD-এর প্রতি একক কী?": feet per drawing unit or none.
    std::function<framework::Future<std::optional<double>>(QWidget*)> askCadUnit;
    // Parses a point file (throws when it is not one).
    std::function<SurveyImport(const std::vector<std::uint8_t>&)> readSurveyPointBytes;
    // Joins chosen plots that share edges; the list unchanged when not installed.
    std::function<std::vector<nlohmann::ordered_json>(std::vector<nlohmann::ordered_json>)>
        mergeSelectedPlots;

    // The launcher's dialogs by default.
    std::function<framework::Future<void>(QWidget*)> showSurveyOpenErrorDialog;
    std::function<framework::Future<std::optional<std::string>>(QWidget*, const QString& stem,
                                                                const QString& summary)>
        chooseSurveyFileTool;
    std::function<framework::Future<std::optional<std::set<std::string>>>(
        QWidget*, std::vector<PrintDeskPickItem>, PrintDeskPickOptions)>
        choosePrintDeskItems;

    // Opens the tool with its arguments (PrimerMeasureArguments, EasyMeasureArguments or
    // FreeformArguments); `openHandoffTool` by default.
    std::function<void(QWidget*, const std::string& slug, std::any arguments)> openTool;
    // A 4-second snack bar in the shell's message host by default.
    std::function<void(QWidget*, const QString&)> showMessage;
};

// The process-wide services, with the defaults above.
ExternalFileServices& externalFileServices();
// The defaults, for tests that replace a few members.
ExternalFileServices defaultExternalFileServices();

// Builders of the tool screens that receive hand-offs; empty until the tool is built (the
// launcher then refuses the tool with its unavailable dialog). The divider's default is the
// launcher's Freeform page with the arguments as its opening argument.
using HandoffScreenFactory = std::function<QWidget*(QWidget* context, const std::any& arguments)>;
void setHandoffScreenFactory(const std::string& slug, HandoffScreenFactory factory);
// The builder of `slug`'s screen around `arguments`; empty when no factory is set.
ScreenBuilder handoffScreenBuilder(const std::string& slug, std::any arguments);
// Opens `slug` through the launcher with a builder of the target screen around `arguments`.
void openHandoffTool(QWidget* context, const std::string& slug, std::any arguments);

// Takes every queued file and routes it. A second call while one runs returns at once: the
// running drain keeps taking until the queue is empty.
void drainExternalFiles();
// True while a drain runs.
bool externalFilesDrainRunning();

// Started by the drain, not awaited by it; each completes when its questions are answered and
// the tool is opened (or the file is given up).
framework::Future<void> routeDxfFile(QWidget* context, storage::PickedFile file);
framework::Future<void> routeSurveyFile(QWidget* context, std::vector<std::uint8_t> bytes,
                                        QString stem);

// Hooks the drain into the home shell's seams (`mainShellPages().drainExternalFiles`).
void installExternalFileRouting();

}  // namespace quillmark
