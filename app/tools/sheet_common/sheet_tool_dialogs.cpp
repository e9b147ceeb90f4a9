/*
 * Builds the sheet tools' dialogs, their tappable rows and the busy overlay from the shared dialog
 * kit. Each dialog function passes a builder to a light themed dialog call; the builder makes and
 * keys the widgets and wraps them in one frame. The user's answer travels as a std::any from the
 * pressed button to the returned future, so where a typed answer is awaited the any must hold just
 * that type, bool or std::string. The option row measures and paints itself, and its measuring and
 * painting must agree. No state is kept here between calls.
 */
#include "tools/sheet_common/sheet_tool_dialogs.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <memory>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/kit_style.h"
#include "shell/panels/progress_ring.h"

namespace quillmark::sheets {

namespace {

// Only an empty text gives way to the fallback; one of spaces counts as given. The fallback is
// read as UTF-8 because the callers pass Bengali literals.
QString orDefault(const QString& text, const char* fallback) {
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

// A dialog body around a DialogFrame, keyed.
QWidget* framed(DialogFrameOptions options, const char* key) {
    // The holder starts without a parent and goes back to the dialog call through the builder. The
    // layout makes the frame its child, so the frame is deleted along with it.
    auto* holder = new QWidget();
    auto* layout = new QVBoxLayout(holder);
    // A layout's default margins would show as an empty rim around the frame.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new DialogFrame(std::move(options));
    layout->addWidget(frame);
    framework::setKey(holder, QString::fromUtf8(key));
    return holder;
}

// Returns the button it was given, so a button can be made and keyed in one expression.
QPushButton* keyed(QPushButton* button, const char* key) {
    framework::setKey(button, QString::fromUtf8(key));
    return button;
}

// The painted option row; its geometry follows its width (the subtitle wraps). A push button, so
// that it takes part in the dialog's keyboard handling as the other answers do.
class SheetToolOptionRow : public QPushButton {
  public:
    SheetToolOptionRow(const QString& title, const QString& subtitle, const QString& icon,
                       bool recommended)
        : title_(title), subtitle_(subtitle), icon_(icon), recommended_(recommended) {
        // The base class never draws this text, since paintEvent replaces its painting; it is
        // there for whatever reads the button's text, such as assistive technology.
        setText(title_ + QLatin1Char('\n') + subtitle_);
        setProperty("iconName", icon_);
        // In a dialog a push button is an auto-default one unless told otherwise, and Enter could
        // then pick an option the user had not chosen.
        setAutoDefault(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // The row fills the width it is given, and its height is fixed to what heightForWidth
        // returns for that width.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    // Takes the taller of the icon and the text block, then adds the padding above and below and
    // the gap under the tile. With a 19 px title and a 32 px subtitle: max(22, 19 + 2 + 32) = 53,
    // plus 24, plus 8, gives 85. paintEvent lays out the text with the same widths, fonts and 2 px
    // gap, so a change in one needs the same change in the other.
    int heightForWidth(int width) const override {
        // The floor of 40 px keeps the wrap width positive when a layout asks about a very narrow
        // row. At 340 px the text gets 340 - 46 - 32 = 262 px.
        const int textWidth = std::max(40, width - kTextLeft - kChevronSpace);
        const int subtitleHeight =
            QFontMetrics(subtitleFont())
                .boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, subtitle_)
                .height();
        const int titleHeight = QFontMetrics(titleFont()).height();
        return std::max(kIconSize, titleHeight + 2 + subtitleHeight) + 2 * kPadding + kBelow;
    }
    QSize sizeHint() const override { return {340, heightForWidth(340)}; }
    // At 200 px the text still has 122 px, well above the floor used in heightForWidth.
    QSize minimumSizeHint() const override { return {200, heightForWidth(200)}; }

  protected:
    // The strip below the tile belongs to the widget but not to the button, so a tap between two
    // stacked rows presses neither.
    bool hitButton(const QPoint& at) const override { return tile().contains(at); }

    // Draws the whole row without calling the base class: the tile, the focus outline, the icon,
    // the two texts and the chevron. All positions start from tile(), not from the widget's
    // rectangle, so the gap underneath does not push the content off centre.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = tile();
        QPainterPath shape;
        shape.addRoundedRect(box, 12, 12);
        QColor tint = recommended_ ? QColor(0xEE, 0xF0, 0xFF) : QColor(0xE9, 0xEB, 0xE8);
        if (isDown()) tint = tint.darker(106);
        painter.fillPath(shape, tint);
        // With the base painting gone, this outline is the only sign of keyboard focus.
        if (hasFocus()) {
            painter.setPen(QPen(accent(), 1.5));
            painter.drawPath(shape);
        }

        const QColor iconColor = recommended_ ? accent() : QColor(0x4A, 0x5A, 0x70);
        const QColor titleColor = recommended_ ? accent() : QColor(0x0F, 0x1B, 0x2D);
        QFont glyph = font();
        glyph.setPixelSize(kIconSize);
        painter.setFont(glyph);
        const QRectF iconBox(box.left() + kPadding, box.center().y() - kIconSize / 2.0, kIconSize,
                             kIconSize);
        // A short text glyph ("⇄") or a named icon-font glyph ("touch_app").
        paintSign(painter, icon_, iconBox, iconColor);

        const qreal textLeft = box.left() + kTextLeft;
        const qreal textWidth = box.width() - kTextLeft - kChevronSpace;
        const QFontMetrics titleMetrics(titleFont());
        const QFontMetrics subtitleMetrics(subtitleFont());
        // The 10000 px height is just room enough for wrapping; the height that comes back is that
        // of the wrapped lines.
        const int subtitleHeight =
            subtitleMetrics
                .boundingRect(QRect(0, 0, int(textWidth), 10000), Qt::TextWordWrap, subtitle_)
                .height();
        const qreal blockHeight = titleMetrics.height() + 2 + subtitleHeight;
        // The text block is centred in the tile. In a tile of 77 px a block of 53 px starts at
        // 38.5 - 26.5 = 12, which is the padding.
        const qreal top = box.center().y() - blockHeight / 2.0;
        painter.setFont(titleFont());
        painter.setPen(titleColor);
        // The title stays on one line and is cut with an ellipsis, because heightForWidth allows
        // for a single title line; only the subtitle wraps.
        painter.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(title_, Qt::ElideRight, int(textWidth)));
        painter.setFont(subtitleFont());
        painter.setPen(QColor(0x4A, 0x5A, 0x70));
        painter.drawText(
            QRectF(textLeft, top + titleMetrics.height() + 2, textWidth, subtitleHeight),
            Qt::AlignLeft | Qt::TextWordWrap, subtitle_);

        // The chevron: two strokes pointing right.
        const QPointF tip(box.right() - kPadding - 2, box.center().y());
        // The strokes reach from 14 to 19 px left of the tile's edge, inside the 32 px that
        // kChevronSpace keeps clear of text.
        painter.setPen(QPen(iconColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({tip + QPointF(-5, -6), tip, tip + QPointF(-5, 6)}));
    }

  private:
    static constexpr int kPadding = 12;
    static constexpr int kIconSize = 22;
    // Padding, icon and a 12 px gap: 12 + 22 + 12 = 46 px from the tile's left edge to the text.
    static constexpr int kTextLeft = kPadding + kIconSize + 12;
    static constexpr int kChevronSpace = kPadding + 20;
    // The space between stacked rows is part of each row's own height, so it is there whatever
    // spacing the layout uses.
    static constexpr int kBelow = 8;

    static QColor accent() { return QColor(0x37, 0x30, 0xA3); }
    QRectF tile() const { return QRectF(0, 0, width(), height() - kBelow); }
    // Both fonts start from the widget's own font and change only size and weight, so the family
    // follows the dialog's. Measuring and painting both call these, which keeps their line heights
    // equal.
    QFont titleFont() const {
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(QFont::DemiBold);
        return f;
    }
    QFont subtitleFont() const {
        QFont f = font();
        f.setPixelSize(12);
        return f;
    }

    QString title_;
    QString subtitle_;
    QString icon_;
    bool recommended_;
};

// Gives a field the keyboard focus once its dialog is on screen: a widget that is not shown yet
// cannot take focus, so a name typed right after the prompt opens would otherwise be lost.
class FocusWhenShown : public QObject {
  public:
    // The field is the parent, so this object needs no owner of its own and goes when the field
    // goes.
    explicit FocusWhenShown(QWidget* field) : QObject(field) { field->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* field = static_cast<QWidget*>(watched);
            // Only the first showing moves the focus; a later one leaves it where the user has put
            // it.
            field->removeEventFilter(this);
            // Qt sends the show event just before the widget becomes visible, so the focus is
            // asked for on the next turn of the event loop. With the field as context, the call is
            // dropped if the field is deleted first.
            QTimer::singleShot(0, field, [field] {
                field->activateWindow();
                field->setFocus(Qt::OtherFocusReason);
            });
        }
        // The event is only watched, never consumed, so the field still handles its own showing.
        return false;
    }
};

}  // namespace

// Makes a keyed option row whose subtitle doubles as its tooltip. The recommended mark is joined
// to the title before the row is built, so it is measured and elided as part of it. The row has no
// parent yet; the layout that takes it provides one.
QPushButton* sheetToolOption(const QString& subtitle, const QString& icon, const QString& key,
                             std::function<void()> action, const QString& title, bool recommended) {
    const QString heading = title + (recommended ? QString::fromUtf8(" · প্রস্তাবিত") : QString());
    auto* row = new SheetToolOptionRow(heading, subtitle, icon, recommended);
    framework::setKey(row, key);
    row->setToolTip(subtitle);
    if (action) {
        QObject::connect(row, &QAbstractButton::clicked, row, std::move(action));
    } else {
        // Without an action the row remains visible but cannot be pressed.
        row->setEnabled(false);
    }
    return row;
}

// Makes a dialog answer button with a white glyph on a coloured disc as its icon. Pressing it
// gives the dialog the answer passed in, so that must hold the type the dialog's caller awaits. An
// empty subtitle adds no line break to the text.
QPushButton* sheetDiscRow(const char* glyph, const QColor& disc, const QString& title,
                          const QString& subtitle, std::any answer, const QString& key) {
    auto* row =
        dialogAnswerButton(subtitle.isEmpty() ? title : title + QLatin1Char('\n') + subtitle,
                           std::move(answer), DialogButtonKind::outlined);
    framework::setKey(row, key);
    row->setProperty("iconName", QString::fromLatin1(glyph));
    QIcon icon;
    // One picture for normal screens and one for double density, 32 and 64 pixels wide. The device
    // pixel ratio lets both be drawn in the same 32-unit coordinates, where 7 + 18 + 7 = 32
    // centres the glyph.
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap picture(QSize(32, 32) * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc);
        painter.drawEllipse(QRectF(0, 0, 32, 32));
        namedFontIcon(glyph, Qt::white, 18).paint(&painter, QRect(7, 7, 18, 18));
        // Painting has to end before the icon takes its copy, since a pixmap should not be shared
        // while a painter is active on it.
        painter.end();
        icon.addPixmap(picture);
    }
    row->setIcon(icon);
    row->setIconSize(QSize(32, 32));
    return row;
}

