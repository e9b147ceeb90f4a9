// The KMZ result sheet: the folder and file name texts, the size, and save then open with their
// busy states, failures and answers.
#include "maps/georef/kmz_result_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVariantAnimation>

#include "framework/keys.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::georef;
using quillmark::framework::findByKey;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;

TEST(KmzResultTexts, FolderNameAndSize) {
    auto file = [](const char* path) {
        storage::SavedFile f;
        f.path = path;
        return f;
    };
    EXPECT_EQ(savedFileFolder(file("/home/u/Downloads/Quillmark/a.kmz")),
              QStringLiteral("/home/u/Downloads/Quillmark"));
    EXPECT_EQ(savedFileFolder(file("a.kmz")), QStringLiteral("a.kmz"));
    EXPECT_EQ(savedFileFolder(file("/a.kmz")), QStringLiteral("/a.kmz"));
    EXPECT_EQ(kmzFileNameFor(QStringLiteral("mouza.v2.pdf")), QStringLiteral("mouza.v2.kmz"));
    EXPECT_EQ(kmzFileNameFor(QStringLiteral("noext")), QStringLiteral("noext.kmz"));
    EXPECT_EQ(kmzFileNameFor(QString()), QStringLiteral("mouza-map.kmz"));
    EXPECT_EQ(kmzSizeText(1536), QStringLiteral("২ KB"));
    EXPECT_EQ(kmzSizeText(511), QStringLiteral("০ KB"));
}

TEST(KmzResultDialog, SaveThenOpenWithBusyStatesAndAnswers) {
    ensureApp();
    std::optional<framework::Promise<storage::SavedFile>> saving;
    std::optional<framework::Promise<SaveOpenResult>> opening;
    std::vector<QString> messages;
    std::vector<std::optional<bool>> answers;
    int restarts = 0;
    KmzResultInputs inputs;
    inputs.accent = QColor(0xFF1D9E75);
    inputs.kmz = std::vector<std::uint8_t>(3000, 7);
    inputs.controlPoints = 4;
    inputs.fileName = QStringLiteral("mouza.kmz");
    inputs.restart = [&] { ++restarts; };
    inputs.save = [&](std::vector<std::uint8_t> bytes, std::string name, std::string mime) {
        EXPECT_EQ(bytes.size(), 3000u);
        EXPECT_EQ(name, "mouza.kmz");
        EXPECT_EQ(mime, "application/vnd.google-earth.kmz");
        saving.emplace();
        return saving->future();
    };
    inputs.open = [&](const storage::SavedFile&) {
        opening.emplace();
        return opening->future();
    };
    inputs.message = [&](const QString& m) { messages.push_back(m); };
    KmzResultDialog dialog(inputs, [&](std::optional<bool> a) { answers.push_back(a); });
    auto* save = findByKey<QPushButton>(&dialog, QStringLiteral("kmz-export-save"));
    auto* change = findByKey<QPushButton>(&dialog, QStringLiteral("kmz-export-change-quality"));
    auto* restart = findByKey<QPushButton>(&dialog, QStringLiteral("kmz-export-restart"));
    EXPECT_EQ(save->text(), QStringLiteral("ডাউনলোড KMZ"));
    EXPECT_TRUE(findByKey<QLabel>(&dialog, QStringLiteral("kmz-export-size"))
                    ->text()
                    .startsWith(QStringLiteral("৩ KB")));

    // A failed save leaves the sheet unsaved.
    save->click();
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(change->isEnabled());
    EXPECT_FALSE(restart->isEnabled());
    EXPECT_EQ(save->text(), QStringLiteral("সেভ হচ্ছে…"));
    saving->completeError(std::make_exception_ptr(std::runtime_error("no space")));
    pumpTurns();
    EXPECT_FALSE(dialog.savedLocation().has_value());
    EXPECT_EQ(messages.back(), QStringLiteral("সেভ করা যায়নি। আবার চেষ্টা করুন।"));
    EXPECT_TRUE(save->isEnabled());

    save->click();
    storage::SavedFile saved;
    saved.name = "mouza.kmz";
    saved.path = "/home/u/Downloads/Quillmark/mouza.kmz";
    saving->complete(saved);
    pumpTurns();
    ASSERT_TRUE(dialog.savedLocation().has_value());
    EXPECT_EQ(save->text(), QStringLiteral("সেভ হয়েছে"));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(findByKey<QLabel>(&dialog, QStringLiteral("kmz-export-folder"))->text(),
              QStringLiteral("ফোল্ডার: /home/u/Downloads/Quillmark"));

    auto* open = findByKey<QPushButton>(&dialog, QStringLiteral("kmz-export-open"));
    open->click();
    EXPECT_EQ(open->text(), QStringLiteral("খোলা হচ্ছে…"));
    EXPECT_FALSE(restart->isEnabled());
    opening->complete(SaveOpenResult::none);
    pumpTurns();
    EXPECT_EQ(messages.back(),
              QStringLiteral("ফোল্ডার খোলা যায়নি। অবস্থান: /home/u/Downloads/Quillmark"));
    open->click();
    opening->complete(SaveOpenResult::downloads);
    pumpTurns();
    EXPECT_EQ(messages.back(), QStringLiteral("Downloads-এর Quillmark ফোল্ডারে ফাইল পাবেন।"));

    change->click();
    restart->click();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], std::optional<bool>(true));
    EXPECT_EQ(answers[1], std::nullopt);
    EXPECT_EQ(restarts, 1);
}

