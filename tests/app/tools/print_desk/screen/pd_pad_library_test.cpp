// The pad library as the recent-work screen uses it: the listed pads and the last work, the
// operations on a pad and opening an entry into the editor.
#include "tools/print_desk/screen/pd_pad_library.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "export/print_page/model/pd_classic_frame.h"
#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_pad_files.h"
#include "tests/app/export/print_page/model/pd_test_support.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {
namespace {

namespace fs = std::filesystem;

// Every test works on a temporary folder of its own. The controller and each library the test asks
// for point at the same `folder`, so a pad or state file written by a helper is what both of them
// read, and a test can damage a file on disk between two steps.
class PdPadLibraryTest : public ::testing::Test {
  protected:
    // The controller is built here because its setup needs `folder`, which is derived from the
    // temporary directory. It shares the scheduler with the fixture.
    void SetUp() override {
        folder = printDeskFolder(dir.path().toStdString());
        PdControllerSetup setup;
        setup.folder = folder;
        setup.scheduler = scheduler;
        controller = std::make_unique<PdController>(std::move(setup));
    }

    // Saves a pad through the real `savePad`, so its files have the layout the library expects.
    // The page is A3 landscape with a single text element whose id is made from the title: "t-"
    // plus the title. Tests that open the pad rely on the A3 paper, and those that compare element
    // ids need the page to hold no frame.
    PdPad savedPad(const std::string& title, const std::string& tool = {}) {
        PdDocumentInit init;
        init.padTitle = title;
        init.paper = PdPaper::a3;
        init.landscape = true;
        PdJson body = PdJson::object();
        body["id"] = "t-" + title;
        body["zone"] = "body";
        body["type"] = "text";
        body["text"] = title;
        // Without a tool the key is left out altogether, so the element looks like one that no
        // tool produced.
        if (!tool.empty()) body["sourceTool"] = tool;
        init.elements = std::vector<PdElement>{PdElement(body)};
        PdDocument page = PdDocument::create(init);
        PdPadSaveOptions options;
        // Fixed bytes take the place of a rendered picture: a test can then recognise the preview,
        // also in a copied pad, by comparing the text.
        options.renderPreview = [](const PdDocument&, int) {
            return std::optional<std::string>(std::string("PNGBYTES"));
        };
        return savePad(library().padsFolder(), page, options);
    }

    // Writes the page straight to the state file without going through the controller, so a last
    // work can exist that the open editor knows nothing about.
    void writeState(const PdDocument& page) {
        writePrintDeskJson(folder, kPrintDeskStateFile, page.toStateJson());
    }

    // Returns a new library on each call. No answer can come from something an earlier object
    // remembered; each check goes back to the folder.
    PdPadLibrary library() const { return PdPadLibrary(folder); }

