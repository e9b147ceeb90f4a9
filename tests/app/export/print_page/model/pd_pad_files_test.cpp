// Saved pads on disk: saving a page twice keeps its pad, listing newest first, copy, rename,
// delete, invalid ids and the last work.
#include "export/print_page/model/pd_pad_files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "export/print_page/model/pd_files.h"

using namespace quillmark::print_page;

namespace {

// Runs the saved-pad functions against real files in a temporary folder that each test gets
// through its own Folders value. A sample page is saved, which writes a record, a layout and, when
// a renderer is given, a preview, and the tests then read those files back directly. The page
// carries its pad id from one save to the next, so the order of calls on the same page matters.
// The last test builds its record from the state file in the root folder instead of the pads
// folder.
struct Folders {
    Folders() : root(printDeskFolder(dir.path().toStdString())), pads(printDeskPadsFolder(root)) {}
    // Members are initialised in declaration order, so dir must stay first: root is made from its
    // path, and pads from root.
    QTemporaryDir dir;
    std::string root;
    std::string pads;
};

// The header element comes first and names a tool, and the next element names none. The expected
// source tool "tetrawise" therefore shows that both are passed over.
PdDocument samplePage() {
    PdDocumentInit init;
    init.paper = PdPaper::a3;
    init.landscape = true;
    init.elements = std::vector<PdElement>{
        PdElement(PdJson::parse(R"({"id":"h","zone":"header","sourceTool":"header_tool"})")),
        PdElement(PdJson::parse(R"({"id":"a","zone":"body"})")),
        PdElement(PdJson::parse(R"({"id":"b","zone":"body","sourceTool":"tetrawise"})"))};
    return PdDocument::create(init);
}

}  // namespace

TEST(PdPadFiles, SavingAgainUpdatesTheSamePad) {
    Folders f;
    PdDocument page = samplePage();
    PdPadSaveOptions options;
    // A name of blanks counts as no name, so the pad gets the dated default title.
    options.name = "   ";
    options.renderPreview = [](const PdDocument&, int width) {
        return std::optional<std::string>(std::string(static_cast<std::size_t>(width), 'p'));
    };
    const PdPad first = savePad(f.pads, page, options);
    EXPECT_TRUE(isValidPadId(first.id));
    EXPECT_EQ(first.name, defaultPadTitle(QDate::currentDate()));
    EXPECT_EQ(first.sourceTool, "tetrawise");
    EXPECT_EQ(first.paper, "a3");
    EXPECT_TRUE(first.landscape);
    // Saving writes the id and title back into the page; the second save relies on that id to find
    // the same pad.
    EXPECT_EQ(page.padId, first.id);
    EXPECT_EQ(page.padTitle, first.name);
    EXPECT_EQ(std::filesystem::file_size(padFilePath(f.pads, first.id, ".png")), 240u);

    // With no name in the options, the page's own title is used, trimmed at both ends.
    page.padTitle = "  নতুন নাম ";
    const PdPad second = savePad(f.pads, page);
    EXPECT_EQ(second.id, first.id);
    EXPECT_EQ(second.name, "নতুন নাম");
    EXPECT_EQ(second.createdAt, first.createdAt);
    // The title is kept in the layout file as well as in the record, so both have to agree after a
    // save.
    const auto layout = readPrintDeskJson(f.pads, first.id + ".json");
    ASSERT_TRUE(layout);
    EXPECT_EQ((*layout)["padTitle"], "নতুন নাম");
    EXPECT_EQ((*layout)["layoutVersion"], 5);
    const auto reopened = PdDocument::fromJson(*layout);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->padId, first.id);
    EXPECT_EQ(reopened->elements.size(), 3u);
}

TEST(PdPadFiles, ListCopyRenameAndDelete) {
    Folders f;
    PdDocument page = samplePage();
    page.padTitle = "প্রথম";
    const PdPad first = savePad(f.pads, page);
    // A record whose layout file is missing is not listed.
    writePrintDeskJson(
        f.pads, "pad-orphan.meta.json",
        PdJson::parse(R"({"id":"pad-orphan","updatedAt":"2030-01-01T00:00:00.000"})"));
    // Upper-case letters make this id invalid, so the record must not add to the two pads expected
    // below.
    writePrintDeskJson(f.pads, "pad-bad.meta.json", PdJson::parse(R"({"id":"PAD-bad"})"));
    const auto copy = copyPad(f.pads, first.id);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->id, first.id);
    EXPECT_EQ(copy->name, "প্রথম (কপি)");
    EXPECT_EQ(copy->sourceTool, first.sourceTool);
    const auto listed = listPads(f.pads);
    ASSERT_EQ(listed.size(), 2u);
    // The two pads may have been saved at the same moment, so only their difference is checked
    // here. Order is tested below with fixed times.
    EXPECT_NE(listed[0].id, listed[1].id);
    // Newest first, by the records' update times.
    PdPad older = *readPadMeta(f.pads, copy->id);
    // 2020 puts the copy behind the original; 2040, set further down, puts it in front.
    older.updatedAt = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    writePrintDeskJson(f.pads, copy->id + ".meta.json", older.toJson());
    EXPECT_EQ(listPads(f.pads)[0].id, first.id);
    older.updatedAt = QDateTime(QDate(2040, 1, 1), QTime(0, 0));
    writePrintDeskJson(f.pads, copy->id + ".meta.json", older.toJson());
    EXPECT_EQ(listPads(f.pads)[0].id, copy->id);

    EXPECT_FALSE(renamePad(f.pads, first.id, "  "));
    // A rename trims the name and has to change both the record and the title in the layout file.
    EXPECT_TRUE(renamePad(f.pads, first.id, " আবার "));
    EXPECT_EQ(readPadMeta(f.pads, first.id)->name, "আবার");
    EXPECT_EQ((*readPrintDeskJson(f.pads, first.id + ".json"))["padTitle"], "আবার");

    // An id holding a path is refused for deleting and for reading, because it does not have the
    // form of a pad id.
    EXPECT_FALSE(deletePad(f.pads, "../state"));
    EXPECT_FALSE(readPadMeta(f.pads, "../pads/x").has_value());
    EXPECT_TRUE(deletePad(f.pads, first.id));
    // The second delete finds nothing and returns false; the copy is the one pad left.
    EXPECT_FALSE(deletePad(f.pads, first.id));
    EXPECT_EQ(listPads(f.pads).size(), 1u);
}

TEST(PdPadFiles, LastWorkComesFromTheAutosavedState) {
    Folders f;
    // Without a state file there is no last work, and the result is empty rather than a default
    // record.
    EXPECT_FALSE(loadLastWork(f.root).has_value());
    PdDocument page = samplePage();
    writePrintDeskJson(f.root, "state.json", page.toStateJson());
    const auto last = loadLastWork(f.root);
    ASSERT_TRUE(last);
    // This id fails isValidPadId, so it cannot be mistaken for that of a saved pad.
    EXPECT_EQ(last->id, "__state__");
    EXPECT_EQ(last->name, "শেষ কাজ");
    EXPECT_TRUE(last->isLastWork);
    EXPECT_EQ(last->sourceTool, "tetrawise");
    EXPECT_EQ(last->templateId, "v2");
}
