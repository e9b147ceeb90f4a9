/*
 * Lays out and paints a white rounded card with a header, a body and an optional footer, and
 * closes the modal route it stands in. The constructor builds the header once; the body and footer
 * can be exchanged later through their setters, which delete what they replace. Every placement of
 * the body goes through placeBody(), which puts it either directly in the column or inside a
 * scroll area that is made on first need and then reused.
 */
#include "freeform/dialogs/section_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "framework/modal_route.h"
#include "framework/navigator.h"
#include "shell/panels/kit_glyphs.h"

namespace quillmark::freeform {

namespace {

const QColor kAccent(0x10, 0x3D, 0x32);
const QColor kInk(0x0F, 0x1B, 0x2D);
const QColor kMuted(0x4A, 0x5A, 0x70);
const QColor kLine(0xE0, 0xE3, 0xDE);
constexpr int kIconBox = 36;
constexpr int kIconSize = 18;
constexpr double kRadius = 16;

QFont sectionFont(int pixelSize, QFont::Weight weight) {
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// A label draws its text in the WindowText role, so changing that one entry of its palette is
// enough.
void setColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The icon in a rounded square of the accent at low opacity, drawn in the accent.
class SectionIcon : public QWidget {
  public:
    SectionIcon(const QIcon& icon, QWidget* parent) : QWidget(parent), icon_(icon) {
        setFixedSize(kIconBox, kIconBox);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor wash = kAccent;
        wash.setAlphaF(0.1f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        // Centres the icon: (36 - 18) / 2 leaves 9 pixels on each side.
        const QRect box((width() - kIconSize) / 2, (height() - kIconSize) / 2, kIconSize,
                        kIconSize);
        icon_.paint(&painter, box);
    }

  private:
    QIcon icon_;
};

// The body's scroll area asks for the whole height of the body, so that the sheet grows to its
// height limit before the body starts to scroll, and may shrink to nothing under that limit.
class BodyScroll : public QScrollArea {
  public:
    explicit BodyScroll(QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
    }
    QSize sizeHint() const override {
        const QWidget* inner = widget();
        if (!inner) return QSize(0, 0);
        const QSize hint = inner->sizeHint();
        // A body with wrapping text gets taller as it narrows, so its height is asked for at the
        // viewport's present width. The plain size hint serves when the body has no such rule or
        // the viewport has no width yet.
        const int viewportWidth = viewport()->width();
        const int height = inner->hasHeightForWidth() && viewportWidth > 0
                               ? inner->heightForWidth(viewportWidth)
                               : hint.height();
        // Room for the vertical scroll bar is included, so that its appearance does not squeeze
        // the body below its wished width.
        return {hint.width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
                height + 2 * frameWidth()};
    }
    QSize minimumSizeHint() const override { return {0, 0}; }
};

}  // namespace

// `key` becomes the prefix of the parts' object names: "edit" gives "edit-title" and "edit-close".
// With an empty key the title and subtitle stay unnamed and the close button is
// "section-card-close". `trailing` is reparented to the card, which then owns it.
SectionCard::SectionCard(const QString& title, const QString& subtitle, const QIcon& icon,
                         QWidget* body, QWidget* trailing, QMargins padding, const QString& key,
                         QWidget* parent)
    : QWidget(parent), trailing_(trailing), key_(key), padding_(padding) {
    if (!key.isEmpty()) setObjectName(key);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(padding_);
    column_->setSpacing(12);

    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    if (!icon.isNull()) {
        iconView_ = new SectionIcon(icon, this);
        iconView_->setObjectName(QStringLiteral("section-card-icon"));
        header->addWidget(iconView_, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    title_ = new QLabel(title, this);
    title_->setWordWrap(true);
    title_->setFont(sectionFont(16, QFont::Bold));
    setColour(title_, kInk);
    if (!key.isEmpty()) title_->setObjectName(key + QStringLiteral("-title"));
    texts->addWidget(title_);
    if (!subtitle.isEmpty()) {
        subtitle_ = new QLabel(subtitle, this);
        subtitle_->setWordWrap(true);
        subtitle_->setFont(sectionFont(12, QFont::Normal));
        setColour(subtitle_, kMuted);
        if (!key.isEmpty()) subtitle_->setObjectName(key + QStringLiteral("-subtitle"));
        texts->addWidget(subtitle_);
    }
    header->addLayout(texts, 1);
    if (trailing_) {
        trailing_->setParent(this);
        header->addWidget(trailing_, 0, Qt::AlignTop);
    }
    close_ = new QPushButton(glyphIcon(KitGlyph::close, kMuted), QString(), this);
    close_->setObjectName(key.isEmpty() ? QStringLiteral("section-card-close")
                                        : key + QStringLiteral("-close"));
    close_->setToolTip(QStringLiteral("বন্ধ করুন"));
    close_->setAccessibleName(QStringLiteral("বন্ধ করুন"));
    close_->setFlat(true);
    close_->setFixedSize(34, 34);
    close_->setIconSize(QSize(20, 20));
    close_->setCursor(Qt::PointingHandCursor);
    connect(close_, &QPushButton::clicked, this, [this] { closeSheet(); });
    header->addWidget(close_, 0, Qt::AlignTop);
    column_->addLayout(header);
    setBody(body);
}

// Answers false and closes nothing when the card stands in no route, the route is not active, or
// the navigator has nothing it can pop.
bool SectionCard::closeSheet() {
    framework::Route* route = framework::Route::of(this);
    if (!route || !route->isActive()) return false;
    framework::Navigator* navigator = route->navigator();
    if (!navigator || !navigator->canPop()) return false;
    return framework::closeModal(this);
}

// Shows or hides the button; closeSheet() itself does not consult the flag.
void SectionCard::setClosable(bool closable) {
    closable_ = closable;
    close_->setVisible(closable);
}

void SectionCard::setScrolling(bool scrolling) {
    if (scrolling_ == scrolling) return;
    scrolling_ = scrolling;
    placeBody();
}

void SectionCard::placeBody() {
    // Take the body out of wherever it stands now, then put it back in the current way.
    if (scroll_) {
        // takeWidget() releases the body without deleting it, so the same widget can be placed
        // again below.
        if (scroll_->widget()) scroll_->takeWidget();
        column_->removeWidget(scroll_);
    }
    if (body_) column_->removeWidget(body_);
    if (!body_) {
        if (scroll_) scroll_->hide();
        return;
    }
    if (scrolling_) {
        if (!scroll_) {
            scroll_ = new BodyScroll(this);
            scroll_->setObjectName(key_.isEmpty() ? QStringLiteral("section-card-scroll")
                                                  : key_ + QStringLiteral("-scroll"));
        }
        body_->setAutoFillBackground(false);
        scroll_->setWidget(body_);
        // Index 1 is the place right after the header; a footer already in the column moves down
        // and stays last.
        column_->insertWidget(1, scroll_, 1);
        scroll_->show();
    } else {
        body_->setParent(this);
        column_->insertWidget(1, body_, 1);
        // Changing a widget's parent hides it, so it has to be shown again explicitly.
        body_->show();
        if (scroll_) scroll_->hide();
    }
}

QString SectionCard::title() const {
    return title_->text();
}

QString SectionCard::subtitle() const {
    return subtitle_ ? subtitle_->text() : QString();
}

// The card owns its body: the outgoing one is deleted here, so a caller's pointer to it is dead
// afterwards. It is first taken out of the scroll area and the column. Passing the current body
// again does nothing; passing null leaves the card without one.
void SectionCard::setBody(QWidget* body) {
    if (body_ == body) return;
    if (body_) {
        if (scroll_ && scroll_->widget() == body_) scroll_->takeWidget();
        column_->removeWidget(body_);
        delete body_;
        body_ = nullptr;
    }
    body_ = body;
    placeBody();
}

// Takes ownership like setBody(). A footer that already has an object name keeps it; null removes
// the footer.
void SectionCard::setFooter(QWidget* footer) {
    if (footer_ == footer) return;
    if (footer_) {
        column_->removeWidget(footer_);
        delete footer_;
    }
    footer_ = footer;
    if (footer_) {
        footer_->setParent(this);
        if (!key_.isEmpty() && footer_->objectName().isEmpty())
            footer_->setObjectName(key_ + QStringLiteral("-footer"));
        column_->addWidget(footer_);
        footer_->show();
    }
}

void SectionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kLine, 1.0));
    painter.setBrush(Qt::white);
    // The outline is one pixel wide and centred on its path, so the path lies half a pixel inside.
    // At a width of 100 it runs from 0.5 to 99.5 and the stroke fills exactly the first and last
    // pixel instead of being cut off at the edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

}  // namespace quillmark::freeform
