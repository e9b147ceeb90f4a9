/*
 * Keeps the one or two mouza maps of the easy canvas: plain functions remove and rename them in
 * the model, and dialogs let the user do the same and set a scale. The manager panel shows the
 * model's map list and handles renaming and deleting itself. Adding a map or setting a scale needs
 * a further dialog, so the panel writes a pending action into an integer shared with
 * openMapManager, closes, and the continuation there acts on it. The scale panel edits its own
 * copies of inches per mile and DPI and passes them to applyMapScale only on saving. Dialog
 * answers come back as std::any, and a missing or differently typed value counts as a refusal.
 */
#include "easy_measure/workspace/easy_map_manager.h"

#include <QColor>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <memory>

#include "easy_measure/tools/easy_panel_kit.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/compact_text_field.h"
#include "shell/kits/kit_style.h"
#include "storage/primer_store/easy_restore.h"

namespace quillmark::easy {

// Moves the drawing's stored positions through `map`, in place. `factor` has to be the length
// ratio that `map` itself applies, because a circle's radius is a length and cannot be passed
// through a point mapping. A new kind of drawn object with canvas coordinates has to be added here
// too, or it stays behind when map 1 is removed.
void mapAllPoints(EasyDrawing& d, const std::function<EasyPoint(EasyPoint)>& map, double factor) {
    auto each = [&](std::vector<EasyPoint>& list) {
        for (auto& p : list) p = map(p);
    };
    for (auto& plot : d.plots) {
        each(plot.points);
        // The centre moves as a point while the radius only stretches: with a factor of 2 a radius
        // of 30 becomes 60, wherever the centre lands.
        if (plot.circleData) {
            const EasyPoint c = map({plot.circleData->cx, plot.circleData->cy});
            plot.circleData->cx = c.x;
            plot.circleData->cy = c.y;
            plot.circleData->radiusPx *= factor;
        }
    }
    each(d.currentPoints);
    for (auto& line : d.savedLines) each(line.points);
    for (auto& text : d.textObjects) {
        const EasyPoint p = map({text.x, text.y});
        text.x = p.x;
        text.y = p.y;
    }
    for (auto& dim : d.dimensions) each(dim.points);
    for (auto& marker : d.markers) {
        const EasyPoint p = map({marker.x, marker.y});
        marker.x = p.x;
        marker.y = p.y;
    }
    for (auto& s : d.surveyPoints) {
        const EasyPoint p = map({s.px, s.py});
        s.px = p.x;
        s.py = p.y;
    }
    // Only the frame's origin is a canvas position that needs moving here; its other values are
    // left as they are.
    if (d.surveyFrame) d.surveyFrame->origin = map(d.surveyFrame->origin);
    // Both ends move with the drawing but `feet` is kept, since it is a distance on the ground and
    // does not depend on the canvas scale.
    if (d.calibrationReference) {
        d.calibrationReference =
            CalibrationReference{map(d.calibrationReference->p1), map(d.calibrationReference->p2),
                                 d.calibrationReference->feet};
    }
}

// Removes map `index` and tells the listeners once, after the model is complete again. An index
// outside the list changes nothing and notifies nobody. Removing map 2 leaves the drawing alone,
// removing the sole map clears it, and removing map 1 of two turns map 2 into map 1 and carries
// the drawing over into its coordinates. A present source is closed before its entry goes.
void removeMap(EasyWorkspaceModel& model, int index) {
    auto& maps = model.maps;
    if (index < 0 || index >= static_cast<int>(maps.size())) return;
    // The range check above has already shown that a map 2 exists when the index is 1.
    if (index == 1) {
        if (maps[1].source) maps[1].source->close();
        maps.erase(maps.begin() + 1);
    } else if (maps.size() == 1) {
        if (maps[0].source) maps[0].source->close();
        maps.clear();
        model.clearDrawing();
    } else {
        // `second` refers to an element of the list, so everything needed from it is read, and its
        // scale written, before the erase below shifts the elements.
        auto& second = maps[1];
        const double fpp = model.drawing().feetPerPixel;
        // A map 2 without a scale of its own is measured at the drawing's scale.
        const double secondFpp = second.fpp > 0 ? second.fpp : fpp;
        // Ground lengths stay the same when pixels are multiplied by old scale over new scale.
        // With the drawing at 1.0 feet per pixel and map 2 at 0.5, the ratio is 2: 100 pixels
        // become 200, and both measure 100 feet.
        const double ratio = fpp / secondFpp;
        const double ox = second.x;
        const double oy = second.y;
        // Map 2's corner becomes the origin, then distances are stretched. With map 2 at x = 1070
        // and a ratio of 2, a point at x = 1170 moves to (1170 − 1070) × 2 = 200. What was drawn
        // over the removed map 1 is kept too and mostly lands at negative x, left of the new
        // origin.
        mapAllPoints(
            model.drawing(),
            [ox, oy, ratio](EasyPoint p) {
                return EasyPoint{(p.x - ox) * ratio, (p.y - oy) * ratio};
            },
            ratio);
        // The drawing takes over map 2's scale only after its points are converted; the ratio
        // above needs the old value, and points and scale have to change together for lengths to
        // hold.
        model.drawing().feetPerPixel = secondFpp;
        second.fpp = secondFpp;
        if (maps[0].source) maps[0].source->close();
        maps.erase(maps.begin());
        auto& promoted = maps[0];
        promoted.x = 0;
        promoted.y = 0;
        // As map 2 the image was drawn at a size matched to map 1's scale. As map 1 it takes its
        // source size, one canvas pixel per source pixel, which is what its own feet per pixel
        // refers to.
        if (promoted.source) {
            promoted.drawWidth = promoted.source->sourceWidth();
            promoted.drawHeight = promoted.source->sourceHeight();
        }
        // The slot name replaces whatever map 2 was called, including a name given by the user.
        promoted.name = "১ নং ম্যাপ";
    }
    model.notifyListeners();
}

// Cuts `text` to at most `limit` characters as a reader counts them. Bengali vowel signs are code
// units of their own, so a plain left() could split a letter from its sign: "কি" is two units but
// one grapheme, and a limit of 1 keeps both.
QString firstCharacters(const QString& text, int limit) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype end = 0;
    while (count < limit) {
        const qsizetype next = finder.toNextBoundary();
        // No further boundary means that the text ran out before the limit, which also covers an
        // empty text; it is returned whole.
        if (next < 0) return text;
        end = next;
        ++count;
    }
    return text.left(end);
}