// Asks a yes-or-no question and completes with true only for the confirming button. The builder
// captures its texts by value, so it does not rely on the caller's strings.
framework::Future<bool> confirmSheetAction(QWidget* context, const QString& title,
                                           const QString& message, const QString& confirmText,
                                           bool destructive) {
    auto builder = [=](QWidget*) -> QWidget* {
        auto* cancel = keyed(dialogAnswerButton(QString::fromUtf8("বাতিল"), std::any(false)),
                             "sheet-confirm-cancel");
        auto* ok = keyed(dialogAnswerButton(orDefault(confirmText, "ঠিক আছে"), std::any(true),
                                            DialogButtonKind::filled),
                         "sheet-confirm-ok");
        if (destructive) {
            ok->setStyleSheet(QStringLiteral(
                "QPushButton { background: #DC2626; color: white; border-radius: 12px; "
                "padding: 8px 16px; }"));
        }
        auto* text = dialogText(message);
        text->setProperty("plainText", message);
        framework::setKey(text, QStringLiteral("sheet-confirm-message"));
        // A warning for an action that discards work, else a question.
        const char* glyph = destructive ? "warning" : "help";
        QWidget* frame =
            framed({title, {}, namedFontIcon(glyph, Qt::black, 48), {text}, {cancel, ok}, 360},
                   "sheet-confirm-dialog");
        frame->setProperty("iconName", QString::fromLatin1(glyph));
        return frame;
    };
    // A dialog that ends without an answer counts as a refusal, so the caller never acts on a
    // dismissed question.
    return showLightThemedDialogFor<bool>(context, builder).then([](std::optional<bool> answer) {
        return answer.value_or(false);
    });
}

