/*
 * Sets up the Qt application and engine that the channel tests share, and turns asynchronous
 * replies into values a test can compare. The global environment redirects the user folders before
 * it creates the application. PluginHost then builds an engine, optionally gives it a window, and
 * registers the plug-in last. callMethod sends a message and pumps the event loop through
 * waitUntil until a callback has filled the Answer. Everything here runs on the test's main
 * thread, so a wait has to keep processing events or the reply would not arrive.
 */
#include "tests/plugin/core/plugin_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QThread>

#include "embedding/method_channel.h"
#include "embedding/plugin_registrar.h"
#include "plugin/core/quillmark_windows_plugin_c_api.h"

namespace quillmark::test {

using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

// One application per test process, with the user's folders (and the runtime folder that holds
// the second-start socket) inside a private temporary folder.
class QtEnvironment : public ::testing::Environment {
  public:
    // The order matters: the folder comes first, then the variables that point into it, and the
    // application last, because Qt reads its platform setting while QApplication is constructed.
    void SetUp() override {
        home_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(home_->isValid());
        const QByteArray root = home_->path().toUtf8();
        for (const char* sub : {"runtime", "config", "data", "cache", "temp"}) {
            QDir(home_->path()).mkpath(sub);
        }
        // Owner-only access, as Qt and the XDG rules expect of a runtime folder.
        QFile::setPermissions(home_->path() + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv("HOME", root.constData(), 1);
        setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
        setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
        // The plug-in's own folders in the temporary folder (map sources, updates) go with it.
        setenv("TMPDIR", (root + "/temp").constData(), 1);
        // A platform chosen by the caller is kept; otherwise the tests run without a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override {
        // The application goes first, while the folders it may still use exist.
        app_.reset();
        home_.reset();
    }

  private:
    // QApplication keeps references to argc and argv, so they are members and are declared before
    // app_, which makes them outlive it.
    int argc_ = 1;
    char name_[16] = "plugin_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QApplication> app_;
};

// Registered during static initialization, before the tests start. GoogleTest takes ownership of
// the object, so it is not deleted here.
[[maybe_unused]] ::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

// The condition is tested before the clock, so one that already holds succeeds even with a zero
// time-out.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeout.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns as soon as nothing is pending; the short sleep keeps the loop from
        // using a full core.
        QThread::msleep(1);
    }
    return true;
}

// An absent key and a stored null look the same to the caller.
EncodableValue Answer::at(const std::string& key) const {
    const EncodableValue* found = embedding::findStringKey(value, key);
    return found ? *found : EncodableValue();
}

Answer callMethod(embedding::BinaryMessenger* appSide, const std::string& channel,
                  const std::string& method, const EncodableValue& arguments,
                  std::chrono::milliseconds timeout) {
    // Shared with the callbacks, so a reply that comes after the time-out still writes to a live
    // object and not to a dead stack frame.
    auto answer = std::make_shared<Answer>();
    auto result = std::make_unique<embedding::MethodResultFunctions>(
        [answer](const EncodableValue& value) {
            answer->kind = Answer::Kind::success;
            answer->value = value;
        },
        [answer](const std::string& code, const std::string& message,
                 const EncodableValue* details) {
            answer->kind = Answer::Kind::error;
            answer->code = code;
            answer->message = message;
            // Details are optional; without them value stays null.
            if (details) answer->value = *details;
        },
        [answer] { answer->kind = Answer::Kind::notImplemented; });
    embedding::MethodChannel(appSide, channel).invokeMethod(method, arguments, std::move(result));
    waitUntil([&] { return answer->kind != Answer::Kind::none; }, timeout);
    return *answer;
}

// A true result from the engine stops the event here, so the window itself does not see it.
bool WindowEventForwarder::eventFilter(QObject* watched, QEvent* event) {
    return engine_->handleTopLevelWindowEvent(watched, event);
}

PluginHost::PluginHost(bool withWindow) {
    engine_ = std::make_unique<embedding::Engine>(embedding::EngineProject{});
    if (withWindow) {
        window_ = std::make_unique<QWidget>();
        forwarder_ = std::make_unique<WindowEventForwarder>(engine_.get());
        window_->installEventFilter(forwarder_.get());
        engine_->setWindow(window_.get());
    }
    handle_ = engine_->getRegistrarForPlugin("QuillmarkWindowsPluginCApi");
    QuillmarkWindowsPluginCApiRegisterWithRegistrar(handle_);
}

PluginHost::~PluginHost() {
    engine_->shutdown();
    // The filter is removed before the window is destroyed, so events sent during its destruction
    // no longer reach the engine. The window is null here if it was never made or if takeWindow()
    // handed it over.
    if (window_) window_->removeEventFilter(forwarder_.get());
    window_.reset();
    engine_.reset();
}

void PluginHost::releasePlugin() {
    embedding::PluginRegistrarManager::instance().release(handle_);
}

EncodableValue map(std::initializer_list<std::pair<const char*, EncodableValue>> pairs) {
    EncodableMap out;
    // When a key appears twice, the later pair wins.
    for (const auto& [key, value] : pairs) out.insert_or_assign(EncodableValue(key), value);
    return EncodableValue(std::move(out));
}

}  // namespace quillmark::test

namespace quillmark::embedding {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EncodableValue. The suffixes tell number types apart: 5 prints as 5 from an int32_t, 5L from an
// int64_t and 5d from a double. Lists and maps recurse, giving for example {"a": [1, 2L]}.
void PrintTo(const EncodableValue& value, std::ostream* out) {
    if (value.isNull()) {
        *out << "null";
    } else if (const bool* b = value.getIf<bool>()) {
        *out << (*b ? "true" : "false");
    } else if (const int32_t* i = value.getIf<int32_t>()) {
        *out << *i;
    } else if (const int64_t* l = value.getIf<int64_t>()) {
        *out << *l << "L";
    } else if (const double* d = value.getIf<double>()) {
        *out << *d << "d";
    } else if (const std::string* s = value.getIf<std::string>()) {
        *out << '"' << *s << '"';
    } else if (const auto* list = value.getIf<EncodableList>()) {
        *out << '[';
        for (size_t n = 0; n < list->size(); ++n) {
            if (n) *out << ", ";
            PrintTo((*list)[n], out);
        }
        *out << ']';
    } else if (const auto* map = value.getIf<EncodableMap>()) {
        *out << '{';
        bool first = true;
        for (const auto& [key, item] : *map) {
            if (!first) *out << ", ";
            first = false;
            PrintTo(key, out);
            *out << ": ";
            PrintTo(item, out);
        }
        *out << '}';
    } else {
        *out << "<value of kind " << value.index() << '>';
    }
}

}  // namespace quillmark::embedding
