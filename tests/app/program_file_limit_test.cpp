// A map or picture file over the 256 MB read limit, handed to every route by which the program
// opens one: each route refuses it from the file's size, so that its bytes are never read and the
// process never grows by anything like the file, and tells the user so on its screen.
#include <QDir>
#include <QFile>
#include <QGraphicsEffect>
#include <QLineEdit>
#include <QPointer>
#include <fstream>
#include <string>

#include "tests/app/program_fixture.h"
#include "tests/app/program_freeform_canvas.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// One over the limit by a good margin, as the scans that reach it come.
constexpr qint64 kOverLimitBytes = qint64(364) << 20;
// What a refusal may cost the process at most: the dialog's widgets and the tool's own screens,
// far below the file.
constexpr long kMostGrowthKb = 64 * 1024;

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"), or -1.
long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    const std::string key = std::string(field) + ":";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    }
    return -1;
}

// The bytes the process has taken in through reads so far (/proc/self/io "rchar"), or -1.
long long bytesRead() {
    std::ifstream in("/proc/self/io");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("rchar:", 0) == 0) return std::stoll(line.substr(6));
    }
    return -1;
}

// Starts the process's peak resident size afresh from what it holds now.
void restartPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void answerNamePrompt(const QString& name) {
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("name-prompt-field"), name));
    click(waitShown(QStringLiteral("name-prompt-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("name-prompt-dialog")));
}

void handOver(const char* method, EncodableMap arguments) {
    ASSERT_TRUE(Program::instance()
                    .callNative("quillmark/windows", method, EncodableValue(std::move(arguments)))
                    .has_value());
}

// The shown dialog, with the file's path typed into it as the user types it.
void typeIntoFileDialog(const QString& path) {
    Program::instance().callNative(
        "quillmark/windows", "fileDialogTestMode",
        EncodableValue(
            EncodableMap{{"answers", embedding::EncodableList{EncodableValue(EncodableMap{
                                         {"type", EncodableValue(path.toStdString())}})}}}));
}

// What the last file dialog answered ("picked", "cancelled"), or "" when none was asked for.
std::string lastDialogResult() {
    const auto last = Program::instance().callNative("quillmark/windows", "lastFileDialog");
    const auto* result = last ? embedding::findStringKey(*last, "result") : nullptr;
    return result && result->is<std::string>() ? result->as<std::string>() : std::string();
}

// The text of the first shown widget keyed `key` that has one: the plain text a label set out
// as rich text reads, else its text.
QString shownTextOf(const QString& key) {
    for (QWidget* w : programView()->findChildren<QWidget*>(key)) {
        QString text = w->property("plainText").toString();
        if (text.isEmpty()) text = w->property("text").toString();
        if (w->isVisible() && !text.isEmpty()) return text;
    }
    return QString();
}

// Where a route says why it refused the file.
enum class Said {
    keyed,    // the text of the shown widget keyed `messageKey`
    painted,  // a toast Freeform's workspace paints
};

struct Route {
    const char* name;
    // Brings the file to the route: opens the tool and asks for a file through its own control.
    void (*bring)(const QString& path);
    // Whether the file reaches the route through the file dialog.
    bool picked;
    // Where the route says why, and what it says.
    Said said;
    const char* messageKey;
    const char* message;
    // The button that closes the message's dialog; none for a toast.
    const char* dismiss;
    // What still shows once the file is refused: the tool's control, its work not replaced.
    const char* stays;
};

const char* const kHandedInRefusal = "ফাইল খোলা যায়নি: File exceeds 256 MB";
// What the tools whose own words say nothing of a refused file tell the user.
const char* const kOverLimit =
    "ফাইলটি ২৫৬ MB-এর বেশি, তাই খোলা যায়নি। ছোট বা সংকুচিত ফাইল বেছে নিন।";
const char* const kScrubberRefusal =
    "ফাইলটি প্রসেস করা যায়নি। ফাইলটি যাচাই করে অথবা কম DPI-তে আবার চেষ্টা করুন।";

// A text in one spelling of its letters and without its spacing: "য়" is written either way, and a
// painted toast may come in several runs.
QString bare(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s")))
        .normalized(QString::NormalizationForm_C);
}

// What the route shows now where it says why.
QString saidNow(const Route& route) {
    if (route.said == Said::painted) return shownToasts().join(QString());
    return shownTextOf(QString::fromLatin1(route.messageKey));
}

const Route kRoutes[] = {
    // A second start's files and those dropped on the window join the same queue as the command
    // line's, which the application reads one by one.
    {"command line",
     [](const QString& path) {
         handOver("externalFilesCommandLine",
                  EncodableMap{
                      {"commandLine", EncodableValue(("Quillmark \"" + path + "\"").toStdString())},
                      {"accept", EncodableValue(true)}});
     },
     false, Said::keyed, "message-text", kHandedInRefusal, nullptr, nullptr},
    {"Map Scrubber",
     [](const QString& path) {
         openFromCatalogue(QStringLiteral("pdf-to-jpg"));
         answerFileDialog(path);
         click(waitShown(QStringLiteral("scr-drop-zone")));
     },
     true, Said::keyed, "scr-error-text", kScrubberRefusal, nullptr, nullptr},
    {"Map Scrubber, typed into the shown dialog",
     [](const QString& path) {
         openFromCatalogue(QStringLiteral("pdf-to-jpg"));
         typeIntoFileDialog(path);
         click(waitShown(QStringLiteral("scr-drop-zone")));
     },
     true, Said::keyed, "scr-error-text", kScrubberRefusal, nullptr, nullptr},
    {"simple workspace",
     [](const QString& path) {
         openFromCatalogue(QStringLiteral("measure-primer-easy"));
         answerFileDialog(path);
         click(waitShown(QStringLiteral("easy-start-device")));
     },
     true, Said::keyed, "easy-error-text", kOverLimit, "easy-error-ok", "easy-start-device"},
    {"Primer Measure",
     [](const QString& path) {
         openFromCatalogue(QStringLiteral("measure-primer"));
         answerFileDialog(path);
         // The new project's folder, asked for before the map.
         Program::instance().callNative(
             "quillmark/windows", "folderDialogTestMode",
             EncodableValue(EncodableMap{
                 {"answers", embedding::EncodableList{EncodableValue(
                                 (Program::instance().home() + "/projects").toStdString())}}}));
         click(waitShown(QStringLiteral("measure-start-device")));
         auto* name = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("project-name-field")));
         ASSERT_NE(name, nullptr) << shownKeys();
         QTest::keyClicks(name, QStringLiteral("limit"));
         click(waitShown(QStringLiteral("project-name-ok")));
     },
     true, Said::keyed, "message-text", kOverLimit, nullptr, "measure-start-device"},
    {"Freeform's map upload",
     [](const QString& path) {
         openFromCatalogue(QStringLiteral("freeform-divider"));
         click(freeformStartCard(QStringLiteral("start-card-manual")));
         click(waitShown(QStringLiteral("map-tools-toggle")));
         answerFileDialog(path);
         click(waitShown(QStringLiteral("map-tool-import")));
     },
     // Above this upload's own limit of 250 MB as well, and told as that limit is.
     true, Said::painted, nullptr, "ফাইলটি ২৫০ MB-এর বেশি। আগে TIFF/PDF সংকুচিত বা ভাগ করে নিন।",
     nullptr, nullptr},
    {"Map Splice",
     [](const QString& path) {
         openFromCatalogue(QStringLiteral("map-splice"));
         click(waitShown(QStringLiteral("spl-start-create")));
         answerNamePrompt(QStringLiteral("limit"));
         answerFileDialog(path);
         click(waitShown(QStringLiteral("splice-sheet-card-1")));
     },
     true, Said::keyed, "sheet-message-text", kOverLimit, "sheet-message-ok",
     "splice-sheet-card-1"},
    {"Rescaler",
     [](const QString& path) {
         openFromCatalogue(QStringLiteral("comparative-rescaler"));
         click(waitShown(QStringLiteral("resc-start-create")));
         answerNamePrompt(QStringLiteral("limit"));
         answerFileDialog(path);
         click(waitShown(QStringLiteral("resc-map-card-1")));
     },
     true, Said::keyed, "sheet-message-text", kOverLimit, "sheet-message-ok", "resc-map-card-1"},
    {"georeferencing",
     [](const QString& path) {
         answerFileDialog(path);
         openFromCatalogue(QStringLiteral("mouza-map-on-google-map"));
         click(waitShown(QStringLiteral("georef-new-project")));
         if (QWidget* device = waitShown(QStringLiteral("georef-source-device"), 5000)) {
             click(device);
         }
     },
     true, Said::keyed, "message-text", "ফাইলটি খোলা গেল না", nullptr, "georef-new-project"},
    {"Print Desk's pictures",
     [](const QString& path) {
         openFromCatalogue(QStringLiteral("print-desk-v2"));
         if (QWidget* sample = waitShown(QStringLiteral("pd-profile-sample"), 3000)) click(sample);
         click(waitShown(QStringLiteral("pd-recent-new")));
         answerFileDialog(path);
         click(waitShown(QStringLiteral("pd-add-picture")));
     },
     true, Said::keyed, "pd-status-toast", "ছবি বা SVG ফাইল নির্বাচন করুন", nullptr,
     "pd-layout-stage"},
    {"hand sketch's photo",
     [](const QString& path) {
         openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report"));
         answerFileDialog(path);
         click(waitShown(QStringLiteral("hs-start-photo")));
     },
     true, Said::keyed, "message-text", "ছবি খোলা যায়নি", nullptr, nullptr},
};