// Shows a message with a single button. The answer is dropped, so the future tells only that the
// dialog has closed; an empty title gets the default one.
framework::Future<void> showSheetToolTitledDialog(QWidget* context, const QString& message,
                                                  const QString& title) {
    auto builder = [=](QWidget*) -> QWidget* {
        auto* ok = keyed(dialogAnswerButton(QString::fromUtf8("ঠিক আছে"), std::any(true),
                                            DialogButtonKind::filled),
                         "sheet-message-ok");
        auto* text = dialogText(message);
        text->setProperty("plainText", message);
        framework::setKey(text, QStringLiteral("sheet-message-text"));
        QWidget* frame = framed({orDefault(title, "তুলনামূলক রিস্কেলার"),
                                 {},
                                 namedFontIcon("info", Qt::black, 48),
                                 {text},
                                 {ok},
                                 360},
                                "sheet-message-dialog");
        frame->setProperty("iconName", QStringLiteral("info"));
        return frame;
    };
    return showLightThemedDialog(context, builder).then([](const std::any&) {});
}

void showSheetToolToast(QWidget* context, const QString& text) {
    showToast(context, text, false);
}

// True means two points, false means more than two, and no value means no choice was made. A
// caller must test for the value first, or a cancelled dialog looks like the second option.
framework::Future<std::optional<bool>> choosePointCount(QWidget* context, const QString& title) {
    auto builder = [=](QWidget*) -> QWidget* {
        // Each choice answers for itself; the two-point one is the recommended first try.
        auto option = [](const char* title, const char* subtitle, const char* icon,
                         bool recommended, bool answer, const char* key) {
            // The row closes the dialog it sits in with its answer.
            auto self = std::make_shared<QPushButton*>(nullptr);
            // The action needs the row to find the dialog to close, yet the row exists only once
            // this call returns. The shared slot bridges that: it is filled right after, long
            // before a click can read it.
            QPushButton* row = sheetToolOption(
                QString::fromUtf8(subtitle), QString::fromUtf8(icon), QString::fromUtf8(key),
                [self, answer] { framework::closeModal(*self, std::any(answer)); },
                QString::fromUtf8(title), recommended);
            *self = row;
            return row;
        };
        auto* two = option("২টি রেফারেন্স পয়েন্ট",
                           "২টি পয়েন্ট হুবহু মেলায় — ওয়েবের মতো ঘোরানো, সরানো ও স্কেল সমন্বয়।",
                           "compare_arrows", true, true, "align-two-points");
        auto* many = option("২-এর বেশি পয়েন্ট",
                            "৩ বা বেশি পয়েন্টের সবচেয়ে কাছাকাছি মিল; সব পয়েন্ট হুবহু নাও মিলতে পারে।",
                            "scatter_plot", false, false, "align-more-points");
        // An empty any is neither true nor false, which keeps cancelling apart from both choices.
        auto* cancel =
            keyed(dialogAnswerButton(QString::fromUtf8("বাতিল"), std::any()), "point-count-cancel");
        // The advice stands in a note under the two choices, beside the question itself.
        auto* tip = new NoteBox(QString::fromUtf8(
            "পরামর্শ: পয়েন্ট দুটি যত দূরে দূরে দেবেন, মেলানো তত নিখুঁত — দাগের মোড় বা স্পষ্ট কোণ "
            "বাছুন।"));
        framework::setKey(tip, QStringLiteral("point-count-tip"));
        return framed({orDefault(title, "পয়েন্ট মেলান"),
                       QString::fromUtf8("কয়টি পয়েন্ট দিয়ে মেলাবেন?"),
                       namedFontIcon("location_on", kit::kIndigo, 18),
                       {two, many, tip},
                       {cancel},
                       400},
                      "point-count-dialog");
    };
    return showLightThemedDialogFor<bool>(context, builder);
}

