// A PDF page region rendered whole beside mutool and pdftoppm: an A0 sheet of 50,000 straight
// lines (a survey's plot sheet at its densest), written on the spot, rendered at 150 dpi to a PNG
// by a process of ours (the "renderRegion" body, as the app asks for it), by
// `mutool draw -r 150` and by `pdftoppm -r 150 -png`, run alternately; prints the median time and
// peak memory of each and the ratios.
//
//   bench_pdf_region_render [--lines N] [--dpi D] [--runs N]   the comparison
//   bench_pdf_region_render --render IN.pdf OUT.png DPI         one rendering, for /usr/bin/time -v

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench_images.h"
#include "embedding/encodable_value.h"
#include "plugin/pdf/pdf_engine_api.h"
#include "plugin/pdf/pdf_region.h"
#include "process_cost.h"

namespace {

using quillmark::embedding::EncodableMap;
using quillmark::embedding::EncodableValue;

constexpr double kA0Width = 2384;   // points
constexpr double kA0Height = 3370;

// One page of `lines` strokes in a fan of lengths and directions, uncompressed.
bool writeLinesPdf(const std::string& path, int lines) {
    std::string content = "0.5 w 0 0 0 RG\n";
    char op[96];
    for (int i = 0; i < lines; ++i) {
        const double x = 20 + (i * 7919 % 23440) / 10.0;
        const double y = 20 + (i * 104729 % 33300) / 10.0;
        const double dx = ((i * 31) % 400) - 200.0;
        const double dy = ((i * 17) % 400) - 200.0;
        const int n = std::snprintf(op, sizeof op, "%.1f %.1f m %.1f %.1f l S\n", x, y, x + dx,
                                    y + dy);
        content.append(op, static_cast<std::size_t>(n));
    }
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(int(kA0Width)) + " " +
            std::to_string(int(kA0Height)) + "] /Contents 4 0 R /Resources << >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
            "\nendstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        std::snprintf(op, sizeof op, "%010zu 00000 n \n", offset);
        pdf += op;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    std::ofstream out(path, std::ios::binary);
    out << pdf;
    return static_cast<bool>(out);
}

// The engine library sits in the build's bin folder, beside the tests.
std::string engineFolder() {
    const std::string self = quillmark::bench::selfPath();
    return self.substr(0, self.rfind('/')) + "/../bin/";
}

int renderOnce(const char* in, const char* out, double dpi) {
    std::vector<uint8_t> bytes = quillmark::bench::readWholeFile(in);
    quillmark::setPdfEngineFolderForTesting(engineFolder());
    auto state = quillmark::createPdfRegionState();
    const auto start = std::chrono::steady_clock::now();
    EncodableMap arguments;
    arguments.emplace(EncodableValue("bytes"), EncodableValue(std::move(bytes)));
    arguments.emplace(EncodableValue("token"), EncodableValue(std::string("bench")));
    arguments.emplace(EncodableValue("outW"),
                      EncodableValue(static_cast<int32_t>(kA0Width * dpi / 72 + 0.5)));
    arguments.emplace(EncodableValue("outH"),
                      EncodableValue(static_cast<int32_t>(kA0Height * dpi / 72 + 0.5)));
    quillmark::Outcome rendered;
    try {
        rendered = quillmark::renderPdfRegion(*state, EncodableValue(std::move(arguments)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render failed: %s\n", e.what());
        return 1;
    }
    const auto* png = std::get_if<std::vector<uint8_t>>(&rendered.value);
    if (rendered.kind != quillmark::Outcome::kSuccess || png == nullptr || png->empty()) {
        std::fprintf(stderr, "render failed: %s\n", rendered.message.c_str());
        return 1;
    }
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("rendered in %.2f s\n", took.count());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillmark::bench;
    if (argc == 5 && std::strcmp(argv[1], "--render") == 0) {
        return renderOnce(argv[2], argv[3], std::atof(argv[4]));
    }
    int lines = 50000;
    int dpi = 150;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lines") == 0 && i + 1 < argc) {
            lines = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--dpi") == 0 && i + 1 < argc) {
            dpi = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--lines N] [--dpi D] [--runs N] | --render IN OUT DPI\n",
                         argv[0]);
            return 2;
        }
    }
    ScratchFolder folder;
    if (!folder.ok()) return 1;
    const std::string in = folder.file("sheet.pdf");
    if (!writeLinesPdf(in, lines)) return 1;
    const std::string job = "A0 sheet of " + std::to_string(lines) + " lines at " +
                            std::to_string(dpi) + " dpi";
    const std::string ours = folder.file("ours.png");
    const std::string resolution = std::to_string(dpi);
    bool ok = compareAlternating(job.c_str(), {selfPath(), "--render", in, ours, resolution},
                                 "mutool",
                                 {"/usr/bin/mutool", "draw", "-q", "-r", resolution, "-o",
                                  folder.file("mutool.png"), in},
                                 runs);
    ok = compareAlternating(job.c_str(), {selfPath(), "--render", in, ours, resolution},
                            "pdftoppm",
                            {"/usr/bin/pdftoppm", "-r", resolution, "-png", in,
                             folder.file("pdftoppm")},
                            runs) &&
         ok;
    return ok ? 0 : 1;
}
