#pragma once
// Shared pieces of the plug-in's channel tests: a Qt application with private user folders, a
// headless engine with a main window whose events reach the window delegates, and a caller that
// sends method calls from the application library's side and waits for the answer.

#include <QObject>
#include <QTemporaryDir>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "embedding/encodable_value.h"
#include "embedding/engine.h"

namespace quillmark::test {

// Runs the event loop until `done` holds or the time is up; returns `done()`.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

struct Answer {
    enum class Kind { none, success, error, notImplemented } kind = Kind::none;
    embedding::EncodableValue value;  // success value or error details
    std::string code;
    std::string message;

    bool ok() const { return kind == Kind::success; }
    // A value of the success map under a string key (null value when absent).
    embedding::EncodableValue at(const std::string& key) const;
};

// Sends a call on the application library's side and waits (event loop running) for its answer.
// Answer::Kind::none when nothing came within the time-out. The default only ends a call that is
// never answered: an answered call returns at once, and a large rendering in the sanitized build
// on a busy machine takes many times what it takes alone (ten seconds were once not enough).
Answer callMethod(embedding::BinaryMessenger* appSide, const std::string& channel,
                  const std::string& method,
                  const embedding::EncodableValue& arguments = embedding::EncodableValue(),
                  std::chrono::milliseconds timeout = std::chrono::seconds(180));

// Hands the main window's events to the engine's window delegates, as the runner does.
class WindowEventForwarder : public QObject {
  public:
    explicit WindowEventForwarder(embedding::Engine* engine) : engine_(engine) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    embedding::Engine* engine_;
};

// An engine with a main window (or none) and the plug-in registered through its exported entry.
class PluginHost {
  public:
    explicit PluginHost(bool withWindow = true);
    ~PluginHost();

    embedding::Engine& engine() { return *engine_; }
    embedding::BinaryMessenger* appSide() { return engine_->appMessenger(); }
    QWidget* window() { return window_.get(); }
    // Hands the window over to the caller (to destroy it while the plug-in lives).
    QWidget* takeWindow() { return window_.release(); }
    QuillmarkDesktopPluginRegistrarRef handle() const { return handle_; }

    Answer call(const std::string& channel, const std::string& method,
                const embedding::EncodableValue& arguments = embedding::EncodableValue()) {
        return callMethod(appSide(), channel, method, arguments);
    }
    // Destroys the plug-in (and its registrar) while the engine and messages stay up.
    void releasePlugin();

  private:
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<embedding::Engine> engine_;
    std::unique_ptr<WindowEventForwarder> forwarder_;
    QuillmarkDesktopPluginRegistrarRef handle_ = nullptr;
};

// Builds a codec map from string keys.
embedding::EncodableValue map(
    std::initializer_list<std::pair<const char*, embedding::EncodableValue>> pairs);

}  // namespace quillmark::test

namespace quillmark::embedding {
// Readable values in test failure messages.
void PrintTo(const EncodableValue& value, std::ostream* out);
}  // namespace quillmark::embedding