// Gives map `index` the trimmed answer, cut to kMapNameLimit characters. Returns false, without
// notifying, when the index is outside the list or nothing but spaces was entered, so the old name
// stays. The index is checked here again because the list may have changed while the prompt was
// open.
bool renameMap(EasyWorkspaceModel& model, int index, const QString& answer) {
    if (index < 0 || index >= static_cast<int>(model.maps.size())) return false;
    const QString trimmed = answer.trimmed();
    if (trimmed.isEmpty()) return false;
    model.maps[static_cast<std::size_t>(index)].name =
        firstCharacters(trimmed, kMapNameLimit).toStdString();
    model.notifyListeners();
    return true;
}

namespace {

// Wraps a compact dialog in an outer widget that carries the key. The callers keep this outer
// widget and pass it to closeModal.
QWidget* dialogBody(CompactDialogOptions options, const QString& key) {
    auto* holder = new QWidget();
    framework::setKey(holder, key);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new CompactDialog(std::move(options), holder));
    return holder;
}

CompactDialogButton* dialogButton(const QString& label, const QString& key,
                                  std::function<void()> tap,
                                  CompactButtonVariant variant = CompactButtonVariant::secondary) {
    CompactDialogButtonOptions b;
    b.label = label;
    b.key = key;
    b.variant = variant;
    b.onTap = std::move(tap);
    return new CompactDialogButton(std::move(b));
}

