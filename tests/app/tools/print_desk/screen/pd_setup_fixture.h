#pragma once
// A Print Desk controller on a hand-driven clock with its data folder in a scratch folder, in a
// window with a navigator, and small picture files made on the fly.

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_files.h"
#include "framework/keys.h"
#include "tests/app/export/print_page/model/pd_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk::setup_test {

using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

// A picture of the given size encoded in the given format ("PNG", "JPG", "GIF" when supported).
inline std::vector<std::uint8_t> pictureBytes(int w, int h, const char* format) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return {out.begin(), out.end()};
}

class PdSetupFixture : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        scheduler = std::make_shared<pdtest::ManualScheduler>();
        PdControllerSetup setup;
        setup.folder = dir.path().toStdString();
        setup.scheduler = scheduler;
        controller = std::make_unique<PdController>(std::move(setup));
    }
    void TearDown() override {
        controller.reset();
        KitFixture::TearDown();
    }
    std::string folder() const { return dir.path().toStdString(); }
    std::optional<PdJson> readFile(const char* name) const {
        return readPrintDeskJson(folder(), name);
    }

    QTemporaryDir dir;
    std::shared_ptr<pdtest::ManualScheduler> scheduler;
    std::unique_ptr<PdController> controller;
};

}  // namespace quillmark::printdesk::setup_test
