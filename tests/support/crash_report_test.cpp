// A crash under load in CI is often all there is to start from: the report has to come out for
// every way a test program dies, a runaway recursion on the stack's guard page among them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QResizeEvent>
#include <QWidget>
#include <csignal>
#include <cstdlib>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

volatile int stopAt = -1;

// Each call keeps a frame of its own (the pad is read after the call), so the recursion cannot be
// folded into a loop and runs until the stack is gone.
int deepen(int depth) {
    volatile char pad[512];
    pad[depth % 512] = static_cast<char>(depth);
    if (depth == stopAt) return 0;
    return deepen(depth + 1) + pad[depth % 512];
}

void dereferenceNull() {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

// A widget that answers each resize with another size, for ever.
class Restless : public QWidget {
  protected:
    void resizeEvent(QResizeEvent* event) override {
        resize(event->size().width() == 100 ? 101 : 100, 50);
    }
};

}  // namespace

TEST(CrashReport, EveryFatalSignalNamesItsCaseAndItsFrames) {
    // The address sanitizer reports these itself, from handlers of its own.
    if (kAddressSanitizer) GTEST_SKIP();
    const char* expected =
        "fatal signal SIGSEGV in test case "
        "CrashReport\\.EveryFatalSignalNamesItsCaseAndItsFrames\n.*\\[0x";
    EXPECT_EXIT(dereferenceNull(), testing::KilledBySignal(SIGSEGV), expected);
    EXPECT_EXIT(std::exit(deepen(0)), testing::KilledBySignal(SIGSEGV), expected);
    // Of a recursion the bottom too, where it began: the frames below the test's own.
    EXPECT_EXIT(std::exit(deepen(0)), testing::KilledBySignal(SIGSEGV),
                "deeper frames left out.*libc\\.so");
    EXPECT_EXIT(std::abort(), testing::KilledBySignal(SIGABRT),
                "fatal signal SIGABRT in test case CrashReport\\.");
}

TEST(CrashReport, ResizesWithoutEndNameTheWidgetLongBeforeTheStackRunsOut) {
    if (kAddressSanitizer) GTEST_SKIP();
    EXPECT_EXIT(
        {
            QWidget window;
            window.setObjectName(QStringLiteral("outer-window"));
            auto* restless = new Restless();
            restless->setParent(&window);
            restless->setObjectName(QStringLiteral("restless-one"));
            window.show();
            restless->show();
            QApplication::processEvents();
            restless->resize(120, 50);
            std::exit(0);
        },
        testing::KilledBySignal(SIGABRT),
        "resizes nested 401 deep.*QWidget \"restless-one\".*QWidget \"outer-window\"");
}
