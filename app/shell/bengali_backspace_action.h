#pragma once
// The app-wide handling of the delete-character intent of text fields: Backspace after Bengali
// text removes one UTF-16 code unit (a vowel sign, a virama, a joiner), not the whole cluster.
// Everything else goes to the field's own handling (whole grapheme clusters, selections).

#include <QString>

#include "framework/intents.h"

namespace quillmark {

class BengaliBackspaceAction : public framework::DeleteCharacterAction {
  public:
    bool isEnabled(const framework::DeleteCharacterIntent& intent, framework::TextField& field,
                   const framework::CallingAction& calling) override;
    void invoke(const framework::DeleteCharacterIntent& intent, framework::TextField& field,
                const framework::CallingAction& calling) override;

    // True when a backward deletion at caret `pos` of `text` removes only the code unit before
    // the caret: it is in the Bengali block U+0980–U+09FF, or it is a zero-width non-joiner or
    // joiner that itself follows a code unit of that block.
    static bool deletesOneCodeUnit(const QString& text, int pos);
};

}  // namespace quillmark
