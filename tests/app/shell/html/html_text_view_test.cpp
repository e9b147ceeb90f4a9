// The HTML text view: plain body fallback, layout height with the 1.55 line height, link taps
// through the URL launcher, and that no rich-text widget takes part.
#include "shell/html/html_text_view.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTextDocument>

#include "framework/theme.h"
#include "tests/app/shell/settings/settings_test_support.h"

using namespace quillmark;
using quillmark::testing::NativeSide;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

// Qt widgets need an application object before the first one is constructed, so the fixture makes
// sure of it ahead of each test body.
class HtmlTextViewTest : public ::testing::Test {
  protected:
    void SetUp() override { quillmark::testing::ensureApp(); }
};

TEST_F(HtmlTextViewTest, PlainBodyWhenThereIsNoHtml) {
    // With an empty HTML string the second argument is shown literally: its tags stay visible as
    // characters and the single run has no bold.
    HtmlTextView view(QString(), QStringLiteral("<b>shown as is</b>"));
    EXPECT_EQ(view.text(), "<b>shown as is</b>");
    ASSERT_EQ(view.runs().size(), 1u);
    EXPECT_FALSE(view.runs()[0].bold);

    // HTML that is accepted but renders to nothing does not bring the plain body back. The view
    // stays empty and takes no height, so "plain" must not appear.
    HtmlTextView unknown(QStringLiteral("<table><tr><td>x</td></tr></table>"),
                         QStringLiteral("plain"));
    EXPECT_EQ(unknown.text(), "");
    EXPECT_EQ(unknown.heightForWidth(300), 0);
}

TEST_F(HtmlTextViewTest, OversizedHtmlFallsBackToThePlainBody) {
    QString huge;
    // One start tag over the renderer's limit, so the HTML is refused. Refusal leads to the plain
    // body, unlike the accepted but empty table above.
    for (std::size_t i = 0; i <= kMaxHtmlStartTags; ++i) huge += QStringLiteral("<b>");
    HtmlTextView view(huge, QStringLiteral("plain"));
    EXPECT_EQ(view.text(), "plain");
}

TEST_F(HtmlTextViewTest, LinesAreOnePointFiftyFiveTimesTheSize) {
    HtmlTextView one(QStringLiteral("a"));
    HtmlTextView three(QStringLiteral("<p>a</p>b<br>c"));
    // A line is 1.55 x 16 = 24.8 pixels high, and the height is rounded up to whole pixels. The
    // three-line text "a\nb\nc" needs 74.4, which becomes 75.
    EXPECT_EQ(one.heightForWidth(400), 25);    // ceil(24.8)
    EXPECT_EQ(three.heightForWidth(400), 75);  // ceil(3 x 24.8)
    // Wrapping adds lines.
    HtmlTextView longText(QString(QStringLiteral("word ")).repeated(60));
    // Only the order is compared, because the number of wrapped lines depends on the metrics of
    // the font in use.
    EXPECT_GT(longText.heightForWidth(200), longText.heightForWidth(2000));
}

TEST_F(HtmlTextViewTest, TappingASafeLinkOpensItAndOtherTextDoesNothing) {
    NativeSide native;
    native.installLauncher();
    QWidget window;
    window.resize(600, 200);
    // The window is the parent and deletes the view, so the test does not.
    auto* view = new HtmlTextView(
        QStringLiteral("Read <a href=\"https://service.example/n\">the notice</a> or "
                       "<a href=\"http://service.example/x\">this</a>."),
        QString(), &window);
    view->setGeometry(0, 0, 600, view->heightForWidth(600));
    window.show();
    pumpTurns();
    // The runs are "Read ", "the notice" and " or this.". The http link has no style of its own,
    // so its text joins its neighbours instead of forming a fourth run. The check is fatal because
    // runs 1 and 2 are used below.
    ASSERT_EQ(view->runs().size(), 3u);
    EXPECT_EQ(view->runs()[1].link, "https://service.example/n");

    const QPointF onLink = view->runStartRect(1).center() + QPointF(2, 0);
    EXPECT_EQ(view->linkAt(onLink), "https://service.example/n");
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, onLink.toPoint());
    // The launch is waited for, since it need not have arrived when the simulated click returns.
    ASSERT_TRUE(pumpUntil([&] { return native.launched().size() == 1; }));
    EXPECT_EQ(native.launched()[0], "https://service.example/n");

    // The unsafe link is plain text inside the last run; tapping it or plain text opens nothing.
    const QPointF onPlain = view->runStartRect(0).center();
    EXPECT_EQ(view->linkAt(onPlain), "");
    const int unsafe = view->text().indexOf(QStringLiteral("this"));
    ASSERT_GT(unsafe, 0);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, onPlain.toPoint());
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier,
                      view->runStartRect(2).center().toPoint());
    // Runs the event loop a little longer, so a launch wrongly started by either click has time to
    // show up before the count is compared with the one from the safe link.
    pumpTurns(8);
    EXPECT_EQ(native.launched().size(), 1u);
}

TEST_F(HtmlTextViewTest, PaintsInTheThemeInkWithoutAnyRichTextWidget) {
    QWidget window;
    framework::ThemeData theme = framework::ThemeData::fromPalette(framework::Brightness::light);
    framework::ThemeHost host(&window, theme);
    window.resize(400, 100);
    auto* view = new HtmlTextView(QStringLiteral("<b>গাঢ় লেখা</b> <img src=\"file:///tmp/x.png\">"),
                                  QString(), &window);
    view->setGeometry(0, 0, 400, 60);
    window.show();
    pumpTurns();
    EXPECT_TRUE(view->findChildren<QLabel*>().isEmpty());
    EXPECT_TRUE(view->findChildren<QTextDocument*>().isEmpty());
    // The image leaves no placeholder, but the space before it stays at the end of the text.
    EXPECT_EQ(view->text(), "গাঢ় লেখা ");

    const QImage image = view->grab().toImage();
    const QColor ink = theme.palette.ink;
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Less than 24 of difference per channel still counts as ink. This takes in pixels
            // slightly blended by antialiasing, while the fainter edges of the strokes are left
            // out.
            if (std::abs(c.red() - ink.red()) < 24 && std::abs(c.green() - ink.green()) < 24 &&
                std::abs(c.blue() - ink.blue()) < 24) {
                ++inked;
            }
        }
    }
    EXPECT_GT(inked, 20);
}
