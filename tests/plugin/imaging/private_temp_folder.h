#pragma once
// Every test process gets a private temporary folder, so the map folder starts empty and no run
// sees another's files. Include from exactly one source file of a test program.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QFile>
#include <QTemporaryDir>

namespace quillmark::test {

class PrivateTempEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        setenv("TMPDIR", QFile::encodeName(dir_.path()).constData(), 1);
    }

  private:
    QTemporaryDir dir_;
};

[[maybe_unused]] inline ::testing::Environment* const privateTempEnvironment =
    ::testing::AddGlobalTestEnvironment(new PrivateTempEnvironment);

}  // namespace quillmark::test
