/*
 * Decides, for a Backspace in a text field, whether to remove a single UTF-16 unit itself or pass
 * the intent to the field's own action. invoke() checks the state of the field and caret first,
 * then asks deletesOneCodeUnit() about the text before the caret.
 */
#include "shell/bengali_backspace_action.h"

#include "framework/text_field.h"

namespace quillmark {

namespace {

bool isBengali(char16_t unit) {
    return unit >= 0x0980 && unit <= 0x09FF;
}

bool isJoiner(char16_t unit) {
    return unit == 0x200C || unit == 0x200D;
}

}  // namespace

bool BengaliBackspaceAction::deletesOneCodeUnit(const QString& text, int pos) {
    if (pos < 1 || pos > text.size()) return false;
    const char16_t before = text.at(pos - 1).unicode();
    if (isBengali(before)) return true;
    // Looks back one unit only: a joiner at the start of the text, after a Latin letter or after
    // another joiner gives false. For U+0995 U+09CD U+200D with the caret at 3, the unit at index
    // 1 is Bengali, so just the joiner goes.
    return isJoiner(before) && pos >= 2 && isBengali(text.at(pos - 2).unicode());
}

bool BengaliBackspaceAction::isEnabled(const framework::DeleteCharacterIntent&,
                                       framework::TextField&,
                                       const framework::CallingAction& calling) {
    // Enabled exactly where the field's own handling is.
    return calling.isEnabled && calling.isEnabled();
}

void BengaliBackspaceAction::invoke(const framework::DeleteCharacterIntent& intent,
                                    framework::TextField& field,
                                    const framework::CallingAction& calling) {
    const framework::TextEditingValue value = field.editingValue();
    const int pos = value.selectionExtent;
    const bool applies = !intent.forward && field.isEnabled() && !field.isReadOnly() &&
                         value.isCollapsed() && pos >= 0 && pos <= value.text.size() &&
                         !value.composing;
    if (applies && deletesOneCodeUnit(value.text, pos)) {
        field.replaceRangeByKeyboard(pos - 1, pos, QString());
        return;
    }
    if (calling.invoke) calling.invoke();
}

}  // namespace quillmark
