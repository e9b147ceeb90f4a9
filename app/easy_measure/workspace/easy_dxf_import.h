#pragma once
// A DXF drawing handed to the easy workspace, already sorted by the CAD reader into closed
// outlines and open polylines in feet (y pointing down): every outline becomes a plot, every
// polyline a line, one drawing pixel stands for one foot, and the drawing is moved next to the
// origin with a margin of 50 pixels. What the drawing held before stays.

#include <QString>
#include <optional>

#include "easy_measure/model/easy_workspace_model.h"
#include "storage/handoffs/dxf_plots_and_lines.h"

namespace quillmark::easy {

class EasyWorkspace;

inline constexpr double kDxfImportMargin = 50;

struct DxfImportCounts {
    int plots = 0;
    int lines = 0;
};

// Places the transfer in the model and commits "DXF খোলা হয়েছে"; the project takes `fileName`
// as its name. None (and nothing changed) when the transfer holds no usable point.
std::optional<DxfImportCounts> placeDxfTransfer(EasyWorkspaceModel& model,
                                                const DxfPlotsAndLines& transfer,
                                                const QString& fileName);

// The hint after an import: "✓ DXF: ৩টি প্লট, ২টি লাইন".
QString dxfImportedHint(const DxfImportCounts& counts);
inline const QString kDxfNothingFoundHint = QStringLiteral("DXF-এ কোনো প্লট বা লাইন পাওয়া যায়নি");

// The workspace's import: places the transfer, fits the view below a band of 100, withdraws the
// restore offer and shows the hint; an empty transfer only shows the "not found" hint. Nothing
// once the screen is gone.
void importDxfTransfer(EasyWorkspace& workspace, const DxfPlotsAndLines& transfer,
                       const QString& fileName);

}  // namespace quillmark::easy
