// The header bar of Print Desk (its compact and wide forms and its three actions) and the blank
// pad dialog (starting values, choices, making the pad, closing without changes, going back).
#include "tools/print_desk/screen/pd_header_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "export/print_page/model/pd_files.h"
#include "framework/modal_route.h"
#include "shell/panels/tool_header_bar.h"
#include "tests/app/tools/print_desk/screen/pd_screen_fixture.h"
#include "tools/print_desk/output/pd_data_files.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_form_fields.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// These tests run the header bar and its blank pad dialog on a controller built here, without the
// whole print desk screen. SetUp gives it a document with one body element and one header element,
// and a confirm callback that records each question and returns the answer the test has chosen. A
// test normally calls showBar first, since action and openDialog work on the current bar; the
// dialog is then reached through the navigator's top route. Only the last test leaves this
// controller aside and opens the real screen.
class PdHeaderBarTest : public PdScreenFixture {
  protected:
    void SetUp() override {
        PdScreenFixture::SetUp();
        PdControllerSetup setup;
        setup.folder = folder();
        setup.scheduler = scheduler;
        // The callback reads the answer when it is called, not when it is set up, so a test can
        // switch from yes to no between two clicks. It captures this, which is why the controller
        // must not outlive the fixture.
        setup.confirm = [this](const std::string& message) {
            questions.push_back(message);
            return answer;
        };
        control = std::make_unique<PdController>(std::move(setup));
        PdDocumentInit init;
        // One element lies in the body and one in the header, so a reset of the body can be told
        // from a reset of the whole page: only "plot" may go.
        init.elements = std::vector<PdElement>{
            PdElement(PdJson::parse(R"({"id":"plot","zone":"body","type":"drawing"})")),
            PdElement(PdJson::parse(R"({"id":"rule","zone":"header","type":"box"})"))};
        init.padTitle = "জমির প্যাড";
        control->replaceDocument(PdDocument::create(init));
    }
    // The order matters. The bar was given a reference to the controller, so it goes first; the
    // base class then takes down what remains on the window, and the controller is released last,
    // when nothing on the window can still refer to it. A test that showed no bar deletes a null
    // pointer, which does nothing.
    void TearDown() override {
        delete bar;
        bar = nullptr;
        PdScreenFixture::TearDown();
        control.reset();
    }

    // Overwrites the bar pointer without deleting the old bar, so a test that shows several must
    // delete the current one first. The 60 pixel frame is taller than either height the bar is
    // expected to take.
    PdHeaderBar& showBar(bool compact, int w) {
        bar = place(new PdHeaderBar(*control, PdHeaderBarOptions{compact, {}}), QRect(0, 0, w, 60));
        pumpTurns();
        return *bar;
    }
    // Gives null both when no widget has the key and when the widget is of another type, which
    // lets tests use it to prove that an action is absent.
    PdHeaderAction* action(const char* name) {
        return dynamic_cast<PdHeaderAction*>(
            framework::findByKey<QWidget>(bar, QString::fromUtf8(name)));
    }
    // The keyed widget on the open dialog, waiting for it to come up.
    template <class W = QWidget>
    W* onTop(const QString& name) {
        QWidget* found = nullptr;
        // One route is the page underneath, so a dialog is looked for only when there are more.
        // The result is set afresh on every poll, and if the wait runs out it stays null; a widget
        // of the wrong type also ends as null through the cast.
        pumpUntil([&] {
            found = nav->routeCount() > 1
                        ? framework::findByKey<QWidget>(nav->currentRoute()->page(), name)
                        : nullptr;
            return found != nullptr;
        });
        return dynamic_cast<W*>(found);
    }
    PdBlankPadDialog* openDialog() {
        bar->openBlankPad();
        return onTop<PdBlankPadDialog>(QStringLiteral("pd-blank-pad"));
    }
    void setField(const char* key, const QString& text) {
        auto* edit = onTop<QLineEdit>(QStringLiteral("pd-blank-field-") + QString::fromUtf8(key));
        ASSERT_NE(edit, nullptr) << key;
        edit->setText(text);
        // QLineEdit sends textEdited only for edits made by the user, not for setText, so the
        // signal is sent by hand. Without it, code listening for user edits would not learn of the
        // new text.
        QMetaObject::invokeMethod(edit, "textEdited", Q_ARG(QString, text));
    }

