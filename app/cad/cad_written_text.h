#pragma once
// The text a project writes of a stored drawing, made without the written form itself: a drawing
// of millions of packed records would take gigabytes as maps, while its text takes about its size,
// and given a piece at a time it need not be held whole either.

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <future>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "cad/cad_packed_points.h"
#include "cad/cad_point_list.h"
#include "shell/common/json_text.h"
#include "shell/common/number_text.h"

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

// Appends encodeJsonText(cadHandleRef(value, code)) without the list: [code, size, value, value],
// in plain decimal. A POLYLINE of a thousand vertices lists a thousand of them.
inline void appendCadHandleRefText(std::string& out, std::int64_t value, int code) {
    const auto integer = [&out](std::int64_t number) {
        char buffer[24];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
        out.append(buffer, written.ptr);
    };
    out += '[';
    integer(code);
    out += ',';
    integer(handleByteSize(value));
    out += ',';
    integer(value);
    out += ',';
    integer(value);
    out += ']';
}

// Appends encodeJsonText(cadPointMap(point)) without the map: a drawing of a million vertices
// writes a million of them, and making each map (ten keys, three lists and the map of its colour)
// only to write it and drop it took most of the text's time. The keys, their order and the
// numbers' forms are those cadPointMap gives and appendJsonText writes: integers in plain
// decimal, doubles by appendJsNumberText, a double that is not finite as null.
inline void appendCadPointMapText(std::string& out, const CadPackedPoint& point) {
    const auto integer = [&out](std::int64_t value) {
        char buffer[24];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.append(buffer, written.ptr);
    };
    const auto real = [&out](double value) {
        if (std::isfinite(value)) {
            appendJsNumberText(out, value);
        } else {
            out += "null";
        }
    };
    // [0, size, value] for the record's own handle (cadHandle), [code, size, value, value] for
    // a reference.
    const auto handle = [&](std::int64_t value) {
        out += "[0,";
        integer(handleByteSize(value));
        out += ',';
        integer(value);
        out += ']';
    };
    const auto reference = [&](int code, std::int64_t value) {
        appendCadHandleRefText(out, value, code);
    };
    const auto at = [&] {
        out += "\"point\":[";
        real(point.x);
        out += ',';
        real(point.y);
        out += ',';
        real(point.z);
        out += ']';
    };
    if (point.kind == CadPackedHead::point && point.flag == kCadPlainMapFlag) {
        out += "{\"entity\":\"POINT\",\"handle\":[0,0,";
        integer(point.handle);
        out += "],\"layer\":[0,0,";
        integer(point.layer);
        out += "],";
        at();
        out += '}';
        return;
    }
    const bool vertex = point.kind == CadPackedHead::vertex2d;
    out += "{\"entity\":";
    appendJsonStringText(out, cadPackedKind(point.kind));
    out += ",\"handle\":";
    handle(point.handle);
    out += ",\"ownerhandle\":";
    reference(4, point.owner);
    out += ",\"entmode\":";
    integer(point.entmode);
    out += ",\"layer\":";
    reference(5, point.layer);
    out += ",\"color\":{\"index\":";
    integer(point.colorIndex);
    out += '}';
    if (point.kind == CadPackedHead::seqend) {
        out += '}';
        return;
    }
    if (vertex) {
        out += ",\"flag\":";
        integer(point.flag);
    }
    out += ',';
    at();
    if (vertex) {
        out += ",\"bulge\":";
        real(point.bulge);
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

    // Where the text of the records stands: a record of the list, and in a run of packed records
    // its next one (an index, or a polyline's or text's byte).
    struct Position {
        std::size_t record = 0;
        std::size_t inner = 0;
    };

    // The records the form's text writes between the text before and after them; none when the
    // form is written whole as it is.
    const Json* records() const { return records_; }
    // The bytes of the text before and after the records.
    std::size_t framingBytes() const { return head_.size() + tail_.size(); }

    // The bytes the records from `from` up to `to` write, the comma before the first of them
    // left out, and whether they write any; the count ends once it passes `stopAbove`. The
    // records' text is then that of each share put together, a comma between shares that write.
    struct RecordsCount {
        std::uint64_t bytes = 0;
        bool any = false;
    };
    static RecordsCount countRecords(const Json& records, Position from, Position to,
                                     std::uint64_t stopAbove) {
        CadWrittenTextReader reader;
        reader.records_ = &records;
        reader.stage_ = Stage::records;
        reader.record_ = from.record;
        reader.inner_ = from.inner;
        reader.end_ = to;
        RecordsCount count;
        std::string piece;
        while (count.bytes <= stopAbove && reader.nextRecord(piece)) {
            count.bytes += piece.size();
            piece.clear();
        }
        count.any = !reader.first_;
        return count;
    }

    // Where the records split into shares of about `perShare` bytes' worth each (a run's packed
    // records weighed by the bytes each takes, a map as a packed point), from the first to the end
    // of the list, in order: a share's text is then about as long as another's.
    static std::vector<Position> recordShares(const Json& records, std::size_t perShare) {
        constexpr std::size_t kMapWeight = 32;
        std::vector<Position> at = {Position{}};
        std::size_t inShare = 0;
        const auto entry = [&](std::size_t record, std::size_t inner, std::size_t weight) {
            if (inShare >= perShare) {
                at.push_back({record, inner});
                inShare = 0;
            }
            inShare += weight;
        };
        // Each packed record of a run whose records take bytes of their own, as nextRecord
        // steps over them.
        const auto walk = [&](std::size_t record, std::size_t size, auto&& bytesAt) {
            for (std::size_t inner = 0; inner < size;) {
                const std::size_t bytes = bytesAt(inner);
                entry(record, inner, bytes);
                inner += bytes;
            }
        };
        for (std::size_t record = 0; record < records.size(); ++record) {
            const Json& held = records[record];
            if (isCadPointRun(held)) {
                const std::size_t size = cadPointRun(held).size();
                for (std::size_t inner = 0; inner < size; ++inner) {
                    entry(record, inner, kMapWeight);
                }
            } else if (isCadShapeRun(held)) {
                const std::size_t size = cadShapeRun(held).size();
                for (std::size_t inner = 0; inner < size; ++inner) {
                    entry(record, inner, kMapWeight);
                }
            } else if (isCadPolylineRun(held)) {
                walk(record, held.get_binary().size(),
                     [&](std::size_t inner) { return cadPolylineAt(held, inner).bytes(); });
            } else if (isCadTextRun(held)) {
                walk(record, held.get_binary().size(),
                     [&](std::size_t inner) { return cadTextAt(held, inner).bytes(); });
            } else if (isCadPointTextRun(held)) {
                walk(record, held.get_binary().size(), [&](std::size_t inner) {
                    return cadPointOrTextBytes(cadPointOrTextAt(held, inner));
                });
            } else if (isCadPolyline2dRun(held)) {
                walk(record, held.get_binary().size(),
                     [&](std::size_t inner) { return cadPolyline2dAt(held, inner).bytes(); });
            } else {
                entry(record, 0, kMapWeight);
            }
        }
        at.push_back({records.size(), 0});
        return at;
    }

  private:
    enum class Stage { head, records, done };

    CadWrittenTextReader() = default;

    // Whether the records of this reader's share are all written: checked between records only.
    bool atShareEnd() const {
        return !listing_ &&
               (record_ > end_.record || (record_ == end_.record && inner_ >= end_.inner));
    }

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
            if (atShareEnd()) return false;
            const Json& record = (*records_)[record_];
            if (isCadPointRun(record)) {
                const auto run = cadPointRun(record);
                if (inner_ < run.size()) {
                    // A point's map has no flat points to nest: its text is the map's own.
                    if (!first_) out += ',';
                    first_ = false;
                    appendCadPointMapText(out, run[inner_++]);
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
                    if (packed.kind == CadPackedHead::text) {
                        writeStored(out, cadTextMap(static_cast<const CadPackedText&>(packed)));
                    } else {
                        if (!first_) out += ',';
                        first_ = false;
                        appendCadPointMapText(out, static_cast<const CadPackedPoint&>(packed));
                    }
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
                appendCadHandleRefText(out, refs[ref_], code);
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
    // Where the records this reader writes end: the list's end unless it writes a share.
    Position end_{SIZE_MAX, 0};
    // Where a record with a packed reference list stands: its next field and reference.
    std::size_t field_ = 0;
    std::size_t ref_ = 0;
    bool inList_ = false;
    bool first_ = true;
    // The map of the packed POLYLINE header being written, while its vertex list is.
    Json held_;
    bool listing_ = false;
};

// The bytes of appendWrittenCadFormText's text of `form`, counted without the text: its records a
// share of about `perShare` bytes (recordShares) at a time on up to `threads` threads (the shares' texts are independent of
// each other but for the commas between them). Exact up to `stopAbove`; a longer text gives some
// count above it, the shares left once the count passes it not counted.
inline std::uint64_t writtenCadFormTextBytes(const nlohmann::ordered_json& form,
                                             std::uint64_t stopAbove, std::size_t perShare,
                                             unsigned threads) {
    using Reader = CadWrittenTextReader;
    const Reader framing(form);
    std::uint64_t total = framing.framingBytes();
    const nlohmann::ordered_json* records = framing.records();
    if (!records || total > stopAbove) return total;
    const std::uint64_t room = stopAbove - total;
    const std::vector<Reader::Position> at = Reader::recordShares(*records, perShare);
    const std::size_t shares = at.size() - 1;
    std::vector<Reader::RecordsCount> counts(shares);
    std::atomic<std::size_t> next{0};
    std::atomic<std::uint64_t> counted{0};
    const auto work = [&] {
        for (std::size_t share = next++; share < shares; share = next++) {
            if (counted.load() > room) return;
            counts[share] = Reader::countRecords(*records, at[share], at[share + 1], room);
            counted += counts[share].bytes;
        }
    };
    const auto helpers = std::min<std::size_t>(std::max(threads, 1u), shares);
    std::vector<std::future<void>> running;
    for (std::size_t i = 1; i < helpers; ++i) {
        running.push_back(std::async(std::launch::async, work));
    }
    work();
    for (std::future<void>& helper : running) helper.get();
    std::uint64_t writing = 0;
    for (const Reader::RecordsCount& count : counts) {
        total += count.bytes;
        writing += count.any ? 1 : 0;
    }
    return total + (writing > 0 ? writing - 1 : 0);
}

// Appends encodeJsonText(writtenCadForm(form)), byte for byte, without the written form.
inline void appendWrittenCadFormText(std::string& out, const nlohmann::ordered_json& form) {
    CadWrittenTextReader reader(form);
    while (reader.next(out)) {
    }
}

}  // namespace quillmark::cad
