#pragma once
// Shared by the frame tests: the frames installed once with the renderer's text measuring (which
// needs the GUI application), and readers of element geometry.

#include <gtest/gtest.h>

#include <string>

#include "export/drawing/pd_text_wrap.h"
#include "export/print_page/model/pd_document.h"
#include "export/print_page/model/pd_template_apply.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::print_page::frame_testing {

class FrameEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        quillmark::testing::ensureApp();
        installPrintDeskFrames(
            {drawing_export::wrapTextLines, drawing_export::measureTextWidthCached});
    }
};
inline const bool kFrameEnvironmentAdded =
    (::testing::AddGlobalTestEnvironment(new FrameEnvironment), true);

inline double num(const PdElement& e, const char* key) {
    return looseDoubleOr(e.at(key), -1);
}

inline std::size_t countTemplateParts(const PdDocument& page) {
    std::size_t n = 0;
    for (const PdElement& e : page.elements) n += e.isTemplatePart() ? 1 : 0;
    return n;
}

inline std::size_t countClassicParts(const PdDocument& page) {
    std::size_t n = 0;
    for (const PdElement& e : page.elements) {
        n += !e.isTemplatePart() && e.id().rfind("pd2-", 0) == 0 ? 1 : 0;
    }
    return n;
}

}  // namespace quillmark::print_page::frame_testing
