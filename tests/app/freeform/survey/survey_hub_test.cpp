// The survey hub of the Freeform divider in a real workspace: its cards by state, removing,
// restoring (a swap) and hiding the reference points, and the import handed over on closing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include "freeform/export/export_geometry.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/store/project_store.h"
#include "freeform/survey/survey_commands.h"
#include "freeform/survey/survey_hub_sheet.h"
#include "freeform/survey/survey_import.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/kits/settings_section.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tests/app/storage/files/storage_test_support.h"

namespace quillmark::survey {
namespace {

using freeform::SurveyReferencePoint;
using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

std::vector<SurveyReferencePoint> pointsOf(std::initializer_list<const char*> ids) {
    std::vector<SurveyReferencePoint> out;
    double x = 0;
    for (const char* id : ids) {
        SurveyReferencePoint p;
        p.id = id;
        p.x = x;
        p.y = 2 * x;
        x += 10;
        out.push_back(p);
    }
    return out;
}

std::vector<std::string> idsOf(const std::vector<SurveyReferencePoint>& points) {
    std::vector<std::string> ids;
    for (const auto& p : points) ids.push_back(p.id);
    return ids;
}

class SurveyHubTest : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        auto groups = freeform::freeformCommandGroups();
        freeform::survey::installSurveyCommands(groups);
        installSurveyHubCommands(groups);
        if (withExport) {
            freeform::featureGroupNamed(groups, "survey")
                ->addCommand(kSurveyExportCommand,
                             [this](QWidget*, FreeformWorkspace&, const std::any& argument) {
                                 exported.push_back(std::any_cast<std::string>(argument));
                                 return framework::readyFuture();
                             });
        }
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<freeform::MemoryProjectStore>());
    }
    void TearDown() override {
        KitFixture::TearDown();
        workspace->dispose();
        workspace.reset();
    }
    void storePoints(const std::vector<SurveyReferencePoint>& points) {
        workspace->applyChange(
            [&](freeform::ProjectDocument& d) {
                freeform::survey::writeSurveyReferencePoints(d, points);
            },
            false);
    }
    std::vector<std::string> documentIds() {
        return idsOf(freeform::readSurveyReferencePoints(workspace->document()));
    }
    QWidget* hubKey(const char* name) {
        if (nav->routeCount() < 2) return nullptr;
        QWidget* w =
            framework::findByKey<QWidget>(nav->currentRoute()->page(), QString::fromUtf8(name));
        return w && w->isVisible() ? w : nullptr;
    }
    QString subtitle() {
        auto* label = qobject_cast<QLabel*>(hubKey("survey-hub-ref-card-subtitle"));
        return label ? label->text() : QString();
    }
    void press(const char* name) {
        QAbstractButton* button = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            button = qobject_cast<QAbstractButton*>(hubKey(name));
            return button != nullptr;
        })) << name;
        button->click();
        pumpTurns();
    }
    void openHub() {
        workspace->runCommand(kSurveyOpenHubCommand, anchor);
        ASSERT_TRUE(pumpUntil([&] { return hubKey("survey-hub") != nullptr; }));
    }
    std::unique_ptr<FreeformWorkspace> workspace;
    bool withExport = false;
    std::vector<std::string> exported;
};

class SurveyHubExportTest : public SurveyHubTest {
  protected:
    void SetUp() override {
        withExport = true;
        SurveyHubTest::SetUp();
    }
};

TEST_F(SurveyHubExportTest, ExportsWaitForAMeasuredFigureThenHandOverTheirFormat) {
    openHub();
    for (const char* name : {"survey-hub-csv", "survey-hub-dxf"}) {
        auto* button = qobject_cast<QAbstractButton*>(hubKey(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
    }
    EXPECT_EQ(qobject_cast<QLabel*>(hubKey("survey-hub-export-card-subtitle"))->text(),
              QStringLiteral("আগে মাপ দিয়ে জমির ক্ষেত্রফল বের করুন—তারপর CSV/DXF নিন।"));
    // A sub-plot of three corners counts as measured; the sheet follows the change at once.
    freeform::SubPlotRecord plot;
    for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{10.0, 0.0}, std::pair{0.0, 10.0}}) {
        freeform::BoundaryPoint corner;
        corner.x = x;
        corner.y = y;
        plot.points.push_back(corner);
    }
    workspace->applyChange([&](freeform::ProjectDocument& d) { d.subPlots.push_back(plot); });
    ASSERT_TRUE(pumpUntil([&] {
        auto* b = qobject_cast<QAbstractButton*>(hubKey("survey-hub-dxf"));
        return b && b->isEnabled();
    }));
    press("survey-hub-dxf");
    EXPECT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
    EXPECT_EQ(exported, (std::vector<std::string>{"acad"}));
}

