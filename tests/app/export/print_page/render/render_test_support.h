#pragma once
// Shared by the recording tests: a GUI application for font measuring, element and page
// builders, and readers of the op lists.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <string>
#include <vector>

#include "export/drawing/pd_vector_canvas.h"
#include "export/print_page/model/pd_document.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::print_page::render_testing {

inline void ensureGui() {
    quillmark::testing::ensureApp();
}

// Fonts are measured and drawn through the GUI application, which every test program here gets
// before its first test.
class GuiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { ensureGui(); }
};
inline const bool kGuiEnvironmentAdded =
    (::testing::AddGlobalTestEnvironment(new GuiEnvironment), true);

inline PdElement element(PdJson values) {
    return PdElement(std::move(values));
}

inline PdDocument pageWith(std::vector<PdElement> elements) {
    PdDocument document = PdDocument::create();
    document.elements = std::move(elements);
    return document;
}

template <class Op>
std::vector<Op> opsOf(const VectorOpList& ops) {
    std::vector<Op> out;
    for (const VectorOp& op : ops) {
        if (const auto* found = std::get_if<Op>(&op)) out.push_back(*found);
    }
    return out;
}

template <class Op>
int countOf(const VectorOpList& ops) {
    return static_cast<int>(opsOf<Op>(ops).size());
}

// Groups opened minus groups closed over the whole list; a list that never closes more than it
// opened answers its depth at the end.
inline int balance(const VectorOpList& ops) {
    int depth = 0;
    for (const VectorOp& op : ops) {
        if (std::holds_alternative<OpacityOp>(op)) ++depth;
        if (std::holds_alternative<RestoreOp>(op)) {
            if (depth == 0) return -1;
            --depth;
        }
    }
    return depth;
}

// The texts of the text ops, in order.
inline std::vector<std::string> textsOf(const VectorOpList& ops) {
    std::vector<std::string> out;
    for (const TextOp& t : opsOf<TextOp>(ops)) out.push_back(t.text);
    return out;
}

// The numbers of a path split into (verb, numbers) segments.
struct Segment {
    int verb = 0;
    std::vector<double> numbers;
};
inline std::vector<Segment> segmentsOf(const VectorPath& path) {
    std::vector<Segment> out;
    path.forEachSegment([&out](int verb, const std::vector<double>& numbers) {
        out.push_back({verb, numbers});
    });
    return out;
}

// A PNG of w × h pixels in one colour, as a data URL.
inline std::string pngDataUrl(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + bytes.toBase64().toStdString();
}

inline std::string svgDataUrl(const std::string& svg) {
    return "data:image/svg+xml;base64," + QByteArray::fromStdString(svg).toBase64().toStdString();
}

}  // namespace quillmark::print_page::render_testing
