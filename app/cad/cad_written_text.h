#pragma once
// The text a project writes of a stored drawing, made without the written form itself: a drawing
// of millions of packed records would take gigabytes as maps, while its text takes about its size,
// and given a piece at a time it need not be held whole either.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "cad/cad_point_list.h"
#include "shell/common/json_text.h"

namespace quillmark::cad {

// Appends encodeJsonText(nestedCadPoints(points)) without the nested list: a polyline's points
// are written as pairs straight from its flat list.
inline void appendNestedCadPointsText(std::string& out, const nlohmann::ordered_json& points) {
    if (!isFlatCadPoints(points)) {
        appendJsonText(out, points);
        return;
    }
    // A lone x at the end is no point, and nestedCadPoints leaves it out.
    const std::size_t pairs = points.size() / 2;
    if (pairs == 0) {
        out += "[]";
        return;
    }
    out += '[';
    for (std::size_t i = 0; i < pairs; ++i) {
        if (i > 0) out += ',';
        out += '[';
        appendJsonText(out, points[2 * i]);
        out += ',';
        appendJsonText(out, points[2 * i + 1]);
        out += ']';
    }
    out += ']';
}

// Appends encodeJsonText(storedCadRecord(record)) without the copy the stored record would be.
inline void appendStoredCadRecordText(std::string& out, const nlohmann::ordered_json& record) {
    const auto points = record.is_object() ? record.find("points") : record.end();
    if (!record.is_object() || points == record.end() || !isFlatCadPoints(*points)) {
        appendJsonText(out, record);
        return;
    }
    out += '{';
    bool first = true;
    for (const auto& [key, value] : record.items()) {
        if (!first) out += ',';
        first = false;
        appendJsonStringText(out, key);
        out += ':';
        if (key == "points") {
            appendNestedCadPointsText(out, value);
        } else {
            appendJsonText(out, value);
        }
    }
    out += '}';
}

// encodeJsonText(writtenCadForm(form)), byte for byte, a piece at a time: the text before the
// records, then each record's (the map of a packed record made, written and dropped), then the
// text after them. The form must outlive the reader and stay unchanged while it reads.
class CadWrittenTextReader {
  public:
    using Json = nlohmann::ordered_json;

    explicit CadWrittenTextReader(const Json& form) {
        const auto source = form.is_object() ? form.find("source") : form.end();
        if (source == form.end() || !source->is_object()) {
            head_ = encodeJsonText(form);
            return;
        }
        // The keys in their order around the records, as writtenCadForm keeps them.
        std::string* out = &head_;
        char open = '{';
        for (const auto& [key, value] : form.items()) {
            *out += open;
            open = ',';
            appendKey(*out, key);
            if (key != "source") {
                appendJsonText(*out, value);
                continue;
            }
            if (value.empty()) {
                *out += "{}";
                continue;
            }
            char inner = '{';
            for (const auto& [name, held] : value.items()) {
                *out += inner;
                inner = ',';
                appendKey(*out, name);
                if (name != "OBJECTS" || !held.is_array() || records_ != nullptr) {
                    appendJsonText(*out, held);
                    continue;
                }
                *out += '[';
                records_ = &held;
                out = &tail_;
                *out += ']';
            }
            *out += '}';
        }
        *out += '}';
    }

    // Appends the next piece to `out`; false once the whole text is given.
    bool next(std::string& out) {
        if (stage_ == Stage::head) {
            out += head_;
            stage_ = records_ ? Stage::records : Stage::done;
            return true;
        }
        if (stage_ == Stage::records) {
            if (nextRecord(out)) return true;
            out += tail_;
            stage_ = Stage::done;
            return true;
        }
        return false;
    }

  private:
    enum class Stage { head, records, done };

    static void appendKey(std::string& out, const std::string& key) {
        appendJsonStringText(out, key);
        out += ':';
    }

    // A record as it is written.
    void write(std::string& out, const Json& written) {
        if (!first_) out += ',';
        first_ = false;
        appendJsonText(out, written);
    }

    // A record in its stored form (its flat points nested).
    void writeStored(std::string& out, const Json& record) {
        if (!first_) out += ',';
        first_ = false;
        appendStoredCadRecordText(out, record);
    }

