#include "shell/panels/number_entry.h"

#include "shell/common/bengali_text.h"
#include "shell/common/entry_filters.h"
#include "shell/panels/kit_style.h"

namespace quillmark {

namespace {

TextEditValue toEditValue(const framework::TextEditingValue& value) {
    TextEditValue out;
    out.text = value.text;
    out.selection = {value.selectionBase, value.selectionExtent, TextAffinity::downstream};
    // The line edit keeps text under composition apart from its committed text, so the committed
    // text a filter sees holds no composing range.
    out.composing = TextRange{};
    return out;
}

framework::TextEditingValue fromEditValue(const TextEditValue& value, bool composing) {
    framework::TextEditingValue out;
    out.text = value.text;
    out.selectionBase = value.selection.baseOffset;
    out.selectionExtent = value.selection.extentOffset;
    out.composing = composing;
    return out;
}

}  // namespace

framework::InputFilter entryInputFilter(std::shared_ptr<const TextEditFilter> filter) {
    return [filter](const framework::TextEditingValue& oldValue,
                    const framework::TextEditingValue& newValue) {
        if (!filter) return newValue;
        const TextEditValue result =
            filter->formatEditUpdate(toEditValue(oldValue), toEditValue(newValue));
        return fromEditValue(result, newValue.composing);
    };
}

void attachDecimalEntry(framework::TextField* field, bool digitsAsShown) {
    if (!field) return;
    field->addInputFilter(entryInputFilter(std::make_shared<DecimalEntryFilter>(false)));
    if (!digitsAsShown) return;
    // One digit stands for one digit in either set (both lie in the Basic Multilingual Plane),
    // so the caret and the selection keep their offsets.
    field->addInputFilter(
        [](const framework::TextEditingValue&, const framework::TextEditingValue& proposed) {
            if (proposed.composing) return proposed;
            framework::TextEditingValue out = proposed;
            out.text = kitNumberText(proposed.text);
            return out;
        });
}

std::optional<double> numberInputValue(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return parseBengaliDecimal(std::string_view(utf8.constData(), utf8.size()));
}

}  // namespace quillmark
