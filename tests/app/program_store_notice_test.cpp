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
    EXPECT_NE(waitShown(QStringLiteral("saved-project-পুরনো দাগ ১২")), nullptr) << shownKeys();
    EXPECT_NE(waitShown(QStringLiteral("saved-project-দ্বিতীয় জমি")), nullptr);
    const QByteArray written = readAll(list);
    EXPECT_TRUE(written.contains("পুরনো দাগ ১২") && written.contains("দ্বিতীয় জমি"))
        << written.toStdString();
}

TEST_F(ProgramStoreNoticeTest, ADamagedListOfSavedMouzaMapsIsKeptAsideSaidAndKept) {
    const QString folder = appDataFolder();
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/mouza-maps")));
    for (const char* file : {"/mouza-maps/aa.pdf", "/mouza-maps/bb.pdf"}) {
        QFile map(folder + QString::fromLatin1(file));
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        map.write("%PDF");
    }
    const QString list = folder + QStringLiteral("/mouza-saved.json");
    // Two whole entries and a third cut short.
    const QByteArray damaged = QByteArray(
        R"([{"token":"a","name":"মৌজা ক.pdf","previewUrl":"","mimeType":"application/pdf",)"
        R"("filename":"aa.pdf","size":4,"savedAt":1},{"token":"b","name":"মৌজা খ.pdf",)"
        R"("previewUrl":"","mimeType":"application/pdf","filename":"bb.pdf","size":4,)"
        R"("savedAt":2},{"token":"c","name":"মৌ)");
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }

    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map")));
    // The bars queue: one said before (another store's) is read to its end first.
    QLabel* text = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] {
            QWidget* bar = findShown(QStringLiteral("damaged-store-notice"));
            text = bar ? bar->findChild<QLabel*>(QStringLiteral("message-text")) : nullptr;
            return text &&
                   text->text().startsWith(QStringLiteral("অফলাইনে রাখা মৌজা ম্যাপের তালিকা"));
        },
        60000))
        << (text ? text->text().toStdString() : shownKeys());
    shoot(QStringLiteral("mouza-saved-list-damaged"));

    const QStringList aside =
        QDir(folder).entryList({QStringLiteral("mouza-saved.json.damaged-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readAll(folder + "/" + aside[0]), damaged) << "the damaged bytes are kept whole";
    EXPECT_TRUE(text->text().contains(aside[0])) << "the bar names where they are";
    // The two whole entries are what the list holds now.
    const QByteArray written = readAll(list);
    EXPECT_TRUE(written.contains("\"a\"") && written.contains("\"b\"") &&
                !written.contains("\"c\""))
        << written.toStdString();
}

}  // namespace
}  // namespace quillmark::program_test