    // The next record of the list in its stored form (as storedCadRecords gives it).
    bool nextRecord(std::string& out) {
        while (record_ < records_->size()) {
            const Json& record = (*records_)[record_];
            if (isCadPointRun(record)) {
                const auto run = cadPointRun(record);
                if (inner_ < run.size()) {
                    writeStored(out, cadPointMap(run[inner_++]));
                    return true;
                }
            } else if (isCadShapeRun(record)) {
                const auto run = cadShapeRun(record);
                if (inner_ < run.size()) {
                    writeStored(out, cadShapeMap(run[inner_++]));
                    return true;
                }
            } else if (isCadPolylineRun(record)) {
                if (inner_ < record.get_binary().size()) {
                    const CadPackedPolyline& polyline = cadPolylineAt(record, inner_);
                    inner_ += polyline.bytes();
                    writeStored(out, cadPolylineMap(polyline));
                    return true;
                }
            } else if (isCadTextRun(record)) {
                if (inner_ < record.get_binary().size()) {
                    const CadPackedText& text = cadTextAt(record, inner_);
                    inner_ += text.bytes();
                    writeStored(out, cadTextMap(text));
                    return true;
                }
            } else if (isCadPointTextRun(record)) {
                if (inner_ < record.get_binary().size()) {
                    const CadPackedHead& packed = cadPointOrTextAt(record, inner_);
                    inner_ += cadPointOrTextBytes(packed);
                    writeStored(out,
                                packed.kind == CadPackedHead::text
                                    ? cadTextMap(static_cast<const CadPackedText&>(packed))
                                    : cadPointMap(static_cast<const CadPackedPoint&>(packed)));
                    return true;
                }
            } else if (isCadPolyline2dRun(record)) {
                if (listing_) {
                    if (!nextListedPiece(out, held_)) {
                        listing_ = false;
                        held_ = nullptr;
                    }
                    return true;
                }
                if (inner_ < record.get_binary().size()) {
                    const CadPackedPolyline2d& polyline = cadPolyline2dAt(record, inner_);
                    inner_ += polyline.bytes();
                    Json map = cadPolyline2dMap(polyline);
                    if (!holdsCadEntityList(map)) {
                        writeStored(out, map);
                        return true;
                    }
                    // Its packed vertex list is written a slice at a time, as a map's is.
                    held_ = std::move(map);
                    listing_ = true;
                    if (!first_) out += ',';
                    first_ = false;
                    out += '{';
                    return true;
                }
            } else if (holdsCadEntityList(record)) {
                if (inner_ == 0) {
                    inner_ = 1;
                    if (!first_) out += ',';
                    first_ = false;
                    out += '{';
                }
                if (!nextListedPiece(out, record)) {
                    ++record_;
                    inner_ = 0;
                }
                return true;
            } else if (inner_ == 0) {
                inner_ = 1;
                // Copied only when its points are to be nested.
                const auto points = record.is_object() ? record.find("points") : record.end();
                if (record.is_object() && points != record.end() && isFlatCadPoints(*points)) {
                    writeStored(out, record);
                } else {
                    write(out, record);
                }
                return true;
            }
            ++record_;
            inner_ = 0;
        }
        return false;
    }

    // The next piece of a record holding a packed reference list, its braces opened: the fields
    // before the list, then its references a slice at a time (a block of a big drawing lists
    // every entity, and the maps of all its references would take many times the drawing), then
    // the rest. False once the record is closed; the text is that of the record's stored form.
    bool nextListedPiece(std::string& out, const Json& record) {
        const Json::object_t& fields = record.get_ref<const Json::object_t&>();
        std::size_t written = 0;
        while (field_ < fields.size()) {
            const auto& [key, value] = *(fields.begin() + static_cast<std::ptrdiff_t>(field_));
            if ((key != "entities" && key != "vertex") || !isCadReferenceList(value)) {
                if (field_ > 0) out += ',';
                appendKey(out, key);
                if (key == "points") {
                    appendNestedCadPointsText(out, value);
                } else {
                    appendJsonText(out, value);
                }
                ++field_;
                continue;
            }
            const std::span<const std::int64_t> refs = cadEntityListValues(value);
            if (!inList_) {
                if (field_ > 0) out += ',';
                appendKey(out, key);
                out += '[';
                inList_ = true;
            }
            const int code = cadReferenceListCode(value);
            for (; ref_ < refs.size(); ++ref_) {
                if (written == kRefsPerPiece) return true;
                if (ref_ > 0) out += ',';
                appendJsonText(out, cadHandleRef(refs[ref_], code));
                ++written;
            }
            out += ']';
            inList_ = false;
            ref_ = 0;
            ++field_;
        }
        out += '}';
        field_ = 0;
        return false;
    }

    static constexpr std::size_t kRefsPerPiece = 4096;

    std::string head_;
    std::string tail_;
    const Json* records_ = nullptr;
    Stage stage_ = Stage::head;
    std::size_t record_ = 0;
    std::size_t inner_ = 0;  // a run's next record: its index, or a polyline's byte
    // Where a record with a packed reference list stands: its next field and reference.
    std::size_t field_ = 0;
    std::size_t ref_ = 0;
    bool inList_ = false;
    bool first_ = true;
    // The map of the packed POLYLINE header being written, while its vertex list is.
    Json held_;
    bool listing_ = false;
};

// Appends encodeJsonText(writtenCadForm(form)), byte for byte, without the written form.
inline void appendWrittenCadFormText(std::string& out, const nlohmann::ordered_json& form) {
    CadWrittenTextReader reader(form);
    while (reader.next(out)) {
    }
}

}  // namespace quillmark::cad