    std::unique_ptr<PdController> control;
    PdHeaderBar* bar = nullptr;
};

TEST_F(PdHeaderBarTest, CompactShowsTheTitleOnly) {
    // The width is one at which the full bar has room for its labels, so the missing actions must
    // come from the compact flag and not from lack of space.
    showBar(true, 1000);
    EXPECT_EQ(bar->bar()->title(), QStringLiteral("প্রিন্ট ডেস্ক"));
    EXPECT_TRUE(bar->subtitle().isEmpty());
    EXPECT_EQ(action("pd-header-blank-pad"), nullptr);
    EXPECT_EQ(action("pd-header-new"), nullptr);
    EXPECT_EQ(action("pd-header-reset-body"), nullptr);
    EXPECT_EQ(bar->bar()->moreButton(), nullptr);
}

TEST_F(PdHeaderBarTest, SubtitleFollowsThePadTitle) {
    EXPECT_EQ(pdHeaderSubtitle(control->document), QStringLiteral("পুরো প্যাড • জমির প্যাড"));
    // The separator belongs to the title: with an empty pad title the subtitle is the first part
    // alone, with no bullet left hanging.
    control->document.padTitle.clear();
    EXPECT_EQ(pdHeaderSubtitle(control->document), QStringLiteral("পুরো প্যাড"));

    showBar(false, 1000);
    EXPECT_EQ(bar->subtitle(), QStringLiteral("পুরো প্যাড"));
    control->document.padTitle = "নতুন নাম";
    // The title was written straight into the document, which tells nobody, so the view has to be
    // refreshed before the bar takes up the new subtitle.
    control->refreshView();
    EXPECT_EQ(bar->subtitle(), QStringLiteral("পুরো প্যাড • নতুন নাম"));
}

TEST_F(PdHeaderBarTest, LabelsUnderTheIconsOnlyWhenWide) {
    struct Case {
        int width;
        bool labels;
        int height;
    };
    // The two widths lie on either side of the point where the bar drops its labels: 1000 gives
    // labels and a height of 56, 600 gives icons alone and 52. The tooltips must be the same in
    // both, as they are all that names an action once its label is gone.
    for (const Case& c : {Case{1000, true, 56}, Case{600, false, 52}}) {
        showBar(false, c.width);
        EXPECT_EQ(bar->wide(), c.labels) << c.width;
        EXPECT_EQ(bar->bar()->height(), c.height) << c.width;
        const std::pair<const char*, const char*> tips[] = {
            {"pd-header-blank-pad", "শুধু সার্ভেয়ারের হেডার দিয়ে A4 প্যাড"},
            {"pd-header-new", "নতুন প্যাড"},
            {"pd-header-reset-body", "শুধু প্রিন্ট পেজের বডি রিসেট করুন"},
        };
        for (const auto& [name, tip] : tips) {
            ASSERT_NE(action(name), nullptr) << name;
            EXPECT_EQ(action(name)->labelShown(), c.labels) << name;
            EXPECT_EQ(action(name)->toolTip(), QString::fromUtf8(tip)) << name;
        }
        delete bar;
        bar = nullptr;
    }
}

