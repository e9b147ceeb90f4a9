// A saved-project list found damaged when the assembled program opens the Freeform divider from
// the catalogue: the damaged bytes lie aside whole, the bar says so in Bengali, the projects that
// still read are listed on the start page, and a save keeps them beside the new one.
#include <QFile>
#include <QLabel>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {
namespace {

class ProgramStoreNoticeTest : public ProgramTest {
  protected:
    void TearDown() override {
        closeEveryTool();
        EXPECT_FALSE(anyTabCloseButton());
    }
};

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(ProgramStoreNoticeTest, ADamagedFreeformListIsKeptAsideSaidAndWhatReadsIsListed) {
    const QString folder = appDataFolder() + QStringLiteral("/freeform");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString list = folder + QStringLiteral("/quillmark_projects.json");
    // Two whole projects and a third cut inside its drawing, as a crash of another writer or a
    // failing disk leaves a file.
    const QByteArray damaged = QByteArray(
        R"({"পুরনো দাগ ১২":{"savedAt":1767225600000,"data":{"points":[{"x":1,"y":2}]},)"
        R"("autoSaved":false},"দ্বিতীয় জমি":{"savedAt":1767225700000,"data":{"points":)"
        R"([{"x":3,"y":4}]},"autoSaved":true},"কাটা":{"savedAt":1767225800000,"data":{"po)");
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }

    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("freeform-divider")));
    QWidget* bar = waitShown(QStringLiteral("damaged-store-notice"));
    ASSERT_NE(bar, nullptr) << shownKeys();
    auto* text = bar->findChild<QLabel*>(QStringLiteral("message-text"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("ফ্রিফর্মের সংরক্ষিত প্রকল্পের তালিকা")))
        << text->text().toStdString();

    const QStringList aside =
        QDir(folder).entryList({QStringLiteral("quillmark_projects.json.damaged-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readAll(folder + "/" + aside[0]), damaged) << "the damaged bytes are kept whole";
    EXPECT_TRUE(text->text().contains(aside[0])) << "the bar names where they are";

    // The projects that still read are listed and stay in the list the program writes.
    EXPECT_NE(waitShown(QStringLiteral("start-project-পুরনো দাগ ১২")), nullptr) << shownKeys();
    EXPECT_NE(waitShown(QStringLiteral("start-project-দ্বিতীয় জমি")), nullptr);
    const QByteArray written = readAll(list);
    EXPECT_TRUE(written.contains("পুরনো দাগ ১২") && written.contains("দ্বিতীয় জমি"))
        << written.toStdString();
}

}  // namespace
}  // namespace quillmark::program_test
