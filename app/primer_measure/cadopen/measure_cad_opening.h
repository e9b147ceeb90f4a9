#pragma once
// Opening CAD drawings as measuring projects. A DXF is decoded off the UI thread, its unit (read
// from the drawing, else asked) becomes the document's scale and the drawing replaces everything
// the editor held, in one state update once nothing can fail any more. A DWG is never decoded:
// the user is told to save it as DXF and may pick a DXF instead, which starts a new project.

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cad/cad_drawing_model.h"
#include "cad/cad_object_list.h"
#include "cad/dxf_reader.h"
#include "cad/ui/cad_unit_question.h"
#include "framework/future.h"
#include "primer_measure/document/cad_stored_form.h"
#include "primer_measure/maps/measure_map_opening.h"
#include "storage/files/file_picking.h"

class QWidget;

namespace quillmark::primer {

inline constexpr const char* kCadOpenedStatus =
    "DXF খোলা হয়েছে · পুরো এডিট করা যাবে · Plot আঁকুন দিয়ে মাপুন";
inline constexpr const char* kCadDecodeWarning = "CAD ডিকোডে সতর্কতা আছে · মূল ফাইল অক্ষত রাখা হয়েছে";
inline constexpr const char* kDxfLoadingBusy = "DXF লোড হচ্ছে…";
inline constexpr const char* kCadSourceDataUrlPrefix = "data:application/acad;base64,";
// A drawing whose project would pass the bundle's limit on its document is not opened.
inline constexpr const char* kCadTooBigToSave =
    "DXF ফাইলটি অতিরিক্ত বড় · এর প্রজেক্ট সেভ করা যাবে না, তাই খোলা হয়নি · CAD-এ ড্রয়িংটি ছোট "
    "অংশে ভাগ করে খুলুন";

// The units the editor offers when a drawing names none: foot, metre, inch, millimetre.
const std::vector<cad::CadUnitChoice>& measureCadUnitChoices();

// The file name alone, without the folders before its last slash or backslash: a file handed in
// from outside may arrive named by its whole path ("C:\\maps\\plan.dxf" gives "plan.dxf").
std::string fileNameWithoutFolders(const std::string& name);

// "CAD-এর প্রতি একক কী?" with the editor's four units over `context` (rows keyed
// "dxf-open-unit-0" … "-3"); the feet per drawing unit, none when dismissed.
framework::Future<std::optional<double>> askMeasureCadUnit(QWidget* context);

// The DWG refusal ("dwg-policy-dialog") naming `fileName`: true when the user chose
// "DXF বাছুন" ("dwg-pick-dxf"), false for "ঠিক আছে" ("dwg-policy-cancel") or a dismissal.
framework::Future<bool> showDwgPolicyDialog(QWidget* context, const QString& fileName);

// The message listing kinds the drawing holds but does not draw, in the order they first occur
// among the model-space entities ("দেখানো হয়নি: HATCH 2, SPLINE 1 · মূল ডেটা সংরক্ষিত"); none
// when every kind is drawn.
std::optional<QString> undrawnKindsMessage(const cad::CadDrawing& drawing);

// Makes `drawing` the editor's CAD drawing of a new document: its reference extent, the grid off,
// the document open with no items, drafts or waiting restore. Maps and the project map are the
// caller's. The drawing's records move into the editor's stored form (see CadDrawing::toJson);
// its source, edits and skipped kinds stay readable.
void takeCadDrawingAsDocument(MeasureEditorState& state, cad::CadDrawing&& drawing);
// The same with the drawing's stored form already made, and the extent its model gave.
void takeCadFormAsDocument(MeasureEditorState& state, CadStoredForm form,
                           const cad::CadRect& reference);

// What the opening takes from the rest of the app; every unset entry is the app's own.
struct MeasureCadOpenServices {
    // Decodes a picked file (the DXF reader in a worker, legacy Bengali texts converted) into
    // the compact drawing, which the opening then takes over. It is handed the file the opening
    // holds for its project's data URL, so that the worker reads those bytes, not a copy.
    std::function<framework::Future<cad::DecodedDxf>(std::shared_ptr<const storage::PickedFile>)>
        decode;
    std::function<framework::Future<std::optional<double>>(QWidget*)> askUnit;
    std::function<framework::Future<bool>(QWidget*, const QString& fileName)> askDwgPolicy;
};

// Makes `file` the editor's project: a DWG shows the refusal instead (and completes after it was
// answered); a DXF is decoded, its unit found or asked, and the drawing installed. A dismissed
// unit question or an editor closed meanwhile ends quietly with nothing changed; decoding
// failures fail the future with the reader's message, and a drawing whose project would not fit
// a bundle with kCadTooBigToSave, before anything changed. Completes with
// true when the drawing was installed.
framework::Future<bool> openCadFile(const MeasureMapSessionPtr& session,
                                    const storage::PickedFile& file,
                                    const MeasureCadOpenServices& services = {});
// The same over a file the caller hands over: the opening holds it, with no copy of its own.
framework::Future<bool> openCadFile(const MeasureMapSessionPtr& session,
                                    std::shared_ptr<const storage::PickedFile> file,
                                    const MeasureCadOpenServices& services = {});

// The DWG refusal for `fileName`; "DXF বাছুন" starts pickDxfAsNewProject once the current step
// has ended. Completes when the refusal was answered.
framework::Future<void> offerDxfForDwg(const MeasureMapSessionPtr& session, const QString& fileName,
                                       const MeasureCadOpenServices& services = {});

// A new project from a DXF: confirmation over open work, the project's name, the file, then
// behind "DXF লোড হচ্ছে…" the opening; saved under the name once the drawing is in. A DWG picked
// here gets the refusal instead. Completes with true when a new project was made.
framework::Future<bool> pickDxfAsNewProject(const MeasureMapSessionPtr& session,
                                            const MeasureCadOpenServices& services = {});

// Lets the session open CAD files (its map opening hands them over) and fills the start panel's
// "DXF ফাইল" card with pickDxfAsNewProject. The canvas's "DXF খুলুন" button takes
// `measureDxfPickCommand`.
void installMeasureCadOpening(const MeasureMapSessionPtr& session,
                              MeasureStartPanelActions* startActions = nullptr,
                              MeasureCadOpenServices services = {});
std::function<void()> measureDxfPickCommand(const MeasureMapSessionPtr& session,
                                            MeasureCadOpenServices services = {});

}  // namespace quillmark::primer