// The pointer over an action lights a circle around its centre; the corners of a wide action,
// beside its label, stay the bar's own.
TEST_F(PdHeaderBarTest, AnActionLightsACircleUnderThePointer) {
    for (const int width : {1000, 600}) {
        showBar(false, width);
        PdHeaderAction* fresh = action("pd-header-new");
        ASSERT_NE(fresh, nullptr);
        // The picture at rest has to be taken before the pointer arrives, as every later
        // comparison is made against it.
        const QImage resting = fresh->grab().toImage();
        QTest::mouseMove(fresh, fresh->rect().center());
        // Hover state reaches the widget through the event loop, so the test waits for it, and
        // then lets the repaint run before it takes the second picture.
        pumpUntil([&] { return fresh->underMouse(); });
        ASSERT_TRUE(fresh->underMouse()) << width;
        pumpTurns();
        const QImage lit = fresh->grab().toImage();
        const qreal ratio = lit.devicePixelRatio();
        // The circle's diameter is taken as the shorter side. In an action of 80 by 48, for
        // instance, the centre is (39, 23) and the inner sample lies at x = 39 - 24 + 3 = 18,
        // three pixels inside the circle's left edge. The samples are multiplied by the pixel
        // ratio because the grabbed image is measured in device pixels.
        const int side = std::min(fresh->width(), fresh->height());
        const QPoint centre = fresh->rect().center();
        // Just inside the circle, left of the centre, the light shows; in a corner it does not.
        const QPoint inside(centre.x() - side / 2 + 3, centre.y());
        const QPoint corner(2, 2);
        EXPECT_NE(lit.pixelColor(inside * ratio), resting.pixelColor(inside * ratio)) << width;
        EXPECT_EQ(lit.pixelColor(corner * ratio), resting.pixelColor(corner * ratio)) << width;
        // Tested only at the wide size, where the label makes the action broader than its circle.
        // Without a label, a point at the middle of the left edge could fall within the circle.
        if (width == 1000) {
            // Beside the circle, at the middle of a wide action's left edge.
            const QPoint edge(2, centre.y());
            EXPECT_EQ(lit.pixelColor(edge * ratio), resting.pixelColor(edge * ratio));
        }
        // Moves the pointer off the action before the bar goes, so that the next round does not
        // take its resting picture with the pointer already over the new action.
        QTest::mouseMove(bar, QPoint(2, 2));
        delete bar;
        bar = nullptr;
    }
}