// The sheet's sign is an icon in the accent colour, never a sign written as text: a download
// arrow until saved, then a check that pops in from the start of its animation.
TEST(KmzResultDialog, TheSignIsADownloadIconThenACheckThatPopsInOnceSaved) {
    ensureApp();
    std::optional<framework::Promise<storage::SavedFile>> saving;
    KmzResultInputs inputs;
    inputs.accent = QColor(0xFF1D9E75);
    inputs.kmz = std::vector<std::uint8_t>(100, 7);
    inputs.fileName = QStringLiteral("mouza.kmz");
    inputs.save = [&](std::vector<std::uint8_t>, std::string, std::string) {
        saving.emplace();
        return saving->future();
    };
    inputs.message = [](const QString&) {};
    KmzResultDialog dialog(inputs, [](std::optional<bool>) {});
    auto* icon = findByKey<QLabel>(&dialog, QStringLiteral("kmz-export-icon"));
    ASSERT_NE(icon, nullptr);
    const auto accentPixels = [&] {
        const QImage painted = icon->pixmap().toImage();
        int hits = 0;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x) {
                const QColor c = painted.pixelColor(x, y);
                if (c.alpha() > 200 && std::abs(c.red() - 0x1D) + std::abs(c.green() - 0x9E) +
                                               std::abs(c.blue() - 0x75) <
                                           40) {
                    ++hits;
                }
            }
        }
        return hits;
    };
    EXPECT_TRUE(icon->text().isEmpty());
    EXPECT_FALSE(icon->pixmap().isNull());
    const int arrow = accentPixels();
    EXPECT_GT(arrow, 100);
    auto* animation =
        dialog.findChild<QVariantAnimation*>(QStringLiteral("kmz-export-saved-animation"));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->state(), QAbstractAnimation::Stopped);
    findByKey<QPushButton>(&dialog, QStringLiteral("kmz-export-save"))->click();
    storage::SavedFile file;
    file.path = "/home/u/Downloads/Quillmark/mouza.kmz";
    file.name = "mouza.kmz";
    saving->complete(file);
    pumpTurns();
    ASSERT_TRUE(dialog.savedLocation().has_value());
    // The animation plays from its start and settles at full size.
    EXPECT_EQ(animation->state(), QAbstractAnimation::Running);
    EXPECT_LT(icon->pixmap().deviceIndependentSize().width(), 56);
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return animation->state() == QAbstractAnimation::Stopped; }));
    EXPECT_EQ(icon->pixmap().deviceIndependentSize().width(), 56);
    EXPECT_TRUE(icon->text().isEmpty());
    EXPECT_GT(accentPixels(), arrow) << "the check circle fills more than the arrow";
}
