/*
 * Translates between the app's window size classes and the framework's, and leaves the measuring
 * to the framework: both lookups ask it first and convert its answer. The two switches mirror each
 * other, so a new class has to be added to both.
 */
#include "shell/frame/window_class.h"

namespace quillmark {

framework::AppWindowClass toFrameworkWindowClass(AppWindowClass windowClass) {
    switch (windowClass) {
        case AppWindowClass::compact:
            return framework::AppWindowClass::compact;
        case AppWindowClass::medium:
            return framework::AppWindowClass::medium;
        case AppWindowClass::expanded:
            return framework::AppWindowClass::expanded;
        case AppWindowClass::large:
            return framework::AppWindowClass::large;
    }
    // Reached only by a value outside the named classes, such as a cast integer, which then gets
    // the narrowest layout.
    return framework::AppWindowClass::compact;
}

AppWindowClass fromFrameworkWindowClass(framework::AppWindowClass windowClass) {
    switch (windowClass) {
        case framework::AppWindowClass::compact:
            return AppWindowClass::compact;
        case framework::AppWindowClass::medium:
            return AppWindowClass::medium;
        case framework::AppWindowClass::expanded:
            return AppWindowClass::expanded;
        case framework::AppWindowClass::large:
            return AppWindowClass::large;
    }
    return AppWindowClass::compact;
}

// A width of 1100, for example, is expanded for the framework and comes back as the app's
// expanded.
AppWindowClass windowClassForWidth(double logicalWidth) {
    return fromFrameworkWindowClass(framework::windowClassForWidth(logicalWidth));
}

AppWindowClass windowClassOf(const QObject* context) {
    return fromFrameworkWindowClass(framework::windowClassOf(context));
}

}  // namespace quillmark