// Every sign of the hub is an icon of the icon font: the satellite in the header, each card's
// icon, the buttons' icons before their plain labels and the close button's cross, which is
// named by its tooltip.
TEST_F(SurveyHubTest, TheHubsSignsAreIconsBeforePlainLabels) {
    storePoints(pointsOf({"1", "2"}));
    openHub();
    const auto inkPixels = [](const QImage& image) {
        int hits = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 200 && c.red() < 80 && c.green() > c.red() + 20) ++hits;
            }
        }
        return hits;
    };
    for (const char* name : {"survey-hub-icon", "survey-hub-import-card-icon",
                             "survey-hub-export-card-icon", "survey-hub-ref-card-icon"}) {
        auto* mark = qobject_cast<QLabel*>(hubKey(name));
        ASSERT_NE(mark, nullptr) << name;
        EXPECT_TRUE(mark->text().isEmpty()) << name;
        EXPECT_GT(inkPixels(mark->pixmap().toImage()), 20) << name << " paints no icon";
    }
    struct Button {
        const char* key;
        const char* label;
    };
    for (const Button& b :
         {Button{"survey-hub-import", "ফাইল বাছুন"}, Button{"survey-hub-csv", "স্থানাঙ্ক CSV"},
          Button{"survey-hub-dxf", "DXF (AutoCAD)"},
          Button{"survey-hub-ref-remove", "রেফারেন্স পয়েন্ট সরান"}}) {
        auto* button = qobject_cast<QAbstractButton*>(hubKey(b.key));
        ASSERT_NE(button, nullptr) << b.key;
        EXPECT_EQ(button->text(), QString::fromUtf8(b.label)) << b.key;
        EXPECT_FALSE(button->icon().isNull()) << b.key;
    }
    auto* close = qobject_cast<QAbstractButton*>(hubKey("survey-hub-close"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->text().isEmpty());
    EXPECT_FALSE(close->icon().isNull());
    EXPECT_EQ(close->toolTip(), QStringLiteral("বন্ধ করুন"));
}