// Asks for one line of text, starting from the initial one. The text is returned as typed, neither
// trimmed nor checked, so an empty string is a possible answer and differs from no value, which
// stands for cancelling.
framework::Future<std::optional<std::string>> promptForName(QWidget* context, const QString& title,
                                                            const QString& initial,
                                                            const QString& hint) {
    auto builder = [=](QWidget*) -> QWidget* {
        auto* field = new QLineEdit(initial);
        field->setPlaceholderText(hint);
        framework::setKey(field, QStringLiteral("name-prompt-field"));
        // Reads the field at the moment of closing and sends a std::string, the type awaited
        // below. The Enter key and the OK button share this one path.
        auto answer = [field] {
            framework::closeModal(field, std::any(field->text().toStdString()));
        };
        QObject::connect(field, &QLineEdit::returnPressed, field, answer);
        auto* cancel =
            keyed(dialogAnswerButton(QString::fromUtf8("বাতিল"), std::any()), "name-prompt-cancel");
        // A button with a callback, because a ready-made answer would hold the text from when the
        // dialog was built.
        auto* ok =
            keyed(dialogButton(QString::fromUtf8("ঠিক আছে"), DialogButtonKind::filled, answer),
                  "name-prompt-ok");
        new FocusWhenShown(field);
        return framed({title, {}, {}, {field}, {cancel, ok}, 360}, "name-prompt-dialog");
    };
    return showLightThemedDialogFor<std::string>(context, builder);
}

