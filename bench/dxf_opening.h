#pragma once
// One reading of a DXF file as the program opens one, shared by bench_dxf_opening (which links
// only what these readings call: the reader, the editor's model and the outside-file route's plots
// and lines) and bench_dxf_reader (which also saves, and so links the document and the bundle
// writer, and with them most of the program):
//
//   --read PATH                  the decoded drawing
//   --read PATH --model          the editor's opening: the object list made from the decoded
//                                drawing as the opening's model takes its records over, the
//                                document's stored form, the workspace's model over it
//   --read PATH --dump OUT       the same opening, the text a save writes of the workspace's stored
//                                form and its snapping points written to OUT
//   --read PATH --route [--dump OUT]   a DXF handed in from outside to the Freeform divider or the
//                                easy workspace; with --dump, the plots and lines it is given
//                                written to OUT
//
// Each prints how long it took and what its result holds of the heap.

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad/cad_drawing_model.h"
#include "cad/cad_written_text.h"
#include "cad/dxf_reader.h"
#include "cad/ui/install_cad.h"
#include "cad/ui/legacy_bengali.h"
#include "storage/handoffs/dxf_plots_and_lines.h"

namespace quillmark::bench {

inline std::span<const std::uint8_t> dxfBytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The converter of legacy Bengali texts, over the table the program ships in its data folder
// beside the build's programs.
inline const quillmark::cad::LegacyBanglaConverter& legacyConverter() {
    static const quillmark::cad::LegacyBanglaConverter converter = [] {
        const std::string self = [] {
            char path[4096];
            const ssize_t size = ::readlink("/proc/self/exe", path, sizeof path - 1);
            return size > 0 ? std::string(path, static_cast<std::size_t>(size)) : std::string();
        }();
        const std::string table = self.substr(0, self.rfind('/')) + "/../bin/data/assets/" +
                                  quillmark::cad::kLegacyTableAsset;
        std::ifstream in(table, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return quillmark::cad::LegacyBanglaConverter(text);
    }();
    return converter;
}

// Whether the file names a legacy Bengali font (a SutonnyMJ or Bijoy text style): only then does
// the program's opening load the table and convert, as only such a drawing has marked texts.
// The file is searched in place, without a lower-cased copy that would add its size to the peak,
// and with bytes lowered by a table: a locale's tolower called for each byte took a tenth of a
// big drawing's whole opening. The words are lower-case ASCII, so a byte matches a letter of them
// exactly when its ASCII lowering does, as under the C locale. Both words end in a y: the file is
// looked at eight bytes at a time for a byte that lowers to one (a byte's bits or'ed with 0x20
// are 0x79 for y and Y alone), and only there are the letters before it compared, where a
// skipping search compared its way through every window of each word in turn.
inline bool namesLegacyFont(std::string_view file) {
    static constexpr auto kLower = [] {
        std::array<unsigned char, 256> lower{};
        for (int byte = 0; byte < 256; ++byte) {
            lower[static_cast<std::size_t>(byte)] =
                static_cast<unsigned char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
        }
        return lower;
    }();
    const auto lowered = [&file](std::size_t at) {
        return kLower[static_cast<unsigned char>(file[at])];
    };
    // Whether `word` ends at `last`, its final y already matched there.
    const auto endsAt = [&](std::size_t last, std::string_view word) {
        if (last + 1 < word.size()) return false;
        const std::size_t from = last + 1 - word.size();
        for (std::size_t i = 0; i + 1 < word.size(); ++i) {
            if (lowered(from + i) != static_cast<unsigned char>(word[i])) return false;
        }
        return true;
    };
    const auto named = [&](std::size_t at) {
        return lowered(at) == 'y' && (endsAt(at, "sutonny") || endsAt(at, "bijoy"));
    };
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    constexpr std::uint64_t kCase = 0x2020202020202020ull;
    constexpr std::uint64_t kYs = 0x7979797979797979ull;
    std::size_t at = 0;
    for (; file.size() - at >= 8; at += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, file.data() + at, sizeof eight);
        // A byte of `ys` is 0 where the file's lowers to y; the test sees whether any is.
        const std::uint64_t ys = (eight | kCase) ^ kYs;
        if (((ys - kOnes) & ~ys & kHigh) == 0) continue;
        for (std::size_t i = 0; i < 8; ++i) {
            if (named(at + i)) return true;
        }
    }
    for (; at < file.size(); ++at) {
        if (named(at)) return true;
    }
    return false;
}

// The drawing as the program's opening has it: decoded, then its texts typed in a legacy Bengali
// font converted.
inline quillmark::cad::DxfDrawing decodedDxfDrawing(std::string_view file) {
    quillmark::cad::DxfDrawing drawing = quillmark::cad::readDxfDrawing(dxfBytesOf(file));
    if (namesLegacyFont(file)) {
        quillmark::cad::convertLegacyCadTextsWith(drawing, legacyConverter());
    }
    return drawing;
}

// The stored form the editor's opening gives a drawing: the decoder's drawing becomes the object
// list (its points packed) as the opening's model takes its records over, and the model gives
// the document its stored form.
inline std::shared_ptr<const nlohmann::ordered_json> openedStoredForm(std::string_view file) {
    using namespace quillmark::cad;
    CadDrawing opened = buildCadDrawingToStore(decodedDxfDrawing(file).toPackedObjectList());
    return std::make_shared<const nlohmann::ordered_json>(std::move(opened).toJson());
}

// The heap in use: the arena's chunks and the large blocks malloc maps on their own.
inline std::size_t heapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The file at `path` whole, in one piece of its size, as the file picker hands the editor a file's
// bytes; none when it cannot be read.
inline std::optional<std::string> wholeDxfFile(const char* path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    if (!in || size < 0) return std::nullopt;
    std::string file(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    in.read(file.data(), static_cast<std::streamsize>(size));
    if (!in) return std::nullopt;
    return file;
}

// The same file's bytes as the file picker hands them over (PickedFile::bytes).
inline std::optional<std::vector<std::uint8_t>> wholeDxfBytes(const char* path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    if (!in || size < 0) return std::nullopt;
    std::vector<std::uint8_t> file(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(size));
    if (!in) return std::nullopt;
    return file;
}

// Keeps the compiler from dropping a result the reading makes only to be measured.
template <typename T>
inline void keepDxfResult(const T& value) {
    asm volatile("" : : "r,m"(value) : "memory");
}

// Writes what the divider is given, to compare two builds with: each plot, then each line, a line
// of its layer, whether it starts hidden and its points.
inline void dumpDxfPlotsAndLines(const char* path, const std::vector<DxfPolyline>& plots,
                                 const DxfPlotsAndLines& answer) {
    std::ofstream out(path, std::ios::binary);
    char number[64];
    const auto dump = [&out, &number](const char* kind, const std::vector<DxfPolyline>& all) {
        for (const DxfPolyline& polyline : all) {
            out << kind << ' ' << polyline.layer << ' ' << polyline.hiddenInFile;
            for (const DxfPoint& p : polyline.points) {
                const int n = std::snprintf(number, sizeof number, " %.17g %.17g", p.x, p.y);
                out.write(number, n);
            }
            out << '\n';
        }
    };
    dump("plot", plots);
    dump("line", answer.lines);
    out << "feet per unit " << answer.feetPerUnit.value_or(0) << '\n';
}

// One of the readings above (argv[1] is "--read"); 2 for arguments it does not take, 1 for a file
// it cannot read.
inline int readDxfOpening(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "--read") != 0) return 2;
    std::optional<std::string> read = wholeDxfFile(argv[2]);
    if (!read) return 1;
    std::string file = std::move(*read);
    const std::size_t fileBytes = file.size();
    const auto start = std::chrono::steady_clock::now();
    const std::size_t heapBefore = heapInUse();
    std::size_t heldBytes = 0;
    const bool dump = argc > 4 && std::strcmp(argv[3], "--dump") == 0;
    const bool model = argc == 4 && std::strcmp(argv[3], "--model") == 0;
    const bool route = argc > 3 && std::strcmp(argv[3], "--route") == 0;
    if (dump) {
        // The text a save writes of the workspace's stored form, then its snapping points (page x
        // and y and the handle of the record each belongs to), one a line.
        using namespace quillmark::cad;
        const auto stored = openedStoredForm(file);
        const CadDrawing workspace = cadDrawingOverStored(stored);
        std::ofstream out(argv[4], std::ios::binary);
        std::string text;
        appendWrittenCadFormText(text, *workspace.sharedForm);
        out << text << "\n";
        char line[128];
        for (const CadPointRecord& point : workspace.snapPointsInOrder()) {
            const int n = std::snprintf(line, sizeof line, "%.17g %.17g %s\n", point.x, point.y,
                                        cadHandleKeyOf(workspace.recordOf(point)).c_str());
            out.write(line, n);
        }
        heldBytes = text.size();
    } else if (model) {
        // The CAD workspace makes its own model over the stored form, reading its records in place.
        using namespace quillmark::cad;
        const auto stored = openedStoredForm(file);
        const CadDrawing workspace = cadDrawingOverStored(stored);
        heldBytes = heapInUse() - heapBefore;
        keepDxfResult(workspace.pointIndex.size());
    } else if (route && (argc == 4 || (argc == 6 && std::strcmp(argv[4], "--dump") == 0))) {
        // As the outside-file router takes a DXF to the Freeform divider or the easy workspace:
        // the picked file's bytes go over to the worker that reads them; the drawing is asked
        // for its plots and lines without a unit and, as for a drawing that names none, again
        // with the user's; the divider's choice holds the plots beside the answer. Texts typed in
        // a legacy Bengali font are converted once the worker has answered.
        const bool legacy = namesLegacyFont(file);
        std::vector<std::uint8_t> picked(file.begin(), file.end());
        std::string().swap(file);
        quillmark::cad::DecodedDxf drawing;
        {
            const std::vector<std::uint8_t> handedOver = std::move(picked);
            drawing = quillmark::cad::readDxfInWorker(handedOver);
        }
        if (legacy) quillmark::cad::convertLegacyCadTextsWith(*drawing, legacyConverter());
        {
            const DxfPlotsAndLines first =
                quillmark::cad::dxfPlotsAndLinesFor(*drawing, std::nullopt);
            keepDxfResult(first.plots.size());
        }
        const DxfPlotsAndLines answer = quillmark::cad::dxfPlotsAndLinesFor(*drawing, 1.0);
        const std::vector<DxfPolyline> chosen = answer.plots;
        heldBytes = heapInUse() - heapBefore;
        std::size_t points = 0;
        for (const auto& plot : chosen) points += plot.points.size();
        for (const auto& line : answer.lines) points += line.points.size();
        std::printf("%zu plots and %zu lines of %zu points\n", chosen.size(), answer.lines.size(),
                    points);
        if (argc == 6) dumpDxfPlotsAndLines(argv[5], chosen, answer);
    } else if (argc == 3) {
        auto drawing = decodedDxfDrawing(file);
        heldBytes = heapInUse() - heapBefore;
        keepDxfResult(drawing.objectCount());
    } else {
        return 2;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("read in %.2f s; the result holds %.1f MB of the heap (the file %.1f MB)\n",
                took.count(), static_cast<double>(heldBytes) / 1e6,
                static_cast<double>(fileBytes) / 1e6);
    return 0;
}

}  // namespace quillmark::bench
