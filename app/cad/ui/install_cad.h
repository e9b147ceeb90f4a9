#pragma once
// Connects the DXF reader to the routing of files opened from outside the program: the drawing
// decoder and the plots and lines that the simple workspace and the divider take from it.

#include <memory>
#include <optional>

#include "cad/cad_object_list.h"
#include "cad/dxf_reader.h"
#include "framework/future.h"
#include "storage/files/file_picking.h"
#include "storage/handoffs/dxf_plots_and_lines.h"

namespace quillmark::cad {

// "DXF ফাইল নয়": a picked file that is neither DWG nor DXF by its content or its name.
const std::string& notCadFileMessage();

// Decodes a picked DXF in a background worker. A DWG fails with the save-as-DXF hint and a file
// that is neither fails with `notCadFileMessage`; the reader's own refusals pass through. These
// are storage format errors whose message is shown as it stands. A drawing with legacy Bengali
// texts also fails when the conversion table cannot be loaded. The answer is the drawing in its
// compact form; its object list is made where a reader needs one (DxfDrawing::toObjectList).
framework::Future<DecodedDxf> decodeCadFile(const storage::PickedFile& file);
// The same for a file the caller hands over: its bytes go to the worker as they are.
framework::Future<DecodedDxf> decodeTakenCadFile(storage::PickedFile file);
// The same for a file the caller keeps (an opening keeps the file for its project's data URL):
// the worker reads the caller's bytes, which must not change until the answer, instead of a copy
// of its own that would add the file's size to the reading's peak.
framework::Future<DecodedDxf> decodeSharedCadFile(std::shared_ptr<const storage::PickedFile> file);

// The drawing's plots and lines for the hand-off, with the given feet per unit or the drawing's
// own; `feetPerUnit` of the answer is the scale used, none when the drawing names no known unit
// and none was given.
DxfPlotsAndLines dxfPlotsAndLinesFor(const DxfDrawing& drawing, std::optional<double> feetPerUnit);

// Decoding adds the Unicode form of texts typed in legacy Bengali fonts (see legacy_bengali.h).
// Sets `decodeCadFile`, `dxfToPlotsAndLines`, `chooseDxfTarget` and `askCadUnit` of the external
// file services.
void installCadFileServices();

}  // namespace quillmark::cad
