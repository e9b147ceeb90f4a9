// The program's frame as a user meets it: every icon and symbol on the home screen and on tool
// pages draws (none comes out as a font's missing-glyph box), and numbers follow the digit style.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGlyphRun>
#include <QLabel>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// The text a label or button shows, rich text read as the user sees it.
QString shownText(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->textFormat() == Qt::PlainText) return label->text();
        return Qt::mightBeRichText(label->text())
                   ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                   : label->text();
    }
    // Buttons and the program's own painted texts carry a text property.
    return widget->property("text").toString();
}

// Whether `font`, with its fallbacks, draws the one code point `c` as the missing-glyph box:
// shaped as Qt draws it, a glyph index of 0 is the font's own box.
bool drawsAsBox(const QString& c, const QFont& font) {
    QTextLayout layout(c, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        if (run.glyphIndexes().contains(0u)) return true;
    }
    return false;
}

// The characters of `text` that `font` draws as the missing-glyph box.
QString boxedCharacters(const QString& text, const QFont& font) {
    QString boxed;
    for (const char32_t code : text.toUcs4()) {
        const QString c = QString::fromUcs4(&code, 1);
        // White space, joiners and variation selectors have no glyph of their own.
        if (c.at(0).isSpace() || QChar::category(code) == QChar::Other_Format ||
            (code >= 0xFE00 && code <= 0xFE0F)) {
            continue;
        }
        if (!boxed.contains(c) && drawsAsBox(c, font)) boxed += c;
    }
    return boxed;
}

// Every shown text in the window that draws a missing-glyph box, as "key: characters".
QStringList boxedTexts() {
    QStringList found;
    for (QWidget* widget : programView()->findChildren<QWidget*>()) {
        if (!widget->isVisible()) continue;
        const QString text = shownText(widget);
        if (text.trimmed().isEmpty()) continue;
        const QString boxed = boxedCharacters(text, widget->font());
        if (!boxed.isEmpty()) {
            QWidget* keyed = widget;
            while (keyed && keyed->objectName().isEmpty()) keyed = keyed->parentWidget();
            found << (keyed ? keyed->objectName() : QStringLiteral("?")) + ": " + boxed + " in \"" +
                         text.left(40) + "\"";
        }
    }
    return found;
}

// Every shown text in the window that holds a Latin digit.
QStringList textsWithLatinDigits() {
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    QStringList found;
    for (QWidget* widget : programView()->findChildren<QWidget*>()) {
        if (!widget->isVisible()) continue;
        const QString text = shownText(widget);
        if (text.contains(digit)) found << widget->objectName() + ": " + text.left(60);
    }
    return found;
}


class ProgramFrameTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The start-up veil has gone: what the cases read is the page beneath it.
        ASSERT_TRUE(waitGone(QStringLiteral("splash-tagline")));
    }

    void TearDown() override {
        closeEveryTool();
        if (QWidget* home = findShown(QStringLiteral("dock-home"))) click(home);
        pumpTurns(10);
    }
};

TEST_F(ProgramFrameTest, TheFontCheckFindsAPictographTheFontsLack) {
    // The check itself: a pictograph outside every installed font is found, Bengali text is not.
    QFont font(QStringLiteral("SolaimanLipi"));
    EXPECT_EQ(boxedCharacters(QString::fromUcs4(U"\U0001F4CF", 1), font).size(), 2);
    EXPECT_TRUE(boxedCharacters(QStringLiteral("জমি পরিমাপ 12"), font).isEmpty());
}

TEST_F(ProgramFrameTest, TheHomeScreenDrawsEveryIconAndSymbol) {
    ASSERT_NE(waitShown(QStringLiteral("main-navigation-shell")), nullptr);
    ASSERT_NE(waitShown(QStringLiteral("dock-tools")), nullptr);
    pumpTurns(10);
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
    click(waitShown(QStringLiteral("dock-tools")));
    ASSERT_NE(waitShown(QStringLiteral("tools-card-land-measurement")), nullptr);
    pumpTurns(10);
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
}

TEST_F(ProgramFrameTest, ThePrintDeskStartPageDrawsEveryIconAndSymbol) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("print-desk-v2")));
    ASSERT_NE(waitShown(QStringLiteral("pd-profile-start")), nullptr);
    pumpTurns(10);
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
}

TEST_F(ProgramFrameTest, TheLandMeasurementPageDrawsEveryIconAndSymbol) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-measurement")));
    ASSERT_NE(waitShown(QStringLiteral("lm-drawing-card")), nullptr);
    pumpTurns(10);
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
    // The level button and the hint show a drawn glyph, not an empty face.
    auto* level = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("lm-level")));
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->icon().isNull());
    const QImage face = level->icon().pixmap(20, 20).toImage();
    int inked = 0;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) inked += qAlpha(face.pixel(x, y)) > 0 ? 1 : 0;
    }
    EXPECT_GT(inked, 10);
}