TEST_F(SurveyHubTest, RemoveRestoreAndHideTheReferencePoints) {
    EXPECT_TRUE(workspace->hasCommand(kSurveyOpenHubCommand));
    storePoints(pointsOf({"1", "2", "3"}));
    openHub();
    EXPECT_EQ(subtitle().toStdString(), referencePointsSummary(3));
    EXPECT_NE(hubKey("survey-hub-ref-visible"), nullptr);
    EXPECT_EQ(hubKey("survey-hub-ref-restore"), nullptr);
    // The export card is always there; its buttons wait for a measured figure.
    auto* csv = qobject_cast<QAbstractButton*>(hubKey("survey-hub-csv"));
    ASSERT_NE(csv, nullptr);
    EXPECT_FALSE(csv->isEnabled());
    EXPECT_TRUE(workspace->hasCommand(kSurveyExportCommand));

    // Hidden: the flag is in the document; shown again: it is gone.
    auto* row = dynamic_cast<SwitchRow*>(hubKey("survey-hub-ref-visible"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->value());
    setSurveyReferencePointsVisible(*workspace, false);
    EXPECT_TRUE(freeform::survey::surveyPointsHidden(workspace->document()));
    pumpTurns();
    row = dynamic_cast<SwitchRow*>(hubKey("survey-hub-ref-visible"));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->value());

    // Removed: the card empties, only the way back is offered, the hidden flag is gone too.
    const auto revision = workspace->revision();
    press("survey-hub-ref-remove");
    EXPECT_GT(workspace->revision(), revision);
    EXPECT_FALSE(workspace->canUndo());
    EXPECT_TRUE(documentIds().empty());
    EXPECT_FALSE(freeform::survey::surveyPointsHidden(workspace->document()));
    ASSERT_TRUE(pumpUntil([&] { return hubKey("survey-hub-ref-remove") == nullptr; }));
    EXPECT_EQ(subtitle(),
              QStringLiteral("এই প্রজেক্টে কোনো রেফারেন্স পয়েন্ট নেই। ফাইল আনলে এখানে দেখাবে।"));
    EXPECT_EQ(hubKey("survey-hub-ref-visible"), nullptr);

    // Restored: the same points; the stash is now empty, so the button goes.
    press("survey-hub-ref-restore");
    EXPECT_EQ(documentIds(), (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_TRUE(pumpUntil([&] { return hubKey("survey-hub-ref-restore") == nullptr; }));
    EXPECT_EQ(subtitle().toStdString(), referencePointsSummary(3));
}

TEST_F(SurveyHubTest, InALowWindowTheCardsScrollWholeUnderTheHeader) {
    storePoints(pointsOf({"B1", "B2"}));
    freeform::survey::surveyReferenceRestoreOf(*workspace).points = pointsOf({"A1"});
    // Without motion the sheet stands at its place at once.
    setMotion(framework::MotionLevel::off);
    resizeTo(420, 480);
    openHub();
    pumpTurns();
    // Every text keeps all its lines rather than being pressed to fewer.
    for (const char* name : {"survey-hub-import-card-subtitle", "survey-hub-export-card-subtitle",
                             "survey-hub-ref-card-subtitle"}) {
        auto* label = qobject_cast<QLabel*>(hubKey(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
    }
    auto* scroll = qobject_cast<QScrollArea*>(hubKey("survey-hub-scroll"));
    ASSERT_NE(scroll, nullptr);
    // The last button lies below the fold; scrolled to, it shows whole and takes a real click.
    auto* restore = qobject_cast<QAbstractButton*>(hubKey("survey-hub-ref-restore"));
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->height(), 38);
    EXPECT_TRUE(restore->visibleRegion().boundingRect().height() < restore->height());
    scroll->ensureWidgetVisible(restore);
    pumpTurns();
    EXPECT_EQ(restore->visibleRegion().boundingRect().size(), restore->size());
    QTest::mouseClick(restore, Qt::LeftButton, {}, restore->rect().center());
    pumpTurns();
    EXPECT_EQ(documentIds(), (std::vector<std::string>{"A1"}));
}

TEST_F(SurveyHubTest, AfterARemovalTheSheetStillShowsEveryCardWithTheWayBack) {
    // The sheet takes the height of the cards built again after each change: a removal leaves
    // the three cards on view, the reference card with its way back, not the header alone.
    storePoints(pointsOf({"1", "2", "3"}));
    setMotion(framework::MotionLevel::off);
    openHub();
    pumpTurns();
    auto* hub = hubKey("survey-hub");
    ASSERT_NE(hub, nullptr);
    const int openHeight = hub->height();
    auto* remove = qobject_cast<QAbstractButton*>(hubKey("survey-hub-ref-remove"));
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
    ASSERT_TRUE(pumpUntil([&] { return hubKey("survey-hub-ref-restore") != nullptr; }));
    pumpTurns(10);
    // Only the switch and the remove button went (an 8-pixel gap and the restore button came).
    EXPECT_GT(hub->height(), openHeight / 2);
    auto* restore = qobject_cast<QAbstractButton*>(hubKey("survey-hub-ref-restore"));
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->visibleRegion().boundingRect().size(), restore->size())
        << "the way back lies out of sight";
    for (const char* card :
         {"survey-hub-import-card", "survey-hub-export-card", "survey-hub-ref-card"}) {
        QWidget* w = hubKey(card);
        ASSERT_NE(w, nullptr) << card;
        EXPECT_EQ(w->visibleRegion().boundingRect().size(), w->size()) << card;
    }
}

TEST_F(SurveyHubTest, RestoreSwapsWithThePointsOfALaterImport) {
    storePoints(pointsOf({"A1", "A2"}));
    // A later import keeps the earlier points for bringing back.
    freeform::survey::surveyReferenceRestoreOf(*workspace).points = pointsOf({"A1", "A2"});
    storePoints(pointsOf({"B1", "B2", "B3"}));
    EXPECT_TRUE(restoreSurveyReferencePoints(*workspace));
    EXPECT_EQ(documentIds(), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(idsOf(freeform::survey::surveyReferenceRestoreOf(*workspace).points),
              (std::vector<std::string>{"B1", "B2", "B3"}));
    EXPECT_TRUE(restoreSurveyReferencePoints(*workspace));
    EXPECT_EQ(documentIds(), (std::vector<std::string>{"B1", "B2", "B3"}));
    // Nothing to remove or bring back: no edit at all.
    freeform::survey::surveyReferenceRestoreOf(*workspace).points.clear();
    storePoints({});
    const auto revision = workspace->revision();
    EXPECT_FALSE(restoreSurveyReferencePoints(*workspace));
    EXPECT_FALSE(removeSurveyReferencePoints(*workspace));
    EXPECT_EQ(workspace->revision(), revision);
}

TEST_F(SurveyHubTest, TheImportButtonClosesTheHubAndPicksAFile) {
    quillmark::testing::ScriptedNative native;
    int picks = 0;
    native.on("quillmark/file_chooser", "pickFiles",
              [&picks](const embedding::EncodableValue&, embedding::MethodResult& result) {
                  ++picks;
                  result.success(embedding::EncodableValue(embedding::EncodableList{}));
              });
    openHub();
    press("survey-hub-import");
    EXPECT_TRUE(pumpUntil([&] { return nav->routeCount() == 1 && picks == 1; }));
}

}  // namespace
}  // namespace quillmark::survey
