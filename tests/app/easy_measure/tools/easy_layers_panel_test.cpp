// The layers panel of the easy workspace: its sections and their empty lines, the row texts
// (plot areas and total, line lengths in feet and inches, circle radii, dimension names and
// lengths, shortened texts), hiding without history, deleting with one undoable step each (plots
// and circles after a question), the dimension held by the move tool, the dag number button, and
// the panel opened in the workspace's dialog.
#include "easy_measure/tools/easy_layers_panel.h"

#include <QImage>
#include <QLabel>
#include <cmath>
#include <limits>

#include "easy_measure/tools/easy_undo_column.h"
#include "easy_measure/workspace/easy_main_menu.h"
#include "shell/kits/compact_dialog_button.h"
#include "tests/app/easy_measure/easy_screen_fixture.h"

namespace quillmark::easy {
namespace {

using testing_support::EasyScreenFixture;
using testing_support::pumpTurns;
using testing_support::pumpUntil;

// Tests fill the model first and then call open(), since the panel is built from it. After that,
// textOf() and tap() reach the panel's widgets by key, while closed, questions and named record
// what the panel asked of its host.
class EasyLayersPanelTest : public EasyScreenFixture {
  protected:
    void SetUp() override {
        EasyScreenFixture::SetUp();
        // Each test gets its own model. One foot per pixel makes coordinates read as feet, so a
        // line from 0 to 10.96 is 10.96 ft long.
        model = std::make_shared<EasyWorkspaceModel>();
        model->drawing().feetPerPixel = 1.0;
    }
    // The top edge lies at y = 0 and x only shifts the square sideways: square("খ", 20) spans x 20
    // to 30 and still covers 100 px².
    EasyPlot square(const std::string& name, double x = 0, double size = 10) {
        EasyPlot plot;
        plot.name = name;
        plot.points = {{x, 0}, {x + size, 0}, {x + size, size}, {x, size}};
        return plot;
    }
    // Only circleData is set and the points stay empty. Such a plot lives in the same plots list
    // as the squares, so it takes up an index there.
    EasyPlot circle(const std::string& name, double radius) {
        EasyPlot plot;
        plot.name = name;
        plot.circleData = CircleData{0, 0, radius};
        return plot;
    }
    // The pointer is simply overwritten, so a test that opens the panel more than once deletes the
    // earlier one first, as the colour mark test does.
    EasyLayersPanel* open() {
        LayersPanelOptions o;
        o.onClose = [this] { ++closed; };
        // The future is ready at once, and answer is read when the question comes, so a test can
        // change its reply after open().
        o.confirm = [this](const QString& question) {
            questions.push_back(question);
            return framework::readyFuture(answer);
        };
        o.namePlot = [this](int index) { named.push_back(index); };
        panel = new EasyLayersPanel(model, std::move(o), anchor);
        panel->resize(420, 900);
        panel->show();
        pumpTurns();
        return panel;
    }
    // A missing label gives a text that holds its key, so a failed comparison names the row that
    // was not found instead of dereferencing null.
    QString textOf(const QString& key) {
        auto* label = framework::findByKey<QLabel>(panel, key);
        return label ? label->text() : QStringLiteral("<missing %1>").arg(key);
    }
    // The widget is looked up on every tap, because a rebuild may have replaced the one from an
    // earlier tap. A failed ASSERT leaves only this helper; the calling test runs on.
    void tap(const QString& key) {
        auto* w = framework::findByKey<QWidget>(panel, key);
        ASSERT_NE(w, nullptr) << key.toStdString();
        // A control made by the last rebuild is tapped once it is shown and laid out.
        ASSERT_TRUE(pumpUntil([w] { return w->isVisible() && !w->rect().isEmpty(); }));
        // The click goes to the centre of the rectangle, which is why the rectangle must not be
        // empty. The turns pumped afterwards let the panel finish its reaction before the test
        // looks at the result.
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpTurns();
    }

