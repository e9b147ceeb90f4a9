// The main of test programs whose cases draw or show widgets: one application object for the
// whole program, made before the first case. A case then finds the application it needs whatever
// ran before it, and no helper makes a lesser one (a core or GUI-only application) first.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
