/*
 * Turns one CAD layout into a preview, then into a printed page or a saved PDF. A run goes through
 * printLayout: it stores the live CAD drawing in the document, renders a preview behind a busy
 * text, asks the user in a dialog, then renders again at PDF size and delivers the bytes. The
 * render steps read the document and not the editor's own drawing, so the storing has to come
 * before each of them. The preview image and the paper line are shared between the asynchronous
 * stages. An empty answer from one stage makes the next one end the run quietly.
 */
#include "primer_measure/layouts/layout_print.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>
#include <exception>
#include <memory>

#include "framework/modal_route.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/export/export_texts.h"
#include "primer_measure/export/model_print.h"
#include "primer_measure/layouts/print_area.h"
#include "primer_measure/partition/editor_sheets.h"
#include "storage/primer_store/measure_saving.h"

namespace quillmark::primer {

namespace {

using framework::Future;

QString u(const std::string& text) {
    return QString::fromStdString(text);
}

// The document's stored CAD drawing now holds the editor's latest edits.
void storeCadDrawing(MeasureEditor& editor) {
    // The renders and paper lookups below read only the document, so edits still held in
    // cadDrawing would be absent from the output without this step. With no drawing in the editor,
    // the document keeps what it already has.
    if (editor.cadDrawing) editor.shareCadDrawingWithDocument();
}

// The document's stored CAD drawing, null without one (which its readers refuse).
const nlohmann::ordered_json& storedCadOrNull(const MeasureDocument& document) {
    // Static because a reference to it is returned; a local value would be gone by the time the
    // caller reads it.
    static const nlohmann::ordered_json none;
    const nlohmann::ordered_json* stored = storedCadDrawing(document);
    return stored ? *stored : none;
}

QLabel* textLabel(const QString& text, QWidget* parent, const QString& style,
                  const QString& name = {}) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

}  // namespace

LayoutSheetServices layoutSheetServices(const DrawingRenderServices& services) {
    LayoutSheetServices sheet;
    // Only the underlay hook is carried over. The paper entity hook stays at its default, so the
    // sheet renderer falls back to its own cad::CadPainter for those entities.
    sheet.cadUnderlay = services.cadUnderlay;
    return sheet;
}

QImage renderLayoutPrintImage(const MeasureDocument& document,
                              std::span<const MeasureMapLayer> mapLayers,
                              const std::string& layoutHandle, int longSide,
                              const DrawingRenderServices& services) {
    // The sheet is rendered from a print copy, so the caller's document stays as it was.
    const MeasureDocument copy = modelPrintCopy(document, {});
    return renderLayoutSheet(copy, mapLayers, layoutHandle, longSide,
                             layoutSheetServices(services));
}

// The sheet is rendered and the paper size read before the future is returned; the continuation
// holds only the pixel size and the paper size by value. The document and the layers are therefore
// not read again once encoding is under way.
Future<ExportBytes> buildLayoutPdf(const MeasureDocument& document,
                                   std::span<const MeasureMapLayer> mapLayers,
                                   const std::string& layoutHandle,
                                   const DrawingRenderServices& services) {
    QImage image;
    QSizeF paperMm;
    try {
        image =
            renderLayoutPrintImage(document, mapLayers, layoutHandle, kModelPdfLongSide, services);
        // The render above keeps its print copy to itself, so a second one is made here to look up
        // the layout's paper.
        const MeasureDocument copy = modelPrintCopy(document, {});
        const cad::CadDrawing drawing = cad::CadDrawing::fromJson(storedCadOrNull(copy));
        paperMm = findCadLayout(drawing, layoutHandle).paperSizeMm();
    } catch (...) {
        // A refused layout throws while rendering or in the lookup. Turning that into a failed
        // future gives callers one error path for both the synchronous and the asynchronous part.
        return Future<ExportBytes>::failed(std::current_exception());
    }
    const QSizeF pixels(image.width(), image.height());
    return encodeJpegOffThread(image, kModelJpegQuality)
        .then([pixels, paperMm](const ExportBytes& jpeg) {
            ImagePagesPdfOptions options;
            // The page takes the layout's own paper size in points, with fitting switched off. The
            // pixel size describes the image as rendered, whose sides were rounded up to whole
            // pixels.
            options.fit = false;
            options.pixelSize = pixels;
            options.pageSize = paperSizePoints(paperMm);
            return buildCadImagePagesPdf({jpeg}, options);
        });
}

embedding::EncodableValue layoutPrintRequest(const ExportBytes& pdf, const std::string& jobName,
                                             const QSizeF& paperMm) {
    // The paper name and orientation are fixed values here; the real size travels in the two
    // millimetre entries. A 594 × 420 mm layout still says "A4" and not landscape, with 594 and
    // 420 beside it.
    return embedding::EncodableValue(embedding::EncodableMap{
        {"bytes", embedding::EncodableValue(pdf)},
        {"jobName", jobName},
        {"paper", "A4"},
        {"landscape", false},
        {"paperWidthMm", paperMm.width()},
        {"paperHeightMm", paperMm.height()},
    });
}

Future<std::optional<bool>> showLayoutOutputDialog(MeasureEditorState& state, const QImage& preview,
                                                   const std::string& paperLine) {
    // The dialog builder captures its own QImage, so it does not depend on the caller's reference
    // staying valid. QImage shares its pixels implicitly, which keeps this copy cheap.
    const QImage shown = preview;
    return showEditorDialog(
               state,
               [shown, paperLine](QWidget* parent) {
                   auto* body = new QWidget(parent);
                   body->setObjectName(QStringLiteral("layout-output-dialog"));
                   auto* column = new QVBoxLayout(body);
                   column->setContentsMargins(20, 18, 20, 14);
                   column->setSpacing(10);
                   column->addWidget(textLabel(u(kModelOutputTitle), body,
                                               QStringLiteral("font-size: 18px; "
                                                              "font-weight: 700;")));
                   column->addWidget(modelOutputPreview(shown, body));
                   column->addWidget(textLabel(u(kModelPreviewNote), body,
                                               QStringLiteral("color: #64748B; font-size: 12px;")));
                   column->addWidget(textLabel(u(paperLine), body,
                                               QStringLiteral("font-weight: 600;"),
                                               QStringLiteral("layout-output-paper")));
                   column->addWidget(textLabel(u(kLayoutScaleNote), body,
                                               QStringLiteral("color: #475569; font-size: 12px;")));
                   auto* actions = new QHBoxLayout();
                   actions->addStretch(1);
                   // Each button closes the dialog with an int: 0 for cancel, 1 for print, 2 for
                   // save. The value must stay an int, because the continuation below reads it
                   // back with any_cast<int>.
                   const auto button = [body, actions](const char* key, const char* text,
                                                       int answer) {
                       auto* b = new QPushButton(u(text), body);
                       b->setObjectName(QString::fromUtf8(key));
                       QObject::connect(b, &QPushButton::clicked, b, [b, answer] {
                           framework::closeModal(b, std::any(answer));
                       });
                       actions->addWidget(b);
                       return b;
                   };
                   button("model-output-cancel", kModelCancel, 0);
                   button("model-output-print", kModelPrint, 1);
                   QPushButton* save = button("model-output-save", kModelSavePdf, 2);
                   // The default button of the dialog, so Enter chooses saving the PDF.
                   save->setDefault(true);
                   save->setStyleSheet(
                       QStringLiteral("QPushButton { background: #4F46E5; color: white; "
                                      "border-radius: 8px; padding: 6px 14px; }"));
                   column->addLayout(actions);
                   return body;
               })
        .then([](const std::any& answer) -> std::optional<bool> {
            // The pointer form of any_cast gives null instead of throwing when the dialog closes
            // without an int, so a dismissal counts as cancel. Otherwise 1 becomes true (print)
            // and 2 becomes false (save).
            const int* choice = std::any_cast<int>(&answer);
            if (choice == nullptr || *choice == 0) return std::nullopt;
            return *choice == 1;
        });
}

Future<void> printLayout(MeasureEditorState& state, const std::string& layoutHandle,
                         const DrawingRenderServices& services, const ModelPdfDelivery& delivery) {
    const MeasureEditorPtr editor = state.editorPtr();
    storeCadDrawing(*editor);
    // The stages run after this function may have returned, so what the first one produces for the
    // second lives on the heap, shared by the callbacks.
    auto preview = std::make_shared<QImage>();
    auto paperLine = std::make_shared<std::string>();
    MeasureEditorState* at = &state;
    return runMeasureSaveTask(
               editor, u(kModelPreviewBusy),
               [editor, layoutHandle, services, preview, paperLine]() -> Future<void> {
                   try {
                       *preview =
                           renderLayoutPrintImage(editor->document, editor->mapLayers, layoutHandle,
                                                  kModelPreviewLongSide, services);
                       const cad::CadDrawing drawing =
                           cad::CadDrawing::fromJson(storedCadOrNull(editor->document));
                       *paperLine = layoutPaperLine(findCadLayout(drawing, layoutHandle));
                   } catch (...) {
                       return Future<void>::failed(std::current_exception());
                   }
                   return framework::readyFuture();
               })
        .then([editor, at, preview, paperLine](bool done) -> Future<std::optional<bool>> {
            // The dialog opens only if the task finished, an image exists and the editor is still
            // mounted; the mounted check also comes before the raw state pointer is used. Clearing
            // the image here frees its pixels, since the later callbacks still hold the shared
            // pointer.
            if (!done || preview->isNull() || !editor->mounted()) {
                *preview = QImage();
                return framework::readyFuture(std::optional<bool>());
            }
            return showLayoutOutputDialog(*at, *preview, *paperLine);
        })
        .then([editor, preview, layoutHandle, services,
               delivery](const std::optional<bool>& print) -> Future<void> {
            // The preview belongs to this run only.
            *preview = QImage();
            // An empty answer covers both a cancelled dialog and a preview stage that gave up.
            if (!print || !editor->mounted()) return framework::readyFuture();
            // The PDF is rendered anew from the document and not from the preview, so the drawing
            // is stored once more to carry the editor's present state.
            storeCadDrawing(*editor);
            const bool toPrinter = *print;
            // A caller's delivery counts only when both callbacks are set. With just one of them
            // given, both come from the default, never a mix.
            const ModelPdfDelivery to =
                delivery.print && delivery.save ? delivery : defaultModelPdfDelivery();
            return runMeasureSaveTask(
                       editor, u(kModelPdfBusy),
                       [editor, layoutHandle, services, to, toPrinter]() -> Future<void> {
                           // Name and paper are read before encoding starts, so the delivery step
                           // works from its own values and does not go back to the editor.
                           const std::string name = editor->document.name;
                           QSizeF paperMm;
                           try {
                               const cad::CadDrawing drawing =
                                   cad::CadDrawing::fromJson(storedCadOrNull(editor->document));
                               paperMm = findCadLayout(drawing, layoutHandle).paperSizeMm();
                           } catch (...) {
                               return Future<void>::failed(std::current_exception());
                           }
                           return buildLayoutPdf(editor->document, editor->mapLayers, layoutHandle,
                                                 services)
                               .then([to, toPrinter, name, paperMm](const ExportBytes& pdf) {
                                   if (toPrinter) {
                                       return to.print(layoutPrintRequest(pdf, name, paperMm));
                                   }
                                   // The string that saving yields is dropped, which gives this
                                   // branch the same Future<void> type as printing.
                                   return to.save(pdf, modelPdfFileName(name), "application/pdf")
                                       .then([](const std::string&) {});
                               });
                       })
                .then([](bool) {});
        });
}

}  // namespace quillmark::primer