// Builds a dimming layer with a white card, a progress ring and a label, and returns it hidden.
// The label comes back through the reference for the caller to fill; the card owns it, so the
// pointer is good only while the overlay lives. No geometry is set here, so covering the parent is
// up to the caller.
QWidget* sheetBusyOverlay(QWidget* parent, const QString& prefix, QLabel*& text) {
    auto* busy = new QWidget(parent);
    // The prefix keeps the keys of different tools apart: "x" gives "x-busy", "x-busy-card",
    // "x-busy-ring" and "x-busy-text". The style rules below select by the same names.
    const QString name = prefix + QStringLiteral("-busy");
    framework::setKey(busy, name);
    // Has Qt draw the style sheet's background on this plain widget.
    busy->setAttribute(Qt::WA_StyledBackground);
    // The selector limits the dimming to the overlay; a bare rule would pass down to the card and
    // the label. An alpha of 97 out of 255 is about 38 percent black.
    busy->setStyleSheet(QStringLiteral("#%1 { background: rgba(0, 0, 0, 97); }").arg(name));
    auto* column = new QVBoxLayout(busy);
    auto* card = new QFrame(busy);
    framework::setKey(card, name + QStringLiteral("-card"));
    card->setStyleSheet(
        QStringLiteral("#%1-card { background: white; border-radius: 18px; }").arg(name));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(24, 20, 24, 20);
    cardColumn->setSpacing(12);
    auto* ring = new ProgressRing(card, 36, QColor(0x4F, 0x46, 0xE5), 3.5);
    framework::setKey(ring, name + QStringLiteral("-ring"));
    cardColumn->addWidget(ring, 0, Qt::AlignHCenter);
    text = new QLabel(card);
    text->setStyleSheet(
        QStringLiteral("color: #0F1B2D; font-family: SolaimanLipi; "
                       "font-weight: 600; font-size: 14px;"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    // Longer texts wrap at 320 px instead of stretching the card.
    text->setMaximumWidth(320);
    framework::setKey(text, name + QStringLiteral("-text"));
    cardColumn->addWidget(text, 0, Qt::AlignHCenter);
    column->addWidget(card, 0, Qt::AlignCenter);
    busy->hide();
    return busy;
}

}  // namespace quillmark::sheets
