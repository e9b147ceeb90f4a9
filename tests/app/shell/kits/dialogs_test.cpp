// The light dialog, the adaptive sheet and the toast: answers, looks, sizes, texts and colours.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <tuple>

#include "framework/theme.h"
#include "kit_fixture.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

// A frame with a field and the two usual answers.
ContentBuilder confirmBody() {
    // The widgets are made inside the lambda, so every call builds a fresh set and one test can
    // open the dialog several times. The keys let a test find the parts again from the page.
    return [](QWidget*) -> QWidget* {
        auto* field = new QLineEdit();
        framework::setKey(field, "dialog-field");
        // The second argument is the answer the dialog completes with when the button is pressed.
        // Its type must match the one the caller waits for, here QString.
        auto* cancel = dialogAnswerButton("বাতিল", QString("cancel"));
        framework::setKey(cancel, "dialog-cancel");
        auto* ok = dialogAnswerButton("ঠিক আছে", QString("ok"), DialogButtonKind::filled);
        framework::setKey(ok, "dialog-ok");
        // The list fills the frame in order: title, text, an empty icon, content, answers and the
        // greatest width. The frame is returned without a parent, for the dialog to take over.
        return new DialogFrame({"নাম দিন", "প্রকল্পের নাম", QIcon(), {field}, {cancel, ok}, 360});
    };
}

}  // namespace

class DialogsTest : public KitFixture {
  protected:
    // Motion goes off after the base setup, so a dialog stands in its final place at once and
    // sizes and colours can be read without waiting.
    void SetUp() override {
        KitFixture::SetUp();
        setMotion(framework::MotionLevel::off);
    }
};

TEST_F(DialogsTest, LightDialogAnswersWithItsButtonsAndDismissesEmpty) {
    enum class Act { confirm, cancel, barrier, escape };
    // Dismissing gives an empty optional, which keeps it apart from the cancel button: that one is
    // a real answer with a text of its own.
    const std::pair<Act, std::optional<QString>> cases[] = {
        {Act::confirm, QString("ok")},
        {Act::cancel, QString("cancel")},
        {Act::barrier, std::nullopt},
        {Act::escape, std::nullopt},
    };
    for (const auto& [act, expected] : cases) {
        auto answer = showLightThemedDialogFor<QString>(anchor, confirmBody());
        // The base page and the dialog make 2. Each pass must end with 1 again, or the next dialog
        // would open on top of a leftover and this check would fail.
        ASSERT_EQ(nav->routeCount(), 2);
        QWidget* page = nav->currentRoute()->page();
        switch (act) {
            case Act::confirm:
                QTest::mouseClick(findByKey<QPushButton>(page, "dialog-ok"), Qt::LeftButton);
                break;
            case Act::cancel:
                QTest::mouseClick(findByKey<QPushButton>(page, "dialog-cancel"), Qt::LeftButton);
                break;
            case Act::barrier:
                // The dialog is centred, so a point 4 from the corner lies on the barrier.
                QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(4, 4));
                break;
            case Act::escape:
                // The key goes to the field inside the dialog, as it would while the user types,
                // so Escape has to find its way up from there.
                QTest::keyClick(findByKey<QWidget>(page, "dialog-field"), Qt::Key_Escape);
                break;
        }
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        EXPECT_EQ(answer.value(), expected);
        EXPECT_EQ(nav->routeCount(), 1);
        // Lets events left over from the closed dialog run before the next one opens.
        pumpTurns();
    }
}

