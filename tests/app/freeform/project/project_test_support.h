#pragma once
// Shared by the project tests: a real workspace over a memory store with a QApplication, the
// dialogs found by their keys, a file saver and picker that record instead of touching the
// user's folders, and a scripted native side whose save location is Downloads (no storage folder
// granted) until a test says otherwise.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/project/project_actions.h"
#include "storage/files/file_picking.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

inline storage::PickedFile pickedFile(std::string name, std::vector<std::uint8_t> bytes) {
    storage::PickedFile file;
    file.name = std::move(name);
    file.bytes = std::move(bytes);
    return file;
}

inline std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

struct SavedBytes {
    std::vector<std::uint8_t> bytes;
    std::string fileName;
    std::string mime;
};

class ProjectFixture : public ::testing::Test {
  protected:
    ProjectFixture() : app_(ensureApp()) {}

    void SetUp() override {
        FreeformWorkspaceOptions options = fastOptions();
        // Toasts stay until the test reads them.
        options.toastLifetime = std::chrono::minutes(5);
        harness_ = std::make_unique<WorkspaceHarness>(true, options);
        native_ = std::make_unique<ScriptedNative>();
        answerSaveLocation(false);
        saved_ = std::make_shared<std::vector<SavedBytes>>();
        auto saved = saved_;
        freeform::setProjectFileSaver(
            [saved](std::vector<std::uint8_t> bytes, std::string name, std::string mime) {
                saved->push_back({std::move(bytes), name, std::move(mime)});
                return framework::readyFuture(std::string("/saved/") + name);
            });
        picked_ = std::make_shared<std::optional<storage::PickedFile>>();
        auto picked = picked_;
        freeform::setProjectFilePicker([picked] {
            return framework::readyFuture(std::optional<storage::PickedFile>(*picked));
        });
    }

    void TearDown() override {
        routeWindow_.reset();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(widget)) widget->deleteLater();
        }
        pumpTurns();
        harness_.reset();
        native_.reset();
        freeform::setProjectFileSaver({});
        freeform::setProjectFilePicker({});
    }

    // "saveLocationStatus": the storage folder when `granted`, else Downloads.
    void answerSaveLocation(bool granted) {
        EncodableMap answer;
        answer[EncodableValue("mode")] = EncodableValue(granted ? "folder" : "downloads");
        answer[EncodableValue("granted")] = EncodableValue(granted);
        answer[EncodableValue("path")] =
            EncodableValue(granted ? "Documents\\Quillmark" : "Downloads\\Quillmark");
        if (granted) answer[EncodableValue("folder")] = EncodableValue("Documents\\Quillmark");
        native_->reply("quillmark/native_files", "saveLocationStatus",
                       EncodableValue(std::move(answer)));
    }

    // A window with a navigator that the workspace names as its screen, so that the dialogs it
    // opens as routes have a navigator to open in.
    void hostDialogs() {
        routeWindow_ = std::make_unique<QWidget>();
        routeWindow_->resize(900, 700);
        auto* layout = new QVBoxLayout(routeWindow_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* navigator = new framework::Navigator(routeWindow_.get());
        layout->addWidget(navigator);
        (void)navigator->push(std::make_shared<framework::PageRoute>([](QWidget* parent) {
            auto* home = new QWidget(parent);
            framework::setKey(home, QStringLiteral("route-home"));
            return home;
        }));
        routeWindow_->show();
        QWidget* home = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            home = framework::findByKey<QWidget>(routeWindow_.get(), QStringLiteral("route-home"));
            return home != nullptr;
        }));
        setWorkspaceDialogHost(ws(), home);
    }

    // The shown widget keyed `key` on the routes of that window, once it shows.
    QWidget* route(const QString& key) {
        QWidget* found = nullptr;
        pumpUntil([&] {
            if (!routeWindow_) return false;
            for (QWidget* widget : routeWindow_->findChildren<QWidget*>(key)) {
                if (widget->isVisible()) found = widget;
            }
            return found != nullptr;
        });
        return found;
    }

    FreeformWorkspace& ws() { return harness_->ws(); }
    freeform::MemoryProjectStore& store() { return *harness_->store; }

    // Gives the document a drawn triangle (work worth saving).
    void drawTriangle(double size = 10) {
        ws().applyChange([size](freeform::ProjectDocument& d) {
            d.points = {point(0, 0), point(size, 0), point(size, size)};
        });
    }

    // The open dialog whose key is `key`, once it shows.
    QDialog* dialog(const QString& key) {
        QDialog* found = nullptr;
        pumpUntil([&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QDialog*>(widget);
                if (d && d->objectName() == key && d->isVisible()) found = d;
            }
            return found != nullptr;
        });
        return found;
    }

    // Answers the text prompt `key` with `text` through its field and confirm button.
    void answerPrompt(const QString& key, const QString& text) {
        QDialog* prompt = dialog(key);
        ASSERT_NE(prompt, nullptr) << key.toStdString();
        auto* field = prompt->findChild<QLineEdit*>(key + "-input");
        ASSERT_NE(field, nullptr);
        field->setText(text);
        prompt->findChild<QPushButton*>(key + "-confirm")->click();
    }

    void pressCancel(const QString& key) {
        QDialog* prompt = dialog(key);
        ASSERT_NE(prompt, nullptr) << key.toStdString();
        prompt->findChild<QPushButton*>(key + "-cancel")->click();
    }

    // Texts of every toast shown so far (the workspace keeps them until they fade).
    std::vector<std::string> toastTexts() {
        std::vector<std::string> texts;
        for (const auto& toast : ws().toasts()) texts.push_back(toast.text);
        return texts;
    }

    bool toastShown(const std::string& text, ToastKind kind) {
        for (const auto& toast : ws().toasts()) {
            if (toast.text == text && toast.kind == kind) return true;
        }
        return false;
    }

    template <class T>
    static T await(framework::Future<T> future) {
        EXPECT_TRUE(pumpUntil([&] { return future.isCompleted(); }));
        return future.value();
    }
    static void awaitVoid(framework::Future<void> future) {
        EXPECT_TRUE(pumpUntil([&] { return future.isCompleted(); }));
        future.value();
    }

    freeform::ProjectIndex index() { return await(freeform::readProjectIndex(harness_->store)); }

    QApplication* app_;
    std::unique_ptr<WorkspaceHarness> harness_;
    std::unique_ptr<ScriptedNative> native_;
    std::shared_ptr<std::vector<SavedBytes>> saved_;
    std::shared_ptr<std::optional<storage::PickedFile>> picked_;
    std::unique_ptr<QWidget> routeWindow_;
};

}  // namespace quillmark::testing
