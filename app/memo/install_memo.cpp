/*
 * Connects the memo screens at start-up by handing out functions: openers for help, the editor and
 * the header picker, and a builder for the list page. Screens are created only when one of these
 * functions is called, and full pages go through pushMemoPage(). The editor and picker openers are
 * compiled in only when their headers exist.
 */
#include "memo/install_memo.h"

#include <memory>

#include "framework/navigator.h"
#include "memo/memo_list_screen.h"
#include "shell/kits/how_to_sheet.h"
#include "shell/registry/tool_registry.h"

#if __has_include("memo/memo_editor_screen.h")
#include "memo/memo_editor_screen.h"
// Set only when the header was found; installSurveyorMemo() tests it before naming any editor
// type.
#define QM_MEMO_HAS_EDITOR 1
#endif
#if __has_include("memo/memo_header_picker.h")
#include "memo/memo_header_picker.h"
#define QM_MEMO_HAS_HEADER_PICKER 1
#endif

namespace quillmark {

namespace {

// Pushes a full page built by `build` on the navigator of `context`; completes when it is
// closed (at once when there is no navigator).
framework::Future<void> pushMemoPage(QWidget* context,
                                     std::function<QWidget*(QWidget* parent)> build) {
    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    if (!navigator) return framework::readyFuture();
    // The page's result is dropped, so a caller learns only that the page was closed.
    return navigator->push(std::make_shared<framework::PageRoute>(std::move(build)))
        .then([](const std::any&) {});
}

}  // namespace

void installSurveyorMemo() {
    setMemoHelpOpener([](QWidget* context, const QStringList& steps, const QString& title) {
        showHowToSheet(context, steps, title);
    });
#ifdef QM_MEMO_HAS_EDITOR
    setMemoEditorOpener([](QWidget* context, const MemoEditorRequest& request) {
        // The request is captured by value because the route keeps this builder, and the reference
        // may be gone when it runs.
        return pushMemoPage(context, [request](QWidget* parent) -> QWidget* {
            MemoEditorParams params;
            params.isNew = request.isNew;
            params.statusText = request.statusText;
            params.startDirty = request.startDirty;
            return new MemoEditorPage(request.memo, params, {}, parent);
        });
    });
#endif
#ifdef QM_MEMO_HAS_HEADER_PICKER
    setMemoHeaderPickerOpener([](QWidget* context) {
        return pushMemoPage(context, [](QWidget* parent) -> QWidget* {
            return new HeaderPickerPage(std::nullopt, nullptr, parent);
        });
    });
#endif
    registerToolScreen(kSurveyorMemoSlug,
                       [](QWidget* context) -> QWidget* { return new MemoListPage(context); });
}

}  // namespace quillmark