    std::shared_ptr<EasyWorkspaceModel> model;
    EasyLayersPanel* panel = nullptr;
    std::vector<QString> questions;
    std::vector<int> named;
    bool answer = true;
    int closed = 0;
};

TEST_F(EasyLayersPanelTest, AnEmptyDrawingShowsEverySectionWithItsEmptyLine) {
    open();
    // Each key is the ending shared by a section's empty line and its count label, so both are
    // checked from one table row.
    const std::pair<const char*, const char*> sections[] = {
        {"plot", "কোনো প্লট নেই"},      {"dimension", "কোনো Dimension নেই"},
        {"marker", "কোনো Marker নেই"}, {"line", "কোনো সংরক্ষিত লাইন নেই"},
        {"circle", "কোনো বৃত্ত নেই"},    {"text", "কোনো টেক্সট নেই"}};
    for (const auto& [key, line] : sections) {
        EXPECT_EQ(textOf(QStringLiteral("easy-layers-empty-") + key), QString::fromUtf8(line));
        EXPECT_EQ(textOf(QStringLiteral("easy-layers-count-") + key), QStringLiteral("০"));
    }
    // With no plots the total row is not built at all, rather than showing a zero.
    EXPECT_EQ(framework::findByKey<QWidget>(panel, "easy-layers-total"), nullptr);
}

TEST_F(EasyLayersPanelTest, PlotsShowTheirDagAndAreaAndCirclesAreListedApart) {
    model->drawing().feetPerPixel = 2.0;  // a 10 px square is 400 ft²
    EasyPlot a = square("ক");
    a.dagNo = "১২৩";
    // The circle stands between the squares to show that row keys carry the index in the plots
    // list, not the place in the section: the second square is plot-2 and the circle is circle-1.
    model->drawing().plots = {a, circle("বৃত্ত ১", 5.25), square("খ", 20)};
    open();
    EXPECT_EQ(textOf("easy-layers-count-plot"), QStringLiteral("২"));
    EXPECT_EQ(textOf("easy-layers-count-circle"), QStringLiteral("১"));
    // 400 ft² at 435.6 ft² to the শতক is 0.9183, shown with three decimals as ০.৯১৮.
    const QString first = textOf("easy-layers-plot-0-text");
    EXPECT_TRUE(first.startsWith(QStringLiteral("ক"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral(" দাগ:১২৩"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral(" (০.৯১৮ শতক)"))) << first.toStdString();
    // This plot has no dag number, so the whole text can be compared: the area follows the name
    // directly.
    EXPECT_EQ(textOf("easy-layers-plot-2-text"), QStringLiteral("খ (০.৯১৮ শতক)"));
    // 5.25 px × 2 = 10.5 ft.
    EXPECT_EQ(textOf("easy-layers-circle-1-text"), QStringLiteral("বৃত্ত ১ (r=১০' ৬\")"));
    // The total leaves the circle out.
    EXPECT_EQ(textOf("easy-layers-total"), QStringLiteral("মোট: ১.৮৩৭ শতক"));
}

TEST_F(EasyLayersPanelTest, OnlyCirclesGiveNoPlotRowsAndNoTotal) {
    // The list of plots is not empty here, so the empty line and the missing total must depend on
    // plots that are not circles.
    model->drawing().plots = {circle("", 3)};
    open();
    EXPECT_EQ(textOf("easy-layers-empty-plot"), QStringLiteral("কোনো প্লট নেই"));
    EXPECT_EQ(framework::findByKey<QWidget>(panel, "easy-layers-total"), nullptr);
    EXPECT_NE(framework::findByKey<QWidget>(panel, "easy-layers-circle-0"), nullptr);
}

TEST_F(EasyLayersPanelTest, LengthAndSizeTextsFollowTheirRules) {
    // Feet are the whole part and inches the rounded rest. For 10.96 the rest is 0.96 × 12 =
    // 11.52, which rounds to 12 and carries to 11' 0".
    const std::pair<double, const char*> lengths[] = {
        {10.96, " (১১' ০\")"}, {10.5, " (১০' ৬\")"}, {0, " (০' ০\")"}, {3.99, " (৩' ১২\")"}};
    for (const auto& [feet, text] : lengths) {
        // 3.99 ft: 0.99 × 12 = 11.88, rounded to 12, carried.
        const QString expected =
            feet == 3.99 ? QStringLiteral(" (৪' ০\")") : QString::fromUtf8(text);
        EXPECT_EQ(layerFeetInchesText(feet), expected) << feet;
    }
    // A negative length is its size with a minus; one that rounds to 0' 0" has no minus.
    const std::pair<double, const char*> negatives[] = {{-0.001, " (০' ০\")"},
                                                        {-0.5, " (-০' ৬\")"},
                                                        {-1234.5, " (-১২৩৪' ৬\")"},
                                                        {-0.004999, " (০' ০\")"},
                                                        {-11.96 / 12, " (-১' ০\")"}};
    // The rounding works on the size and the sign comes last. -0.004999 ft is 0.06 inch, which
    // rounds to nothing and loses its minus; -11.96 inches rounds to 12, carries to one foot and
    // keeps it. Thousands are not grouped.
    for (const auto& [feet, text] : negatives) {
        EXPECT_EQ(layerFeetInchesText(feet), QString::fromUtf8(text)) << feet;
    }
    // A whole size is shown without a decimal part and 12.5 keeps its one digit. NaN and both
    // infinities come out as zero, so a broken size still gives a readable row.
    const std::pair<double, const char*> sizes[] = {
        {20, " (২০px)"},
        {12.5, " (১২.৫px)"},
        {std::nan(""), " (০px)"},
        {std::numeric_limits<double>::infinity(), " (০px)"},
        {-std::numeric_limits<double>::infinity(), " (০px)"}};
    for (const auto& [size, text] : sizes) {
        EXPECT_EQ(layerFontSizeText(size), QString::fromUtf8(text)) << size;
    }
    EXPECT_EQ(layerTextTitle("ছোট লেখা"), QStringLiteral("ছোট লেখা"));
    // 18 user-perceived characters stay whole; a Bengali conjunct counts as its clusters.
    EXPECT_EQ(layerTextTitle("abcdefghijklmnopqr"), QStringLiteral("abcdefghijklmnopqr"));
    // The mark is added to the 18 kept characters and does not replace one of them: 19 letters go
    // in, 18 and the ellipsis come out.
    EXPECT_EQ(layerTextTitle("abcdefghijklmnopqrs"), QStringLiteral("abcdefghijklmnopqr…"));
    // Each cluster is a consonant and a vowel sign, so this text has 22 code units. A limit
    // counted in code units would cut it; counted in clusters it is well under 18.
    const QString bengali = layerTextTitle("কিকিকিকিকিকিকিকিকিকিকি");  // 11 clusters of "কি"
    EXPECT_EQ(bengali, QStringLiteral("কিকিকিকিকিকিকিকিকিকিকি"));
    const QString long_ = layerTextTitle("কিকিকিকিকিকিকিকিকিকিকিকিকিকিকিকিকিকিকি");  // 19
    EXPECT_EQ(long_, QStringLiteral("কিকিকিকিকিকিকিকিকিকিকিকিকিকিকিকিকিকি…"));
}

TEST_F(EasyLayersPanelTest, LinesMarkersTextsAndDimensionsAreListedWithTheirTexts) {
    EasyLine line;
    line.points = {{0, 0}, {10.96, 0}};
    model->drawing().savedLines = {line};
    model->drawing().markers = {EasyMarker{}, EasyMarker{}};
    EasyText text;
    text.text = "উত্তর দিক";
    text.fontSize = 24;
    model->drawing().textObjects = {text};
    EasyDimension normal;
    normal.points = {{0, 0}, {3, 4}};
    EasyDimension total;
    total.kind = "total";
    // A total dimension adds up its segments: 5 from (0,0) to (3,4) and 6 from there to (3,10),
    // together 11.
    total.points = {{0, 0}, {3, 4}, {3, 10}};
    EasyDimension single;
    single.kind = "auto-side";
    // One point makes no segment, so the length must be 0 and the row must still be listed.
    single.points = {{1, 1}};
    model->drawing().dimensions = {normal, total, single};
    open();
    EXPECT_EQ(textOf("easy-layers-line-0-text"), QStringLiteral("লাইন ১ (১১' ০\")"));
    // Keys count from zero and titles from one, so the row marker-1 is headed Marker ২.
    EXPECT_EQ(textOf("easy-layers-marker-1-text"), QStringLiteral("Marker ২"));
    EXPECT_EQ(textOf("easy-layers-text-0-text"), QStringLiteral("উত্তর দিক (২৪px)"));
    EXPECT_DOUBLE_EQ(layerDimensionLengthFt(*model, 0), 5);
    EXPECT_DOUBLE_EQ(layerDimensionLengthFt(*model, 1), 11);
    EXPECT_DOUBLE_EQ(layerDimensionLengthFt(*model, 2), 0);
    // The heading follows the dimension's kind: the default one, "total" and "auto-side" each have
    // their own. Only the start is compared here, as the lengths were checked as numbers above.
    EXPECT_TRUE(textOf("easy-layers-dimension-0-text").startsWith(QStringLiteral("Dimension ")));
    EXPECT_TRUE(textOf("easy-layers-dimension-1-text").startsWith(QStringLiteral("Total মোট ")));
    EXPECT_TRUE(textOf("easy-layers-dimension-2-text").startsWith(QStringLiteral("Auto বাহু ")));
}

// A row's colour mark is painted in the colour the canvas draws the item in: the dimension dot
// follows the dimension colour setting, and one that does not read as a colour falls back to the
// canvas's blue as the drawing does; a marker's dot is its own colour, else amber.
TEST_F(EasyLayersPanelTest, TheColourMarksShowTheColoursTheCanvasDrawsIn) {
    EasyDimension dim;
    dim.points = {{0, 0}, {3, 4}};
    model->drawing().dimensions = {dim};
    EasyMarker plain;
    EasyMarker green;
    green.color = "#16a34a";
    model->drawing().markers = {plain, green};
    const struct {
        const char* setting;
        QColor dimension;
    } cases[] = {{"#2563eb", QColor(0x25, 0x63, 0xEB)},
                 {"#f97316", QColor(0xF9, 0x73, 0x16)},
                 {"no colour", QColor(0x25, 0x63, 0xEB)},
                 {"", QColor(0x25, 0x63, 0xEB)}};
    // The setting is written before open(), and each case gets a new panel, so every mark is
    // painted under the colour being tested.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        model->settings().dimensionColor = c.setting;
        open();
        // The middle pixel is sampled to stay clear of the mark's smoothed edge. The position
        // comes from the image's own size, which can differ from the widget's on a scaled display.
        // A missing mark gives an invalid colour, whose name matches none of the expected ones.
        const auto centreOf = [this](const char* key) {
            auto* mark = framework::findByKey<QWidget>(panel, QString::fromUtf8(key));
            if (!mark) return QColor();
            const QImage shot = mark->grab().toImage();
            return shot.pixelColor(shot.width() / 2, shot.height() / 2);
        };
        EXPECT_EQ(centreOf("easy-layers-dimension-0-mark").name().toStdString(),
                  c.dimension.name().toStdString());
        // The marker colours are the same in all four cases, which shows that the dimension
        // setting does not reach them.
        EXPECT_EQ(centreOf("easy-layers-marker-0-mark").name().toStdString(), "#f59e0b");
        EXPECT_EQ(centreOf("easy-layers-marker-1-mark").name().toStdString(), "#16a34a");
        // Deleting the panel here keeps the next open() from leaving an old one behind with the
        // same keys.
        delete panel;
        panel = nullptr;
    }
}

TEST_F(EasyLayersPanelTest, HidingAndShowingWriteNoHistory) {
    model->drawing().plots = {square("ক")};
    EasyLine line;
    line.points = {{0, 0}, {1, 0}};
    model->drawing().savedLines = {line};
    open();
    auto* eye = framework::findByKey<QWidget>(panel, "easy-layers-plot-0-eye");
    ASSERT_NE(eye, nullptr);
    // The tooltip names what a click will do, not the present state: hide while the plot is
    // visible, show once it is hidden.
    EXPECT_EQ(eye->toolTip(), QStringLiteral("লুকান"));
    tap("easy-layers-plot-0-eye");
    EXPECT_FALSE(model->drawing().plots[0].visible);
    // The row and the eye are fetched again after the tap, since the pointer taken before it may
    // belong to a row that has been rebuilt.
    auto* row = framework::findByKey<QWidget>(panel, "easy-layers-plot-0");
    EXPECT_NE(row->graphicsEffect(), nullptr) << "a hidden row is dimmed";
    EXPECT_EQ(framework::findByKey<QWidget>(panel, "easy-layers-plot-0-eye")->toolTip(),
              QStringLiteral("দেখান"));
    tap("easy-layers-line-0-eye");
    tap("easy-layers-line-0-eye");
    EXPECT_TRUE(model->drawing().savedLines[0].visible);
    // Nothing in this test commits, so the one entry is the history's starting entry and the three
    // taps on the eyes have added none.
    EXPECT_EQ(model->history.size(), 1);
}

TEST_F(EasyLayersPanelTest, TextsLinesAndMarkersAreDeletedAtOnceWithTheirEntry) {
    const std::pair<const char*, const char*> cases[] = {
        {"easy-layers-text-0-delete", "টেক্সট মুছুন"},
        {"easy-layers-line-0-delete", "লাইন মুছে ফেলা"},
        {"easy-layers-marker-0-delete", "Marker মুছুন"}};
    EasyLine line;
    line.points = {{0, 0}, {1, 0}};
    model->drawing().savedLines = {line};
    model->drawing().markers = {EasyMarker{}};
    model->drawing().textObjects = {EasyText{}};
    // Selecting the line beforehand lets the test see that a deleted object's key leaves the
    // selection as well.
    model->selection.add("line:0");
    open();
    for (const auto& [key, label] : cases) {
        tap(QString::fromUtf8(key));
        EXPECT_EQ(model->history.current()->label, label) << key;
    }
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(model->drawing().isEmpty());
    EXPECT_TRUE(model->selection.empty());
    // Undo takes back only the last step, the marker's deletion. It returns to the entry written
    // by the line's deletion, where the text and the line are already gone and the marker is still
    // there.
    undo(*model);
    EXPECT_EQ(model->drawing().markers.size(), 1u);
}

TEST_F(EasyLayersPanelTest, DeletingADimensionKeepsTheMoveToolOnTheSameDimension) {
    struct Case {
        int moveIndex;
        int deleted;
        int after;
    };
    // Deleting the held dimension lets go of it (-1). Deleting an earlier one moves the index
    // down, 2 to 1, so that it still means the same dimension. Deleting a later one changes
    // nothing, and -1, nothing held, stays -1.
    const Case cases[] = {{1, 1, -1}, {2, 0, 1}, {0, 2, 0}, {-1, 0, -1}};
    for (const Case& c : cases) {
        // Every case starts again from three dimensions, because the deletion before it left two.
        // The history is not reset and grows by one entry a case.
        model->drawing().dimensions.assign(3, EasyDimension{});
        model->moveIndex = c.moveIndex;
        deleteLayerItem(*model, LayerKind::dimension, c.deleted);
        EXPECT_EQ(model->moveIndex, c.after) << c.moveIndex << " " << c.deleted;
        EXPECT_EQ(model->drawing().dimensions.size(), 2u);
        EXPECT_EQ(model->history.current()->label, "Dimension মুছুন");
    }
    const int entries = model->history.size();
    deleteLayerItem(*model, LayerKind::dimension, 7);
    EXPECT_EQ(model->history.size(), entries) << "an index out of range changes nothing";
}

TEST_F(EasyLayersPanelTest, APlotIsDeletedOnlyAfterYesAndTheStepCanBeUndoneAndRedone) {
    // The empty name brings out the substitute word that the question uses for a plot without one.
    EasyPlot unnamed = square("", 20);
    model->drawing().plots = {square("ক"), unnamed};
    EasyDimension tied;
    tied.kind = "auto-side";
    tied.plotIdx = 0;
    tied.points = {{0, 0}, {10, 0}};
    model->drawing().dimensions = {tied};
    model->commit("প্লট");
    open();
    // With "no" the question is still asked, but both plots must remain.
    answer = false;
    tap("easy-layers-plot-0-delete");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], QStringLiteral("\"ক\" মুছে দেবেন?"));
    EXPECT_EQ(model->drawing().plots.size(), 2u);