// A wrapping plain text whose lines stand `factor` times its pixel size apart; its text reads
// as given.
class SpacedMessage : public QLabel {
  public:
    SpacedMessage(const QString& text, double factor) : factor_(factor) {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setText(text);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // At 14 pixels and a factor of 1.5 a line takes 21 pixels, so a text that breaks into
        // three lines asks for 63.
        return static_cast<int>(std::ceil(linesFor(width).size() * advance()));
    }
    QSize sizeHint() const override {
        // The width is QLabel's own suggestion; only the height is replaced, because QLabel would
        // count it with its normal line spacing.
        const int width = QLabel::sizeHint().width();
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override {
        const int width = QLabel::minimumSizeHint().width();
        // One line is the least height; the full height comes through heightForWidth once the
        // width is known.
        return {width, static_cast<int>(std::ceil(advance()))};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        const QFontMetricsF metrics(font());
        const double step = advance();
        double top = 0;
        for (const QString& line : linesFor(width())) {
            // Each line centred in its own height.
            p.drawText(QPointF(0, top + (step - metrics.height()) / 2 + metrics.ascent()), line);
            top += step;
        }
    }

  private:
    // QFontInfo reports the pixel size of the font really used, also when the font was set in
    // points. The lower limit of 1 keeps lines from collapsing onto each other.
    double advance() const { return std::max(1.0, QFontInfo(font()).pixelSize() * factor_); }
    // Breaks the label's text for `width` and returns the lines without the spaces left at the
    // breaks. The layout uses the label's current font, so the result follows a setFont made after
    // construction, as messageLabel does. A word too long for the width is split inside.
    QStringList linesFor(int width) const {
        QStringList lines;
        const QString all = text();
        QTextLayout layout(all, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A width of zero or less can arrive before the label is laid out; it is raised to 1
            // so that the layout still has a valid line width.
            line.setLineWidth(std::max(1, width));
            lines << all.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        return lines;
    }
    double factor_;
};

// The question or title of the small dialogs: 14 pixels, lines one and a half times apart.
QLabel* messageLabel(const QString& text) {
    auto* label = new SpacedMessage(text, 1.5);
    label->setFont(kit::kitFont(14, 700));
    kit::setTextColor(label, QColor(0xF1, 0xF5, 0xF9));
    return label;
}

// The standard name of the slot with zero-based `index`: index 0 gives "১ নং ম্যাপ". It stands in
// wherever a map has no name of its own.
QString slotName(int index) {
    return formatBengaliDigits(QString::number(index + 1)) + QStringLiteral(" নং ম্যাপ");
}

}  // namespace

// Asks a question and yields true only for the "হ্যাঁ" button. "বাতিল" answers false, and closing
// in a way that gives no bool is read as false as well, so a deletion needs an explicit yes.
framework::Future<bool> confirmYesNo(QWidget* context, const QString& message) {
    return showCompactDialog(
               context,
               [message](QWidget*) -> QWidget* {
                   // The buttons are made before the body they have to close. They share this
                   // cell, which is empty at first and filled once dialogBody has returned, long
                   // before a button can be pressed.
                   auto holder = std::make_shared<QWidget*>(nullptr);
                   CompactDialogOptions o;
                   auto* text = messageLabel(message);
                   framework::setKey(text, QStringLiteral("easy-confirm-text"));
                   o.content = {text};
                   o.actions = {
                       dialogButton(QStringLiteral("বাতিল"), QStringLiteral("easy-confirm-no"),
                                    [holder] { framework::closeModal(*holder, false); }),
                       dialogButton(
                           QStringLiteral("হ্যাঁ"), QStringLiteral("easy-confirm-yes"),
                           [holder] { framework::closeModal(*holder, true); },
                           CompactButtonVariant::primary)};
                   *holder = dialogBody(std::move(o), QStringLiteral("easy-confirm"));
                   return *holder;
               })
        .then([](const std::any& value) {
            // The pointer form of any_cast returns null for an empty or differently typed value
            // instead of throwing.
            const bool* yes = std::any_cast<bool>(&value);
            return yes != nullptr && *yes;
        });
}

// Asks for one line of text. Cancelling yields nullopt, while confirming an empty field yields an
// empty string; callers have to decide for themselves what an empty answer means, as renameMap
// does.
framework::Future<std::optional<QString>> promptText(QWidget* context, const QString& title,
                                                     const QString& initial) {
    return showCompactDialog(
               context,
               [title, initial](QWidget*) -> QWidget* {
                   auto holder = std::make_shared<QWidget*>(nullptr);
                   CompactTextFieldOptions f;
                   f.initialText = initial;
                   f.autofocus = true;
                   f.key = QStringLiteral("easy-prompt-field");
                   auto* field = new CompactTextField(std::move(f));
                   // With the initial text selected, typing replaces it at once.
                   field->selectAll();
                   // The OK button and the Enter key share this closure, so both give the same
                   // answer. The text is read at the moment of confirming.
                   auto submit = [holder, field] { framework::closeModal(*holder, field->text()); };
                   CompactDialogOptions o;
                   auto* heading = messageLabel(title);
                   framework::setKey(heading, QStringLiteral("easy-prompt-title"));
                   o.content = {heading, field};
                   o.actions = {
                       dialogButton(QStringLiteral("বাতিল"), QStringLiteral("easy-prompt-cancel"),
                                    [holder] { framework::closeModal(*holder); }),
                       dialogButton(QStringLiteral("ঠিক আছে"), QStringLiteral("easy-prompt-ok"),
                                    submit, CompactButtonVariant::primary)};
                   *holder = dialogBody(std::move(o), QStringLiteral("easy-prompt"));
                   // With the body as context object the connection ends when the body is
                   // destroyed.
                   QObject::connect(field, &QLineEdit::returnPressed, *holder, submit);
                   return *holder;
               })
        .then([](const std::any& value) -> std::optional<QString> {
            if (const auto* text = std::any_cast<QString>(&value)) return *text;
            return std::nullopt;
        });
}

namespace {

// The preview of a map source, whole image visible.
class MapPreview : public QWidget {
  public:
    explicit MapPreview(QImage image, QWidget* parent = nullptr)
        : QWidget(parent), image_(std::move(image)) {
        setFixedHeight(68);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 255, 255, 12));
        if (image_.isNull()) return;
        // Scaling keeps the proportions and the spare room is split evenly: a square image in a
        // 200 by 68 preview becomes 68 by 68 and starts at x = 66. Without an image only the faint
        // background is painted.
        const QSize fitted = image_.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                           fitted);
        p.drawImage(target, image_);
    }

  private:
    QImage image_;
};

// Builds a small image from the map's source. A null image comes back when there is no source, no
// usable preview size, or too little pixel data, and MapPreview then shows just its background.
QImage previewOf(const mapfolders::MapImageLayer& layer) {
    if (!layer.source) return {};
    const int w = layer.source->previewWidth();
    const int h = layer.source->previewHeight();
    if (w <= 0 || h <= 0) return {};
    const auto rgba = layer.source->rgba(w, h);
    // Four bytes are needed for each pixel, so 100 by 50 needs 20,000. The QImage below reads that
    // much without checking. The factors are widened before multiplying so that large sizes do not
    // overflow int.
    if (rgba.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) return {};
    // This QImage constructor only refers to the given bytes, which are gone when the function
    // returns; copy() gives the result pixels of its own.
    return QImage(rgba.data(), w, h, w * 4, QImage::Format_RGBA8888).copy();
}

// The round "+" of an empty slot: the icon font's plus on a blue disc, acting on a click.
class AddMapControl : public QWidget {
  public:
    AddMapControl(const QString& key, std::function<void()> tap)
        : tap_(std::move(tap)), glyph_(namedFontIcon("add", Qt::white, 28).pixmap(28, 28)) {
        framework::setKey(this, key);
        setFixedSize(52, 52);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("ম্যাপ যোগ করুন"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3B, 0x82, 0xF6));
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        // The pixmap may hold more pixels than its size on screen. Dividing by its pixel ratio
        // gives the logical size: 56 pixels at a ratio of 2 are 28, which leaves 12 on each side
        // of the 52 pixel disc.
        const QSizeF size = QSizeF(glyph_.size()) / glyph_.devicePixelRatio();
        p.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), glyph_);
    }
    // Acts on release and only while the pointer is still inside, so a press can be abandoned by
    // dragging off the control. The test uses the whole square, including the corners outside the
    // disc.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            if (tap_) tap_();
        }
    }

  private:
    std::function<void()> tap_;
    QPixmap glyph_;
};

// The pending action of the dialog: none, adding a map, or a slot's scale (its index).
constexpr int kPendingNone = -1;
// Both markers are negative, so they cannot be mistaken for a slot index, which starts at 0.
constexpr int kPendingAdd = -2;

