// The main of test programs whose cases need an event loop but no window: one core application
// for the whole program, made before the first case.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/support/crash_report.h"
#include "tests/support/temp_folder_guard.h"

int main(int argc, char** argv) {
    quillmark::test_support::TempFolderGuard temp(argc, argv);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    quillmark::test_support::installCrashReport();
    return quillmark::test_support::runInGuardedTempFolder(temp, [] { return RUN_ALL_TESTS(); });
}
