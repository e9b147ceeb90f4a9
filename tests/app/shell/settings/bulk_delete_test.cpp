// The saved-projects panel's bulk deletion (confirmation, one by one, partial failures, the
// report and the reload) and its folder choice.
#include <gtest/gtest.h>

#include <QLabel>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/message_host.h"
#include "settings_test_support.h"
#include "shell/settings/project_bulk_delete.h"

using namespace quillmark;
using embedding::EncodableValue;
using quillmark::testing::NativeSide;
using quillmark::testing::pumpTurns;
using quillmark::testing::settle;

namespace {

class FakePanel : public SavedProjectsPanelAccess {
  public:
    QWidget* widget = nullptr;
    bool shown = true;
    std::optional<std::vector<PanelProject>> projects;
    std::set<std::string> selection;
    bool confirm = true;
    bool native = false;
    std::set<std::string> failing;
    std::vector<std::string> deleted;  // every attempt, in order
    std::vector<std::vector<std::string>> confirmations;
    int endSelections = 0;
    int reloads = 0;
    bool access = false;
    std::function<void()> afterFirstDeletion;

    QWidget* panelWidget() const override { return widget; }
    bool panelShown() const override { return shown; }
    std::optional<std::vector<PanelProject>> loadedProjects() const override { return projects; }
    std::set<std::string> selectedIdentifiers() const override { return selection; }
    framework::Future<bool> confirmDeletion(const std::vector<PanelProject>& list) override {
        std::vector<std::string> names;
        for (const PanelProject& p : list) names.push_back(p.name);
        confirmations.push_back(names);
        return framework::readyFuture(confirm);
    }
    bool usesNativeProjectFolder() const override { return native; }
    framework::Future<bool> deleteFromStorage(const PanelProject& project) override {
        deleted.push_back(project.identifier);
        if (deleted.size() == 1 && afterFirstDeletion) afterFirstDeletion();
        if (project.identifier == "throws") throw std::runtime_error("storage gone");
        if (project.identifier == "errors") {
            return framework::Future<bool>::failed(
                std::make_exception_ptr(std::runtime_error("io")));
        }
        return framework::readyFuture(failing.count(project.identifier) == 0);
    }
    framework::Future<bool> requestStorageAccess() override {
        return framework::readyFuture(access);
    }
    void endSelection() override {
        ++endSelections;
        selection.clear();
    }
    void reloadList() override { ++reloads; }
};

std::vector<PanelProject> threeProjects() {
    return {{"uri:a", "প্রথম"}, {"uri:b", "দ্বিতীয়"}, {"uri:c", "তৃতীয়"}};
}

}  // namespace

class BulkDeleteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(640, 480);
        media = std::make_unique<framework::MediaSettingsHost>(
            window.get(), framework::MediaSettings{QSizeF(640, 480), 1.0, true});
        host = new framework::MessageHost(window.get());
        host->setGeometry(0, 0, 640, 480);
        auto* content = new QWidget();
        host->setContent(content);
        window->show();
        panel = std::make_shared<FakePanel>();
        panel->widget = content;
        panel->projects = threeProjects();
    }
    void TearDown() override {
        window.reset();
        pumpTurns();
    }
    QString takeMessage() {
        pumpTurns();
        QWidget* bar = host->currentBar();
        auto* label = bar ? framework::findByKey<QLabel>(bar, "message-text") : nullptr;
        const QString text = label ? label->text() : QString();
        host->clearSnackBars();
        return text;
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<framework::MediaSettingsHost> media;
    framework::MessageHost* host = nullptr;
    std::shared_ptr<FakePanel> panel;
};

TEST_F(BulkDeleteTest, OneOfThreeFailingIsReportedAndTheListStillReloads) {
    panel->selection = {"uri:a", "uri:b", "uri:c"};
    panel->failing = {"uri:b"};
    ASSERT_TRUE(settle(deleteSelectedProjects(panel)));
    EXPECT_EQ(panel->deleted, (std::vector<std::string>{"uri:a", "uri:b", "uri:c"}));
    EXPECT_EQ(takeMessage(), "১টি প্রজেক্ট মোছা যায়নি");
    EXPECT_EQ(panel->endSelections, 1);
    EXPECT_EQ(panel->reloads, 1);
}

TEST_F(BulkDeleteTest, DeletesTheSelectedInListOrderAndCountsThem) {
    panel->selection = {"uri:c", "uri:a", "uri:gone"};  // an identifier no longer listed
    ASSERT_TRUE(settle(deleteSelectedProjects(panel)));
    ASSERT_EQ(panel->confirmations.size(), 1u);
    EXPECT_EQ(panel->confirmations[0], (std::vector<std::string>{"প্রথম", "তৃতীয়"}));
    EXPECT_EQ(panel->deleted, (std::vector<std::string>{"uri:a", "uri:c"}));
    EXPECT_EQ(takeMessage(), "২টি প্রজেক্ট মুছে ফেলা হয়েছে");
    EXPECT_EQ(panel->reloads, 1);
}