// The dialog's body; rebuilds itself after each change made inside it.
class MapManagerPanel : public QWidget {
  public:
    MapManagerPanel(EasyWorkspace& workspace, std::shared_ptr<int> pending)
        : workspace_(workspace), pending_(std::move(pending)) {
        framework::setKey(this, QStringLiteral("easy-map-manager"));
        column_ = new QVBoxLayout(this);
        column_->setContentsMargins(0, 0, 0, 0);
        alive_ = mountedProbe(workspace_);
        rebuild();
    }

    // Makes the whole card again from the model's present maps, so names, scales, count and free
    // slots cannot drift apart. It has to be called after a change to the map list made from this
    // dialog, because the panel does not listen to the model.
    void rebuild() {
        if (card_) {
            // Out of the tree at once; deleted when control returns to the loop.
            column_->removeWidget(card_);
            card_->hide();
            card_->setParent(nullptr);
            card_->deleteLater();
        }
        const auto& maps = workspace_.model().maps;
        auto* count = kit::plainLabel(QStringLiteral("ক্যানভাসে বর্তমানে ") +
                                          formatBengaliDigits(QString::number(maps.size())) +
                                          QStringLiteral("টি ম্যাপ আছে"),
                                      13, 700, QColor(0xCB, 0xD5, 0xE1));
        framework::setKey(count, QStringLiteral("easy-map-count"));
        auto* slotRow = new QWidget();
        auto* row = new QHBoxLayout(slotRow);
        row->setContentsMargins(0, 0, 0, 0);
        // The panel is first built before its dialog has a window: the window it opens over
        // decides the gap then.
        QWidget* shownIn = isWindow() ? static_cast<QWidget*>(workspace_.screen()) : this;
        // Without any window to measure the width counts as 0, which selects the narrower gap.
        const int windowWidth = shownIn && shownIn->window() ? shownIn->window()->width() : 0;
        row->setSpacing(windowWidth > 520 ? 10 : 7);
        row->addWidget(slotCard(0), 1);
        row->addWidget(slotCard(1), 1);
        auto* warning = new QWidget();
        framework::setKey(warning, QStringLiteral("easy-map-warning"));
        warning->setAttribute(Qt::WA_StyledBackground);
        // The rule names the frame by its key, so the icon and text inside it do not get a border
        // of their own.
        warning->setStyleSheet(
            QStringLiteral("#easy-map-warning{background: rgba(245,158,11,40); "
                           "border: 1px solid rgba(245,158,11,110); border-radius: 10px;}"));
        auto* warningRow = new QHBoxLayout(warning);
        warningRow->setContentsMargins(8, 8, 8, 8);
        warningRow->setSpacing(8);
        auto* sign = new QLabel(warning);
        framework::setKey(sign, QStringLiteral("easy-map-warning-icon"));
        showSign(sign, QStringLiteral("warning"), 16, QColor(0xF5, 0x9E, 0x0B));
        sign->setFixedSize(16, 16);
        warningRow->addWidget(sign, 0, Qt::AlignTop);
        auto* warningText = kit::plainLabel(
            QStringLiteral("একাধিক বড় নকশা লোড করলে কম RAM-এর ডিভাইস ধীর হতে পারে। সর্বোচ্চ "
                           "দুইটি ম্যাপ ব্যবহার করা যাবে।"),
            11, 600, QColor(0xFD, 0xE6, 0x8A), warning);
        warningText->setWordWrap(true);
        framework::setKey(warningText, QStringLiteral("easy-map-warning-text"));
        warningRow->addWidget(warningText, 1);
        CompactDialogOptions o;
        o.icon = namedFontIcon("map", QColor(0x60, 0xA5, 0xFA), 18);
        o.title = QStringLiteral("মৌজা ম্যাপ পরিচালনা");
        o.content = {count, slotRow, warning};
        o.actions = {dialogButton(QStringLiteral("বন্ধ করুন"),
                                  QStringLiteral("easy-map-manager-close"),
                                  [this] { framework::closeModal(this); })};
        card_ = new CompactDialog(std::move(o), this);
        column_->addWidget(card_);
    }