    answer = true;
    // The later plot goes first, so the plot named ক keeps index 0 and its row key for the next
    // tap.
    tap("easy-layers-plot-1-delete");
    EXPECT_EQ(questions.back(), QStringLiteral("\"প্লট\" মুছে দেবেন?"));
    tap("easy-layers-plot-0-delete");
    EXPECT_TRUE(model->drawing().plots.empty());
    EXPECT_TRUE(model->drawing().dimensions.empty()) << "the plot's auto dimension goes with it";
    EXPECT_EQ(model->history.current()->label, "মুছুন: ক");
    EXPECT_EQ(textOf("easy-layers-empty-plot"), QStringLiteral("কোনো প্লট নেই"));

    // The two deletions are separate steps, so one undo brings back only ক; the unnamed plot stays
    // deleted.
    undo(*model);
    EXPECT_EQ(model->drawing().plots.size(), 1u);
    EXPECT_EQ(model->drawing().plots[0].name, "ক");
    // The entry holds the drawing after the removal, so redo deletes again.
    redo(*model);
    EXPECT_TRUE(model->drawing().plots.empty());
}

// A plot deleted in the panel leaves the selection of the other objects standing: the keys of
// later plots follow their plots down by one, the deleted plot's own key goes.
TEST_F(EasyLayersPanelTest, DeletingAPlotKeepsTheRestOfTheSelectionOnItsObjects) {
    model->drawing().plots = {square("ক"), square("খ", 20), circle("গ", 3)};
    EasyLine line;
    line.points = {{0, 0}, {5, 0}};
    model->drawing().savedLines = {line};
    // The keys are added out of index order on purpose, so the check below also shows that the
    // selection keeps its order.
    for (const char* key : {"plot:1", "line:0", "plot:0", "circle:2"}) model->selection.add(key);
    open();
    tap("easy-layers-plot-0-delete");
    ASSERT_EQ(model->drawing().plots.size(), 2u);
    EXPECT_EQ(model->drawing().plots[0].name, "খ");
    // Plot 0 is gone, so its key is dropped, plot:1 becomes plot:0 and circle:2 becomes circle:1,
    // as circles share the numbering of the plots. The line's key has its own numbering and stays.
    EXPECT_EQ(model->selection.keys(), (std::vector<std::string>{"plot:0", "line:0", "circle:1"}));
    EXPECT_EQ(model->history.current()->label, "মুছুন: ক");

    // The circle has moved down to index 1, and its row key has followed.
    tap("easy-layers-circle-1-delete");
    EXPECT_EQ(model->selection.keys(), (std::vector<std::string>{"plot:0", "line:0"}));
    EXPECT_EQ(model->history.current()->label, "মুছুন: গ");
}

TEST_F(EasyLayersPanelTest, TheDagButtonClosesThePanelAndOpensTheDialogForThatPlot) {
    // The circle comes first so that the square's index in the plots list, 1, differs from its
    // place in the plot section, 0. The callback must receive the former.
    model->drawing().plots = {circle("c", 2), square("ক")};
    open();
    EXPECT_EQ(framework::findByKey<QWidget>(panel, "easy-layers-circle-0-dag"), nullptr);
    tap("easy-layers-plot-1-dag");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(named, std::vector<int>{1});
}

class EasyLayersScreenTest : public EasyScreenFixture {};

TEST_F(EasyLayersScreenTest, ThePanelOpensInTheWorkspaceDialogAndCloses) {
    EasyWorkspace& s = openScreen();
    drawSquare();
    pumpTurns();
    // The future completes when the dialog is closed. A second route on the navigator is the sign
    // that the dialog is up and its page can be searched.
    auto done = showLayersDialog(s);
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() > 1; }));
    QWidget* page = nav->currentRoute()->page();
    ASSERT_NE(framework::findByKey<QWidget>(page, "easy-layers-plot-0"), nullptr);
    // A picture is saved only when the environment variable names a folder; the extra turns give
    // the page time to settle before it is grabbed.
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        pumpTurns(10);
        page->grab().save(dir + QStringLiteral("/easy-layers.png"));
    }
    auto* close = framework::findByKey<QWidget>(page, "easy-layers-close");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    EXPECT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
}

