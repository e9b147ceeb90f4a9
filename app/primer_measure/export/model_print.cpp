/*
 * Previews the model print, asks for the paper and for print or save, and then has the PDF built
 * and delivered. printModel chains three stages: a preview render, the dialog, and
 * deliverModelPdf, with both renders run as save tasks of the editor. One shared ModelPrintRun
 * links them: printModel sets its area and filter, the dialog's controls write paper, orientation
 * and print, and the delivery reads the result. A stage that answers false, or an editor that is
 * no longer mounted, ends the chain quietly. The editor's CAD drawing has to be stored into the
 * document before each render, since the renders read the document.
 */
#include "primer_measure/export/model_print.h"

#include <QComboBox>
#include <QGestureEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <any>
#include <cmath>
#include <set>
#include <utility>

#include "framework/modal_route.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/export/export_texts.h"
#include "primer_measure/partition/editor_sheets.h"
#include "storage/primer_store/measure_saving.h"

namespace quillmark::primer {

namespace {

using framework::Future;

// The box includes its one-pixel frame, so the picture gets at most 458 × 318.
constexpr int kPreviewWidth = 460;
constexpr int kPreviewHeight = 320;

QString u(const char* text) {
    return QString::fromUtf8(text);
}

QLabel* textLabel(const QString& text, QWidget* parent, const QString& style) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

// The preview, shown whole at zoom 1 and enlarged up to 12 times about the pointer or the pinch
// centre by a pinch or the wheel. The zoom is readable as the widget's "zoom" property.
class ZoomablePreview : public QWidget {
  public:
    ZoomablePreview(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
        setObjectName(QStringLiteral("model-output-preview"));
        setFixedSize(kPreviewWidth, kPreviewHeight);
        setAttribute(Qt::WA_AcceptTouchEvents);
        // event() receives pinch gestures only because the widget subscribes to them here.
        grabGesture(Qt::PinchGesture);
        setProperty("zoom", 1.0);
    }

    void zoomBy(double factor, QPointF about) {
        const double next = std::clamp(zoom_ * factor, 1.0, 12.0);
        // At either limit nothing changes, so further zooming does not shift the picture or cause
        // a repaint.
        if (next == zoom_) return;
        // Keep the picture point under `about` where it is.
        const QPointF picture = (about - offset_) / zoom_;
        zoom_ = next;
        // A widget point is the offset plus the zoom times the picture point. Going from zoom 1 to
        // 2 about (100, 50) gives the offset (-100, -50), and 2 × 100 - 100 is again 100.
        offset_ = about - picture * zoom_;
        // Zooming in about one point and out about another would leave the picture shifted at zoom
        // 1. The clamp returns exactly 1.0 at the lower limit, so the comparison is reliable.
        if (zoom_ == 1.0) offset_ = QPointF();
        setProperty("zoom", zoom_);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(QColor(0xCB, 0xD5, 0xE1));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        if (image_.isNull()) return;
        // Two pixels are taken off for the frame. A 3000 × 1500 picture is fitted to 458 × 229 and
        // placed at (1, 45.5).
        const QSizeF fitted =
            QSizeF(image_.size()).scaled(QSizeF(size()) - QSizeF(2, 2), Qt::KeepAspectRatio);
        const QRectF whole(
            QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The translation comes before the scale, so the offset is in unzoomed widget pixels, as
        // zoomBy computes it.
        p.translate(offset_);
        p.scale(zoom_, zoom_);
        // The size is asked for in device pixels: 458 wide at zoom 2 on a screen with ratio 2 is
        // 1832. Since the source rectangle is the whole of whichever picture comes back, the
        // reduced one and the original land in the same place.
        const QImage& shown = shownAt(fitted * zoom_ * devicePixelRatioF());
        p.drawImage(whole, shown, QRectF(shown.rect()));
    }

    // The picture at the size it takes on the screen. A picture much larger than its box is
    // reduced with area filtering first: the painter's own filter samples only a few source
    // pixels for each screen pixel, so the fine lines of a drawing would break into dashes.
    const QImage& shownAt(QSizeF screen) {
        const QSize target = screen.toSize();
        // Only real reductions are made here; at or above the picture's own size the painter
        // enlarges the original. An empty target also gets the original, since nothing can be
        // scaled to it.
        if (target.width() >= image_.width() || target.height() >= image_.height() ||
            target.isEmpty()) {
            return image_;
        }
        // The size alone is enough to tell whether the kept reduction still fits, because image_
        // never changes after construction. Repaints at the same zoom reuse it.
        if (reduced_.size() != target) {
            reduced_ = image_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        return reduced_;
    }
    void wheelEvent(QWheelEvent* event) override {
        // One wheel notch is 120 units and zooms by 1.25, so two notches give 1.5625 and a notch
        // back undoes one forward. Finer devices send parts of a notch: 30 units give about 1.06.
        const double steps = event->angleDelta().y() / 120.0;
        if (steps != 0) zoomBy(std::pow(1.25, steps), event->position());
        // Accepting the event keeps the wheel from also scrolling a parent, even at the zoom
        // limits.
        event->accept();
    }
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Gesture) {
            auto* gestures = static_cast<QGestureEvent*>(event);
            if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
                // scaleFactor is the change since the last gesture update, not the total, so
                // multiplying it into the zoom is right. The centre comes in global coordinates.
                zoomBy(pinch->scaleFactor(), mapFromGlobal(pinch->centerPoint()));
                return true;
            }
        }
        if (event->type() == QEvent::NativeGesture) {
            auto* native = static_cast<QNativeGestureEvent*>(event);
            if (native->gestureType() == Qt::ZoomNativeGesture) {
                // The native event carries the change as a fraction around zero: 0.05 becomes the
                // factor 1.05.
                zoomBy(1.0 + native->value(), native->position());
                return true;
            }
        }
        // The base class must get everything else, because it is what dispatches to paintEvent and
        // wheelEvent.
        return QWidget::event(event);
    }

