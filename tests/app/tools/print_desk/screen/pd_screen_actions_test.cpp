// The element actions on the Print Desk screen: the stage's tap, long press and delete requests,
// and the picture buttons with the file chooser, on wide and narrow windows.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPlainTextEdit>
#include <QTimer>

#include "storage/files/file_picking.h"
#include "tests/app/tools/print_desk/screen/pd_screen_fixture.h"
#include "tools/print_desk/screen/pd_add_pictures.h"

namespace quillmark::printdesk {
namespace {

using namespace testing_support;
using storage::PickedFile;

PickedFile pngFile() {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    PickedFile f;
    f.name = "seal.png";
    f.bytes.assign(bytes.begin(), bytes.end());
    return f;
}

// The files are captured by value, so the chooser can run after the caller's vector is gone. It
// answers with a future that is already complete; an empty vector stands for a cancelled choice.
PdPictureChooser choosing(std::vector<PickedFile> files) {
    return [files] { return framework::readyFuture(files); };
}

class PdScreenActionsTest : public PdScreenFixture {
  protected:
    // The note is put straight into the page and committed, then the clock is moved 2000 ms so
    // that pending timers run before a case starts counting. The id is fixed, so a page can hold
    // one such note. It covers 100..300 × 420..460.
    std::string addNote(const std::string& text) {
        PdJson note = {{"id", "note"}, {"type", "text"}, {"zone", "body"}, {"bodyAnnotation", true},
                       {"x", 100},     {"y", 420},       {"w", 200},       {"h", 40},
                       {"text", text}};
        controller().document.elements.emplace_back(note);
        controller().commit();
        scheduler->advance(2000);
        return "note";
    }
    int images() {
        int n = 0;
        for (const PdElement& e : controller().document.elements) n += e.type() == "image";
        return n;
    }
};

TEST_F(PdScreenActionsTest, ATapOnABodyTextOpensTheTextDialogAndItsAnswerIsOneUndoStep) {
    open();
    addNote("পুরনো");
    auto* stage = key<PdLayoutStage>("pd-layout-stage");
    if (!stage) stage = screen->findChild<PdLayoutStage*>();
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(stage->onElementTap);
    // Taken after addNote has committed, so the one step counted at the end belongs to the
    // dialog's answer alone.
    const std::size_t depth = controller().undoDepth();

    // The point lies inside the note's rectangle.
    stage->onElementTap("note", {150, 440});
    // The dialog opens over the screen's window.
    QWidget* dialog = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        dialog = framework::findByKey<QWidget>(screen->window(), QStringLiteral("pd-text-edit"));
        return dialog != nullptr;
    }));
    // Read before the apply button is clicked, because the dialog closes after it and the label
    // may then no longer exist.
    const QString title =
        framework::findByKey<QLabel>(dialog, QStringLiteral("pd-text-edit-title"))->text();
    framework::findByKey<QPlainTextEdit>(dialog, QStringLiteral("pd-text-edit-field"))
        ->setPlainText(QStringLiteral("নতুন লেখা"));
    framework::findByKey<QPushButton>(dialog, QStringLiteral("pd-text-edit-apply"))->click();
    ASSERT_TRUE(pumpUntil(
        [&] { return controller().document.elementById("note")->text("text") == "নতুন লেখা"; }));
    EXPECT_EQ(title, QStringLiteral("নির্বাচিত টেক্সট সম্পাদনা"));
    EXPECT_EQ(controller().undoDepth(), depth + 1);
}

TEST_F(PdScreenActionsTest, TheDeleteRequestAsksAndALongPressOnTheHeaderOpensItsStep) {
    open();
    addNote("x");
    auto* stage = screen->findChild<PdLayoutStage*>();
    ASSERT_NE(stage, nullptr);

    // The fixture's confirm callback reads answer at the moment it is asked, so setting it before
    // each request is enough.
    answer = false;
    stage->onDeleteElement("note");
    settle();
    EXPECT_EQ(questions, std::vector<std::string>{"নির্বাচিত টেক্সটটি মুছে ফেলবেন?"});
    EXPECT_NE(controller().document.elementById("note"), nullptr);

    answer = true;
    stage->onDeleteElement("note");
    settle();
    EXPECT_EQ(controller().document.elementById("note"), nullptr);
    // A confirmed delete is one ordinary history step, so a single undo brings the same id back.
    controller().undo();
    EXPECT_NE(controller().document.elementById("note"), nullptr);

    PdJson heading = {{"id", "heading"}, {"type", "text"}, {"zone", "header"}, {"x", 10},
                      {"y", 10},         {"w", 100},       {"h", 20}};
    // A header element belongs to step 2, which the long press must bring up from the first step.
    controller().document.elements.emplace_back(heading);
    controller().commit();
    stage->onElementMenu("heading", {20, 20});
    settle();
    EXPECT_EQ(controller().document.step, 2);
}

TEST_F(PdScreenActionsTest, PicturesFromTheChooserCloseTheNarrowPanelButKeepTheSidePanel) {
    open(std::nullopt, 600, 720);
    state->setBottomPanelOpen(true);
    settle();
    ASSERT_TRUE(state->bottomPanelOpen());
    (void)addImagesFromDevice(*state, "SA", choosing({pngFile()}));
    ASSERT_TRUE(pumpUntil([&] { return images() == 1; }));
    settle();
    EXPECT_FALSE(state->bottomPanelOpen());
    for (const PdElement& e : controller().document.elements) {
        if (e.type() == "image") {
            EXPECT_EQ(e.at("layerKind"), "SA");
        }
    }

    // open() overwrites screen without deleting the old one, so the narrow screen is removed first
    // and the pointer cleared.
    delete screen;
    screen = nullptr;
    open(std::nullopt, 1024, 720);
    ASSERT_TRUE(state->sidePanelOpen());
    // Both screens use the same data folder, so the second may start with the earlier picture on
    // its page; the check therefore counts from here and not from zero.
    const int before = images();
    (void)addImagesFromDevice(*state, "Device", choosing({pngFile()}));
    ASSERT_TRUE(pumpUntil([&] { return images() == before + 1; }));
    EXPECT_TRUE(state->sidePanelOpen());
}

TEST_F(PdScreenActionsTest, ACancelledChooserSaysNothingAndAFailingOneAsksForAPicture) {
    open();
    // An unchanged revision shows that neither the cancelled nor the failed choice committed
    // anything.
    const int revision = controller().revision;
    (void)addImagesFromDevice(*state, "Device", choosing({}));
    settle();
    EXPECT_EQ(controller().revision, revision);
    EXPECT_FALSE(controller().statusText.value().has_value());

    (void)addImagesFromDevice(*state, "Device", [] {
        return framework::Future<std::vector<PickedFile>>::failed(
            std::make_exception_ptr(std::runtime_error("chooser failed")));
    });
    // The exception stays inside the future and comes out as a status text; its own message is not
    // shown.
    settle();
    EXPECT_EQ(controller().statusText.value(),
              std::optional<std::string>("ছবি বা SVG ফাইল নির্বাচন করুন"));
    EXPECT_EQ(controller().revision, revision);
}

TEST_F(PdScreenActionsTest, ThePictureButtonsAreOfferedOnTheToolbar) {
    open();
    EXPECT_NE(key("pd-add-picture"), nullptr);
}

}  // namespace
}  // namespace quillmark::printdesk