  private:
    // Builds the card of one slot: a "+" with a caption when the slot is empty, otherwise preview,
    // name, scale and the three buttons. The buttons keep the index and not the map, so the
    // methods they call check the list again.
    QWidget* slotCard(int index) {
        auto* card = new QWidget();
        framework::setKey(card, QStringLiteral("easy-map-slot-%1").arg(index + 1));
        card->setMinimumHeight(128);
        card->setAttribute(Qt::WA_StyledBackground);
        // The frame is the card's own: named by its key, so that the texts and controls inside
        // do not each take a box of their own.
        card->setStyleSheet(QStringLiteral("#easy-map-slot-%1{background: rgba(255,255,255,10); "
                                           "border: 1px solid rgba(255,255,255,26); "
                                           "border-radius: 12px;}")
                                .arg(index + 1));
        auto* col = new QVBoxLayout(card);
        col->setContentsMargins(8, 8, 8, 8);
        col->setSpacing(6);
        const auto& maps = workspace_.model().maps;
        if (index >= static_cast<int>(maps.size())) {
            // Only the slot that can take the next map acts.
            const bool acts = index == static_cast<int>(maps.size());
            auto* plus =
                new AddMapControl(QStringLiteral("easy-map-add-%1").arg(index + 1), [this, acts] {
                    if (!acts) return;
                    *pending_ = kPendingAdd;
                    framework::closeModal(this);
                });
            col->addStretch(1);
            col->addWidget(plus, 0, Qt::AlignHCenter);
            auto* caption = kit::plainLabel(formatBengaliDigits(QString::number(index + 1)) +
                                                QStringLiteral(" নং ম্যাপ যোগ করুন"),
                                            12, 700, QColor(0xCB, 0xD5, 0xE1));
            caption->setAlignment(Qt::AlignCenter);
            col->addWidget(caption);
            col->addStretch(1);
            return card;
        }
        const auto& layer = maps[static_cast<std::size_t>(index)];
        col->addWidget(new MapPreview(previewOf(layer)));
        const QString name =
            layer.name.empty() ? slotName(index) : QString::fromStdString(layer.name);
        auto* nameLabel = kit::plainLabel(name, 13, 800, Qt::white);
        framework::setKey(nameLabel, QStringLiteral("easy-map-name-%1").arg(index + 1));
        col->addWidget(nameLabel);
        // Five decimals keep nearby scales apart: 16 inches per mile at 216 DPI is 5280 ÷ 3456 and
        // shows as 1.52778. A value of zero or below is shown as a scale not yet set.
        const QString scale = layer.fpp > 0
                                  ? QStringLiteral("স্কেল: ") + QString::number(layer.fpp, 'f', 5) +
                                        QStringLiteral(" ফিট/পিক্সেল")
                                  : QStringLiteral("স্কেল সেট করা হয়নি");
        auto* scaleLabel = kit::plainLabel(scale, 11, 600, QColor(0x94, 0xA3, 0xB8));
        framework::setKey(scaleLabel, QStringLiteral("easy-map-scale-%1").arg(index + 1));
        col->addWidget(scaleLabel);
        auto* buttons = new QWidget();
        auto* row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(dialogButton(QStringLiteral("নাম"),
                                    QStringLiteral("easy-map-rename-%1").arg(index + 1),
                                    [this, index] { rename(index); }));
        row->addWidget(dialogButton(QStringLiteral("স্কেল"),
                                    QStringLiteral("easy-map-scale-open-%1").arg(index + 1),
                                    [this, index] {
                                        *pending_ = index;
                                        framework::closeModal(this);
                                    }));
        row->addWidget(dialogButton(
            QStringLiteral("− ডিলিট"), QStringLiteral("easy-map-delete-%1").arg(index + 1),
            [this, index] { remove(index); }, CompactButtonVariant::danger));
        col->addWidget(buttons);
        return card;
    }

    // Asks for a new name, offering the one now displayed, and rebuilds only when renameMap
    // accepted the answer.
    void rename(int index) {
        const auto& maps = workspace_.model().maps;
        if (index >= static_cast<int>(maps.size())) return;
        const auto& layer = maps[static_cast<std::size_t>(index)];
        const QString current =
            layer.name.empty() ? slotName(index) : QString::fromStdString(layer.name);
        QPointer<MapManagerPanel> self(this);
        auto alive = alive_;
        promptText(this, QStringLiteral("ম্যাপের নাম লিখুন"), current)
            .then([self, alive, index](const std::optional<QString>& answer) {
                // The prompt may outlast both the panel and the workspace. `self` turns null when
                // the panel is deleted and `alive` reports the workspace, whose model is used
                // next; both have to be checked before it is touched.
                if (!answer || !self || !alive()) return;
                if (renameMap(self->workspace_.model(), index, *answer)) self->rebuild();
            });
    }

    // Confirms and carries out a deletion. The three questions match the three cases of removeMap,
    // since the loss differs: map 2 alone, the map together with the whole drawing, or map 1 with
    // map 2 taking its place.
    void remove(int index) {
        const int count = static_cast<int>(workspace_.model().maps.size());
        if (index >= count) return;
        QString question;
        if (index == 1) {
            question = QStringLiteral("২ নং ম্যাপটি ক্যানভাস থেকে ডিলিট করবেন?");
        } else if (count == 1) {
            question = QStringLiteral(
                "একমাত্র ম্যাপটি ডিলিট করলে ক্যানভাসের সব drawing-ও মুছে যাবে। "
                "চালিয়ে যাবেন?");
        } else {
            question = QStringLiteral(
                "১ নং ম্যাপ ডিলিট করে ২ নং ম্যাপকে প্রধান ম্যাপ করবেন? ১ নং "
                "ম্যাপের উপর থাকা drawing আর দেখা যাবে না।");
        }
        QPointer<MapManagerPanel> self(this);
        auto alive = alive_;
        confirmYesNo(this, question).then([self, alive, index, count](bool yes) {
            if (!yes || !self || !alive()) return;
            EasyWorkspaceModel& model = self->workspace_.model();
            removeMap(model, index);
            // `count` is the number of maps before the removal. When the sole map went nothing is
            // left to manage, so the dialog closes without a rebuild or a new fit.
            if (index == 0 && count == 1) {
                framework::closeModal(self.data());
                return;
            }
            // The remaining content has a different extent, and after a promotion a different
            // origin as well, so the view is fitted anew.
            fitMapToView(model);
            self->rebuild();
            model.showHint(index == 1 ? QStringLiteral("✓ ২ নং ম্যাপ ডিলিট হয়েছে")
                                      : QStringLiteral("✓ আগের ২ নং ম্যাপ এখন প্রধান ম্যাপ"));
        });
    }

    EasyWorkspace& workspace_;
    // Shared with openMapManager, so the choice outlives this panel.
    std::shared_ptr<int> pending_;
    // Made once from the workspace and copied into the continuations, so that they can ask it even
    // after the panel is gone.
    std::function<bool()> alive_;
    QVBoxLayout* column_ = nullptr;
    QWidget* card_ = nullptr;
};

}  // namespace

