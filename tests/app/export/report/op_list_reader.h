/*
 * Decodes a flat list of doubles, in which each op is a code followed by its operands, into texts,
 * paths, matrices and counters. readPage makes one pass: code 10 opens a ReadPath, later path and
 * paint ops add to it, and the first op outside 10 to 17 closes it. Texts are looked up by index
 * in the recording's string table. The first faulty op ends the walk and leaves the page partly
 * filled, so check `wellFormed` before relying on the contents.
 */
#pragma once
// Reads a page op list back the way the native writer walks it: op by op, with each op's operand
// count, so tests look at texts and paths instead of raw numbers and every page they build is
// checked to be well formed (known codes only, no op cut off, save and restore paired).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "export/drawing/drawing_recording.h"

namespace quillmark::testing {

// Font and align keep the raw numbers of the op list. The layout tests expect align 1 for centred
// and 2 for right-aligned text, and font 1 for headings and other strong text.
struct ReadText {
    std::string text;
    double x = 0;
    double y = 0;
    double size = 0;
    std::uint32_t colour = 0;
    int font = 0;
    int align = 0;
};

// Fill and stroke stay empty until such a paint op comes, which tells an unpainted path from one
// painted with colour 0. Width, cap and dashes mean something only when `stroke` is set.
struct ReadPath {
    std::vector<double> pathOps;  // the ops between beginPath and the paint ops
    std::optional<std::uint32_t> fill;
    std::optional<std::uint32_t> stroke;
    double width = 0;
    int cap = 0;
    std::vector<double> dashes;

    // The (x, y) points of the path's move and line ops, in order.
    std::vector<PagePoint> points() const {
        std::vector<PagePoint> out;
        for (std::size_t i = 0; i < pathOps.size();) {
            const int code = static_cast<int>(pathOps[i]);
            if (code == 11 || code == 12) out.push_back({pathOps[i + 1], pathOps[i + 2]});
            // Moves past the code and its operands: 3 numbers for move and line, 5 for code 13, 7
            // for code 14, otherwise 1. Codes 13 and 14 are stepped over, so their coordinates
            // count neither here nor in box().
            i += code == 11 || code == 12 ? 3 : code == 13 ? 5 : code == 14 ? 7 : 1;
        }
        return out;
    }
    // The box of the path's points (left, top, right, bottom).
    PageRect box() const {
        // Starts inside out so that the first point sets all four sides. A path without points
        // keeps these extreme values.
        PageRect r{1e300, 1e300, -1e300, -1e300};
        for (const PagePoint& p : points()) {
            r.left = std::min(r.left, p.x);
            r.top = std::min(r.top, p.y);
            r.right = std::max(r.right, p.x);
            r.bottom = std::max(r.bottom, p.y);
        }
        return r;
    }
};

struct ReadPage {
    std::vector<ReadText> texts;
    std::vector<ReadPath> paths;
    std::vector<std::vector<double>> concats;
    int saves = 0;
    int clips = 0;
    int images = 0;
    bool wellFormed = true;
    std::string problem;

    // Gives the first text that matches exactly, or null. The pointer leads into `texts`, so this
    // page must outlive it.
    const ReadText* findText(const std::string& text) const {
        for (const ReadText& t : texts) {
            if (t.text == text) return &t;
        }
        return nullptr;
    }
};

inline ReadPage readPage(const DrawingRecording& page) {
    ReadPage out;
    const std::vector<double>& ops = page.ops();
    int depth = 0;
    std::size_t i = 0;
    // Records the reason and the position. The loop stops after the current op, and a second
    // failure within that op overwrites the first reason.
    auto fail = [&](const std::string& why) {
        out.wellFormed = false;
        out.problem = why + " at " + std::to_string(i);
    };
    // Points into out.paths. Growing that vector may move its elements, but it grows only at code
    // 10, which sets the pointer anew.
    ReadPath* open = nullptr;
    while (i < ops.size() && out.wellFormed) {
        const int code = static_cast<int>(ops[i]);
        // The n numbers after position `from` (the op's own code or its fixed operands).
        auto operandsAfter = [&](std::size_t from, std::size_t n) -> std::vector<double> {
            // The last operand sits at from + n and must lie inside the list. On failure n zeros
            // are returned, so callers can still index the result until the loop ends.
            if (from + n >= ops.size()) {
                fail("op cut off");
                return std::vector<double>(n, 0.0);
            }
            return std::vector<double>(ops.begin() + static_cast<std::ptrdiff_t>(from + 1),
                                       ops.begin() + static_cast<std::ptrdiff_t>(from + 1 + n));
        };
        auto operands = [&](std::size_t n) { return operandsAfter(i, n); };
        std::size_t length = 1;
        switch (code) {
            case 1:
                ++depth;
                ++out.saves;
                break;
            case 2:
                if (--depth < 0) fail("restore without save");
                break;
            case 3:
                out.concats.push_back(operands(6));
                length = 7;
                break;
            case 4:
                // The numbers are not kept; the call checks that all four are there.
                operands(4);
                ++out.clips;
                length = 5;
                break;
            case 10:
                out.paths.emplace_back();
                open = &out.paths.back();
                break;
            case 11:
            case 12:
            case 13:
            case 14:
            case 15: {
                length = code == 15 ? 1 : code == 13 ? 5 : code == 14 ? 7 : 3;
                const std::vector<double> numbers = operands(length - 1);
                if (!open) {
                    fail("path op outside a path");
                    break;
                }
                open->pathOps.push_back(ops[i]);
                open->pathOps.insert(open->pathOps.end(), numbers.begin(), numbers.end());
                break;
            }
            case 16: {
                const std::vector<double> head = operands(5);
                if (!open) fail("stroke without path");
                // The fifth operand is the dash count, and the dashes follow it. A pattern of {2,
                // 2} gives n = 2 and a length of 8: code, five operands, two dashes.
                const auto n = static_cast<std::size_t>(head[4]);
                length = 6 + n;
                if (out.wellFormed && open) {
                    open->stroke = static_cast<std::uint32_t>(head[0]);
                    open->width = head[1];
                    open->cap = static_cast<int>(head[2]);
                    open->dashes = operandsAfter(i + 5, n);
                }
                break;
            }
            case 17: {
                const std::vector<double> fill = operands(2);
                if (!open) fail("fill without path");
                if (open) open->fill = static_cast<std::uint32_t>(fill[0]);
                length = 3;
                break;
            }
            case 20: {
                const std::vector<double> t = operands(9);
                // The first operand is an index into the recording's strings, not the text itself,
                // so it is checked before use.
                const auto index = static_cast<std::size_t>(t[0]);
                if (index >= page.strings().size()) fail("string index out of range");
                if (out.wellFormed) {
                    out.texts.push_back({page.strings()[index], t[1], t[2], t[3],
                                         static_cast<std::uint32_t>(t[4]), static_cast<int>(t[5]),
                                         static_cast<int>(t[6])});
                }
                length = 10;
                break;
            }
            case 30:
                operands(5);
                ++out.images;
                length = 6;
                break;
            default:
                fail("unknown op " + std::to_string(code));
                break;
        }
        // Codes 10 to 17 keep the path open, so one path can be both filled and stroked. After any
        // other op a path op needs a new code 10.
        if (code != 10 && (code < 11 || code > 17)) open = nullptr;
        i += length;
    }
    // Checked only when nothing failed before, so that the first problem stays the one reported.
    if (out.wellFormed && depth != 0) fail("unbalanced save");
    return out;
}

}  // namespace quillmark::testing
