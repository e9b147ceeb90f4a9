#pragma once
// Reports rendered by the built plug-in's PDF writer and judged by outside programs: a fixture
// that loads the plug-in into an engine and routes the app's channel calls to it, and a runner
// for qpdf, pdftotext and their kin.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>

#include "embedding/engine.h"
#include "tests/app/storage/files/storage_test_support.h"

namespace quillmark::testing {

struct ToolRun {
    int exitCode = -1;
    QString out;
};

// Runs an outside program to its end (at most a minute) and answers its exit code and output.
inline ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return {};
    return {process.exitCode(),
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

// The first of `tools` that is not installed, or an empty text when all are.
inline QString missingTool(std::initializer_list<const char*> tools) {
    for (const char* tool : tools) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QString::fromLatin1(tool);
    }
    return {};
}

// Loads the built plug-in library from QM_BIN_DIR (where its PDF libraries and fonts lie) and
// registers it with `engine` as the runner does; answers the library handle.
inline void* registerBuiltPlugin(embedding::Engine& engine) {
    const QString binDir = qEnvironmentVariable("QM_BIN_DIR");
    const std::string plugin = (binDir + "/libquillmark_windows_plugin.so").toStdString();
    void* library = ::dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(library, nullptr) << ::dlerror();
    if (!library) return nullptr;
    using Register = void (*)(QuillmarkDesktopPluginRegistrarRef);
    auto registerPlugin = reinterpret_cast<Register>(
        ::dlsym(library, "QuillmarkWindowsPluginCApiRegisterWithRegistrar"));
    EXPECT_NE(registerPlugin, nullptr);
    if (!registerPlugin) return nullptr;
    registerPlugin(engine.getRegistrarForPlugin("QuillmarkWindowsPluginCApi"));
    return library;
}

class PdfPluginFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureCoreApp();
        engine = std::make_unique<embedding::Engine>(embedding::EngineProject{});
        library = registerBuiltPlugin(*engine);
        ASSERT_NE(library, nullptr);
        appHost().messenger = engine->appMessenger();
    }
    void TearDown() override {
        pumpTurns();
        appHost().messenger = nullptr;
        if (engine) engine->shutdown();
        engine.reset();
    }

    std::unique_ptr<embedding::Engine> engine;
    void* library = nullptr;
};

}  // namespace quillmark::testing
