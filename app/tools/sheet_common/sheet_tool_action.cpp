/*
 * Gives an action without a result the value true on success, so the template runner can serve it
 * as well.
 */
#include "tools/sheet_common/sheet_tool_action.h"

namespace quillmark::sheets {

framework::Future<bool> runSheetToolAction(const SheetToolActionHost& host,
                                           const std::string& busyText,
                                           const std::function<framework::Future<void>()>& action) {
    const std::function<framework::Future<bool>()> flagged = [action] {
        return action().then([] { return true; });
    };
    return runSheetToolAction<bool>(host, busyText, flagged).then([](std::optional<bool> done) {
        // None, left by a failed action, becomes false.
        return done.value_or(false);
    });
}

}  // namespace quillmark::sheets
