#pragma once
// Wires the surveyor memo into the tool registry ("surveyor-memo" opens the memo list) and
// connects the list to the memo editor and the header picker.

namespace quillmark {

inline constexpr const char* kSurveyorMemoSlug = "surveyor-memo";

void installSurveyorMemo();

}  // namespace quillmark
