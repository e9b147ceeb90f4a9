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
#include "tests/support/real_plugin.h"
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

class PdfPluginFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureCoreApp();
        ASSERT_NO_FATAL_FAILURE(plugin.start());
    }
    void TearDown() override {
        pumpTurns();
        plugin.stop();
    }

    test::RealPlugin plugin;
};

}  // namespace quillmark::testing