  private:
    QImage image_;
    // The last reduction made by shownAt, which returns a reference to it; the next call may
    // replace it.
    QImage reduced_;
    double zoom_ = 1.0;
    // Where the zoomed picture's origin lies in the widget; zero whenever the zoom is 1.
    QPointF offset_;
};

// Stores the editor's CAD drawing with its edits into the document, so that the copies made for
// rendering carry the latest edits.
void storeCadDrawing(MeasureEditor& editor) {
    if (editor.cadDrawing) editor.shareCadDrawingWithDocument();
}

}  // namespace

QWidget* modelOutputPreview(const QImage& picture, QWidget* parent) {
    return new ZoomablePreview(picture, parent);
}

Future<bool> showModelOutputDialog(MeasureEditorState& state, std::shared_ptr<ModelPrintRun> run,
                                   const QImage& preview) {
    // The builder keeps its own QImage, which shares the pixels, and so does not rely on the
    // caller's reference.
    const QImage shown = preview;
    return showEditorDialog(
               state,
               [run, shown](QWidget* parent) {
                   auto* body = new QWidget(parent);
                   body->setObjectName(QStringLiteral("model-output-dialog"));
                   auto* column = new QVBoxLayout(body);
                   column->setContentsMargins(20, 18, 20, 14);
                   column->setSpacing(10);
                   column->addWidget(textLabel(u(kModelOutputTitle), body,
                                               QStringLiteral("font-size: 18px; "
                                                              "font-weight: 700;")));

                   auto* picture = new ZoomablePreview(shown, body);
                   column->addWidget(picture);
                   column->addWidget(textLabel(u(kModelPreviewNote), body,
                                               QStringLiteral("color: #64748B; "
                                                              "font-size: 12px;")));

                   auto* paperRow = new QHBoxLayout();
                   auto* paper = new QComboBox(body);
                   paper->setObjectName(QStringLiteral("model-output-paper"));
                   paper->addItems(
                       {QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("A1")});
                   paper->setCurrentText(QString::fromStdString(run->paper));
                   // Connected only after the list and the current paper are set, so filling the
                   // box does not write into `run`.
                   QObject::connect(
                       paper, &QComboBox::currentTextChanged, paper,
                       [run](const QString& name) { run->paper = name.toStdString(); });
                   auto* landscape =
                       editorSwitchRow(u(kModelLandscape), QStringLiteral("model-output-landscape"),
                                       run->landscape, [run](bool on) { run->landscape = on; });
                   paperRow->addWidget(paper);
                   paperRow->addSpacing(12);
                   paperRow->addWidget(landscape);
                   paperRow->addStretch(1);
                   column->addLayout(paperRow);
                   column->addWidget(textLabel(u(kModelFitNote), body,
                                               QStringLiteral("color: #475569; "
                                                              "font-size: 12px;")));

                   auto* actions = new QHBoxLayout();
                   actions->addStretch(1);
                   const auto button = [body, actions](const char* key, const char* text,
                                                       bool filled) {
                       auto* b = new QPushButton(u(text), body);
                       b->setObjectName(QString::fromUtf8(key));
                       if (filled) {
                           b->setDefault(true);
                           b->setStyleSheet(
                               QStringLiteral("QPushButton { background: #4F46E5; color: white; "
                                              "border-radius: 8px; padding: 6px 14px; }"));
                       }
                       actions->addWidget(b);
                       return b;
                   };
                   QPushButton* cancel = button("model-output-cancel", kModelCancel, false);
                   QPushButton* print = button("model-output-print", kModelPrint, false);
                   QPushButton* save = button("model-output-save", kModelSavePdf, true);
                   // Paper and orientation already written into `run` stay there on cancel;
                   // printModel simply does not use the run any more.
                   QObject::connect(cancel, &QPushButton::clicked, cancel,
                                    [cancel] { framework::closeModal(cancel, std::any(false)); });
                   QObject::connect(print, &QPushButton::clicked, print, [print, run] {
                       // Set before the dialog closes, because the answer leads on to the
                       // delivery, which reads this flag.
                       run->print = true;
                       framework::closeModal(print, std::any(true));
                   });
                   QObject::connect(save, &QPushButton::clicked, save, [save, run] {
                       // Written out although false is the default, so that a run handed in with
                       // print set is still saved.
                       run->print = false;
                       framework::closeModal(save, std::any(true));
                   });
                   column->addLayout(actions);
                   return body;
               })
        .then([](const std::any& answer) {
            // The pointer form of any_cast gives null for an empty or differently typed answer, so
            // a dialog closed without a button counts as cancelled.
            const bool* yes = std::any_cast<bool>(&answer);
            return yes && *yes;
        });
}