// Writes the window that shows the route's message as a picture when QM_SHOT_DIR names a
// folder, to be looked at by eye.
void shootRefusal(const Route& route) {
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (dir.isEmpty()) return;
    QPointer<QWidget> message =
        route.messageKey ? findShown(QString::fromLatin1(route.messageKey)) : nullptr;
    QPointer<QWidget> window = message ? message->window() : programView()->window();
    // A toast fades in over a few frames of real time; it is taken once it has.
    pumpUntil(
        [&] {
            for (QWidget* w = message; w && w != window; w = w->parentWidget()) {
                auto* fade = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
                if (fade && fade->opacity() < 0.99) return false;
            }
            return true;
        },
        1000);
    if (window) window->grab().save(dir + "/refused-" + QString::fromLatin1(route.name) + ".png");
}

class FileLimitProgramTest : public ProgramTest {};

TEST_F(FileLimitProgramTest, AFileOverTheLimitIsRefusedOnEveryRouteWithoutBeingRead) {
    const QString home = Program::instance().home();
    QDir().mkpath(home + "/projects");
    const QString path = home + "/over-limit.png";
    {
        // Sparse: the disk holds only the signature, whatever the file's size says.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG\r\n\x1a\n", 8);
        ASSERT_TRUE(file.resize(kOverLimitBytes));
    }
    for (const Route& route : kRoutes) {
        SCOPED_TRACE(route.name);
        ASSERT_TRUE(waitGone(QStringLiteral("message-text")));
        Program::instance().callNative("quillmark/windows", "fileDialogTestMode",
                                       EncodableValue(EncodableMap{}));
        pumpTurns(20);
        restartPeak();
        const long heldKb = statusKb("VmRSS");
        const long long readBefore = bytesRead();
        ASSERT_NO_FATAL_FAILURE(route.bring(path));
        if (route.picked) {
            EXPECT_TRUE(pumpUntil([] { return lastDialogResult() == "picked"; }))
                << "the route never asked for the file; " << shownKeys();
        }
        QString shown;
        const bool told = pumpUntil([&] {
            shown = saidNow(route);
            const QString message = bare(QString::fromUtf8(route.message));
            // A toast painted among others holds the message; a keyed text is the message.
            return route.said == Said::painted ? bare(shown).contains(message)
                                               : bare(shown) == message;
        });
        EXPECT_TRUE(told) << "shown: " << shown.toStdString() << "; " << shownKeys();
        shootRefusal(route);
        if (told && route.dismiss) {
            click(waitShown(QString::fromLatin1(route.dismiss)));
            EXPECT_TRUE(waitGone(QString::fromLatin1(route.messageKey)));
        }
        if (route.stays) {
            EXPECT_NE(findShown(QString::fromLatin1(route.stays)), nullptr) << shownKeys();
        }
        if (!route.picked) {
            EXPECT_FALSE(anyTabCloseButton());
        }
        closeEveryToolDiscardingWork();
        ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
        // Counted once the tool has gone too, so that a read the route started late is in it.
        EXPECT_LT(statusKb("VmHWM") - heldKb, kMostGrowthKb);
        EXPECT_LT(bytesRead() - readBefore, kMostGrowthKb * 1024LL);
    }
    QFile::remove(path);
}

}  // namespace
}  // namespace quillmark::program_test
