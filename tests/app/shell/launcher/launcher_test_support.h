/*
 * Gives a launcher test a real window to open tools in and puts the process-wide launcher state
 * into a known condition around it. SetUp redirects the folders, clears the shared holders,
 * installs a small registry, then shows a window whose navigator holds one home page; TearDown
 * undoes this after the window is gone. Tests launch from home() and look at the result through
 * find(), the current route's name and recentSlugs(). Launching, recording and closing can finish
 * in later event-loop turns, so a test pumps or settles before it checks.
 */
#pragma once
// Shared by the launcher tests: a window with a root navigator and a home page, a temporary app
// data folder, and a clean state of the app-wide holders the launcher reads.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "shell/app_services.h"
#include "shell/launcher/tool_launcher.h"
#include "shell/prefs/app_measure_preferences.h"
#include "shell/registry/tool_registry.h"
#include "shell/registry/tool_status.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/release_status.h"
#include "shell/settings/local_lists.h"
#include "shell/tabs/tool_session_manager.h"
#include "tests/support/qstring_print.h"
#include "tests/toolkit/framework/settle.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

// A screen builder that makes a label keyed `key` (what a tool's screen stands in for).
inline ScreenBuilder labelScreen(const QString& key) {
    // The key is captured by value because the builder is stored and run after this call has
    // returned.
    return [key](QWidget* context) -> QWidget* {
        auto* label = new QLabel(key, context);
        framework::setKey(label, key);
        return label;
    };
}

// Keeps the order of the recent list, so a test can compare the order as well as the content.
inline std::vector<std::string> recentSlugs() {
    std::vector<std::string> out;
    for (const RecentTool& tool : recentTools().value()) out.push_back(tool.slug);
    return out;
}

class LauncherFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        ASSERT_TRUE(dir_.isValid());
        const std::string path = dir_.path().toStdString();
        qputenv("HOME", QByteArray::fromStdString(path));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(path + "/data"));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(path + "/config"));
        // Set before the recent list is reset, so app data resolved from here on lies in the
        // temporary folder.
        appServiceSeams().appDataFolder = fixedFolder(path);
        ASSERT_TRUE(settle(resetRecentTools()));

        releaseControlHolder().setValue(std::nullopt);
        toolStatusService().setStatuses({});
        toolSessionManager().closeAll();
        toolSessionManager().setMultiToolMode(false);
        appMeasurePreferences().setValue(MeasurePreferences{});
        setMouzaMapArchiveBuilder({});
        // Two built tools, Print Desk as a hand-off target, and a tool whose screen is missing.
        registry_ =
            std::make_unique<ToolRegistry>(std::vector<std::pair<std::string, ScreenBuilder>>{
                {"dag-portion", labelScreen("screen-dag-portion")},
                {"freeform-divider", labelScreen("screen-freeform-divider")},
                {"print-desk-v2", labelScreen("screen-print-desk")},
                {"tetrawise", {}},
            });
        setLauncherToolRegistry(registry_.get());

        window_ = std::make_unique<QWidget>();
        window_->resize(900, 700);
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator_ = new framework::Navigator(window_.get());
        layout->addWidget(navigator_);
        (void)navigator_->push(std::make_shared<framework::PageRoute>([](QWidget* parent) {
            auto* home = new QWidget(parent);
            framework::setKey(home, QStringLiteral("home"));
            return home;
        }));
        window_->show();
        // The home page may be built in a later turn, and the tests pass home() as their launching
        // context, so it must exist before a test body starts.
        ASSERT_TRUE(pumpUntil([this] { return home() != nullptr; }));
    }

    void TearDown() override {
        // The window goes first and the loop is pumped, so pages and their deferred deletions
        // finish while the registry they were opened from is still installed.
        window_.reset();
        pumpTurns();
        toolSessionManager().closeAll();
        toolSessionManager().setMultiToolMode(false);
        releaseControlHolder().setValue(std::nullopt);
        toolStatusService().setStatuses({});
        // The launcher holds a plain pointer to registry_, so it is cleared before the fixture's
        // members are destroyed.
        setLauncherToolRegistry(nullptr);
        setMouzaMapArchiveBuilder({});
        appServiceSeams().appDataFolder = FolderResolver();
    }

    QWidget* home() const { return framework::findByKey<QWidget>(window_.get(), "home"); }
    template <class T = QWidget>
    T* find(const QString& key) const {
        return framework::findByKey<T>(window_.get(), key);
    }
    // An empty name means either no route at all or a route without a name, such as the home page.
    QString currentRouteName() const {
        framework::Route* route = navigator_->currentRoute();
        return route ? route->settings().name : QString();
    }
    QString labelText(const QString& key) const {
        auto* label = find<QLabel>(key);
        // A missing label gives a readable text in place of a null access, so the failed
        // comparison names the key.
        if (!label) return QStringLiteral("<missing %1>").arg(key);
        // Texts with a line height are rich text: compare what the user reads.
        if (Qt::mightBeRichText(label->text())) {
            return QTextDocumentFragment::fromHtml(label->text()).toPlainText();
        }
        return label->text();
    }
    // Lets every queued step (recording, pushes, dialogs) run.
    void settleUi() { pumpTurns(20); }

    std::unique_ptr<QWidget> window_;
    // Owned by window_ through Qt parentage, so it dangles once the window is reset.
    framework::Navigator* navigator_ = nullptr;
    std::unique_ptr<ToolRegistry> registry_;

  private:
    // Lives as long as the fixture object, so a test that calls SetUp again works in the same
    // folder.
    QTemporaryDir dir_;
};

}  // namespace quillmark::testing
