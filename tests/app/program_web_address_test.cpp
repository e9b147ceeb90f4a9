// The maker's web address, as the program shows and prints it against a service whose host is a
// loopback address and port (as the local stand-in's is): under the start-up veil's bar, in the
// profile's privacy row and in the calculators' PDF reports (header, footer and watermark), the
// text is the maker's site name and never the service's host and port. The PDFs are read back
// with pdftotext.
#include <QAbstractScrollArea>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QWheelEvent>

#include "tests/app/program_first_sight.h"
#include "tests/app/services/client/fake_web_service.h"
#include "tests/support/outside_tools.h"

namespace quillmark::program_test {
namespace {

using quillmark::testing::FakeWebService;

// The maker's web address the program is built to show when no other is set.
const QString kMakerAddress = QStringLiteral("quillmark.app");

FakeWebService& fakeService() {
    static FakeWebService* service = [] {
        auto* s = new FakeWebService();
        qputenv("QUILLMARK_SERVICE_HOST", QByteArray::fromStdString(s->origin()));
        qunsetenv("QUILLMARK_WEB_ADDRESS");
        return s;
    }();
    return *service;
}

// "127.0.0.1:<port>": the service's host as a user would have seen it.
QString serviceHostAndPort() {
    return QString::fromStdString(fakeService().origin()).section(QStringLiteral("://"), 1);
}

class SplashEnvironment : public FirstSightEnvironment {
  public:
    SplashEnvironment()
        : FirstSightEnvironment(QStringLiteral("splash-host"),
                                QStringLiteral("splash-web-address")) {}
    void SetUp() override {
        fakeService();
        FirstSightEnvironment::SetUp();
    }
};

const ::testing::Environment* const kSplashEnvironment =
    ::testing::AddGlobalTestEnvironment(new SplashEnvironment);
const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// The texts a widget and the widgets in it show.
QStringList shownTexts(QWidget* widget) {
    QStringList texts;
    if (!widget) return texts;
    QList<QWidget*> parts = widget->findChildren<QWidget*>();
    parts.prepend(widget);
    for (QWidget* part : parts) {
        const QString text = part->property("text").toString();
        if (part->isVisible() && !text.isEmpty()) texts << text;
    }
    return texts;
}

class WebAddressTest : public ProgramTest {
  protected:
    void TearDown() override {
        closeEveryTool();
        click(waitShown(QStringLiteral("dock-home")));
    }

    QString downloads() const { return Program::instance().home() + QStringLiteral("/Downloads"); }

    // The text pdftotext reads from the PDF the action saves into the downloads.
    void savedPdfText(const std::function<void()>& save, QString* text) {
        const QStringList before = filesUnder(downloads());
        save();
        QString saved;
        ASSERT_TRUE(pumpUntil(
            [&] { return !(saved = newFileEndingWith(downloads(), before, ".pdf")).isEmpty(); },
            60000))
            << "no PDF was saved; shown: " << shownKeys();
        // The file is written whole under a temporary name and renamed: once it is there, it is
        // complete.
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {saved, QStringLiteral("-")});
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << saved.toStdString();
        *text = QString::fromUtf8(process.readAllStandardOutput());
    }

    void expectMakersAddressOnly(const QString& text, int atLeast) {
        EXPECT_GE(text.count(kMakerAddress), atLeast) << text.toStdString();
        EXPECT_FALSE(text.contains(serviceHostAndPort())) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("127.0.0.1"))) << text.toStdString();
    }
};

TEST_F(WebAddressTest, TheSplashShowsTheMakersWebAddressUnderItsBar) {
    const FirstSight& splash = FirstSightEnvironment::slot()->sight();
    ASSERT_TRUE(splash.seen);
    EXPECT_TRUE(splash.veilShown);
    EXPECT_EQ(splash.texts, QStringList{kMakerAddress});
}

TEST_F(WebAddressTest, ThePrivacyRowShowsTheMakersWebAddress) {
    click(waitShown(QStringLiteral("dock-profile")));
    QWidget* row = waitShown(QStringLiteral("row-privacy"));
    ASSERT_NE(row, nullptr) << shownKeys();
    const QStringList texts = shownTexts(row);
    EXPECT_TRUE(texts.contains(kMakerAddress)) << texts.join(" | ").toStdString();
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains(QStringLiteral("127.0.0.1"))) << text.toStdString();
    }
    // Into view for the picture, with the wheel over the page's list, as a user scrolls.
    QWidget* list = row->parentWidget();
    while (list && !list->inherits("QAbstractScrollArea")) list = list->parentWidget();
    QWidget* window = row->window();
    for (int i = 0; list && i < 40; ++i) {
        const QRect shown = QRect(row->mapTo(window, QPoint()), row->size());
        const QRect port(list->mapTo(window, QPoint()), list->size());
        if (port.contains(shown)) break;
        QWidget* viewport = static_cast<QAbstractScrollArea*>(list)->viewport();
        const QPoint at = viewport->rect().center();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        pumpTurns(2);
    }
    waitRested(row);
    shoot(QStringLiteral("privacy-row-web-address"));
}

