// The Rescaler's project menu and header, and the host through which its project flows reach the
// open project.
#include <cstdint>
#include <vector>

#include "tools/rescaler/rescaler_screen.h"
#include "tools/sheet_common/rescaler_project_ops.h"
#include "tools/sheet_common/sheet_project_flows.h"
#include "tools/sheet_common/sheet_project_zip.h"
#include "tools/sheet_common/sheet_tool_header.h"

namespace quillmark::sheets {

void RescalerState::setProjectDocumentUri(std::optional<std::string> uri) {
    projectDocumentUri_ = std::move(uri);
}

SheetProjectFlowHost RescalerState::projectFlowHost() {
    SheetProjectFlowHost host = sheetToolFlowHost(
        *this, guardedFlag(), kRescalerZipPrefix, [this](const std::vector<std::uint8_t>& bytes) {
            // Read first: a refused archive throws here, before the open work is touched.
            SheetOpenResult read = readProjectZip(bytes);
            return installOpenedSheetProject(std::move(read));
        });
    host.pickFile = options_.pickFile;
    return host;
}

std::vector<ToolbarMenuEntry> sheetToolMenuEntries(RescalerState& state) {
    return sheetProjectMenu(
        QStringLiteral("resc"), [&state] { return state.projectFlowHost(); },
        [&state] { state.resetSheetTool(); }, [&state] { state.saveImage(); },
        [&state] { state.sendToPrimer(); });
}

QWidget* buildSheetToolHeader(RescalerState& state, QWidget* parent) {
    return buildSheetToolHeaderBar(
        parent, QString::fromUtf8(kRescalerTitle), QStringLiteral("Comparative Rescaler"),
        QStringLiteral("compare"), sheetToolMenuEntries(state), [&state] { state.saveImage(); },
        SheetToolKind::rescaler);
}

}  // namespace quillmark::sheets