TEST_F(DialogsTest, LightDialogPaintsItsContentInTheLightTheme) {
    // A dark host: the dialog stays light.
    framework::overrideTheme(anchor,
                             framework::ThemeData::fromPalette(framework::Brightness::dark));
    // The answer is not needed, so the result is dropped; the dialog is closed by hand at the end
    // of the test.
    showLightThemedDialog(anchor, confirmBody());
    QWidget* page = nav->currentRoute()->page();
    auto* content = findByKey<QWidget>(page, "light-dialog-content");
    ASSERT_NE(content, nullptr);
    // The theme is asked for at the field, deep inside the dialog. That shows the light theme
    // reaches the content and not just the dialog's own surface.
    const framework::ThemeData& theme =
        framework::themeOf(findByKey<QWidget>(page, "dialog-field"));
    EXPECT_EQ(theme.brightness, framework::Brightness::light);
    EXPECT_EQ(theme.primary, QColor(0x4F, 0x46, 0xE5));
    EXPECT_EQ(theme.dialogBackground, QColor(Qt::white));
    EXPECT_EQ(theme.dialogRadius, 20);
    EXPECT_EQ(theme.palette.ink, QColor(0x0F, 0x1B, 0x2D));
    EXPECT_EQ(theme.palette.cardSurface, QColor(Qt::white));
    // Fields, their states and the buttons take the dialog's rules.
    const QString rules = content->styleSheet();
    EXPECT_TRUE(rules.contains("background: #E9EBE8"));
    EXPECT_TRUE(rules.contains("border: 1.5px solid #4F46E5"));
    EXPECT_TRUE(rules.contains("border: 1px solid #DC2626"));
    EXPECT_TRUE(rules.contains("border-radius: 12px"));
    EXPECT_TRUE(rules.contains("min-height: 40px"));
    auto* ok = findByKey<QPushButton>(page, "dialog-ok");
    EXPECT_GE(ok->height(), 40);
    EXPECT_EQ(ok->property("kind").toString(), "filled");
    // The frame keeps to its maximum width, centred in the window.
    auto* surface = findByKey<QWidget>(page, "light-dialog");
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width(), 360);
    // The tolerance is for whole-pixel centres. A surface 360 wide at x 270 covers 270 to 629, and
    // QRect gives its centre as 449 rather than 450.
    EXPECT_NEAR(surface->geometry().center().x(), 450, 1);
    nav->pop();
}

TEST_F(DialogsTest, LightDialogNarrowsToTheWindow) {
    resizeTo(320, 600);
    showLightThemedDialog(anchor, confirmBody());
    auto* surface = findByKey<QWidget>(nav->currentRoute()->page(), "light-dialog");
    ASSERT_NE(surface, nullptr);
    // The window leaves 40 free on each side, 320 - 80 = 240, which is less than the frame's 360,
    // so the window decides.
    EXPECT_EQ(surface->width(), 320 - 80);
}

TEST_F(DialogsTest, DialogTextsCarryTheirSizes) {
    // The labels are made without a parent and never shown, so the unique_ptrs own them.
    std::unique_ptr<QWidget> titleWidget(dialogTitle("শিরোনাম"));
    std::unique_ptr<QWidget> bodyWidget(dialogText("বিস্তারিত"));
    std::unique_ptr<QWidget> rawWidget(dialogText("<b>x</b>"));
    auto* title = qobject_cast<QLabel*>(titleWidget.get());
    auto* body = qobject_cast<QLabel*>(bodyWidget.get());
    auto* raw = qobject_cast<QLabel*>(rawWidget.get());
    ASSERT_TRUE(title && body && raw);
    EXPECT_EQ(title->font().weight(), QFont::DemiBold);
    EXPECT_EQ(title->font().pixelSize(), 16);
    // QLabel has no line height of its own, so it travels as markup inside the text. That is why
    // these checks search the text instead of comparing it whole.
    EXPECT_TRUE(title->text().contains("line-height: 135%"));
    EXPECT_TRUE(body->text().contains("line-height: 145%"));
    EXPECT_TRUE(body->text().contains("বিস্তারিত"));
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0x0F, 0x1B, 0x2D));
    // Markup in the text is shown as typed.
    EXPECT_TRUE(raw->text().contains("&lt;b&gt;"));
}

