/*
 * Shows a dialog for choosing a colour from swatches or by typing six hex digits, and delivers the
 * choice as a future. ColourPickerState holds the chosen colour and the typed text apart, so
 * half-typed text never replaces the last good colour. A swatch tap or a valid entry updates that
 * state, and refresh() then carries it to the swatch rings and the preview. OK closes the dialog
 * with the current colour; closing without one gives an empty result.
 */
#include "easy_measure/tools/easy_colour_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <any>
#include <string>

#include "easy_measure/canvas/easy_canvas_text.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/compact_text_field.h"

namespace quillmark::easy {

namespace {

// Uses the canvas's own colour parser, so swatches and preview show a colour as the canvas would
// read it.
QColor drawnColour(const QString& text) {
    return easycanvas::parseColorText(text.toStdString());
}

// One round swatch; ringed when it is the current colour.
class SwatchDot : public QWidget {
  public:
    SwatchDot(QString colour, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), colour_(std::move(colour)), onTap_(std::move(onTap)) {
        setFixedSize(40, 40);
        setCursor(Qt::PointingHandCursor);
    }
    void setCurrent(bool current) {
        // refresh() calls this on every swatch, so the ones whose state stays the same skip the
        // repaint.
        if (current_ == current) return;
        current_ = current;
        update();
    }
    bool isCurrent() const { return current_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double ring = current_ ? 3 : 1;
        p.setPen(QPen(current_ ? QColor(0x93, 0xC5, 0xFD) : QColor(255, 255, 255, 40), ring));
        p.setBrush(drawnColour(colour_));
        // A pen draws half its width to either side of the outline. Insetting by half the ring,
        // 1.5 pixels for the current swatch, keeps the stroke from being cut off at the widget's
        // edge.
        p.drawEllipse(QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acts on release and only inside the swatch, so sliding off before letting go calls the
        // tap off.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            onTap_) {
            onTap_();
        }
    }

  private:
    QString colour_;
    std::function<void()> onTap_;
    bool current_ = false;
};

// A wrapping row of fixed-size children, `gap` apart in both directions.
class WrapRow : public QWidget {
  public:
    WrapRow(int gap, QWidget* parent) : QWidget(parent), gap_(gap) {}
    bool hasHeightForWidth() const override { return true; }
    // Measuring and placing share arrange(), so the height reported to the layout matches the rows
    // that resizeEvent produces.
    int heightForWidth(int width) const override { return arrange(width, false); }
    QSize sizeHint() const override { return {320, heightForWidth(320)}; }

  protected:
    void resizeEvent(QResizeEvent*) override { arrange(width(), true); }

  private:
    // Places children left to right and returns the height used; with `apply` false nothing moves.
    // With 40-pixel children, a gap of 8 and a width of 320, six fit: the seventh would run from
    // 288 to 328, so it starts a row at y = 48 and the height becomes 88.
    int arrange(int width, bool apply) const {
        int x = 0;
        int y = 0;
        int rowHeight = 0;
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QSize s = child->size();
            // The x > 0 test keeps a child wider than the whole row on its own line instead of
            // leaving an empty row before it.
            if (x > 0 && x + s.width() > width) {
                x = 0;
                y += rowHeight + gap_;
                rowHeight = 0;
            }
            if (apply) child->move(x, y);
            x += s.width() + gap_;
            rowHeight = std::max(rowHeight, s.height());
        }
        return y + rowHeight;
    }
    int gap_;
};

// Shows the state's current colour, so it keeps the last valid one while the typed text is
// incomplete.
class PreviewSquare : public QWidget {
  public:
    explicit PreviewSquare(QWidget* parent) : QWidget(parent) { setFixedSize(44, 44); }
    void setColour(const QColor& colour) {
        colour_ = colour;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 60), 1));
        p.setBrush(colour_);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

  private:
    QColor colour_;
};

}  // namespace

// Lower case matters because refresh() finds the current swatch by exact text comparison. The
// initial text is not matched against the hex pattern that editEntry applies.
ColourPickerState::ColourPickerState(const QString& initial)
    : current(initial.toLower()), entry(initial.toLower()) {}

void ColourPickerState::pickSwatch(const QString& colour) {
    current = colour;
    entry = colour;
}

