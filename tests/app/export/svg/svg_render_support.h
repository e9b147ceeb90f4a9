#pragma once
// Shared by the rendering tests: parsing and rendering markup into a display list and reading
// the list back.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "export/svg/svg_document.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::svg_testing {

using drawing_export::ClipOp;
using drawing_export::ImageOp;
using drawing_export::OpacityOp;
using drawing_export::PathOp;
using drawing_export::RestoreOp;
using drawing_export::TextOp;
using drawing_export::TransformOp;
using drawing_export::VectorCanvas;
using drawing_export::VectorOp;
using drawing_export::VectorOpList;

// Texts are measured with real fonts through the GUI application.
class GuiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { quillmark::testing::ensureApp(); }
};
inline const bool kGuiEnvironmentAdded =
    (::testing::AddGlobalTestEnvironment(new GuiEnvironment), true);

inline VectorOpList rendered(std::string_view markup, SvgRect target = {0, 0, 100, 100}) {
    const SvgDocumentHandle document = loadSvgDocument(markup);
    EXPECT_TRUE(document) << markup;
    VectorCanvas canvas;
    if (document) document->render(canvas, target);
    EXPECT_EQ(canvas.depth(), 0) << "groups left open by " << markup;
    return canvas.ops();
}

template <class Op>
std::vector<Op> opsOf(const VectorOpList& ops) {
    std::vector<Op> out;
    for (const VectorOp& op : ops) {
        if (const auto* found = std::get_if<Op>(&op)) out.push_back(*found);
    }
    return out;
}

// The kinds of the ops in order: O opacity, R restore, T transform, C clip, P path, X text,
// I image.
inline std::string shapeOf(const VectorOpList& ops) {
    std::string out;
    for (const VectorOp& op : ops) out += "ORTCPXI"[op.index()];
    return out;
}

}  // namespace quillmark::svg_testing
