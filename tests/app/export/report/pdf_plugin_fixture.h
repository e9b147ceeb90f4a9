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
#include "tests/support/real_plugin.h"
#include "tests/support/tool_run.h"

namespace quillmark::testing {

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