    // Members are destroyed in reverse order, so the order here matters: the controller goes
    // first, while its folder and scheduler still exist, and the temporary directory last, taking
    // the files with it.
    QTemporaryDir dir;
    std::string folder;
    std::shared_ptr<pdtest::ManualScheduler> scheduler =
        std::make_shared<pdtest::ManualScheduler>();
    std::unique_ptr<PdController> controller;
};

TEST_F(PdPadLibraryTest, ListsPadsNewestFirstAndOnlyComplete) {
    const PdPad older = savedPad("পুরোনো");
    const PdPad newer = savedPad("নতুন");
    // The record of the older pad dated later makes it the newest.
    PdPad record = *readPadMeta(library().padsFolder(), older.id);
    // The date is taken from the newer pad plus a minute, so the result doesn't depend on how far
    // apart the two saves were. The expected order is then the reverse of the saving order, which
    // shows that the list sorts by the record's `updatedAt`.
    record.updatedAt = newer.updatedAt.addSecs(60);
    writePrintDeskFile(padFilePath(library().padsFolder(), older.id, ".meta.json"),
                       record.toJson().dump());
    const PdPad broken = savedPad("ভাঙা");
    // Only the page file goes; the record and the preview stay. The pad must drop out of the list,
    // since an entry without its page could not be opened.
    fs::remove(padFilePath(library().padsFolder(), broken.id, ".json"));

    const std::vector<PdPad> pads = library().list();
    // Stops the test here on a wrong count, because the next lines index both entries.
    ASSERT_EQ(pads.size(), 2u);
    EXPECT_EQ(pads[0].id, older.id);
    EXPECT_EQ(pads[1].id, newer.id);
    EXPECT_FALSE(pads[0].isLastWork);
}

TEST_F(PdPadLibraryTest, LastWorkIsBuiltFromTheStateFile) {
    // No state file has been written yet, which gives no entry rather than an error.
    EXPECT_FALSE(library().lastWork().has_value());

    struct Case {
        std::string title;
        std::string name;
    };
    // A title of spaces alone counts as no title and gets the default name; a title with spaces
    // around it is trimmed.
    for (const Case& c :
         {Case{"", "শেষ কাজ"}, Case{"   ", "শেষ কাজ"}, Case{"  জমির প্যাড ", "জমির প্যাড"}}) {
        PdDocumentInit init;
        init.padTitle = c.title;
        init.paper = PdPaper::legal;
        init.landscape = true;
        // The tool is named nowhere but on this element, so the entry's `sourceTool` has to be
        // found among the page's elements.
        PdJson body = PdJson::parse(R"({"id":"d","zone":"body","sourceTool":"tetrawise"})");
        init.elements = std::vector<PdElement>{PdElement(body)};
        writeState(PdDocument::create(init));
        const auto last = library().lastWork();
        ASSERT_TRUE(last.has_value()) << c.title;
        EXPECT_EQ(last->id, kPdLastWorkId);
        EXPECT_TRUE(last->isLastWork);
        EXPECT_EQ(last->name, c.name);
        EXPECT_EQ(last->sourceTool, "tetrawise");
        EXPECT_EQ(last->paper, "legal");
        EXPECT_TRUE(last->landscape);
        // A last work has one time, used for both dates, unlike a pad, whose record can be updated
        // after it was created.
        EXPECT_EQ(last->updatedAt, last->createdAt);
        EXPECT_TRUE(last->updatedAt.isValid());
    }

    // Opening the stream truncates the valid state of the last round. A state that doesn't parse
    // is treated like a missing one: no entry and no exception.
    std::ofstream(fs::path(folder) / kPrintDeskStateFile) << "{not json";
    EXPECT_FALSE(library().lastWork().has_value());
}

TEST_F(PdPadLibraryTest, EveryOperationRefusesIdsOutsideThePadPattern) {
    // A real pad beside the refused ids shows afterwards that none of the calls changed, copied or
    // removed anything.
    const PdPad pad = savedPad("আসল");
    // A file that an unchecked id could reach outside the pads folder.
    std::ofstream(fs::path(folder) / "outside.png") << "secret";
    // The ids break the pattern in different ways: capitals in the prefix or the rest, an
    // underscore for the hyphen, and path steps. "pad-1/../../outside" begins like a good id, so a
    // check of the beginning alone would let it through; the whole id has to match.
    for (const std::string& id :
         {std::string("PAD-1"), std::string("pad-A1"), std::string("../outside"),
          std::string("pad-1/../../outside"), std::string("pad_1"), std::string("")}) {
        // Unchecked, "../outside" with ".png" added would lead from the pads folder to the planted
        // outside.png, and this call would return its content.
        EXPECT_FALSE(library().loadPreview(id).has_value()) << id;
        EXPECT_FALSE(library().readPadJson(id).has_value()) << id;
        EXPECT_FALSE(library().loadDocument(id).has_value()) << id;
        EXPECT_FALSE(library().rename(id, "x")) << id;
        EXPECT_FALSE(library().copy(id).has_value()) << id;
        EXPECT_FALSE(library().remove(id)) << id;
    }
    EXPECT_TRUE(fs::exists(fs::path(folder) / "outside.png"));
    EXPECT_EQ(library().list().size(), 1u);
    EXPECT_EQ(library().loadPreview(pad.id), std::optional<std::string>("PNGBYTES"));
}

TEST_F(PdPadLibraryTest, RenameCopyAndDelete) {
    const PdPad pad = savedPad("প্লট ১", "land_measurement");

    // A name that is blank after trimming is refused before anything is written, so the record
    // keeps the old one.
    EXPECT_FALSE(library().rename(pad.id, "    "));
    EXPECT_EQ(readPadMeta(library().padsFolder(), pad.id)->name, "প্লট ১");
    EXPECT_TRUE(library().rename(pad.id, "  নতুন নাম  "));
    EXPECT_EQ(readPadMeta(library().padsFolder(), pad.id)->name, "নতুন নাম");
    // The name is stored twice, in the record and as `padTitle` in the page file. A rename has to
    // change both, or the list and the opened page would disagree.
    EXPECT_EQ(jsonText(*library().readPadJson(pad.id), "padTitle"), "নতুন নাম");

    const auto copy = library().copy(pad.id);
    ASSERT_TRUE(copy.has_value());
    EXPECT_NE(copy->id, pad.id);
    EXPECT_EQ(copy->name, "নতুন নাম (কপি)");
    EXPECT_EQ(copy->sourceTool, "land_measurement");
    EXPECT_EQ(library().loadPreview(copy->id), std::optional<std::string>("PNGBYTES"));
    // The suffix is added to whatever name the source has, so a copy of a copy carries it twice.
    const auto copyOfCopy = library().copy(copy->id);
    ASSERT_TRUE(copyOfCopy.has_value());
    EXPECT_EQ(copyOfCopy->name, "নতুন নাম (কপি) (কপি)");
    EXPECT_EQ(library().list().size(), 3u);

    // A missing preview must not stop a deletion. The first removal still reports success; the
    // second finds no pad and returns false, leaving two of the three.
    fs::remove(padFilePath(library().padsFolder(), copy->id, ".png"));
    EXPECT_TRUE(library().remove(copy->id));
    EXPECT_FALSE(library().remove(copy->id));
    EXPECT_EQ(library().list().size(), 2u);
}

// The copy is compared with the opened page, not with the source file, because opening may add
// elements that the file lacks.
TEST_F(PdPadLibraryTest, ACopyHoldsThePageAsTheEditorOpensIt) {
    // As in the app, opening a page builds and refreshes its classic frame.
    const PdFrameHooks saved = pdFrameHooks();
    // The hooks are shared by the whole test program, so they are changed only for this test and
    // put back at its end.
    pdFrameHooks().buildClassicFrame = [](PdDocument& page, bool force) {
        print_page::buildClassicFrame(page, force);
    };
    pdFrameHooks().refreshFrameElements = [](PdDocument& page) {
        print_page::refreshClassicFrame(page);
    };
    // A failed ASSERT returns from the test early, and the destructor restores the hooks then too.
    // It holds a reference to `saved`, which is declared before it and therefore outlives it.
    struct Restore {
        const PdFrameHooks& hooks;
        ~Restore() { pdFrameHooks() = hooks; }
    } restore{saved};
    // A pad file written without the page's frame: opening it builds the frame.
    const PdPad pad = savedPad("ফ্রেমহীন");
    const auto opened = library().loadDocument(pad.id);
    ASSERT_TRUE(opened.has_value());
    std::vector<std::string> openedIds;
    for (const PdElement& e : opened->elements) openedIds.push_back(e.id());
    // Proves that opening really added frame elements. Without this, a copy that merely duplicated
    // the file could pass the comparison below.
    ASSERT_GT(openedIds.size(),
              jsonListOrEmpty(jsonAt(*library().readPadJson(pad.id), "elements")).size());

    const auto copy = library().copy(pad.id);
    ASSERT_TRUE(copy.has_value());
    std::vector<std::string> copiedIds;
    // The copy is read as raw JSON. Loading it as a document would build the frame again and hide
    // that the stored copy lacked it.
    const auto copied = library().readPadJson(copy->id);
    ASSERT_TRUE(copied.has_value());
    for (const PdJson& e : jsonListOrEmpty(jsonAt(*copied, "elements"))) {
        copiedIds.push_back(jsonText(e, "id"));
    }
    EXPECT_EQ(copiedIds, openedIds);
}

TEST_F(PdPadLibraryTest, ADeletionThatFailsStopsAndSaysSo) {
    const PdPad pad = savedPad("আটকানো");
    // A record that cannot be removed: a folder of the record's name that is not empty.
    const std::string record = padFilePath(library().padsFolder(), pad.id, ".meta.json");
    fs::remove(record);
    fs::create_directory(record);
    // The file inside is essential: `fs::remove` deletes an empty folder without complaint, but
    // fails on one that has content.
    std::ofstream(fs::path(record) / "inside") << "x";

    EXPECT_THROW((void)library().remove(pad.id), std::system_error);
    // Nothing after the record was touched.
    EXPECT_TRUE(fs::exists(padFilePath(library().padsFolder(), pad.id, ".json")));
    EXPECT_TRUE(fs::exists(padFilePath(library().padsFolder(), pad.id, ".png")));
}

TEST_F(PdPadLibraryTest, OpeningAPadKeepsTheZoomAndWritesTheLastWork) {
    const PdPad pad = savedPad("খোলার প্যাড");
    // Zoom, step and selection are given values of the editor's own, to tell what survives
    // opening: the zoom stays, the step returns to 1 and the selection is dropped, as its element
    // belongs to the old page.
    controller->document.zoom = 1.7;
    controller->document.step = 3;
    controller->selectedId = "something";

    ASSERT_TRUE(openPadEntry(*controller, pad));
    const PdDocument& page = controller->document;
    EXPECT_EQ(jsonText(page.padId), pad.id);
    EXPECT_EQ(page.padTitle, "খোলার প্যাড");
    EXPECT_EQ(page.step, 1);
    EXPECT_DOUBLE_EQ(page.zoom, 1.7);
    EXPECT_EQ(page.paper, PdPaper::a3);
    EXPECT_FALSE(controller->selectedId.has_value());
    EXPECT_EQ(controller->statusText.value(), std::optional<std::string>("প্যাড লোড হয়েছে"));
    // Read back without the test touching the scheduler: opening a pad has to write the last work
    // at once.
    const auto state = loadPrintDeskState(folder);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(jsonText(state->padId), pad.id);
}

TEST_F(PdPadLibraryTest, OpeningTheLastWorkAndFailures) {
    PdDocumentInit init;
    init.padTitle = "শেষের পাতা";
    // The stored step is 4, yet the page opens at step 1, as a pad does.
    init.step = 4;
    writeState(PdDocument::create(init));
    // The entry only describes the last work. Opening it reads the state file again, which is why
    // this same entry fails further down once the file is spoilt.
    const PdPad last = *library().lastWork();
    controller->document.zoom = 0.6;
    ASSERT_TRUE(openPadEntry(*controller, last));
    EXPECT_EQ(controller->document.padTitle, "শেষের পাতা");
    EXPECT_EQ(controller->document.step, 1);
    EXPECT_DOUBLE_EQ(controller->document.zoom, 0.6);
    EXPECT_EQ(controller->statusText.value(), std::optional<std::string>("শেষ কাজ খোলা হয়েছে"));

    // A broken last work and a vanished pad leave the editor's page as it was.
    controller->document.padTitle = "খোলা পাতা";
    std::ofstream(fs::path(folder) / kPrintDeskStateFile) << "";
    const PdPad gone = savedPad("হারানো");
    fs::remove(padFilePath(library().padsFolder(), gone.id, ".json"));
    for (const PdPad& entry : {last, gone}) {
        // Clears the status, so the message of the previous round can't satisfy the check in this
        // one.
        controller->flashStatus(std::nullopt);
        EXPECT_FALSE(openPadEntry(*controller, entry)) << entry.id;
        EXPECT_EQ(controller->document.padTitle, "খোলা পাতা");
        EXPECT_EQ(controller->statusText.value(), std::optional<std::string>("প্যাড খোলা যায়নি"));
    }
}

}  // namespace
}  // namespace quillmark::printdesk
