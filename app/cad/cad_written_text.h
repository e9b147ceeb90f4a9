#pragma once
// The text a project writes of a stored drawing, made without the written form itself: a drawing
// of millions of packed records would take gigabytes as maps, while its text takes about its size.

#include <nlohmann/json.hpp>
#include <string>

#include "cad/cad_point_list.h"
#include "shell/common/json_text.h"

namespace quillmark::cad {

namespace written_text_detail {

inline void appendKey(std::string& out, const std::string& key) {
    out += encodeJsonText(nlohmann::ordered_json(key));
    out += ':';
}

// storedCadRecords(records) as text: each record's stored map written as soon as it is made.
inline void appendWrittenRecordsText(std::string& out, const nlohmann::ordered_json& records) {
    if (!records.is_array()) {
        out += encodeJsonText(records);
        return;
    }
    bool first = true;
    const auto write = [&out, &first](const nlohmann::ordered_json& stored) {
        out += first ? '[' : ',';
        first = false;
        out += encodeJsonText(stored);
    };
    for (const nlohmann::ordered_json& record : records) {
        if (isCadRecordRun(record)) {
            forEachCadRunMap(record, [&write](const nlohmann::ordered_json& map) {
                write(storedCadRecord(map));
            });
        } else if (holdsCadEntityList(record)) {
            write(storedCadRecord(unpackedCadRecord(record)));
        } else {
            write(storedCadRecord(record));
        }
    }
    out += first ? "[]" : "]";
}

}  // namespace written_text_detail

// Appends encodeJsonText(writtenCadForm(form)), byte for byte, making the map of one packed
// record at a time and writing it before the next is made.
inline void appendWrittenCadFormText(std::string& out, const nlohmann::ordered_json& form) {
    using namespace written_text_detail;
    const auto source = form.is_object() ? form.find("source") : form.end();
    if (source == form.end() || !source->is_object()) {
        out += encodeJsonText(form);
        return;
    }
    // The keys in their order around the source, as writtenCadForm keeps them.
    char open = '{';
    for (const auto& [key, value] : form.items()) {
        out += open;
        open = ',';
        appendKey(out, key);
        if (key != "source") {
            out += encodeJsonText(value);
            continue;
        }
        if (value.empty()) {
            out += "{}";
            continue;
        }
        char inner = '{';
        for (const auto& [name, held] : value.items()) {
            out += inner;
            inner = ',';
            appendKey(out, name);
            if (name == "OBJECTS") {
                appendWrittenRecordsText(out, held);
            } else {
                out += encodeJsonText(held);
            }
        }
        out += '}';
    }
    out += '}';
}

}  // namespace quillmark::cad
