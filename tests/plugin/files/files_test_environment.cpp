// A core application with the user's folders inside a private temporary folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace {

class FilesTestEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        home_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(home_->isValid());
        const QByteArray root = home_->path().toUtf8();
        for (const char* sub : {"config", "data", "Documents", "Downloads", "Desktop"}) {
            QDir(home_->path()).mkpath(sub);
        }
        // The variables are replaced before the application object exists and before the tests
        // run, so folders looked up through them fall inside the temporary one.
        setenv("HOME", root.constData(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
        app_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }
    void TearDown() override {
        // Reverse order of SetUp: the application ends while its folders still exist.
        app_.reset();
        home_.reset();
    }

  private:
    // QCoreApplication keeps references to argc and argv, so they are members that outlive app_.
    int argc_ = 1;
    char name_[16] = "files_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QCoreApplication> app_;
};

// Initialising this global registers the environment before the tests run; GoogleTest owns and
// deletes it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new FilesTestEnvironment);

}  // namespace
