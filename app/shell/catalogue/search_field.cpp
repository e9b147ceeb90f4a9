/*
 * Builds a rounded one-line search box from a painted mark, a frameless line edit and a clear
 * button. The line edit holds the text and is the one source of change: typing, the clear button
 * and clear() all end in its textChanged signal, which shows or hides the button and then runs the
 * callback. The outer widget paints the frame, so the line edit itself stays transparent.
 */
#include "shell/catalogue/search_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

#include "framework/keys.h"
#include "framework/theme.h"
#include "shell/catalogue/catalogue_glyphs.h"

namespace quillmark {

namespace {

// The search mark on its small green gradient square.
class SearchMark : public QWidget {
  public:
    explicit SearchMark(QWidget* parent) : QWidget(parent) { setFixedSize(32, 32); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor(0x2E, 0x7D, 0x32));
        gradient.setColorAt(1, QColor(0x1B, 0x5E, 0x20));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        paintCatalogueGlyph(painter, CatalogueGlyph::search, QRectF(7, 7, 18, 18), Qt::white);
    }
};

// The glyph takes the middle 24 of 36 pixels, leaving a transparent margin of 6 on each side.
QIcon closeIcon(const QColor& colour) {
    QPixmap pixmap(36, 36);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintCatalogueGlyph(painter, CatalogueGlyph::close, QRectF(6, 6, 24, 24), colour);
    return QIcon(pixmap);
}

}  // namespace

CatalogueSearchField::CatalogueSearchField(const QString& key, const QString& hint,
                                           std::function<void(const QString&)> onChanged,
                                           QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)) {
    const framework::ThemeData& theme = framework::themeOf(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(10);
    row->addWidget(new SearchMark(this));
    edit_ = new QLineEdit(this);
    framework::setKey(edit_, key);
    edit_->setPlaceholderText(hint);
    edit_->setFrame(false);
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(14);
    edit_->setFont(font);
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    edit_->setStyleSheet(QStringLiteral("background: transparent;"));
    row->addWidget(edit_, 1);
    clear_ = new QToolButton(this);
    framework::setKey(clear_, key + QStringLiteral("-clear"));
    clear_->setToolTip(QStringLiteral("লেখা মুছুন"));
    clear_->setAccessibleName(QStringLiteral("লেখা মুছুন"));
    clear_->setIcon(closeIcon(theme.palette.mutedText));
    clear_->setAutoRaise(true);
    clear_->setVisible(false);
    row->addWidget(clear_);
    // textChanged also fires for text set by code, which textEdited would not, so the button and
    // the callback stay in step with the field however it is filled. The button is updated first,
    // so the callback sees the field in its final state.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        clear_->setVisible(!text.isEmpty());
        if (onChanged_) onChanged_(text);
    });
    connect(clear_, &QToolButton::clicked, this, [this] { clear(); });
    // Focus given to the whole field lands in the line edit, so callers need not reach for it.
    setFocusProxy(edit_);
}

QString CatalogueSearchField::text() const {
    return edit_->text();
}

// On a field that is already empty the text does not change, so the callback does not run.
void CatalogueSearchField::clear() {
    edit_->clear();
}

void CatalogueSearchField::paintEvent(QPaintEvent*) {
    const framework::ThemeData& theme = framework::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(edit_->hasFocus() ? theme.primary : theme.palette.border, 1));
    painter.setBrush(theme.palette.cardSurface);
    // The half-pixel inset puts the centre of the 1-pixel pen in the middle of the edge pixels, so
    // the border is neither blurred nor cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

}  // namespace quillmark
