// The map sheet's page switch and map removal as the map tools use them: a declined question
// changes nothing, a page that arrives after the editor ended is closed at once, and the removal
// question says what stays.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTextDocumentFragment>

#include "primer_measure/maps/measure_map_panel.h"
#include "tests/app/primer_measure/maps/maps_test_support.h"

namespace quillmark::testing {
namespace {

// Every text shown under `root`.
QStringList textsUnder(QWidget* root) {
    // The search covers the whole subtree below `root`, so texts nested at any depth are found,
    // but the text of `root` itself is not added.
    QStringList out;
    for (QObject* child : root->findChildren<QObject*>()) {
        const QVariant text = child->property("text");
        // Children without a "text" property, such as layouts, give an invalid variant and are
        // skipped.
        if (!text.isValid() || text.toString().isEmpty()) continue;
        // Dialog texts are rich text: compare what they show.
        out << QTextDocumentFragment::fromHtml(text.toString()).toPlainText().trimmed();
    }
    return out;
}

// Starts each test with a one-file PDF map on page 1 and a three-point plot, and counts how often
// the page switch asks its question.
class MapPageSwitch : public MapsFixture {
  protected:
    void SetUp() override {
        MapsFixture::SetUp();
        // The stub reads `answer` when it is called, so a test may still change it after SetUp and
        // before the switch.
        session->services.confirm = [this](const primer_store::MeasureEditorPtr&) {
            ++questions;
            return framework::readyFuture(answer);
        };
        storage::PickedFile pdf;
        pdf.name = "sheet.pdf";
        pdf.bytes = {'%', 'P', 'D', 'F'};
        ASSERT_EQ(open(pdf, false), "");
        editor->documentOpen = true;
        editor->document.items.push_back(plot({{0, 0}, {5, 0}, {5, 5}}));
    }
    bool answer = true;
    int questions = 0;
};

TEST_F(MapPageSwitch, DeclinedQuestionKeepsPageAndDrawing) {
    answer = false;
    // SetUp has already opened the PDF once, so the count is compared with this baseline and not
    // with zero.
    const int opensBefore = opens;
    auto done = primer::switchMapPage(session, 2);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(opens, opensBefore);
    EXPECT_EQ(state->pdfPage, 1);
    EXPECT_EQ(editor->document.items.size(), 1u);
    EXPECT_EQ(opened[0]->closed, 0);
}

TEST_F(MapPageSwitch, PageArrivingAfterTheEditorEndedIsClosed) {
    framework::Promise<mapfolders::MapSourcePtr> late;
    // The future stays pending until `late` completes, which holds the switch in the middle of
    // opening page 3.
    session->services.openMapSource = [&](const storage::PickedFile&, int, std::function<void()>) {
        return late.future();
    };
    auto done = primer::switchMapPage(session, 3);
    ASSERT_TRUE(pumpUntil([&] { return editor->busy; }));
    // Disposing must wait until `busy` shows that the open is under way, and must come before
    // `late` completes. In any other order the late arrival would not be tested.
    state->dispose();
    auto source = std::make_shared<PictureMapSource>(pickedPicture("sheet.pdf", 1, 1), 3, 300);
    late.complete(source);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    // Nothing takes over the late source, so the switch itself has to close it, exactly once.
    EXPECT_EQ(source->closed, 1);
    EXPECT_EQ(state->pdfPage, 1);
    EXPECT_EQ(editor->document.items.size(), 1u);
}

TEST_F(MapPageSwitch, RemovalQuestionSaysWhatStays) {
    // This call only asks and reports the answer; the layer is removed by the separate call
    // further down.
    auto asked = primer::confirmMapRemoval(anchor);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    const QStringList texts = textsUnder(dialogPage());
    for (const char* text :
         {"এই ম্যাপ সরাবেন?", "প্লট ও পরিমাপ থাকবে। ম্যাপ ফিরিয়ে আনতে ফাইলটি আবার খুলতে হবে।", "রাখুন",
          "সরান"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    }
    QTest::mouseClick(framework::findByKey<QPushButton>(dialogPage(), "map-remove-confirm"),
                      Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return asked.isCompleted(); }));
    EXPECT_TRUE(asked.value());

    // Removing the only map keeps the drawing.
    primer::removeMapLayerNow(*session, 0);
    EXPECT_TRUE(editor->mapLayers.empty());
    EXPECT_EQ(editor->document.items.size(), 1u);
    EXPECT_EQ(opened[0]->closed, 1);
}

}  // namespace
}  // namespace quillmark::testing