// Always keeps the typed text, but changes the colour only when the trimmed text is six hex digits
// with an optional leading '#'. " FF8800 " gives "#ff8800" and true; "#ff88" gives false and
// leaves `current` alone.
bool ColourPickerState::editEntry(const QString& text) {
    entry = text;
    static const QRegularExpression kHex(QStringLiteral("^#?[0-9a-fA-F]{6}$"));
    const QString trimmed = text.trimmed();
    if (!kHex.match(trimmed).hasMatch()) return false;
    QString digits = trimmed;
    digits.remove(QLatin1Char('#'));
    current = QStringLiteral("#") + digits.toLower();
    return true;
}

ColourPickerDialog::ColourPickerDialog(const QString& initial, const QString& title,
                                       QWidget* parent)
    : QWidget(parent), state_(initial) {
    framework::setKey(this, QStringLiteral("easy-colour-picker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* swatchRow = new WrapRow(8, nullptr);
    for (std::size_t i = 0; i < kColourSwatches.size(); ++i) {
        const QString colour = QString::fromLatin1(kColourSwatches[i]);
        auto* dot = new SwatchDot(
            colour,
            [this, colour] {
                state_.pickSwatch(colour);
                entry_->setText(colour);
                refresh();
            },
            swatchRow);
        // mid(1) drops the leading '#', so the key of "#ef4444" would end in "ef4444".
        framework::setKey(dot, QStringLiteral("easy-colour-swatch-") + colour.mid(1));
        swatches_[i] = dot;
    }

    auto* entryRow = new QWidget();
    auto* row = new QHBoxLayout(entryRow);
    row->setContentsMargins(0, 12, 0, 0);
    row->setSpacing(10);
    auto* preview = new PreviewSquare(entryRow);
    framework::setKey(preview, QStringLiteral("easy-colour-preview"));
    preview_ = preview;
    row->addWidget(preview);
    CompactTextFieldOptions field;
    field.initialText = state_.entry;
    field.key = QStringLiteral("easy-colour-entry");
    field.onChange = [this](const QString& text) {
        // Text that is not yet a full colour leaves the rings and the preview unchanged.
        if (state_.editEntry(text)) refresh();
    };
    entry_ = new CompactTextField(std::move(field));
    row->addWidget(entry_, 1);

    CompactDialogOptions o;
    o.title = title;
    o.icon = namedFontIcon("palette", o.accent, 24);
    o.content = {swatchRow, entryRow};
    CompactDialogButtonOptions cancel;
    cancel.label = QStringLiteral("বাতিল");
    cancel.key = QStringLiteral("easy-colour-cancel");
    cancel.variant = CompactButtonVariant::secondary;
    // Closes without a value, which pickColourHex turns into an empty optional.
    cancel.onTap = [this] { framework::closeModal(this); };
    CompactDialogButtonOptions ok;
    ok.label = QStringLiteral("ঠিক আছে");
    ok.key = QStringLiteral("easy-colour-ok");
    ok.variant = CompactButtonVariant::primary;
    // Reads state_.current at the moment of the tap, so it returns the last valid colour even if
    // the field holds unfinished text.
    ok.onTap = [this] { framework::closeModal(this, std::any(state_.current)); };
    o.actions = {new CompactDialogButton(std::move(cancel)),
                 new CompactDialogButton(std::move(ok))};
    column->addWidget(new CompactDialog(std::move(o), this));
    // Has to come after swatches_ and preview_ are filled, as refresh() uses both.
    refresh();
}

// The casts rely on the constructor having put a SwatchDot in every slot and a PreviewSquare in
// preview_. A typed colour that matches no swatch leaves them all without the ring.
void ColourPickerDialog::refresh() {
    for (std::size_t i = 0; i < kColourSwatches.size(); ++i) {
        static_cast<SwatchDot*>(swatches_[i])
            ->setCurrent(state_.current == QLatin1String(kColourSwatches[i]));
    }
    static_cast<PreviewSquare*>(preview_)->setColour(drawnColour(state_.current));
}

framework::Future<std::optional<QString>> pickColourHex(QWidget* context, const QString& initial,
                                                        const QString& title) {
    // The builder captures copies of both strings, so it does not depend on how long the caller's
    // own last.
    return showCompactDialog(context,
                             [initial, title](QWidget*) -> QWidget* {
                                 return new ColourPickerDialog(initial, title);
                             })
        .then([](const std::any& answer) -> std::optional<QString> {
            // The pointer form of any_cast gives null for an empty or differently typed answer
            // instead of throwing. It matches exactly QString, the type the OK button passes.
            if (const auto* colour = std::any_cast<QString>(&answer)) return *colour;
            return std::nullopt;
        });
}

}  // namespace quillmark::easy
