#pragma once
// The QR dialog of a design template's QR cell: the surveyor's own QR picture, or a QR code made
// from a link, a contact card or a free text, with a live preview. The dialog changes nothing in
// the page: it answers with the chosen content, with the remove answer (mode none, everything
// empty) or with nothing when closed.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_qr.h"
#include "framework/future.h"
#include "tools/print_desk/print_page_names.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quillmark::printdesk {

class PdQrPreviewCanvas;

struct QrDialogState {
    PdQrMode mode = PdQrMode::link;  // never none
    std::string picture;             // the held data URL; empty: none
    std::optional<std::string> error;
    std::string link;
    std::string text;
    PdQrContact contact;
};

// The state the dialog opens with for the page: its QR content (none opens as link), and the
// contact taken from the page's surveyor profile when the stored contact is blank.
QrDialogState qrDialogOpenState(const PdDocument& page);
// The content made of the state's mode, every field as typed and the held picture.
PdQrSpec qrDialogCurrentSpec(const QrDialogState& state);
// The answer when the state can be applied; otherwise none, with the reason in the error line.
std::optional<PdQrSpec> qrDialogApply(QrDialogState& state);
// The remove answer.
PdQrSpec qrRemoveAnswer();
// Whether the page's pad shows a QR cell (an active design template with its QR cell on).
bool pageShowsQrCell(const PdDocument& page);

class QrDialog : public QWidget {
  public:
    using Close = std::function<void(std::optional<PdQrSpec>)>;
    // How the own picture is picked (a data URL, none when nothing was picked; a failure throws
    // or fails the future). Empty: the system chooser with the limit 700.
    using PicturePicker = std::function<framework::Future<std::optional<std::string>>()>;

    QrDialog(const PdController& controller, Close close, PicturePicker picker = {},
             QWidget* parent = nullptr);
    // Replaces what closing the dialog answers to (for an opener that makes the dialog first).
    void setClose(Close close) { close_ = std::move(close); }

    const QrDialogState& state() const { return state_; }
    void setMode(PdQrMode mode);
    // A field of the current inputs changed ("link", "text", "name", "phone", "email", "org",
    // "address").
    void setField(const std::string& field, const QString& value);
    void pickPicture();
    void apply();
    void remove();
    // What the preview shows: "picture", "code" or the grey text.
    QString previewKind() const;

  private:
    void buildInputs();
    void refreshPreview();

    QrDialogState state_;
    Close close_;
    PicturePicker picker_;
    // The inputs, the preview and the error line, between the fixed title and bottom bar.
    QScrollArea* scroll_ = nullptr;
    QWidget* inputs_ = nullptr;
    QVBoxLayout* inputsColumn_ = nullptr;
    QWidget* chips_ = nullptr;
    QLabel* preview_ = nullptr;
    // The code itself, drawn over the preview box while there is one.
    PdQrPreviewCanvas* code_ = nullptr;
    QLabel* error_ = nullptr;
    QString previewKind_;
};

// Shows the dialog modally over `context`; answers as the dialog closed (none when dismissed).
framework::Future<std::optional<PdQrSpec>> showQrDialog(QWidget* context, PdController& controller);
// Puts the QR dialog among the element openers (the template's QR cell and the page setup).
void installPrintDeskQrDialog();

}  // namespace quillmark::printdesk
