// The assembled program, driven as a user drives it: tools opened from the catalogue, exports
// saved through the downloads path, tabs and the keyboard.
#include <QAbstractButton>
#include <QDirIterator>
#include <QFile>
#include <QLabel>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

QString labelText(const QString& key) {
    auto* label = qobject_cast<QLabel*>(findShown(key));
    return label ? label->text() : QString();
}

// Files under the home folder's Downloads, by path.
QStringList downloadedFiles(const QString& home) {
    QStringList files;
    QDirIterator it(home + "/Downloads", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

class ProgramSaveTest : public ProgramTest {
  protected:
    // Opens a tool from the all-tools page, as the rail's "টুলস" entry shows it.
    void openFromCatalogue(const QString& slug) {
        click(waitShown(QStringLiteral("dock-tools")));
        QWidget* card = waitShown(QStringLiteral("tools-card-") + slug);
        ASSERT_NE(card, nullptr) << slug.toStdString();
        click(card);
    }
};

TEST_F(ProgramSaveTest, AnExportSavedToDownloadsShowsTheNoticeAndItsFolderAction) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-unit-converter")));
    QWidget* print = waitShown(QStringLiteral("converter-print"));
    ASSERT_NE(print, nullptr);
    click(print);
    QWidget* save = waitShown(QStringLiteral("report-output-save"));
    ASSERT_NE(save, nullptr);
    click(save);

    // The notice names the file the native side wrote and the folder it went to.
    QWidget* notice = waitShown(QStringLiteral("save-feedback"), 60000);
    ASSERT_NE(notice, nullptr);
    const QStringList files = downloadedFiles(Program::instance().home());
    ASSERT_EQ(files.size(), 1) << files.join(", ").toStdString();
    const QString saved = files.first();
    EXPECT_TRUE(saved.endsWith(".pdf")) << saved.toStdString();
    EXPECT_EQ(labelText(QStringLiteral("save-feedback-title")).toStdString(), "সেভ হয়েছে");
    EXPECT_EQ(labelText(QStringLiteral("save-feedback-name")), saved.section('/', -1));
    // The folder as the native side shows paths to the user: short, from the known folder.
    EXPECT_EQ(labelText(QStringLiteral("save-feedback-folder")).toStdString(),
              "ফোল্ডার: Downloads/Quillmark");
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));

    // "ফোল্ডারে দেখুন" asks the file manager to show the saved file, and the notice goes.
    click(findShown(QStringLiteral("save-feedback-open")));
    ASSERT_TRUE(waitGone(QStringLiteral("save-feedback")));
    std::optional<EncodableValue> opened;
    ASSERT_TRUE(pumpUntil([&] {
        opened = Program::instance().callNative("quillmark/windows", "lastExplorerOpen");
        return opened && opened->is<EncodableMap>();
    })) << "the file manager was never asked";
    const EncodableValue* target = embedding::findStringKey(*opened, "path");
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->is<std::string>());
    EXPECT_NE(QString::fromStdString(target->as<std::string>()).indexOf(saved.section('/', -1)), -1)
        << target->as<std::string>();
}

}  // namespace
}  // namespace quillmark::program_test