// The menu's layers entry shows a text's size in Bengali digits, as the panel's other numbers.
TEST_F(EasyLayersScreenTest, TheMenuEntryShowsATextsSizeInBengaliDigits) {
    EasyWorkspace& s = openScreen();
    EasyText text;
    text.text = "উত্তর";
    text.fontSize = 18.5;
    s.model().drawing().textObjects = {text};
    s.model().commit("টেক্সট");
    pumpTurns();
    // This goes in through the menu entry instead of calling showLayersDialog(), so the entry's
    // wiring is tested along with the text.
    auto done = runMainMenuEntry(s, "layers");
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() > 1; }));
    QWidget* page = nav->currentRoute()->page();
    auto* label = framework::findByKey<QLabel>(page, "easy-layers-text-0-text");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("উত্তর (১৮.৫px)"));
    auto* close = framework::findByKey<QWidget>(page, "easy-layers-close");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    EXPECT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
}

TEST_F(EasyLayersScreenTest, TheDagButtonLeavesThePanelForTheDagDialogOfThatPlot) {
    EasyWorkspace& s = openScreen();
    drawSquare();
    // The second square gives the list an index 1, so the button tapped below is not that of the
    // first plot.
    drawSquare(20);
    pumpTurns();
    auto done = showLayersDialog(s);
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() > 1; }));
    QWidget* page = nav->currentRoute()->page();
    auto* dag = framework::findByKey<QWidget>(page, "easy-layers-plot-1-dag");
    ASSERT_NE(dag, nullptr);
    QTest::mouseClick(dag, Qt::LeftButton, {}, dag->rect().center());
    EXPECT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    // The layers dialog has to finish first, and the next one may need more turns to appear. It is
    // looked for both through the fixture's own lookup and on the page of the topmost route.
    ASSERT_TRUE(pumpUntil([&] {
        return key("easy-dag-dialog") != nullptr ||
               (nav->routeCount() > 1 &&
                framework::findByKey<QWidget>(nav->currentRoute()->page(), "easy-dag-dialog"));
    }));
}

}  // namespace
}  // namespace quillmark::easy
