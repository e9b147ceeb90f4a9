/*
 * Forwards the text to the shared titled dialog with Map Splice's title, decoded from UTF-8, and
 * returns its future.
 */
#include "tools/sheet_common/map_splice_dialogs.h"

#include "tools/sheet_common/map_splice_model.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

framework::Future<void> showSheetToolMessage(QWidget* context, const QString& text) {
    return showSheetToolTitledDialog(context, text, QString::fromUtf8(kMapSpliceTitle));
}

}  // namespace quillmark::sheets
