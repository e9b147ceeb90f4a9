/*
 * Builds a fixed page in its constructor from a top bar and a centred group, and paints the
 * group's round icon by hand. The title goes to three children (bar label, icon view and bold
 * label) and the page keeps no copy of title, icon or colour, so showing another tool takes a new
 * page. After construction, code here runs in two places: the back button's click handler, and the
 * icon's paintEvent, which chooses between glyph and letter again at each repaint.
 */
#include "shell/launcher/catalog_placeholder_screen.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "framework/theme.h"

namespace quillmark {

namespace {

// The tool's icon (48) in the tool's colour on a circle tinted with it. The icon is the catalogue
// glyph of the icon font when that font is installed, else the title's first letter, so the
// circle is never empty.
class TintedToolIcon : public QWidget {
  public:
    TintedToolIcon(ToolIcon icon, QString title, QColor colour, QWidget* parent)
        : QWidget(parent), icon_(icon), title_(std::move(title)), colour_(colour) {
        setFixedSize(96, 96);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor tint = colour_;
        // The alpha goes on a copy, so colour_ stays as given for the sign drawn on top of this 12
        // percent tint.
        tint.setAlphaF(0.12);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawEllipse(rect());
        p.setPen(colour_);
        const QString family = QStringLiteral("Material Icons");
        QString glyph;
        QFont font = p.font();
        // A code point of 0 goes straight to the letter. The family is looked up first because Qt
        // would otherwise substitute another font, which may lack the glyph.
        if (icon_.codePoint != 0 && QFontDatabase::families().contains(family)) {
            font = QFont(family);
            glyph = QString::fromUcs4(&icon_.codePoint, 1);
        } else {
            glyph = title_.left(1);
            font.setBold(true);
        }
        // Set after the branch because the glyph case replaces the whole font. At 48 pixels the
        // sign takes half of the 96-pixel circle.
        font.setPixelSize(48);
        p.setFont(font);
        p.drawText(rect(), Qt::AlignCenter, glyph);
    }

  private:
    ToolIcon icon_;
    QString title_;
    QColor colour_;
};

}  // namespace

CatalogPlaceholderScreen::CatalogPlaceholderScreen(QString title, ToolIcon icon, QColor colour,
                                                   QWidget* parent)
    : QWidget(parent) {
    framework::setKey(this, QStringLiteral("catalog-placeholder"));
    setAutoFillBackground(true);
    const framework::ThemeData& theme = framework::themeOf(this);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* bar = new QWidget(this);
    framework::setKey(bar, QStringLiteral("catalog-placeholder-bar"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 8, 16, 8);
    auto* back = new QPushButton(QStringLiteral("←"), bar);
    framework::setKey(back, QStringLiteral("catalog-placeholder-back"));
    back->setFlat(true);
    back->setFixedSize(40, 40);
    QObject::connect(back, &QPushButton::clicked, this, [this] {
        // The navigator is looked up at the click, not while the page is being built, when it may
        // have no parent yet. Without a navigator the click does nothing.
        if (auto* navigator = framework::Navigator::maybeOf(this)) navigator->maybePop();
    });
    barRow->addWidget(back);
    auto* barTitle = new QLabel(title, bar);
    framework::setKey(barTitle, QStringLiteral("catalog-placeholder-bar-title"));
    QFont barFont = barTitle->font();
    barFont.setPixelSize(18);
    barFont.setBold(true);
    barTitle->setFont(barFont);
    barRow->addWidget(barTitle, 1);
    page->addWidget(bar);

    // Made without a parent; the addLayout call at the end hands it to the page's layout.
    auto* centre = new QVBoxLayout();
    centre->setSpacing(12);
    centre->addStretch(1);
    auto* iconView = new TintedToolIcon(icon, title, colour, this);
    framework::setKey(iconView, QStringLiteral("catalog-placeholder-icon"));
    centre->addWidget(iconView, 0, Qt::AlignHCenter);
    auto* name = new QLabel(title, this);
    framework::setKey(name, QStringLiteral("catalog-placeholder-title"));
    QFont nameFont = name->font();
    nameFont.setPixelSize(18);
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    centre->addWidget(name);
    auto* soon = new QLabel(QStringLiteral("এই টুলটি শীঘ্রই যুক্ত হবে"), this);
    framework::setKey(soon, QStringLiteral("catalog-placeholder-message"));
    soon->setAlignment(Qt::AlignCenter);
    QPalette muted = soon->palette();
    muted.setColor(QPalette::WindowText, theme.palette.mutedText);
    soon->setPalette(muted);
    centre->addWidget(soon);
    // Equal room above and below: the group stands in the middle of the page.
    centre->addStretch(1);
    // The stretch of 1 gives this group the height the bar leaves over, which its two inner
    // stretches then share.
    page->addLayout(centre, 1);
}

}  // namespace quillmark