TEST_F(BulkDeleteTest, FailuresOfEveryKindAreCountedWithoutStoppingTheOthers) {
    panel->projects = std::vector<PanelProject>{{"throws", "x"}, {"errors", "y"}, {"uri:a", "z"}};
    panel->selection = {"throws", "errors", "uri:a"};
    ASSERT_TRUE(settle(deleteSelectedProjects(panel)));
    EXPECT_EQ(panel->deleted.size(), 3u);
    EXPECT_EQ(takeMessage(), "২টি প্রজেক্ট মোছা যায়নি");
}

TEST_F(BulkDeleteTest, NothingHappensWithoutSelectionOrConfirmation) {
    ASSERT_TRUE(settle(deleteSelectedProjects(panel)));  // nothing selected
    EXPECT_TRUE(panel->confirmations.empty());

    panel->projects.reset();  // still loading
    panel->selection = {"uri:a"};
    ASSERT_TRUE(settle(deleteSelectedProjects(panel)));
    EXPECT_TRUE(panel->confirmations.empty());

    panel->projects = threeProjects();
    panel->confirm = false;
    ASSERT_TRUE(settle(deleteSelectedProjects(panel)));
    EXPECT_EQ(panel->confirmations.size(), 1u);
    EXPECT_TRUE(panel->deleted.empty());
    EXPECT_EQ(panel->reloads, 0);
    EXPECT_EQ(panel->endSelections, 0);
    EXPECT_EQ(takeMessage(), "");
}

TEST_F(BulkDeleteTest, APanelClosedMidWayStillDeletesButReportsNothing) {
    panel->selection = {"uri:a", "uri:b", "uri:c"};
    panel->afterFirstDeletion = [this] { panel->shown = false; };
    ASSERT_TRUE(settle(deleteSelectedProjects(panel)));
    EXPECT_EQ(panel->deleted.size(), 3u);
    EXPECT_EQ(panel->endSelections, 0);
    EXPECT_EQ(panel->reloads, 0);
    EXPECT_EQ(takeMessage(), "");
}

TEST_F(BulkDeleteTest, TheNativeFolderDeletesThroughTheChannel) {
    NativeSide native;
    native.answer("quillmark/native_files", "deleteProjectDocument",
                  [](const EncodableValue& args) {
                      const EncodableValue* uri = embedding::findStringKey(args, "uri");
                      if (uri && uri->as<std::string>() == "uri:b")
                          return std::optional<EncodableValue>();
                      return std::optional<EncodableValue>(EncodableValue(true));
                  });
    panel->native = true;
    panel->selection = {"uri:a", "uri:b", "uri:c"};
    ASSERT_TRUE(settle(deleteSelectedProjects(panel)));
    EXPECT_TRUE(panel->deleted.empty());  // not through the storage
    ASSERT_EQ(native.calls.size(), 3u);
    EXPECT_EQ(*embedding::findStringKey(native.calls[2].arguments, "uri"), EncodableValue("uri:c"));
    EXPECT_EQ(takeMessage(), "১টি প্রজেক্ট মোছা যায়নি");
}

TEST_F(BulkDeleteTest, ChoosingTheFolderReloadsOnYes) {
    NativeSide native;
    // The scripted answer; none answers with an error.
    std::optional<EncodableValue> answer = EncodableValue("/home/user/Quillmark");
    native.answer("quillmark/native_files", "requestProjectFolder",
                  [&answer](const EncodableValue& args) {
                      EXPECT_EQ(*embedding::findStringKey(args, "force"), EncodableValue(false));
                      return answer;
                  });
    panel->native = true;
    ASSERT_TRUE(settle(chooseProjectFolder(panel)));
    EXPECT_EQ(panel->reloads, 1);
    answer = EncodableValue();  // null: the user cancelled
    ASSERT_TRUE(settle(chooseProjectFolder(panel)));
    answer.reset();
    ASSERT_TRUE(settle(chooseProjectFolder(panel)));
    EXPECT_EQ(panel->reloads, 1);

    panel->native = false;
    panel->access = true;
    ASSERT_TRUE(settle(chooseProjectFolder(panel)));
    EXPECT_EQ(panel->reloads, 2);
    panel->access = false;
    ASSERT_TRUE(settle(chooseProjectFolder(panel)));
    EXPECT_EQ(panel->reloads, 2);
}