TEST_F(DialogsTest, AdaptiveSheetSwitchesAtTheCompactLimit) {
    // The first two widths sit on either side of the limit: 599 is still a sheet, 600 already a
    // dialog. The third is wide enough for the dialog's greatest width to count.
    const std::pair<int, bool> cases[] = {{599, true}, {600, false}, {1200, false}};
    for (const auto& [w, sheet] : cases) {
        resizeTo(w, 700);
        auto answer = showAdaptiveSheet(anchor, [](QWidget*) -> QWidget* {
            auto* b = dialogAnswerButton("হ্যাঁ", 7);
            framework::setKey(b, "sheet-yes");
            return b;
        });
        QWidget* page = nav->currentRoute()->page();
        auto* dialog = findByKey<QWidget>(page, "adaptive-sheet-dialog");
        auto* yes = findByKey<QPushButton>(page, "sheet-yes");
        ASSERT_NE(yes, nullptr);
        if (sheet) {
            EXPECT_EQ(dialog, nullptr) << w;
            // In a window 700 high the last row is 699, so the sheet touches the lower edge.
            EXPECT_EQ(yes->parentWidget()->geometry().bottom(), 699) << w;
        } else {
            ASSERT_NE(dialog, nullptr) << w;
            // With 32 kept free on both sides, a window of 600 leaves 600 - 64 = 536 for the
            // dialog. At 1200 there would be room for 1136, and the limit of 560 takes over.
            EXPECT_GE(dialog->x(), 32);
            EXPECT_LE(dialog->geometry().right(), w - 32);
            EXPECT_LE(dialog->width(), 560);
            // Content padded 16 above and 4 below.
            EXPECT_EQ(yes->y(), 16);
            EXPECT_EQ(dialog->height() - yes->geometry().bottom() - 1, 4);
        }
        QTest::mouseClick(yes, Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        // The answer comes back as a std::any, and the cast must name exactly the type given to
        // the button. Anything other than int would throw std::bad_any_cast.
        EXPECT_EQ(std::any_cast<int>(answer.value()), 7);
        pumpTurns();
    }
}

TEST_F(DialogsTest, AdaptiveSheetHonoursMaxWidthKeyAndDismissible) {
    AdaptiveSheetOptions options;
    options.maxWidth = 400;
    options.dialogKey = "choice-dialog";
    options.dismissible = false;
    auto answer = showAdaptiveSheet(
        anchor,
        [](QWidget*) -> QWidget* {
            auto* w = new QLabel("x");
            // The content asks for far more than the limit, so the dialog can only be 400 wide if
            // the limit beats the content's minimum.
            w->setMinimumWidth(900);
            return w;
        },
        options);
    QWidget* page = nav->currentRoute()->page();
    auto* dialog = findByKey<QWidget>(page, "choice-dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->width(), 400);
    // Both ways out are tried, and the event loop then runs so that a late dismissal would still
    // be noticed.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::keyClick(page, Qt::Key_Escape);
    pumpTurns();
    EXPECT_FALSE(answer.isCompleted());
    EXPECT_EQ(nav->routeCount(), 2);
    // Not being dismissible stops the user's ways out only; the route can still be popped by code.
    nav->pop();
}

class ToastTest : public KitFixture {
  protected:
    // Gives an empty string both when no bar is shown and when the bar has no label, so callers
    // need not check for null first.
    QString shownText() const {
        QWidget* bar = host->currentBar();
        auto* label = bar ? findByKey<QLabel>(bar, "message-text") : nullptr;
        return label ? label->text() : QString();
    }
    // The colour behind the text, left of it inside the rounded bar.
    QColor barColour() const {
        const QImage image = host->currentBar()->grab().toImage();
        // Half the height keeps the sample away from the rounded corners.
        return image.pixelColor(6, image.height() / 2);
    }
};

TEST_F(ToastTest, ToastShowsTheTextInWhiteOnInkOrRedForErrors) {
    setMotion(framework::MotionLevel::off);
    const std::tuple<const char*, bool, QColor> cases[] = {
        {"সংরক্ষণ হয়েছে", false, QColor(0x0F, 0x1B, 0x2D)},
        {"ফাইল খোলা যায়নি", true, QColor(0xDC, 0x26, 0x26)},
    };
    // The second toast is shown while the first may still be up, so the checks in the second pass
    // also depend on the replacement being immediate.
    for (const auto& [text, error, colour] : cases) {
        showToast(anchor, QString::fromUtf8(text), error);
        ASSERT_NE(host->currentBar(), nullptr);
        EXPECT_EQ(shownText(), QString::fromUtf8(text));
        EXPECT_EQ(barColour(), colour) << text;
        auto* label = findByKey<QLabel>(host->currentBar(), "message-text");
        EXPECT_EQ(label->font().pixelSize(), 14);
        EXPECT_EQ(label->font().weight(), QFont::DemiBold);
        EXPECT_EQ(label->font().family(), "SolaimanLipi");
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        // Floating 16 from the sides and 20 from the bottom.
        QWidget* bar = host->currentBar();
        EXPECT_EQ(bar->x(), 16);
        // The 16 on the left and the 16 on the right together make the 32.
        EXPECT_EQ(bar->width(), width - 32);
        EXPECT_EQ(bar->geometry().bottom(), height - 20 - 1);
    }
}

TEST_F(ToastTest, ASecondToastReplacesTheFirstAtOnceEvenWithMotion) {
    setMotion(framework::MotionLevel::full);
    showToast(anchor, "প্রথম");
    QWidget* first = host->currentBar();
    ASSERT_NE(first, nullptr);
    showToast(anchor, "দ্বিতীয়", true);
    // Read with no turn of the event loop in between, so a first toast that still had to fade out
    // would be caught here.
    EXPECT_EQ(shownText(), "দ্বিতীয়");
    // The old pointer is only compared, never followed, because its bar may already be deleted.
    EXPECT_NE(host->currentBar(), first);
    // A queue of 0 shows that the second toast took the place of the first instead of waiting
    // behind it.
    EXPECT_EQ(host->queuedCount(), 0);
}

TEST_F(ToastTest, WithoutAMessageAreaTheToastIsDropped) {
    // This widget stands alone, with no message area above it. The call must simply return, and
    // the fixture's own area must stay empty.
    QWidget lonely;
    showToast(&lonely, "কেউ দেখবে না");
    EXPECT_EQ(host->currentBar(), nullptr);
}

TEST_F(ToastTest, AToastFromInsideADialogReachesTheMessageArea) {
    setMotion(framework::MotionLevel::off);
    showLightThemedDialog(anchor, confirmBody());
    QWidget* field = findByKey<QWidget>(nav->currentRoute()->page(), "dialog-field");
    // The toast is asked for from a widget on the dialog's page, so the search for the message
    // area has to lead out of the dialog.
    showToast(field, "কপি হয়েছে");
    EXPECT_EQ(shownText(), "কপি হয়েছে");
    nav->pop();
}

TEST_F(DialogsTest, LightDialogCastsAShadowOnTheBarrier) {
    showLightThemedDialog(anchor, confirmBody());
    QWidget* surface = findByKey<QWidget>(nav->currentRoute()->page(), "light-dialog");
    ASSERT_NE(surface, nullptr);
    // The whole window is grabbed, because the shadow shows only where dialog and barrier are
    // painted together.
    const QImage image = window->grab().toImage();
    const QRect r = surface->geometry();
    // Just below the dialog the barrier is darker than far away from it.
    const QColor nearEdge = image.pixelColor(r.center().x(), r.bottom() + 4);
    const QColor farAway = image.pixelColor(5, 5);
    EXPECT_LT(nearEdge.lightness(), farAway.lightness());
    nav->pop();
}

TEST_F(DialogsTest, CompactSheetIsDismissedByItsBarrierWithoutAnswer) {
    // 500 is below the limit of 600, so this opens as a sheet at the bottom. The click at y 20 is
    // far above content 120 high in a window of 700.
    resizeTo(500, 700);
    auto answer = showAdaptiveSheet(anchor, [](QWidget*) -> QWidget* {
        auto* w = new QLabel("তালিকা");
        w->setMinimumHeight(120);
        return w;
    });
    QTest::mouseClick(nav->currentRoute()->page(), Qt::LeftButton, {}, QPoint(250, 20));
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    // The any is empty, which a caller must check before casting it.
    EXPECT_FALSE(answer.value().has_value());
}

TEST_F(DialogsTest, AScrollingDialogKeepsWideContentClearOfItsScrollBar) {
    // A row as wide as the frame's content over a body taller than the window: the frame
    // scrolls, and the row's right end stays beside the bar rather than under it.
    resizeTo(900, 320);
    showLightThemedDialog(anchor, [](QWidget*) -> QWidget* {
        auto* row = new QWidget();
        framework::setKey(row, "wide-row");
        row->setMinimumSize(316, 40);
        auto* tall = new QWidget();
        tall->setMinimumHeight(900);
        return new DialogFrame({"নাম দিন", QString(), QIcon(), {row, tall}, {}, 360});
    });
    pumpTurns();
    QWidget* page = nav->currentRoute()->page();
    auto* scroll = findByKey<QScrollArea>(page, "dialog-frame-content");
    auto* row = findByKey<QWidget>(page, "wide-row");
    ASSERT_TRUE(scroll && row);
    // Without a visible bar the two comparisons below would hold for free, so the test stops here.
    ASSERT_TRUE(scroll->verticalScrollBar()->isVisible());
    // Maps the point just past the row's last column, so it may equal the viewport's width but not
    // exceed it.
    const int rowRight = row->mapTo(scroll->viewport(), QPoint(row->width(), 0)).x();
    EXPECT_LE(rowRight, scroll->viewport()->width());
    // Viewport and scroll bar have coordinates of their own, so both are mapped to the page before
    // they are compared.
    EXPECT_LE(scroll->viewport()->mapTo(page, QPoint(rowRight, 0)).x(),
              scroll->verticalScrollBar()->mapTo(page, QPoint(0, 0)).x());
    nav->pop();
}