TEST_F(PdHeaderBarTest, ResetAndNewPadActions) {
    showBar(false, 1000);
    QTest::mouseClick(action("pd-header-reset-body"), Qt::LeftButton);
    pumpTurns();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(control->document.elementById("plot"), nullptr);
    EXPECT_NE(control->document.elementById("rule"), nullptr);

    // The same kind of click now gets "no": the question is still asked, which makes two in all,
    // but the header element that a new pad would have replaced is still there.
    answer = false;
    QTest::mouseClick(action("pd-header-new"), Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_NE(control->document.elementById("rule"), nullptr);
}

TEST_F(PdHeaderBarTest, DialogStartsFromTheStoredStyleAndCloseChangesNothing) {
    // The stored style mixes good and bad values to show what reading it does. The variant
    // "border" is kept, the short colour "#abc" gives way to "#0f766e", and the size 1.2 becomes
    // 1.0, shown as Standard. In the include list only a real true counts, so the text "yes"
    // leaves north unticked while tapsil is ticked.
    control->document.header["blankPad"] = PdJson::parse(
        R"({"variant":"border","color":"#abc","size":1.2,"include":{"north":"yes","tapsil":true}})");
    control->document.header["profileName"] = "রহিম";
    // Taken before the dialog opens, so the comparison at the end also catches a dialog that
    // writes its corrected style back merely by being opened.
    const PdJson before = control->document.toStateJson();
    showBar(false, 1000);
    PdBlankPadDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->state().style.variant, "border");
    EXPECT_EQ(dialog->state().style.color, "#0f766e");
    EXPECT_DOUBLE_EQ(dialog->state().style.size, 1.0);
    EXPECT_EQ(onTop<QComboBox>(QStringLiteral("pd-blank-size-box"))->currentText(),
              QStringLiteral("Standard"));
    auto* north = onTop<PdCheckboxRow>(QStringLiteral("pd-blank-block-north"));
    auto* tapsil = onTop<PdCheckboxRow>(QStringLiteral("pd-blank-block-tapsil"));
    ASSERT_NE(north, nullptr);
    EXPECT_FALSE(north->box()->isChecked());
    EXPECT_TRUE(tapsil->box()->isChecked());
    EXPECT_EQ(onTop<QLineEdit>(QStringLiteral("pd-blank-field-profileName"))->text(),
              QStringLiteral("রহিম"));

    // From here the edits must reach the dialog's own state and nothing else; the document is
    // compared as a whole once the dialog has closed.
    QTest::mouseClick(onTop<QPushButton>(QStringLiteral("pd-blank-variant-accent")),
                      Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(dialog->state().style.variant, "accent");
    setField("profileName", QStringLiteral("করিম"));
    EXPECT_EQ(dialog->state().profile.at("profileName"), "করিম");

    QTest::mouseClick(onTop<QPushButton>(QStringLiteral("pd-blank-pad-close")), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
    EXPECT_EQ(control->document.toStateJson(), before);
}

// The dialog is white throughout: its scrolling body does not show the window's grey between
// and beside its controls.
TEST_F(PdHeaderBarTest, TheDialogBodyIsWhite) {
    showBar(false, 1000);
    ASSERT_NE(openDialog(), nullptr);
    auto* chip = onTop<QWidget>(QStringLiteral("pd-blank-variant-minimal"));
    auto* name = onTop<QWidget>(QStringLiteral("pd-blank-field-profileName"));
    auto* title = onTop<QWidget>(QStringLiteral("pd-blank-pad-close"));
    ASSERT_TRUE(chip && name && title);
    // The line edit's parent is the whole field, so a point four pixels below it falls in the gap
    // before the next field and not on the frame of the edit.
    QWidget* field = name->parentWidget();
    pumpTurns();
    // The whole window is pictured, not the single widgets, because the colour in question is that
    // of whatever lies behind and between them. Each sample is mapped from its widget to the
    // window and then scaled to device pixels.
    const QImage painted = window->grab().toImage();
    const auto colourAt = [&](QWidget* w, QPoint p) {
        return QColor(painted.pixel(w->mapTo(window.get(), p) * painted.devicePixelRatio()))
            .name();
    };
    const QString white = QColor(Qt::white).name();
    // Beside the close button, in the dialog's own frame.
    EXPECT_EQ(colourAt(title, QPoint(-8, title->height() / 2)), white);
    // Under the variant chips and between two profile fields, inside the scrolling body.
    EXPECT_EQ(colourAt(chip, QPoint(chip->width() / 2, chip->height() + 4)), white);
    EXPECT_EQ(colourAt(field, QPoint(field->width() / 2, field->height() + 4)), white);
}

TEST_F(PdHeaderBarTest, CreatingThePadClosesTheDialogAndGoingBackRestores) {
    showBar(false, 1000);
    PdBlankPadDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Sample-free page: every profile text empty, nothing ticked, the default style.
    EXPECT_EQ(dialog->state().style.variant, "minimal");
    EXPECT_EQ(dialog->state().style.color, "#0f766e");

    // Without a name or firm the dialog stays open with what was chosen.
    dialog->setVariant("classic");
    pumpTurns();
    QTest::mouseClick(onTop<QPushButton>(QStringLiteral("pd-blank-pad-create")), Qt::LeftButton);
    pumpTurns();
    // Two routes mean the page and the dialog above it: the refused attempt reports through the
    // status text and closes nothing.
    EXPECT_EQ(nav->routeCount(), 2);
    EXPECT_EQ(control->statusText.value(),
              std::optional<std::string>("সার্ভেয়ারের নাম বা প্রতিষ্ঠানের নাম দিন"));
    EXPECT_EQ(dialog->state().style.variant, "classic");

    // The blanks around the name are deliberate. The dialog is given "  সার্ভে হাউস " and the
    // document must hold it without them. A company alone is enough to make the pad, as the
    // person's name is still empty.
    setField("profileCompany", QStringLiteral("  সার্ভে হাউস "));
    auto* signature = onTop<PdCheckboxRow>(QStringLiteral("pd-blank-block-signature"));
    ASSERT_NE(signature, nullptr);
    signature->box()->click();
    pumpTurns();
    EXPECT_TRUE(dialog->state().style.includes("signature"));
    auto* size = onTop<PdDropdownField>(QStringLiteral("pd-blank-size"));
    ASSERT_NE(size, nullptr);
    // Chosen by position: the third entry stands for the size 1.15, which must come back unchanged
    // from the stored style below.
    size->choose(2);
    pumpTurns();
    EXPECT_DOUBLE_EQ(dialog->state().style.size, 1.15);

    QTest::mouseClick(onTop<QPushButton>(QStringLiteral("pd-blank-pad-create")), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
    EXPECT_TRUE(control->document.isBlankPad());
    EXPECT_EQ(control->document.headerText("profileCompany"), "সার্ভে হাউস");
    const PdBlankPadStyle stored =
        PdBlankPadStyle::fromJson(jsonAt(control->document.header, "blankPad"));
    EXPECT_EQ(stored.variant, "classic");
    EXPECT_DOUBLE_EQ(stored.size, 1.15);
    EXPECT_TRUE(stored.includes("signature"));
    EXPECT_TRUE(fs::exists(fs::path(folder()) / kPrintDeskBeforeBlankPadFile));

    // Reopening shows the stored style; going back restores the report and closes.
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->state().style.variant, "classic");
    EXPECT_EQ(dialog->state().profile.at("profileCompany"), "সার্ভে হাউস");
    QTest::mouseClick(onTop<QPushButton>(QStringLiteral("pd-blank-pad-back")), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
    EXPECT_FALSE(control->document.isBlankPad());
    EXPECT_NE(control->document.elementById("plot"), nullptr);
    EXPECT_EQ(control->document.padTitle, "জমির প্যাড");
}

// Runs on the fixture's own screen, not on the controller and bar from SetUp, because the choice
// between the compact and the full bar is made by the screen.
TEST_F(PdHeaderBarTest, TheScreenShowsTheCompactBarOnlyOverTheStartScreen) {
    setPrintDeskStartScreenBuilder(
        [](PdController&, std::function<void()> leave, QWidget* parent) -> QWidget* {
            auto* b = new QPushButton(QStringLiteral("continue"), parent);
            framework::setKey(b, QStringLiteral("test-leave-start"));
            QObject::connect(b, &QPushButton::clicked, b, [leave] { leave(); });
            return b;
        });
    struct Reset {
        ~Reset() { setPrintDeskStartScreenBuilder({}); }
    } reset;
    // Looked up again at each use, so the test does not depend on whether the screen keeps its bar
    // or builds a new one when the start screen is left.
    const auto header = [this] { return dynamic_cast<PdHeaderBar*>(key("pd-header-bar")); };

    open();
    ASSERT_TRUE(state->startScreenShown());
    ASSERT_NE(header(), nullptr);
    EXPECT_TRUE(header()->isVisible());
    EXPECT_TRUE(header()->compact());
    EXPECT_EQ(key("pd-header-blank-pad"), nullptr);
    click("test-leave-start");
    pumpTurns();
    EXPECT_FALSE(header()->compact());
    EXPECT_NE(key("pd-header-blank-pad"), nullptr);
    delete screen;
    screen = nullptr;

    // Opening with a plot handed over goes straight to the full bar, although the start screen
    // builder is still set.
    open(plotHandoff());
    ASSERT_NE(header(), nullptr);
    EXPECT_FALSE(header()->compact());
    EXPECT_TRUE(header()->subtitle().startsWith(QStringLiteral("পুরো প্যাড • ")));
}

}  // namespace
}  // namespace quillmark::printdesk
