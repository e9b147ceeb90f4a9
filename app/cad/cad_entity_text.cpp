// The display text of a CAD entity under the user's text overrides; its colour is in
// cad_entity_colour.cpp.

#include "cad/cad_entity_text.h"

#include <optional>
#include <string>

#include "cad/cad_drawing_model.h"
#include "cad/cad_record_fields.h"
#include "cad/dxf_tokens.h"

namespace quillmark::cad {

using Json = nlohmann::ordered_json;

namespace {

using fields::member;
using fields::presentMember;

// The four hexadecimal digits of a "\U+XXXX" at `pos`, when there is one.
std::optional<char32_t> unicodeEscapeAt(const std::string& text, std::size_t pos) {
    if (text.compare(pos, 3, "\\U+") != 0 || pos + 7 > text.size()) return std::nullopt;
    char32_t value = 0;
    for (std::size_t i = pos + 3; i < pos + 7; ++i) {
        const char ch = text[i];
        int digit = 0;
        if (ch >= '0' && ch <= '9') {
            digit = ch - '0';
        } else if (ch >= 'a' && ch <= 'f') {
            digit = ch - 'a' + 10;
        } else if (ch >= 'A' && ch <= 'F') {
            digit = ch - 'A' + 10;
        } else {
            return std::nullopt;
        }
        value = value * 16 + static_cast<char32_t>(digit);
    }
    return value;
}

}  // namespace

std::string unescapeCadText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "\\P") == 0) {
            out += '\n';
            i += 2;
            continue;
        }
        if (const auto cp = unicodeEscapeAt(text, i)) {
            char32_t value = *cp;
            std::size_t used = 7;
            // A pair of surrogate escapes names one character; a lone surrogate has no UTF-8
            // form and becomes the replacement character.
            if (value >= 0xD800 && value <= 0xDBFF) {
                const auto low = unicodeEscapeAt(text, i + 7);
                if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
                    value = 0x10000 + ((value - 0xD800) << 10) + (*low - 0xDC00);
                    used = 14;
                } else {
                    value = 0xFFFD;
                }
            } else if (value >= 0xDC00 && value <= 0xDFFF) {
                value = 0xFFFD;
            }
            appendUtf8(out, value);
            i += used;
            continue;
        }
        out += text[i++];
    }
    return out;
}

std::string CadDrawing::entityText(const Json& record) const {
    const Json* handle = member(record, "handle");
    const std::string key = handle ? cadHandleKey(*handle) : "0";
    if (const auto found = edits.textOverrides.find(key);
        found != edits.textOverrides.end() && found->is_string()) {
        return found->get<std::string>();
    }
    for (const char* name : {"quillmarkUnicode", "text_value", "text"}) {
        if (const Json* value = presentMember(record, name)) {
            return unescapeCadText(value->is_string() ? value->get<std::string>() : value->dump());
        }
    }
    return {};
}

std::vector<CadRecordRef> CadDrawing::editableTexts() const {
    std::vector<CadRecordRef> texts;
    for (const CadRecordRef& ref : records) {
        // Every packed text is one of the three kinds; the other packed records hold no text.
        if (ref.packedText() != nullptr) {
            texts.push_back(ref);
            continue;
        }
        const Json* record = ref.mapRecord();
        if (record == nullptr || !record->is_object()) continue;
        const auto kind = record->find("entity");
        if (kind == record->end() || !kind->is_string()) continue;
        const std::string& name = kind->get_ref<const std::string&>();
        if (name == "TEXT" || name == "MTEXT" || name == "ATTRIB") texts.push_back(ref);
    }
    return texts;
}

std::string CadDrawing::entityText(const CadRecordRef& record) const {
    const CadPackedText* text = record.packedText();
    if (!text) return entityText(*record);
    // As the map reads: the user's text, else its "text_value".
    if (const auto found = edits.textOverrides.find(std::to_string(text->handle));
        found != edits.textOverrides.end() && found->is_string()) {
        return found->get<std::string>();
    }
    // A text typed in a legacy Bengali font shows its Unicode form, as its map's
    // "quillmarkUnicode" comes first.
    return unescapeCadText(std::string(text->shownText()));
}

std::optional<CadTextView> cadTextViewOf(const CadDrawing& drawing, const CadPackedText& text) {
    const std::string key = std::to_string(text.handle);
    if (const auto found = drawing.edits.textProperties.find(key);
        found != drawing.edits.textProperties.end() && found->is_object()) {
        return std::nullopt;
    }
    CadTextView view;
    view.at = {text.x, text.y};
    view.rotation = text.rotation;
    view.height = text.height;
    view.text = drawing.entityText(CadRecordRef(&text));
    return view;
}

Json CadDrawing::withTextProperties(const Json& record) const {
    Json copy = record;
    const Json* handle = member(record, "handle");
    const auto found = edits.textProperties.find(handle ? cadHandleKey(*handle) : "0");
    if (found != edits.textProperties.end() && found->is_object() && copy.is_object()) {
        for (const auto& [name, value] : found->items()) copy[name] = value;
    }
    return copy;
}

}  // namespace quillmark::cad
