#pragma once
// The program's application object. An error that escapes an event handler (a click, a key, a
// timer) must not end the program and lose every open tab: it is caught where the event is
// delivered, logged, and handed on so that the user is told; the event loop, the other tabs and
// their autosave go on.

#include <QApplication>
#include <functional>
#include <string>

namespace quillmark::embedding {
class Engine;
}

namespace quillmark::runner {

class GuardedApplication : public QApplication {
  public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Called with the error's text after it was logged (the runner tells the application
    // library, which shows its error toast).
    void setErrorReporter(std::function<void(const std::string&)> reporter);
    // How many errors were caught so far.
    int caughtErrors() const { return caught_; }

  private:
    void handle(const char* what);

    std::function<void(const std::string&)> reporter_;
    int caught_ = 0;
    bool reporting_ = false;
};

// Reports the errors the application object catches to the application library that `engine`
// runs, as the program does.
void reportErrorsToApp(GuardedApplication& application, embedding::Engine& engine);

}  // namespace quillmark::runner