// Opens the manager and, after it has closed, carries out what was left pending. Closing it
// without choosing leaves kPendingNone and ends there.
framework::Future<void> openMapManager(EasyWorkspace& workspace) {
    auto pending = std::make_shared<int>(kPendingNone);
    auto alive = mountedProbe(workspace);
    EasyWorkspace* ws = &workspace;
    return showCompactDialog(
               workspace.screen(),
               [ws, pending](QWidget*) -> QWidget* { return new MapManagerPanel(*ws, pending); },
               520)
        .then([ws, alive, pending](const std::any&) {
            // The check that the workspace is still mounted comes before `ws` is used, because the
            // screen may have gone away while the dialog was open.
            if (*pending == kPendingNone || !alive()) return framework::readyFuture();
            if (*pending == kPendingAdd) return chooseMapSource(*ws, 1);
            // Any other value is the index of the slot whose scale button was pressed, and it
            // becomes the panel's target.
            return openMapScalePanel(*ws, *pending);
        });
}

// ---- the scale panel ----

namespace {

// The feet per inch in each label are 5280 divided by the inches per mile: 5280 ÷ 16 = 330 and
// 5280 ÷ 64 = 82.5. The label of a new entry has to be worked out the same way, since nothing
// computes it.
const std::pair<double, const char*> kScalePresets[] = {{16, "১৬ ইঞ্চি = ১ মাইল (৩৩০ ফিট/ইঞ্চি)"},
                                                        {32, "৩২ ইঞ্চি = ১ মাইল (১৬৫ ফিট/ইঞ্চি)"},
                                                        {64, "৬৪ ইঞ্চি = ১ মাইল (৮২.৫ ফিট/ইঞ্চি)"},
                                                        {80, "৮০ ইঞ্চি = ১ মাইল (৬৬ ফিট/ইঞ্চি)"}};
const std::pair<int, const char*> kDpiPresets[] = {
    {72, "72 DPI (ওয়েব স্ক্যান)"},        {96, "96 DPI (স্ক্রিন রেজোলিউশন)"},
    {150, "150 DPI (লো-রেজ স্ক্যান)"},    {200, "200 DPI (মিড-রেজ স্ক্যান)"},
    {300, "300 DPI (স্ট্যান্ডার্ড স্ক্যান)"}, {400, "400 DPI (হাই-কোয়ালিটি স্ক্যান)"},
    {600, "600 DPI (হাই-রেজ স্ক্যান)"}};

QString scaleValueLabel(double inchPerMile) {
    return formatBengaliDigits(plainNumberText(inchPerMile)) + QStringLiteral(" ইঞ্চি = ১ মাইল");
}

// A small rounded label: the badge beside a heading, a status chip beside a caption.
QLabel* panelPill(const QString& text, const QColor& ink, const QColor& fill, const QString& key) {
    auto* pill = kit::plainLabel(text, 10.5, 800, ink);
    pill->setWordWrap(false);
    pill->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, %5); "
                                       "border-radius: 9px; padding: 2px 8px; }")
                            .arg(ink.name())
                            .arg(fill.red())
                            .arg(fill.green())
                            .arg(fill.blue())
                            .arg(fill.alpha()));
    framework::setKey(pill, key);
    return pill;
}

// A caption or heading followed by its pills on one row.
QWidget* pillRow(QLabel* caption, const std::vector<QLabel*>& pills) {
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    caption->setWordWrap(false);
    line->addWidget(caption);
    for (QLabel* pill : pills) line->addWidget(pill);
    // The stretch takes the spare width, which keeps caption and pills together at the left.
    line->addStretch(1);
    return row;
}

// Lets the user pick the paper scale and the scanning DPI for map `target_`. Choices stay in the
// panel's own fields until saving, so cancelling leaves the model as it was. The panel closes with
// true for saved and false for cancelled, which openMapScalePanelForLoad hands on to the loading
// flow.
class MapScalePanel : public QWidget {
  public:
    MapScalePanel(EasyWorkspace& workspace, int target) : workspace_(workspace), target_(target) {
        framework::setKey(this, QStringLiteral("easy-scale-panel"));
        const EasyWorkspaceModel& m = workspace_.model();
        // The panel starts from the project's values for either target; a map 2 scale set earlier
        // is not read back from its feet per pixel.
        inchPerMile_ = m.project.inchPerMile;
        dpi_ = m.project.dpi;
        column_ = new QVBoxLayout(this);
        column_->setContentsMargins(0, 0, 0, 0);
        rebuild();
    }

