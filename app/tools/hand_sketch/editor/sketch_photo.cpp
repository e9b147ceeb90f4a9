// The photo underlay: picking and placing a photo, the photo sheet and its answers.
#include "tools/hand_sketch/editor/sketch_photo.h"

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "shell/common/bengali_text.h"
#include "tools/hand_sketch/editor/sketch_editor_sheets.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"

namespace quillmark::sketch {

// Fits the photo by the tighter of two limits. For a 400 x 800 view at zoom 2 and a 1000 x 1000
// photo, the width allows 400 * 0.85 / 2 / 1000 = 0.17 and the height 800 * 0.7 / 2 / 1000 = 0.28,
// so the scale is 0.17 and the photo is 170 units wide. Both w and h divide here and must be above
// zero; placeUnderlayPhoto checks that before it calls.
SketchUnderlay placeUnderlay(const std::string& file, int w, int h, QSizeF view, double zoom,
                             Vec2 centre) {
    // A zoom of 0 counts as 1, since the next line divides by it.
    const double z = zoom == 0 ? 1 : zoom;
    const double s = std::min(view.width() * 0.85 / z / w, view.height() * 0.7 / z / h);
    SketchUnderlay underlay;
    underlay.file = file;
    // x and y are the top left corner, half the scaled size away from the centre: a photo 170
    // units wide around x = 0 starts at -85.
    underlay.x = centre.x - w * s / 2;
    underlay.y = centre.y - h * s / 2;
    underlay.scale = s;
    underlay.rotation = 0;
    underlay.opacity = 0.5;
    underlay.visible = true;
    underlay.locked = false;
    underlay.pixelW = w;
    underlay.pixelH = h;
    return underlay;
}

// Joins the parts as they are: key "k1", 1700000000000 and "jpg" give "k1-1700000000000.jpg", and
// an empty extension gives "k1-1700000000000.img". The time keeps a later photo of the same
// project from taking the earlier one's name.
std::string underlayFileName(const std::string& projectKey, std::int64_t epochMs,
                             const std::string& extension) {
    return projectKey + "-" + std::to_string(epochMs) + "." +
           (extension.empty() ? std::string("img") : extension);
}

bool SketchEditor::placeUnderlayPhoto(const std::string& bytes, const std::string& extension) {
    // setUnderlayBytes has to run first, because the tests after it look at the image it leaves in
    // underlayImage. The size test also keeps placeUnderlay from dividing by zero.
    if (!setUnderlayBytes(bytes) || !underlayImage || underlayImage->width() <= 0 ||
        underlayImage->height() <= 0) {
        notify("ছবিটি পড়া যায়নি", true);
        return false;
    }
    // Taken only once the photo has proved readable, so a failed pick adds no undo step, and
    // before the underlay is replaced, so the step belongs to the state without the new photo.
    pushUndo();
    // The middle of the viewport in drawing units, so the photo lands where the user is looking,
    // whatever the pan and zoom.
    const Vec2 centre = screenToWorld(QPointF(viewportSize.width() / 2, viewportSize.height() / 2));
    document.underlay = placeUnderlay(
        underlayFileName(document.project.key, QDateTime::currentMSecsSinceEpoch(), extension),
        underlayImage->width(), underlayImage->height(), viewportSize, document.zoom, centre);
    scheduleAutosave();
    refresh();
    notify("কাগজের নকশার ছবি নিচে বসানো হয়েছে — এর উপর পয়েন্ট দিয়ে আঁকুন");
    return true;
}

framework::Future<void> SketchEditor::pickUnderlayPhoto() {
    framework::Future<std::optional<storage::PickedFile>> picked;
    // A picker can fail in two ways: by throwing at once, which is caught here, or later through
    // its future, which the catchError below answers with the same message.
    try {
        picked = pickPhoto ? pickPhoto() : storage::pickSingleFile({"image/*"});
    } catch (const std::exception&) {
        notify("ছবি খোলা যায়নি", true);
        return framework::readyFuture();
    }
    return picked
        .then(whileAlive([this](const std::optional<storage::PickedFile>& file) {
            // No file means that nothing was picked; the drawing stays as it is and no message is
            // shown.
            if (!file) return;
            const std::string bytes(file->bytes.begin(), file->bytes.end());
            placeUnderlayPhoto(bytes, storage::fileExtensionOf(*file));
        }))
        .catchError(whileAlive([this](std::exception_ptr) { notify("ছবি খোলা যায়নি", true); }));
}

// The sliders and switches write straight into document.underlay while the sheet is open, whereas
// the buttons close it with a word ("pick", "move" or "remove") that applyUnderlayAnswer acts on
// afterwards. The body runs again on each rebuild and reads the current values from the document.
framework::Future<void> SketchEditor::openUnderlaySheet() {
    auto body = [this](QWidget* parent, std::function<void()> rebuild,
                       std::function<void(std::any)> close) -> QWidget* {
        auto* page = new QWidget(parent);
        page->setObjectName(QStringLiteral("hs-photo-sheet"));
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        // Slate, 13 px, lines one and a half apart.
        auto* note = new QLabel(page);
        note->setObjectName(QStringLiteral("hs-photo-note"));
        note->setTextFormat(Qt::RichText);
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("font-size:13px;color:#4A5A70;"));
        note->setText(QStringLiteral("<div style=\"line-height:150%;\">") +
                      QStringLiteral("হাতে আঁকা নকশার ছবি নিচে রেখে তার উপর পয়েন্ট দিয়ে আঁকুন। ছবি শুধু "
                                     "সাহায্যের জন্য — export-এ যাবে না।") +
                      QStringLiteral("</div>"));
        column->addWidget(note);
        column->addSpacing(10);
        const bool has = document.underlay.has_value();
        column->addWidget(makeSheetPrimaryButton(
            has ? QStringLiteral("অন্য ছবি বাছুন") : QStringLiteral("ছবি বাছুন"),
            [close] { close(std::string("pick")); }, QStringLiteral("hs-photo-pick"), false, page,
            "add_a_photo"));
        if (!has) return page;
        // This reference serves only while the page is being built. The handlers run later, when
        // the underlay may be gone, so they go through document.underlay again.
        const SketchUnderlay& u = *document.underlay;
        // A slider updates its own value text; rebuilding under the finger would drop the drag.
        auto sliderRow = [this, page](const QString& label, const QString& valueText, double value,
                                      double min, double max, int steps, const QString& key,
                                      std::function<QString(double)> apply) {
            // The handler needs the row that is only being created by this call, so it gets a
            // holder that is filled afterwards. The QPointer inside turns null when the row is
            // destroyed.
            auto holder = std::make_shared<QPointer<QWidget>>();
            auto* row = makeSketchSliderRow(
                label, valueText, value, min, max, steps,
                [this, holder, apply](double v) {
                    // The apply functions below use the underlay without a test of their own and
                    // rely on this one.
                    if (!document.underlay) return;
                    const QString text = apply(v);
                    if (*holder) {
                        const auto labels = (*holder)->findChildren<QLabel*>();
                        // The second label found is taken for the value text, so the row has to
                        // create its name label first and its value label next.
                        if (labels.size() >= 2) labels[1]->setText(text);
                    }
                    if (host().repaint) host().repaint();
                },
                page);
            *holder = row;
            row->setObjectName(key);
            return row;
        };
        // Shown in percent but stored as a fraction: 35 on the slider becomes 0.35. From 5 to 100
        // in 19 steps is 5 per step, so the slider cannot make the photo fully invisible.
        column->addWidget(sliderRow(
            QStringLiteral("স্বচ্ছতা"),
            QString::fromStdString(
                formatBengaliDigits(std::to_string(std::lround(u.opacity * 100))) + "%"),
            u.opacity * 100, 5, 100, 19, QStringLiteral("hs-photo-opacity"), [this](double v) {
                document.underlay->opacity = std::clamp(v / 100, 0.0, 1.0);
                return QString::fromStdString(formatBengaliDigits(std::to_string(std::lround(v))) +
                                              "%");
            }));
        column->addWidget(sliderRow(
            QStringLiteral("ঘোরান"),
            QString::fromStdString(formatBengaliDigits(std::to_string(std::lround(u.rotation))) +
                                   "°"),
            u.rotation, -180, 180, 360, QStringLiteral("hs-photo-rotation"), [this](double v) {
                // Stored in whole degrees, so the drawing turns by exactly the number shown.
                document.underlay->rotation = static_cast<double>(std::lround(v));
                return QString::fromStdString(formatBengaliDigits(std::to_string(std::lround(v))) +
                                              "°");
            }));
        auto* visible = makeSketchSwitchRow(
            QStringLiteral("ছবি দেখান"), u.visible,
            [this, rebuild](bool on) {
                if (!document.underlay) return;
                document.underlay->visible = on;
                if (host().repaint) host().repaint();
                rebuild();
            },
            false, page);
        visible->setObjectName(QStringLiteral("hs-photo-visible"));
        column->addWidget(visible);
        auto* locked = makeSketchSwitchRow(
            QStringLiteral("ছবি lock (সরবে না)"), u.locked,
            [this, rebuild](bool on) {
                if (!document.underlay) return;
                document.underlay->locked = on;
                if (host().repaint) host().repaint();
                // The move button below depends on the lock, so the page is built again to switch
                // it on or off.
                rebuild();
            },
            false, page);
        locked->setObjectName(QStringLiteral("hs-photo-locked"));
        column->addWidget(locked);
        column->addSpacing(6);
        column->addWidget(makeSheetButton(
            QStringLiteral("ছবি সরান / বড়-ছোট করুন"),
            u.locked ? std::function<void()>() : [close] { close(std::string("move")); },
            QStringLiteral("hs-photo-move"), page, "open_with"));
        column->addSpacing(8);
        column->addWidget(makeSheetButton(
            QStringLiteral("ছবি সরিয়ে দিন"), [close] { close(std::string("remove")); },
            QStringLiteral("hs-photo-remove"), page, "hide_image"));
        return page;
    };
    return showSheet("কাগজের নকশার ছবি", body).then(whileAlive([this](const std::any& result) {
        // A sheet closed without a string answer gives an empty one, which takes the last branch
        // of applyUnderlayAnswer and saves what was set in the sheet.
        const auto* answer = std::any_cast<std::string>(&result);
        applyUnderlayAnswer(answer ? *answer : std::string());
    }));
}

void SketchEditor::applyUnderlayAnswer(const std::string& answer) {
    if (answer == "pick") {
        pickUnderlayPhoto();
    } else if (answer == "move") {
        setTool("underlay");
        notify("এক আঙুলে ছবি সরান · দুই আঙুলে বড়-ছোট করুন · শেষে সিলেক্ট টুল");
    } else if (answer == "remove") {
        // The undo step comes before the reset, while the document still holds the photo's
        // placement. The decoded image and its bytes are kept outside the document and have to be
        // dropped separately.
        pushUndo();
        document.underlay.reset();
        underlayImage.reset();
        underlayBytes.reset();
        scheduleAutosave();
        refresh();
    } else {
        // Opacity, rotation, visibility and lock chosen in the sheet are saved.
        scheduleAutosave();
    }
}

}  // namespace quillmark::sketch
