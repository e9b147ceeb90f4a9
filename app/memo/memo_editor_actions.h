#pragma once
// The memo editor's actions that come down to plain values: the memo a form reset starts
// from, the memo the sample PDF prints, and publishing changed memo settings. The actions
// themselves are members of MemoEditorState (they need the screen for dialogs and toasts).

#include "memo/memo_records.h"
#include "memo/memo_store.h"

namespace quillmark {

// The cleared form: a new memo under the same id, a fresh number, the header in force and no
// terms; everything else at its default.
SurveyorMemo memoAfterReset(const SurveyorMemo& current, const MemoStore& store);

// The memo the sample PDF shows: a sample customer when none is named, one measuring item when
// no item is named, unnamed items dropped, unpriced items at 5000, no discount or payments and
// the whole total paid.
SurveyorMemo sampleDownloadMemo(const SurveyorMemo& formMemo);

// Publishes the settings as the store's value and queues their file write.
void applyMemoSettings(MemoStore& store, const MemoSettings& settings);

}  // namespace quillmark