// Escape until no dialog or sheet of the program is open.
void closeOpenDialogs() {
    for (int i = 0; i < 4 && QApplication::activeModalWidget(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : programView(), Qt::Key_Escape);
        pumpTurns(10);
    }
}

// Deeper pages: each tool's first page, and the panel or step a newcomer opens next from it.
TEST_F(ProgramFrameTest, TheToolPagesAndTheirFirstPanelsDrawEveryIconAndSymbol) {
    struct Case {
        const char* slug;
        std::vector<const char*> clicks;  // keys pressed in turn after the tool opened
        const char* shown;                // the key that shows the page is there
    };
    const Case cases[] = {
        {"measure-primer-easy", {}, "easy-start-card"},
        {"measure-primer-easy", {"tool-header-more"}, "easy-menu-prefs"},
        // Survey points placed on a blank sheet bring up the workspace with its rail.
        {"measure-primer-easy", {"easy-start-survey", "easy-survey-place"}, "easy-tool-rail"},
        {"hand-sketch-to-digital-report", {}, "hs-start-page"},
        {"hand-sketch-to-digital-report", {"hs-start-new"}, "hs-toolbar"},
        {"comparative-rescaler", {}, "resc-landing"},
        {"mouza-map-on-google-map", {}, nullptr},
        {"mouza-map", {}, nullptr},
        {"surveyor-memo", {}, nullptr},
        {"print-desk-v2", {"pd-profile-start"}, "pd-step-header"},
    };
    const QString points = Program::instance().home() + "/frame-points.csv";
    {
        QFile file(points);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "1,1000.000,2000.000,10.0,BND\n2,1000.000,2100.000,10.0,BND\n"
            "3,1100.000,2100.000,10.0,BND\n");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slug);
        Program::instance().callNative(
            "quillmark/windows", "fileDialogTestMode",
            EncodableValue(EncodableMap{
                {"answers", embedding::EncodableList{EncodableValue(embedding::EncodableList{
                                EncodableValue(points.toStdString())})}}}));
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QString::fromLatin1(c.slug)));
        ASSERT_TRUE(pumpUntil([] { return anyTabCloseButton(); }));
        pumpTurns(30);
        for (const char* key : c.clicks) {
            QWidget* control = waitShown(QString::fromLatin1(key));
            ASSERT_NE(control, nullptr) << key;
            click(control);
            pumpTurns(20);
        }
        if (c.shown) {
            ASSERT_NE(waitShown(QString::fromLatin1(c.shown)), nullptr) << c.shown;
        }
        pumpTurns(10);
        EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
        closeOpenDialogs();
        closeEveryTool();
    }
}

// The program's top-level windows that show besides its own window, by class and key.
QStringList strayWindows() {
    QStringList found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == programView() || !window->isVisible()) continue;
        if (window->windowType() == Qt::ToolTip) continue;  // goes by itself
        found << QString::fromLatin1(window->metaObject()->className()) + ":" +
                     window->objectName();
    }
    return found;
}

// Every tool of the catalogue, opened and closed again, leaves no window of its own behind.
TEST_F(ProgramFrameTest, EveryToolClosedLeavesNoWindowBehind) {
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
    click(waitShown(QStringLiteral("dock-tools")));
    ASSERT_NE(waitShown(QStringLiteral("tools-card-land-measurement")), nullptr);
    QStringList slugs;
    for (QWidget* card : programView()->findChildren<QWidget*>()) {
        const QString key = card->objectName();
        if (key.startsWith(QStringLiteral("tools-card-")) && !slugs.contains(key.mid(11))) {
            slugs << key.mid(11);
        }
    }
    ASSERT_GE(slugs.size(), 20);
    ASSERT_TRUE(strayWindows().isEmpty()) << strayWindows().join(' ').toStdString();
    for (const QString& slug : slugs) {
        SCOPED_TRACE(slug.toStdString());
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(slug));
        ASSERT_TRUE(pumpUntil([] { return anyTabCloseButton(); }));
        pumpTurns(30);
        closeOpenDialogs();
        closeEveryTool();
        ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
        pumpTurns(20);
        EXPECT_TRUE(strayWindows().isEmpty()) << strayWindows().join(' ').toStdString();
    }
}

TEST_F(ProgramFrameTest, TheMapScrubberWritesItsNumbersInBengaliDigits) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("pdf-to-jpg")));
    ASSERT_NE(waitShown(QStringLiteral("map-scrubber-screen")), nullptr);
    ASSERT_NE(waitShown(QStringLiteral("scr-controls")), nullptr);
    ASSERT_NE(waitShown(QStringLiteral("scr-bar-download")), nullptr);
    pumpTurns(20);
    EXPECT_TRUE(textsWithLatinDigits().isEmpty())
        << textsWithLatinDigits().join('\n').toStdString();
}

}  // namespace
}  // namespace quillmark::program_test
