/*
 * Runs the listing's pages in a real but offscreen widget tree, with the HTTP client, the
 * directory clock and the file picker replaced by doubles. The constructor installs these before
 * it creates the window, then pushes a route whose builder leaves an empty page in `root`, where
 * tests mount what they examine. A test queues picker answers, scripts replies, presses widgets by
 * key and then pumps the event loop until the result shows. Lookups start at the window, so they
 * also reach sheets and pages that the navigator puts over `root`.
 */
#pragma once
// The pages of the user's own listing offscreen: a window with a message host and a navigator
// over the fake web service, a scripted file picker, and finders that see only what is shown.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <deque>

#include "community/experts/expert_directory_data.h"
#include "community/experts/my_expert_section.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "shell/app_services.h"
#include "tests/app/services/client/community_fixture.h"

namespace quillmark::testing {

using Json = nlohmann::ordered_json;

// The content is filler, so the file serves checks of name and size but cannot be decoded as a
// picture.
inline storage::PickedFile pickedFile(const std::string& name, std::size_t size) {
    storage::PickedFile file;
    file.name = name;
    file.bytes.assign(size, 0x20);
    return file;
}

class MyExpertPagesFixture : public CommunityServiceFixture {
  protected:
    MyExpertPagesFixture() {
        appServiceSeams().http = http;
        experts::setDirectoryClock(clock.clock());
        // A call takes one entry from the front of `picks`. With the queue empty it answers like a
        // picker closed without a choice; an entry whose second member is false gives a failed
        // future, and its first member is then ignored.
        experts::setMyExpertFilePicker([this](std::vector<std::string> mimeTypes) {
            pickedMimeTypes.push_back(std::move(mimeTypes));
            if (picks.empty()) return framework::readyFuture(std::optional<storage::PickedFile>());
            auto next = picks.front();
            picks.pop_front();
            if (!next.second)
                return framework::Future<std::optional<storage::PickedFile>>::failed(
                    std::make_exception_ptr(std::runtime_error("picker")));
            return framework::readyFuture(next.first);
        });
        window = std::make_unique<QWidget>();
        window->resize(480, 900);
        host = new framework::MessageHost(window.get());
        host->setGeometry(0, 0, 480, 900);
        navigator = new framework::Navigator(window.get());
        host->setContent(navigator);
        // `root` stays null until the navigator runs this builder, so nothing can be mounted
        // before the route has been built.
        navigator->push(std::make_shared<framework::PageRoute>([this](QWidget* parent) -> QWidget* {
            root = new QWidget(parent);
            return root;
        }));
        window->show();
        pumpTurns(6);
    }
    ~MyExpertPagesFixture() override {
        // The window goes first, while the services its widgets may call are still in place. The
        // picker's lambda holds `this`, so it has to be removed before the fixture is gone.
        window.reset();
        experts::setMyExpertFilePicker({});
        experts::setDirectoryClock({});
        appServiceSeams().http.reset();
    }

    std::string directoryPath(const std::string& path) const {
        return prefix + "/wp-json/quillmark-directory/v1" + path;
    }
    // Compares the full path, so callers pass it through communityPath or directoryPath first. The
    // result holds copies, in the order of sending.
    std::vector<RecordedRequest> requestsTo(const std::string& path) const {
        std::vector<RecordedRequest> out;
        for (const auto& r : service.requests)
            if (r.path == path) out.push_back(r);
        return out;
    }
    void routeMe(const Json& body, int status = 200) {
        service.replaceRoute("GET", communityPath("/experts/me"),
                             ScriptedReply::json(status, body.dump()));
    }

    // The shown widget with the key (hidden leftovers of an earlier build are skipped).
    template <class W = QWidget>
    W* find(const QString& key) {
        // Visibility is judged relative to the window, so a widget inside a hidden parent is
        // skipped even if it was not hidden itself.
        for (W* w : framework::findAllByKey<W>(window.get(), key))
            if (w->isVisibleTo(window.get())) return w;
        return nullptr;
    }
    bool shown(const QString& key) { return find(key) != nullptr; }
    QString text(const QString& key) {
        if (auto* label = find<QLabel>(key)) return label->text();
        if (auto* button = find<QAbstractButton>(key)) return button->text();
        // The marker makes a failed comparison name the key that was not found.
        return QStringLiteral("<missing %1>").arg(key);
    }
    void click(const QString& key) {
        // The asserts return from this helper only: the calling test goes on after a click that
        // failed.
        auto* button = find<QAbstractButton>(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        ASSERT_TRUE(button->isEnabled()) << key.toStdString();
        button->click();
        pumpTurns(4);
    }
    bool waitShown(const QString& key, int ms = 10000) {
        return pumpUntil([&] { return shown(key); }, ms);
    }
    QString message() {
        QWidget* bar = host->currentBar();
        if (!bar) return {};
        // The first label with text counts as the message; no bar and a bar without text both read
        // as an empty string.
        for (QLabel* label : bar->findChildren<QLabel*>())
            if (!label->text().isEmpty()) return label->text();
        return {};
    }
    bool waitMessage(const QString& text, int ms = 10000) {
        return pumpUntil([&] { return message() == text; }, ms);
    }

    // {file, true} hands the file over, {nullopt, true} is a cancelled choice, and false in the
    // second place is a failure.
    std::deque<std::pair<std::optional<storage::PickedFile>, bool>> picks;
    // One entry for each call of the picker, added before the answer is chosen, so failed calls
    // are recorded too.
    std::vector<std::vector<std::string>> pickedMimeTypes;
    std::unique_ptr<QWidget> window;
    framework::MessageHost* host = nullptr;
    framework::Navigator* navigator = nullptr;
    QWidget* root = nullptr;
};

}  // namespace quillmark::testing