Future<void> printModel(MeasureEditorState& state, std::optional<QRectF> chosenArea,
                        bool selectionOnly, const DrawingRenderServices& services,
                        const ModelPdfDelivery& delivery, const ModelPrintFilter& onlySelection) {
    const MeasureEditorPtr editor = state.editorPtr();
    const auto& selection = state.itemSelection();
    // Items and CAD entities are selected separately; one of either is enough.
    const bool somethingSelected = !selection.empty() || !state.cadSelection.empty();
    if (selectionOnly && !somethingSelected) {
        state.toast(u(kModelNothingSelected), true);
        return framework::readyFuture();
    }
    // Shared because the dialog's controls and the later stages use it after this function has
    // returned.
    auto run = std::make_shared<ModelPrintRun>();
    run->area = chosenArea;
    if (selectionOnly && onlySelection.any()) {
        run->filter = onlySelection;
    } else if (selectionOnly) {
        // Both lists are set even if one is empty, since an unset list means everything. With two
        // items and no CAD entity selected, the empty handle set hides the whole CAD drawing.
        run->filter.items = std::set<std::size_t>(selection.begin(), selection.end());
        run->filter.cadHandles =
            std::set<std::string>(state.cadSelection.begin(), state.cadSelection.end());
    }
    storeCadDrawing(*editor);
    auto preview = std::make_shared<QImage>();
    MeasureEditorState* at = &state;
    return runMeasureSaveTask(editor, u(kModelPreviewBusy),
                              [editor, run, preview, services]() -> Future<void> {
                                  return renderPrintImage(editor->document, editor->mapLayers,
                                                          kModelPreviewLongSide, run->filter,
                                                          run->area, services)
                                      .then([preview](const QImage& image) { *preview = image; });
                              })
        .then([editor, run, preview, at](bool done) -> Future<bool> {
            // Passing false on skips the dialog here and makes the last stage return at once.
            if (!done || preview->isNull() || !editor->mounted()) {
                *preview = QImage();
                return framework::readyFuture(false);
            }
            // The plain pointer to the state is used only here, after the editor was found still
            // mounted.
            return showModelOutputDialog(*at, run, *preview);
        })
        .then([editor, run, preview, services, delivery](bool go) -> Future<void> {
            // The preview belongs to this run only.
            *preview = QImage();
            if (!go || !editor->mounted()) return framework::readyFuture();
            // The drawing is stored a second time so that the PDF has its present edits, not those
            // from before the preview.
            storeCadDrawing(*editor);
            return runMeasureSaveTask(editor, u(kModelPdfBusy),
                                      [editor, run, services, delivery] {
                                          // The PDF is rendered anew at its own 6000 pixels; the
                                          // preview's 3000 are not enlarged.
                                          return deliverModelPdf(editor->document,
                                                                 editor->mapLayers, *run, services,
                                                                 delivery);
                                      })
                .then([](bool) {});
        });
}

}  // namespace quillmark::primer