  private:
    // The panel is made again from its chosen values: the extra first entries and the PDF note
    // stand only while the chosen value is no preset.
    void rebuild() {
        if (dialog_) {
            dialog_->hide();
            // The old dialog remains a child until the event loop deletes it. Its inner widgets
            // lose their names here, so that a lookup by key finds the new controls and not the
            // outgoing ones.
            for (QWidget* keyed : dialog_->findChildren<QWidget*>()) keyed->setObjectName({});
            dialog_->deleteLater();
        }
        const EasyWorkspaceModel& m = workspace_.model();
        const bool hasTarget = target_ >= 0 && target_ < static_cast<int>(m.maps.size());
        // Without a map at the target there is no source to ask, and the project's recorded map
        // type alone decides between PDF, TIFF and image.
        const auto* source =
            hasTarget ? m.maps[static_cast<std::size_t>(target_)].source.get() : nullptr;
        const bool pdf = (source && source->isPdf()) || m.project.mapType == "pdf";
        const bool tiff = !pdf && ((source && source->isTiff()) || m.project.mapType == "tiff");

        std::vector<QWidget*> content;
        auto* heading = kit::plainLabel(QStringLiteral("পদ্ধতি ১ — মৌজার স্কেল"), 13, 800,
                                        QColor(0x93, 0xC5, 0xFD));
        content.push_back(
            pillRow(heading,
                    {panelPill(QStringLiteral("সর্বাধিক নিখুঁত"), QColor(0x86, 0xEF, 0xAC),
                               QColor(0x22, 0xC5, 0x5E, 46), QStringLiteral("easy-scale-badge"))}));
        content.push_back(new CompactFieldCaption(QStringLiteral("ম্যাপের স্কেল নির্বাচন করুন")));
        PanelDropdownOptions scale;
        // The current value and the entries are written by the same function, so the texts match
        // exactly and the list can show the right entry.
        scale.current = plainNumberText(inchPerMile_);
        scale.entries = mapScaleChoices(inchPerMile_);
        scale.onChange = [this](const QString& v) {
            choose([this, v] { inchPerMile_ = v.toDouble(); });
        };
        scale.key = QStringLiteral("easy-scale-choice");
        content.push_back(new PanelDropdown(std::move(scale)));
        // Exact comparison works because the presets are whole numbers and a chosen entry is read
        // back from text that reproduces its value. A scale of 20 is no preset and brings up the
        // note for a PDF.
        const bool preset = std::any_of(std::begin(kScalePresets), std::end(kScalePresets),
                                        [this](const auto& p) { return p.first == inchPerMile_; });
        if (pdf && !preset) {
            auto* note = kit::plainLabel(QStringLiteral("PDF স্কেল শনাক্ত: ") +
                                             formatBengaliDigits(plainNumberText(inchPerMile_)) +
                                             QStringLiteral("″ = ১ মাইল"),
                                         11, 600, QColor(0xCB, 0xD5, 0xE1));
            framework::setKey(note, QStringLiteral("easy-scale-pdf-note"));
            content.push_back(note);
        }
        auto* dpiGroup = new QWidget();
        auto* dpiColumn = new QVBoxLayout(dpiGroup);
        dpiColumn->setContentsMargins(0, 8, 0, 0);
        const QString status = pdf    ? QStringLiteral("PDF-এর জন্য বন্ধ")
                               : tiff ? QStringLiteral("TIFF")
                                      : QStringLiteral("ছবির জন্য");
        std::vector<QLabel*> chips{panelPill(status, QColor(0xCB, 0xD5, 0xE1),
                                             QColor(0x94, 0xA3, 0xB8, 51),
                                             QStringLiteral("easy-dpi-chip"))};
        // Tells where the DPI came from: read from the file or estimated. Other sources, and a
        // PDF, get no second chip.
        if (!pdf && m.project.dpiSource == "exif") {
            chips.push_back(panelPill(QStringLiteral("✓ স্বয়ংক্রিয়"), QColor(0x86, 0xEF, 0xAC),
                                      QColor(0x22, 0xC5, 0x5E, 46),
                                      QStringLiteral("easy-dpi-source-chip")));
        } else if (!pdf && m.project.dpiSource == "heuristic") {
            chips.push_back(panelPill(QStringLiteral("~ অনুমানিত"), QColor(0xFC, 0xD3, 0x4D),
                                      QColor(0xF5, 0x9E, 0x0B, 46),
                                      QStringLiteral("easy-dpi-source-chip")));
        }
        dpiColumn->addWidget(
            pillRow(kit::plainLabel(QStringLiteral("স্ক্যান DPI"), 12, 700, QColor(0xCB, 0xD5, 0xE1)),
                    chips));
        PanelDropdownOptions dpi;
        dpi.current = QString::number(dpi_);
        dpi.entries = mapDpiChoices(dpi_, m.project.dpiSource);
        dpi.onChange = [this](const QString& v) { choose([this, v] { dpi_ = v.toInt(); }); };
        // A PDF page's scale follows from its render scale times 72 and not from a scanned
        // resolution, so this list cannot be changed for one.
        dpi.enabled = !pdf;
        dpi.key = QStringLiteral("easy-dpi-choice");
        dpiColumn->addWidget(new PanelDropdown(std::move(dpi)));
        auto* note =
            kit::plainLabel(QStringLiteral("ছবি আপলোড করলে DPI স্বয়ংক্রিয়ভাবে শনাক্ত করার চেষ্টা "
                                           "হবে। না হলে এখান থেকে নির্বাচন করুন।"),
                            11, 400, QColor(0x94, 0xA3, 0xB8));
        note->setWordWrap(true);
        dpiColumn->addWidget(note);
        if (pdf) {
            // The effect fades the whole group, caption and note included, while only the list
            // itself is disabled. The group takes ownership of the effect.
            auto* dim = new QGraphicsOpacityEffect(dpiGroup);
            dim->setOpacity(0.4);
            dpiGroup->setGraphicsEffect(dim);
        }
        content.push_back(dpiGroup);

        CompactDialogOptions o;
        o.title = QStringLiteral("স্কেল সেটিংস");
        o.icon = namedFontIcon("square_foot", o.accent, 24);
        o.content = std::move(content);
        o.actions = {dialogButton(QStringLiteral("বাতিল"), QStringLiteral("easy-scale-cancel"),
                                  [this] { framework::closeModal(this, false); }),
                     dialogButton(
                         QStringLiteral("সেভ করুন"), QStringLiteral("easy-scale-save"),
                         [this] { save(); }, CompactButtonVariant::primary)};
        dialog_ = new CompactDialog(std::move(o), this);
        column_->addWidget(dialog_);
    }

