// The names under which pages and plots are exported.
#include "tools/print_desk/output/pd_export_names.h"

#include <gtest/gtest.h>

#include "pd_output_test_support.h"

namespace {

using namespace quillmark::printdesk;

// Checks how a page title becomes an export file name, running each title once as a PDF and once
// as an SVG plot. Both share the same cleaning and differ only in extension and in the name used
// for a blank title.
TEST(PdExportNames, TitlesBecomeSafeFileNames) {
    struct Case {
        std::string title;
        std::string pdf;
        std::string svg;
    };
    const std::vector<Case> cases{
        {"  দাগ ১২/৩: নকশা?  ", "দাগ ১২-৩- নকশা-.pdf", "দাগ ১২-৩- নকশা-.svg"},
        {"a\\b*c\"d<e>f|g", "a-b-c-d-e-f-g.pdf", "a-b-c-d-e-f-g.svg"},
        {"line one\nline two\rend", "line one-line two-end.pdf", "line one-line two-end.svg"},
        {"???", "---.pdf", "---.svg"},  // replaced characters are not "nothing"
        {"   ", "print-desk.pdf", "plot.svg"},
        {"", "print-desk.pdf", "plot.svg"},
        {"\n\t Mouza Report \r\n", "Mouza Report.pdf",
         "Mouza Report.svg"},  // breaks at the ends trim
        {"../../etc/passwd", "..-..-etc-passwd.pdf", "..-..-etc-passwd.svg"},
    };
    for (const Case& c : cases) {
        PdDocument page = PdDocument::create();
        page.padTitle = c.title;
        EXPECT_EQ(exportFileName(page, "pdf"), c.pdf) << c.title;
        EXPECT_EQ(exportFileName(page, "svg", "plot"), c.svg) << c.title;
    }
}

}  // namespace
