#pragma once

// Enumerations of Primer Measure.
#include <cstdint>
#include <string_view>

#include "shell/enums/enum_names.h"

namespace quillmark {
/// Tool mode of the advanced measuring editor.
enum class MeasureMode {
    cadText,
    modelWindow,
    mapPlace,
    mapMove,
    paste,
    pan,
    draw,
    point,
    line,
    dimension,
    totalDimension,
    marker,
    circle,
    text,
    select,
    move,
    calibration,
    cut,
    mapAlign,
    symbol,
    basePoint,
    bend
};
QM_ENUM_NAMES(MeasureMode, "MeasureMode", "cadText", "modelWindow", "mapPlace", "mapMove", "paste",
              "pan", "draw", "point", "line", "dimension", "totalDimension", "marker", "circle",
              "text", "select", "move", "calibration", "cut", "mapAlign", "symbol", "basePoint",
              "bend")

/// Action chosen on the plot sheet.
enum class PlotSheetAction {
    sides,
    area,
    number,
    hideAll,
    road,
    renumber,
    hatch,
    divide,
    edit,
    labelSize,
    delete_
};
QM_ENUM_NAMES(PlotSheetAction, "PlotSheetAction", "sides", "area", "number", "hideAll", "road",
              "renumber", "hatch", "divide", "edit", "labelSize", "delete")

/// Coordinate report or DXF export of a plot.
enum class PlotExportKind { dxf, coordinates };
QM_ENUM_NAMES(PlotExportKind, "PlotExportKind", "dxf", "coordinates")

}  // namespace quillmark