    // A choice changes the panel's state only; the panel is made again once the list that
    // reported it has returned.
    void choose(const std::function<void()>& change) {
        change();
        QPointer<MapScalePanel> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) self->rebuild();
        });
    }

    // Applies the chosen values and then closes with true. For a scanned image, 16 inches per mile
    // at 300 DPI gives 5280 ÷ 4800 = 1.1 feet per pixel. After closeModal only the model is used,
    // no longer the panel's own fields, so later additions belong before that call or should work
    // through `m`.
    void save() {
        EasyWorkspaceModel& m = workspace_.model();
        applyMapScale(m, dpi_, inchPerMile_, target_);
        framework::closeModal(this, true);
        // Someone who has already set up the drawing style is pointed to the font and line
        // settings; otherwise the hint asks for a first plot to be drawn.
        if (primer_store::easyDrawStyleConfigured()) {
            m.showHint(QStringLiteral("ফন্ট ও লাইন এডজাস্ট: ডানের Aa আইকন চাপুন।"), 2200);
        } else {
            m.showHint(QStringLiteral("প্রথমবার: জুম করে মৌজা নকশার উপর একটি চতুর্ভুজ প্লট আঁকুন।"), 3600);
        }
    }

    EasyWorkspace& workspace_;
    // Index of the map being scaled, 0 or 1; it is passed on to applyMapScale unchanged.
    int target_;
    double inchPerMile_ = 16;
    int dpi_ = 300;
    QVBoxLayout* column_ = nullptr;
    // Becomes null by itself once the old dialog is deleted, so rebuild() never works on a
    // dangling pointer.
    QPointer<QWidget> dialog_;
};

}  // namespace

// Writes a number without needless decimals: 16 gives "16" and 82.5 gives "82.5". The texts serve
// as dropdown values that are parsed again, so they use Latin digits and a point in every locale.
// Infinity and NaN become "0".
QString plainNumberText(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    // Below 1e15 a whole double fits a long long exactly; larger ones go to the general form, so
    // the cast cannot overflow.
    if (value == std::trunc(value) && std::abs(value) < 1e15) {
        return QString::number(static_cast<long long>(value));
    }
    char buffer[64];
    // to_chars writes the shortest text that reads back as the same double. That takes far fewer
    // than 64 characters, so its error result needs no handling.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return QString::fromLatin1(buffer, static_cast<qsizetype>(end - buffer));
}

// The entries of the scale list as value and label. A scale that is no preset is put first, so the
// current value can be shown: 20 gives five entries starting with "20", while 16 gives just the
// four presets.
std::vector<std::pair<QString, QString>> mapScaleChoices(double inchPerMile) {
    std::vector<std::pair<QString, QString>> out;
    const bool preset = std::any_of(std::begin(kScalePresets), std::end(kScalePresets),
                                    [&](const auto& p) { return p.first == inchPerMile; });
    if (!preset) {
        out.push_back({plainNumberText(inchPerMile),
                       scaleValueLabel(inchPerMile) + QStringLiteral(" (PDF থেকে শনাক্ত)")});
    }
    for (const auto& [value, label] : kScalePresets) {
        out.push_back({plainNumberText(value), QString::fromUtf8(label)});
    }
    return out;
}

// The same for the DPI list. A DPI of 240 from "exif" gives eight entries, the first marked as
// read from EXIF; with any other source that first entry is marked as estimated. For a preset such
// as 300 the source plays no part here.
std::vector<std::pair<QString, QString>> mapDpiChoices(int dpi, const std::string& dpiSource) {
    std::vector<std::pair<QString, QString>> out;
    const bool preset = std::any_of(std::begin(kDpiPresets), std::end(kDpiPresets),
                                    [&](const auto& p) { return p.first == dpi; });
    if (!preset) {
        out.push_back({QString::number(dpi), QString::number(dpi) + QStringLiteral(" DPI (") +
                                                 (dpiSource == "exif" ? QStringLiteral("EXIF শনাক্ত")
                                                                      : QStringLiteral("অনুমানিত")) +
                                                 QStringLiteral(")")});
    }
    for (const auto& [value, label] : kDpiPresets) {
        out.push_back({QString::number(value), QString::fromUtf8(label)});
    }
    return out;
}

// For callers that do not need to know whether the scale was saved; the answer is dropped and only
// the end of the dialog is reported.
framework::Future<void> openMapScalePanel(EasyWorkspace& workspace, int target) {
    return openMapScalePanelForLoad(workspace, target).then([](bool) {});
}

// Yields true only when the user saved. Cancelling or closing without an answer yields false,
// which lets a load that opened the panel put the earlier work back.
framework::Future<bool> openMapScalePanelForLoad(EasyWorkspace& workspace, int target) {
    EasyWorkspace* ws = &workspace;
    return showCompactDialog(
               workspace.screen(),
               [ws, target](QWidget*) -> QWidget* { return new MapScalePanel(*ws, target); })
        .then([](const std::any& answer) {
            const bool* saved = std::any_cast<bool>(&answer);
            return saved != nullptr && *saved;
        });
}

// Sets the scale of map 1 and does nothing further when requireMap() refuses.
framework::Future<void> openScaleSet(EasyWorkspace& workspace) {
    if (!workspace.requireMap()) return framework::readyFuture();
    // This step is prepared before the wait and runs when the panel has closed. openMapScalePanel
    // drops the answer, so the hint and the autosave follow a cancelled panel as well as a saved
    // one.
    auto after = workspace.guarded([ws = &workspace] {
        ws->flashCalibrationHint();
        ws->scheduleAutosave();
    });
    return openMapScalePanel(workspace, 0).then([after]() mutable { after(); });
}

}  // namespace quillmark::easy