// A calculator report: the address in the header band, in every page's footer and as the
// watermark.
TEST_F(WebAddressTest, TheConvertersReportPrintsTheMakersWebAddress) {
    QM_NEED_OUTSIDE_TOOL(!QStandardPaths::findExecutable("pdftotext").isEmpty(), "pdftotext");
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-unit-converter")));
    QString text;
    ASSERT_NO_FATAL_FAILURE(savedPdfText(
        [] {
            click(waitShown(QStringLiteral("converter-print")));
            click(waitShown(QStringLiteral("report-output-save")));
        },
        &text));
    expectMakersAddressOnly(text, 2);
}

// Both laws' inheritance reports: header band, footers and the watermark across the page.
TEST_F(WebAddressTest, BothInheritanceReportsPrintTheMakersWebAddress) {
    QM_NEED_OUTSIDE_TOOL(!QStandardPaths::findExecutable("pdftotext").isEmpty(), "pdftotext");
    for (const char* slug : {"inheritance-muslim", "inheritance-hindu"}) {
        SCOPED_TRACE(slug);
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QString::fromLatin1(slug)));
        QWidget* row = waitShown(QStringLiteral("heir-row-son"));
        ASSERT_NE(row, nullptr) << shownKeys();
        click(row->findChild<QWidget*>(QStringLiteral("stepper-plus")));
        click(waitShown(QStringLiteral("inheritance-next")));
        click(waitShown(QStringLiteral("inheritance-show-result")));
        QWidget* actions = waitShown(QStringLiteral("result-actions"));
        ASSERT_NE(actions, nullptr) << shownKeys();
        QString text;
        ASSERT_NO_FATAL_FAILURE(savedPdfText(
            [actions] {
                click(actions->findChild<QWidget*>(QStringLiteral("action-tile-0")));
                click(waitShown(QStringLiteral("report-sheet-confirm")));
            },
            &text));
        expectMakersAddressOnly(text, 2);
        closeEveryTool();
    }
}

// The khatian report of the sample: its header line, notice and footer.
TEST_F(WebAddressTest, TheKhatianReportPrintsTheMakersWebAddress) {
    QM_NEED_OUTSIDE_TOOL(!QStandardPaths::findExecutable("pdftotext").isEmpty(), "pdftotext");
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("khotian-bisleshon")));
    click(waitShown(QStringLiteral("khatian-sample-load")));
    for (int step = 0; step < 3; ++step) click(waitShown(QStringLiteral("khatian-next")));
    click(waitShown(QStringLiteral("khatian-next")));
    QString text;
    ASSERT_NO_FATAL_FAILURE(
        savedPdfText([] { click(waitShown(QStringLiteral("khatian-pdf-save"))); }, &text));
    expectMakersAddressOnly(text, 2);
}

// Tetrawise's division report: its subtitle and every page's footer.
TEST_F(WebAddressTest, TetrawisesDivisionReportPrintsTheMakersWebAddress) {
    QM_NEED_OUTSIDE_TOOL(!QStandardPaths::findExecutable("pdftotext").isEmpty(), "pdftotext");
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("tetrawise")));
    ASSERT_NO_FATAL_FAILURE(typeTetrawisePlot("80", "80", "60", "60", "100"));
    click(waitShown(QStringLiteral("tw-area-divide")));
    ASSERT_NE(waitShown(QStringLiteral("tw-div-field-name-1")), nullptr) << shownKeys();
    for (int i = 0; i < 2; ++i) {
        ASSERT_NO_FATAL_FAILURE(
            typeInto(QStringLiteral("tw-div-field-name-%1").arg(i),
                     i == 0 ? QStringLiteral("Rahim") : QStringLiteral("Karim")));
    }
    QWidget* outputs = waitShown(QStringLiteral("tw-div-outputs-1"));
    ASSERT_NE(outputs, nullptr) << shownKeys();
    QString text;
    ASSERT_NO_FATAL_FAILURE(savedPdfText(
        [outputs] { click(outputs->findChild<QWidget*>(QStringLiteral("action-tile-1"))); },
        &text));
    expectMakersAddressOnly(text, 2);
}

}  // namespace
}  // namespace quillmark::program_test
