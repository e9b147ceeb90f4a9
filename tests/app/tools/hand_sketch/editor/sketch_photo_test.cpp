// The photo underlay: where a picked photo is placed, its file name, failures of the picker and
// the decoder, the photo sheet's opacity, rotation, lock and removal, and the record saved with
// the sketch.
#include "tools/hand_sketch/editor/sketch_photo.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QSlider>
#include <stdexcept>

#include "edit_fixture.h"

using namespace edit_test;
namespace framework = quillmark::framework;
using quillmark::storage::PickedFile;

namespace {

// Encodes a real picture in memory, so the tests run the actual decoder without a file on disk.
// The width and height asked for here are the ones expected later as the underlay's pixel size.
std::vector<std::uint8_t> pngBytes(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

}  // namespace

TEST(SketchPhotoPlacement, FillsAtMostMostOfTheViewAndIsCentred) {
    const SketchUnderlay u = placeUnderlay("f.jpg", 1000, 800, QSizeF(390, 600), 1, {195, 300});
    // The photo may fill 0.85 of the view. By width that is 390 * 0.85 / 1000 = 0.3315, by height
    // 600 * 0.85 / 800 = 0.6375; the smaller factor wins, so both sides fit.
    EXPECT_DOUBLE_EQ(u.scale, 0.3315);
    // The underlay's x and y are its top left corner, so half the scaled size is added to get the
    // centre: x is 195 - 165.75 = 29.25.
    EXPECT_DOUBLE_EQ(u.x + 1000 * u.scale / 2, 195);
    EXPECT_DOUBLE_EQ(u.y + 800 * u.scale / 2, 300);
    EXPECT_EQ(u.opacity, 0.5);
    EXPECT_TRUE(u.visible);
    EXPECT_FALSE(u.locked);
    EXPECT_EQ(u.pixelW, 1000);
    EXPECT_EQ(underlayFileName("hs-key", 1234, ""), "hs-key-1234.img");
    EXPECT_EQ(underlayFileName("hs-key", 1234, "png"), "hs-key-1234.png");
}

TEST(SketchPhoto, PickedPhotoIsPlacedWithOneUndoEntryAndSavedWithTheSketch) {
    EditFixture f;
    // The picker is a replaceable function that returns a future. A ready future stands in for the
    // system dialog, and settle() then lets the steps that follow it run.
    f.editor->pickPhoto = [] {
        PickedFile file;
        file.name = "scan";
        file.bytes = pngBytes(100, 50);
        return framework::readyFuture(std::optional<PickedFile>(file));
    };
    f.editor->pickUnderlayPhoto();
    f.settle();
    ASSERT_TRUE(f.doc().underlay.has_value());
    EXPECT_EQ(f.doc().underlay->pixelW, 100);
    // The picked name "scan" has no extension, so the stored file name falls back to ".img". It
    // begins with the project key, which ties the image to its sketch.
    EXPECT_TRUE(f.doc().underlay->file.ends_with(".img"));
    EXPECT_TRUE(f.doc().underlay->file.starts_with(f.doc().project.key + "-"));
    EXPECT_EQ(f.editor->undoStack.size(), 1u);
    EXPECT_EQ(f.lastToast(), "কাগজের নকশার ছবি নিচে বসানো হয়েছে — এর উপর পয়েন্ট দিয়ে আঁকুন");

    // Opacity, rotation and lock travel with the sketch's JSON.
    f.doc().underlay->opacity = 0.35;
    f.doc().underlay->rotation = -30;
    f.doc().underlay->locked = true;
    const SketchDocument back = SketchDocument::fromJson(f.doc().toJson());
    ASSERT_TRUE(back.underlay.has_value());
    EXPECT_EQ(*back.underlay, *f.doc().underlay);
    // A photo alone does not count as drawn content. Code that must not lose a lone photo has to
    // look at the underlay as well as at hasContent().
    EXPECT_FALSE(back.hasContent());
}

TEST(SketchPhoto, PickerFailureAndUnreadableImageChangeNothing) {
    EditFixture f;
    // Here the future itself fails, while in the next part the picker succeeds and the bytes are
    // no image. The two failures have their own messages, and the true in each pair marks the
    // toast as an error.
    f.editor->pickPhoto = [] {
        return framework::Future<std::optional<PickedFile>>::failed(
            std::make_exception_ptr(std::runtime_error("File not found")));
    };
    f.editor->pickUnderlayPhoto();
    f.settle();
    EXPECT_EQ(f.toasts.back(), (std::pair<std::string, bool>{"ছবি খোলা যায়নি", true}));

    f.editor->pickPhoto = [] {
        PickedFile file;
        file.name = "notes.txt";
        file.bytes = {'n', 'o', 't', 'e'};
        return framework::readyFuture(std::optional<PickedFile>(file));
    };
    f.editor->pickUnderlayPhoto();
    f.settle();
    EXPECT_EQ(f.toasts.back(), (std::pair<std::string, bool>{"ছবিটি পড়া যায়নি", true}));
    EXPECT_FALSE(f.doc().underlay.has_value());

    // Cancelling the picker is silent.
    const std::size_t messages = f.toasts.size();
    f.editor->pickPhoto = [] { return framework::readyFuture(std::optional<PickedFile>()); };
    f.editor->pickUnderlayPhoto();
    f.settle();
    EXPECT_EQ(f.toasts.size(), messages);
    EXPECT_TRUE(f.editor->undoStack.empty());
}

TEST(SketchPhotoSheet, SlidersSwitchesAndRemoval) {
    EditFixture f;
    f.editor->openUnderlaySheet();
    f.settle();
    EXPECT_EQ(f.titles.back(), "কাগজের নকশার ছবি");
    EXPECT_EQ(f.control<QPushButton>("hs-photo-pick")->text().toStdString(), "ছবি বাছুন");
    EXPECT_EQ(f.control("hs-photo-opacity"), nullptr);

    const auto png = pngBytes(40, 30);
    ASSERT_TRUE(f.editor->placeUnderlayPhoto(std::string(png.begin(), png.end()), "png"));
    f.editor->openUnderlaySheet();
    f.settle();
    EXPECT_EQ(f.control<QPushButton>("hs-photo-pick")->text().toStdString(), "অন্য ছবি বাছুন");
    auto* opacity = f.control("hs-photo-opacity")->findChild<QSlider*>();
    opacity->setValue(opacity->minimum());
    // The slider's lowest position means 0.05, not 0, so a photo cannot be made invisible by
    // opacity; hiding it is the job of the separate switch.
    EXPECT_DOUBLE_EQ(f.doc().underlay->opacity, 0.05);
    auto* rotation = f.control("hs-photo-rotation")->findChild<QSlider*>();
    rotation->setValue(90);  // of 360 steps from -180
    EXPECT_EQ(f.doc().underlay->rotation, -90);
    EXPECT_TRUE(f.control<QPushButton>("hs-photo-move")->isEnabled());
    f.control<QPushButton>("hs-photo-locked")->click();
    EXPECT_TRUE(f.doc().underlay->locked);
    f.settle();
    // The button is looked up again after settling, because the sheet answers the lock change in
    // the event loop. A locked photo must not offer the move command.
    EXPECT_FALSE(f.control<QPushButton>("hs-photo-move")->isEnabled());
    f.control<QPushButton>("hs-photo-visible")->click();
    EXPECT_FALSE(f.doc().underlay->visible);
    // Hiding changes only the flag. The decoded image stays in memory, so showing the photo again
    // needs no reading from disk.
    EXPECT_TRUE(f.editor->underlayImage.has_value());
    // Sheet changes make no undo entries.
    EXPECT_EQ(f.editor->undoStack.size(), 1u);

    // Removal does make an undo entry, unlike the changes made in the sheet. The undo brings back
    // the record as it stood just before the removal, including the lock set there.
    f.editor->applyUnderlayAnswer("remove");
    EXPECT_FALSE(f.doc().underlay.has_value());
    EXPECT_FALSE(f.editor->underlayImage.has_value());
    f.editor->undo();
    ASSERT_TRUE(f.doc().underlay.has_value());
    EXPECT_TRUE(f.doc().underlay->locked);

    f.editor->applyUnderlayAnswer("move");
    EXPECT_EQ(f.doc().tool, "underlay");
    EXPECT_EQ(f.lastToast(), "এক আঙুলে ছবি সরান · দুই আঙুলে বড়-ছোট করুন · শেষে সিলেক্ট টুল");
}

TEST(SketchPhotoGuards, MeasureNeedsATargetPlot) {
    EditFixture f;
    f.editor->openMeasureForTarget();
    EXPECT_EQ(f.lastToast(), "আগে প্লট আঁকুন");
    f.doc().plots.push_back(rectangle(0, 0, 5, 5));
    f.doc().plots.push_back(rectangle(10, 0, 5, 5));
    // With two plots and no selection there is no telling which one is meant, so the command asks
    // for a choice instead of taking the first.
    f.editor->openMeasureForTarget();
    EXPECT_EQ(f.lastToast(), "আগে একটি প্লট নির্বাচন করুন");
    EXPECT_TRUE(f.titles.empty());
    f.editor->selection = EditorSelection{"plot", 1, -1};
    f.editor->openMeasureForTarget();
    f.settle();
    EXPECT_EQ(f.titles.back(), "মাপ অনুযায়ী আঁকুন");
}
