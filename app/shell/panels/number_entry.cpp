#include "shell/panels/number_entry.h"

#include "shell/common/bengali_text.h"
#include "shell/common/entry_filters.h"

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

void attachDecimalEntry(framework::TextField* field) {
    if (!field) return;
    field->addInputFilter(entryInputFilter(std::make_shared<DecimalEntryFilter>(false)));
}

std::optional<double> numberInputValue(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return parseBengaliDecimal(std::string_view(utf8.constData(), utf8.size()));
}

}  // namespace quillmark
