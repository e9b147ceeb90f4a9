#pragma once
// The measuring editor's drawing export writers made here, ready for the export sheet: the
// survey points CSV, the DXF with map reference, and the DXF and SVG of the drawing.

#include <cstdint>
#include <string>
#include <vector>

#include "cad/cad_ac1018_writer.h"
#include "framework/future.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/dxf/dxf_with_maps.h"
#include "primer_measure/export/drawing_export.h"

namespace quillmark::primer {

// The writers with their slots filled: "svg", "dxf", "survey-csv" and "dxf-map" (the last saving
// through `services`).
DrawingExportWriters primerMeasureDrawingExportWriters(const DxfMapExportServices& services = {});

// The "dxf" kind's file: a project with a CAD source gets the AC1018 DXF of its edited CAD
// drawing with the annotations merged in (with the count of CAD entities the writer left out,
// for the export's hint); any other the annotation DXF alone (UTF-8, nothing left out).
framework::Future<cad::DxfExportResult> writeDrawingDxf(const MeasureDocument& copy);

}  // namespace quillmark::primer
