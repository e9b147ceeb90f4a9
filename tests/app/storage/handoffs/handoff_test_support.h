/*
 * The services sit in one global table, which is saved, replaced by recording fakes for each test
 * and put back afterwards. A test queues files, runs the drain until it has ended, and then reads
 * the recorded tools and messages. The fakes point into the fixture, so no drain may outlive it.
 */
#pragma once
// Shared by the hand-off tests: a window with a root navigator and a home page standing in for
// the shell, and fake services that record what the drain and the routers did.

#include <gtest/gtest.h>

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <any>
#include <deque>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "storage/core/storage_errors.h"
#include "storage/handoffs/external_file_router.h"
#include "tests/support/qstring_print.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

struct OpenedTool {
    std::string slug;
    std::any arguments;
};

class HandoffFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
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
        // The navigator builds the page while events are pumped, so the shell can be looked up
        // only once the page exists.
        ASSERT_TRUE(pumpUntil([this] { return home() != nullptr; }));
        shell_ = home();

        saved_ = externalFileServices();
        ExternalFileServices& s = externalFileServices();
        // Starting from the defaults gives every service a value; only the ones assigned below are
        // replaced.
        s = defaultExternalFileServices();
        s.shellContext = [this]() -> QWidget* { return shell_.data(); };
        // An empty queue answers with no value, which tells the drain to stop. That last call is
        // counted as well, so two files drained to the end make three calls.
        s.takePending = [this] {
            ++takeCalls_;
            std::optional<std::string> next;
            if (!queue_.empty()) {
                next = queue_.front();
                queue_.pop_front();
            }
            return framework::readyFuture(next);
        };
        s.readFile = [this](const std::string& uri) {
            auto found = files_.find(uri);
            if (found == files_.end()) {
                // An unknown URI fails through the future, as an error of a native call would, and
                // not by a throw from readFile itself.
                return framework::Future<storage::PickedFile>::failed(
                    std::make_exception_ptr(storage::NativeCallError(
                        "quillmark/file_chooser", "readFile", "read-failed", "File not found")));
            }
            return framework::readyFuture(found->second);
        };
        s.openTool = [this](QWidget*, const std::string& slug, std::any arguments) {
            opened_.push_back(OpenedTool{slug, std::move(arguments)});
        };
        s.showMessage = [this](QWidget*, const QString& message) { messages_.push_back(message); };
    }

    void TearDown() override {
        // The fakes capture this fixture, so a running drain has to finish before the table is
        // restored and the window goes.
        ASSERT_TRUE(pumpUntil([] { return !externalFilesDrainRunning(); }));
        externalFileServices() = saved_;
        window_.reset();
        pumpTurns();
    }

    QWidget* home() const { return framework::findByKey<QWidget>(window_.get(), "home"); }

    // Queues a file and makes it readable under its URI.
    void handIn(const std::string& name, const std::string& content,
                std::optional<bool> writable = std::nullopt) {
        const std::string uri = "file:///in/" + name;
        storage::PickedFile file;
        file.name = name;
        file.bytes.assign(content.begin(), content.end());
        file.uri = uri;
        file.writable = writable;
        // Handing in a name twice queues its URI twice but keeps only the later content, which
        // both reads then return.
        files_[uri] = file;
        queue_.push_back(uri);
    }

    // Runs one drain to its end.
    bool drain() {
        drainExternalFiles();
        // False means that the drain was still running when the wait gave up.
        return pumpUntil([] { return !externalFilesDrainRunning(); });
    }

    std::unique_ptr<QWidget> window_;
    // Owned by window_ through Qt's parent link, so it is gone once the window is reset.
    framework::Navigator* navigator_ = nullptr;
    // Becomes null by itself when the page is destroyed, so shellContext never hands out a
    // dangling widget.
    QPointer<QWidget> shell_;
    std::deque<std::string> queue_;
    std::map<std::string, storage::PickedFile> files_;
    std::vector<OpenedTool> opened_;
    std::vector<QString> messages_;
    int takeCalls_ = 0;

  private:
    ExternalFileServices saved_;
};

}  // namespace quillmark::testing
