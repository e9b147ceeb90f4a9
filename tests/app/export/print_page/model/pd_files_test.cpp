// The files of Print Desk's data folder as other tools read them: the body size of the page Print
// Desk would open, which the hand-offs size their drawings to.
#include "export/print_page/model/pd_files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/app/export/print_page/model/pd_test_support.h"

namespace quillmark::print_page {
namespace {

class PdFilesTest : public ::testing::Test {
  protected:
    void SetUp() override { folder = printDeskFolder(dir.path().toStdString()); }

    void writeState(const PdDocument& page) {
        writePrintDeskJson(folder, kPrintDeskStateFile, page.toStateJson());
    }

    QTemporaryDir dir;
    std::string folder;
};

TEST_F(PdFilesTest, BodySizeOfThePagePrintDeskWouldOpen) {
    // No last work: a new A4 page with the default body zone.
    const PdDocument fresh = PdDocument::create();
    const auto size = printDeskBodySize(folder);
    ASSERT_TRUE(size.has_value());
    EXPECT_DOUBLE_EQ(size->width, fresh.pageWidth());
    EXPECT_DOUBLE_EQ(size->height, fresh.footerTop() - fresh.bodyTop());

    struct Case {
        double bodyHeight;
        bool answered;
    };
    for (const Case& c : {Case{160, true}, Case{159.9, false}}) {
        PdDocumentInit init;
        init.header["flowBodyTop"] = 300;
        init.header["flowFooterTop"] = 300 + c.bodyHeight;
        writeState(PdDocument::create(init));
        const auto measured = printDeskBodySize(folder);
        EXPECT_EQ(measured.has_value(), c.answered) << c.bodyHeight;
        if (measured) {
            EXPECT_DOUBLE_EQ(measured->height, c.bodyHeight);
        }
    }

    // The saved template choice is applied to the measured page, never to a file.
    int applied = 0;
    const auto withTemplate = printDeskBodySize(folder, [&](PdDocument& page) {
        ++applied;
        page.header["flowFooterTop"] = 900;
    });
    EXPECT_EQ(applied, 1);
    ASSERT_TRUE(withTemplate.has_value());
    EXPECT_DOUBLE_EQ(withTemplate->height, 600);
    EXPECT_DOUBLE_EQ(jsonAt(loadPrintDeskState(folder)->header, "flowFooterTop").get<double>(),
                     459.9);
}

}  // namespace
}  // namespace quillmark::print_page
