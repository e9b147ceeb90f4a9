/*
 * Builds the home header as two rows and moves pieces between them as the width changes. The
 * constructor creates the widgets and spacers once; arrange() then decides from the width and text
 * scale whether the wordmark or the small mark shows and which row holds the helpline, and
 * refreshes the greeting. It finds some layout items by index, so the order in which the
 * constructor adds them matters. The photo loader and the hour source are shared by the whole
 * program and are set through free functions. The brand tile's glow is painted on the parent
 * through an event filter.
 */
#include "shell/home/home_header.h"

#include <QBoxLayout>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTime>
#include <algorithm>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/theme.h"
#include "shell/frame/app_logo.h"
#include "shell/frame/app_style.h"
#include "shell/frame/appearance_toggle.h"
#include "shell/frame/brand_lockup.h"
#include "shell/home/home_icons.h"
#include "shell/home/home_layout.h"
#include "shell/home/home_style.h"
#include "shell/images/image_decoding.h"

namespace quillmark {

namespace {

// Held inside a function so that it is built on first use, whatever the order in which other
// statics start.
HomePhotoLoader& photoLoader() {
    static HomePhotoLoader loader;
    return loader;
}

// Decides how the avatar reads its photo: an address goes to the photo loader, while other
// non-empty text is taken as a file on this computer.
bool isWebAddress(const QString& photo) {
    return photo.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive) ||
           photo.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive);
}

// Empty until setHomeHourSource() is called, and empty means the wall clock.
std::function<int()>& hourSource() {
    static std::function<int()> source;
    return source;
}

// Prefers the cached logo for the widget's pixel ratio and otherwise reads the asset file. The
// file is tried once only: after a failed load the pixmap stays null and later paints do not touch
// the disk again. The cache is asked on every call, so a logo that arrives there later takes over.
QPixmap logoPixmap(const QWidget* widget) {
    const double dpr = widget->devicePixelRatioF();
    if (auto cached = cachedAppLogo(dpr)) return *cached;
    static QPixmap fromFile;
    static bool tried = false;
    if (!tried) {
        tried = true;
        fromFile.load(assetFilePath(QString::fromLatin1(kAppLogoAsset)));
    }
    return fromFile;
}

void paintLogoTile(QPainter& p, const QRectF& tile, const QPixmap& logo) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QColor glow(0x2E, 0x7D, 0x32);
    glow.setAlphaF(0.18f);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    // The glow reaches 1.5 beyond the tile, and its radius is 12 + 1.5 = 13.5 so that the corners
    // run parallel.
    p.drawRoundedRect(tile.adjusted(-1.5, -1.5, 1.5, 1.5), 13.5, 13.5);
    QColor border(0x4C, 0xAF, 0x50);
    border.setAlphaF(0.35f);
    p.setPen(QPen(border, 1));
    p.setBrush(QColor(0x0E, 0x24, 0x17));
    p.drawRoundedRect(tile, 12, 12);
    if (!logo.isNull()) {
        // The logo keeps its shape inside a margin of 5. On a 39 wide tile the inner square is 29,
        // so a 200 x 100 logo is drawn 29 x 14.5, centred.
        const QRectF inner = tile.adjusted(5, 5, -5, -5);
        QSizeF size = logo.size() / logo.devicePixelRatio();
        size.scale(inner.size(), Qt::KeepAspectRatio);
        const QRectF target(inner.center().x() - size.width() / 2,
                            inner.center().y() - size.height() / 2, size.width(), size.height());
        p.drawPixmap(target, logo, QRectF(logo.rect()));
    } else {
        // Without the image the tile carries the initial, never an empty square.
        QFont font(QStringLiteral("SolaimanLipi"));
        // Half the tile's height, cut to a whole number: 39 gives 19.
        font.setPixelSize(static_cast<int>(tile.height() * 0.5));
        font.setWeight(QFont::Black);
        p.setFont(font);
        p.setPen(QColor(0xE4, 0xCB, 0x94));
        p.drawText(tile, Qt::AlignCenter, QStringLiteral("Q"));
    }
}

// The header's lockup is the brand lockup at logo size 40 and wordmark size 19 without its
// tagline, over the header's ground: dark in the dark theme, light otherwise.
bool onDarkGround(const QWidget* widget) {
    return framework::themeOf(widget).brightness == framework::Brightness::dark;
}

}  // namespace

// Avatars read the loader once, in their constructor, so it has to be set before the header is
// built; an avatar already on screen does not load again.
void setHomePhotoLoader(HomePhotoLoader loader) {
    photoLoader() = std::move(loader);
}

void setHomeHourSource(std::function<int()> source) {
    hourSource() = std::move(source);
}

// The source is asked on each call, so a new one counts from the next greeting refresh. Its result
// is passed on without a range check.
int homeCurrentHour() {
    if (hourSource()) return hourSource()();
    return QTime::currentTime().hour();
}

// ---------------------------------------------------------------------------------------------

HomeBrandMark::HomeBrandMark(QWidget* parent) : QWidget(parent) {
    framework::setKey(this, QStringLiteral("home-brand-mark"));
    setFixedSize(40, 40);
    setAccessibleName(QStringLiteral("Quillmark"));
}

void HomeBrandMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The half pixel inset puts the 1 wide border exactly on the outer pixel row, from 0 to 1,
    // instead of smearing it over two.
    paintLogoTile(p, QRectF(0.5, 0.5, 39, 39), logoPixmap(this));
}

BrandWordmark::BrandWordmark(QWidget* parent) : QWidget(parent) {
    framework::setKey(this, QStringLiteral("brand-wordmark"));
    setAccessibleName(QStringLiteral("Quillmark"));
    // Takes the spare width of its row but keeps its height, since only the width decides how far
    // the wordmark shrinks.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(44);
}

QSize BrandWordmark::sizeHint() const {
    return {150, 44};
}

namespace {

// The wordmark's face: "SolaimanLipi" 19, weight 800, letter spacing -0.3.
QFont wordmarkFont() {
    // Measuring and painting both take the font from here; with two different fonts the factor
    // would no longer fit the text.
    QFont font = homeFont(19, 800);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    return font;
}

// The wordmark's natural width and the factor it is drawn at to fit `width`.
double wordmarkFactor(int width, double* natural) {
    // The 40 + 10 is the tile and the gap after it, which is why the name is painted from x = 50.
    // The factor never exceeds 1, so spare width does not enlarge the wordmark: a natural width of
    // 150 in 120 gives 0.8, and in 300 gives 1.
    const QFont font = wordmarkFont();
    *natural = 40 + 10 + QFontMetricsF(font).horizontalAdvance(QStringLiteral("Quillmark"));
    return std::min(1.0, width / *natural);
}

}  // namespace

// Has to match the rectangle paintEvent() hands to paintBrandTile(), multiplied by the same
// factor, because the header places the glow by it. At 0.8 the tile is 31.2 wide and starts at
// 0.4, 2.
QRectF BrandWordmark::tileRect() const {
    double natural = 0;
    const double factor = wordmarkFactor(width(), &natural);
    return {0.5 * factor, 2.5 * factor, 39 * factor, 39 * factor};
}

void BrandWordmark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = wordmarkFont();
    double natural = 0;
    const double factor = wordmarkFactor(width(), &natural);
    // Everything below is given in unscaled coordinates, so tile and name shrink together towards
    // the top left corner.
    p.scale(factor, factor);
    const bool dark = onDarkGround(this);
    paintBrandTile(p, QRectF(0.5, 2.5, 39, 39), dark, devicePixelRatioF());
    p.setFont(font);
    // White over a dark ground, else the theme's primary colour.
    p.setPen(dark ? QColor(Qt::white) : framework::themeOf(this).primary);
    // The box is as wide as tile, gap and name together, 50 more than the name needs, so the text
    // is not cut.
    p.drawText(QRectF(50, 0, natural, 44), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Quillmark"));
}

// ---------------------------------------------------------------------------------------------

ProfileAvatarButton::ProfileAvatarButton(const QString& photo, std::function<void()> onPressed,
                                         QWidget* parent)
    : QAbstractButton(parent) {
    framework::setKey(this, QStringLiteral("home-avatar"));
    setToolTip(QStringLiteral("আপনার প্রোফাইল"));
    setAccessibleName(QStringLiteral("আপনার প্রোফাইল"));
    setFixedSize(48, 48);
    setCursor(Qt::PointingHandCursor);
    // The photo can come by two ways, and until one succeeds photo_ stays null and the glyph is
    // painted.
    if (isWebAddress(photo)) {
        // A photo on the web shows once it has come; one that fails keeps the person glyph.
        if (photoLoader()) {
            // The load may finish after the button has been deleted; the guarded pointer is then
            // null and the callback leaves without touching it.
            QPointer<ProfileAvatarButton> self(this);
            photoLoader()(photo).onComplete(
                [self](const framework::Future<std::optional<QImage>>& loaded) {
                    // The error check comes before value() is read, and an empty result is dropped
                    // as well.
                    if (!self || loaded.hasError() || !loaded.value()) return;
                    if (loaded.value()->isNull()) return;
                    self->photo_ = QPixmap::fromImage(*loaded.value());
                    self->update();
                });
        }
    } else if (!photo.isEmpty()) {
        QString path = photo;
        // QFile needs a plain path, so a file address is converted first; text without that prefix
        // is used as it stands.
        if (path.startsWith(QStringLiteral("file://"))) path = QUrl(photo).toLocalFile();
        // A photo that cannot be read falls back to the person glyph.
        if (QFile::exists(path)) photo_ = QPixmap::fromImage(decodeImageFile(path));
    }
    // The callback may be empty, in which case a click does nothing.
    connect(this, &QAbstractButton::clicked, this, [cb = std::move(onPressed)] {
        if (cb) cb();
    });
}

void ProfileAvatarButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& palette = paletteOf(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(palette.border, 1));
    p.setBrush(palette.cardSurface);
    p.drawRoundedRect(box, 16, 16);
    if (!photo_.isNull()) {
        QPainterPath clip;
        // The clip lies 1 inside the frame with radius 16 - 1 = 15, so the photo follows the
        // rounded corners and leaves the border visible.
        clip.addRoundedRect(box.adjusted(1, 1, -1, -1), 15, 15);
        p.setClipPath(clip);
        // The photo is scaled until it covers the button and the overhang is cut equally on both
        // sides. At pixel ratio 2 the target is 96 x 96: a 300 x 200 photo becomes 144 x 96, and
        // the part drawn starts at x = (144 - 96) / 2 = 24. The source rectangle counts in the
        // scaled photo's pixels, hence the ratio in each of its terms.
        const QPixmap scaled = photo_.scaled(
            size() * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawPixmap(rect(), scaled,
                     QRect((scaled.width() - width() * devicePixelRatioF()) / 2,
                           (scaled.height() - height() * devicePixelRatioF()) / 2,
                           width() * devicePixelRatioF(), height() * devicePixelRatioF()));
        return;
    }
    paintHomeIcon(p, HomeIcon::person, QRectF(12, 12, 24, 24), palette.ink);
}

NoticeBellFrame::NoticeBellFrame(QWidget* bell, QWidget* parent) : QWidget(parent) {
    framework::setKey(this, QStringLiteral("home-notice-bell"));
    setFixedSize(48, 48);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the bell to the layout makes this frame its parent, so the frame also owns it from
    // here on.
    layout->addWidget(bell, 0, Qt::AlignCenter);
}

void NoticeBellFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& palette = paletteOf(this);
    p.setPen(QPen(palette.border, 1));
    p.setBrush(palette.cardSurface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
}

// ---------------------------------------------------------------------------------------------

HomeHeader::HomeHeader(QString displayName, QString photo, std::function<void()> onAvatar,
                       HomeHeaderSlots pieces, QWidget* parent)
    : QWidget(parent), displayName_(std::move(displayName)) {
    framework::setKey(this, QStringLiteral("home-header"));
    // The filter lets the header see its parent's paint events. It is installed only here, so the
    // glow depends on the header staying under this parent.
    if (parent) parent->installEventFilter(this);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    // The items start as 0 wordmark, 1 mark, 2 stretch and 3 gap; arrange() relies on these
    // positions. A new piece at the front of the row would shift them.
    firstRow_ = new QHBoxLayout;
    firstRow_->setSpacing(0);
    wordmark_ = new BrandWordmark(this);
    brandMark_ = new HomeBrandMark(this);
    firstRow_->addWidget(wordmark_, 1);
    firstRow_->addWidget(brandMark_, 0);
    firstRow_->addStretch(0);
    firstRow_->addSpacing(10);
    // The helpline is built here but put in no layout yet; arrange() at the end of the constructor
    // places it.
    if (pieces.helpline) helpline_ = pieces.helpline(this);
    if (helpline_) {
        // A name the helpline already carries is kept as its key.
        framework::setKey(helpline_, helpline_->objectName().isEmpty()
                                         ? QStringLiteral("home-helpline")
                                         : helpline_->objectName());
        // The 6 pixels after the helpline while it stands in this row (it goes in before them).
        helplineTrail_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        firstRow_->addSpacerItem(helplineTrail_);
    }
    // Collected first so that the gaps of 6 fall between buttons that exist, with none left over
    // for a piece that was not built.
    QList<QWidget*> buttons;
    if (pieces.messages) {
        if (QWidget* messages = pieces.messages(this)) buttons << messages;
    }
    if (pieces.noticeBell) {
        // The bell is built without a parent because its frame adopts it.
        if (QWidget* bell = pieces.noticeBell(nullptr)) buttons << new NoticeBellFrame(bell, this);
    }
    auto* toggle = new AppearanceToggleButton(this);
    buttons << toggle;
    buttons << new ProfileAvatarButton(photo, std::move(onAvatar), this);
    // The helpline's place in the first row is index 4 (after brand, mark, stretch, gap), before
    // its trailing gap.
    for (int i = 0; i < buttons.size(); ++i) {
        if (i > 0) firstRow_->addSpacing(6);
        firstRow_->addWidget(buttons[i]);
    }
    column_->addLayout(firstRow_);
    // This gap is item 1 of the column, and arrange() resizes it by that index.
    column_->addSpacing(10);

    greetingRow_ = new QHBoxLayout;
    greetingRow_->setSpacing(0);
    dot_ = new QWidget(this);
    dot_->setFixedSize(6, 6);
    dot_->setStyleSheet(QStringLiteral("background:%1;border-radius:3px;")
                            .arg(paletteOf(parent ? parent : this).gold.name()));
    greeting_ = new QLabel(this);
    framework::setKey(greeting_, QStringLiteral("home-greeting"));
    // 0.1 between letters, the text scale at most 1.5.
    QFont greetingFont =
        homeFont(12.5 * std::min(1.5, framework::mediaSettingsOf(this).textScale), 600);
    greetingFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
    greeting_->setFont(greetingFont);
    QPalette pal = greeting_->palette();
    pal.setColor(QPalette::WindowText, paletteOf(parent ? parent : this).mutedText);
    greeting_->setPalette(pal);
    // With the width ignored, a long name does not force the header wider; the label takes what is
    // left and refreshGreeting() shortens the text to it.
    greeting_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    greetingRow_->addWidget(dot_, 0, Qt::AlignVCenter);
    greetingRow_->addSpacing(8);
    greetingRow_->addWidget(greeting_, 1);
    helplineGap_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // Added after the greeting and before any helpline, which arrange() appends at the end of the
    // row, so the gap always falls between the two.
    greetingRow_->addSpacerItem(helplineGap_);
    column_->addLayout(greetingRow_);
    // Comes last because it uses the widgets and spacers made above. The header has no width of
    // its own from a layout yet, so the parent's stands in, or 1024 without a parent, until the
    // first resize.
    arrange(parent ? parent->width() : 1024);
}

// Reads the stored full text, since the label itself may hold a shortened one.
QString HomeHeader::greetingText() const {
    return greeting_->property("fullText").toString();
}

// Works from the full text each time, never from what the label shows, so a greeting that was
// shortened grows back when there is room. The tooltip keeps the whole line.
void HomeHeader::refreshGreeting() {
    const QString greeting = greetingLine(homeCurrentHour(), displayName_);
    const QString full = headerGreetingText(greeting, wordmarkFits_);
    greeting_->setToolTip(full);
    const QFontMetrics metrics(greeting_->font(), greeting_);
    greeting_->setText(full);
    if (greeting_->width() > 0 && metrics.horizontalAdvance(full) > greeting_->width()) {
        greeting_->setText(metrics.elidedText(full, Qt::ElideRight, greeting_->width()));
    }
    greeting_->setProperty("fullText", full);
}

void HomeHeader::arrange(int width) {
    const double textScale = framework::mediaSettingsOf(this).textScale;
    const bool wordmark = headerWordmarkFits(width, textScale);
    const bool helpline = headerHelplineFits(width, textScale);
    // During a drag most widths leave both choices as they were; then only the greeting is fitted
    // again and no widget moves. Both flags start as true, so without arranged_ a first call on a
    // wide header would return here and leave the helpline out of both rows.
    if (arranged_ && wordmark == wordmarkFits_ && helpline == helplineFits_) {
        refreshGreeting();
        return;
    }
    arranged_ = true;
    wordmarkFits_ = wordmark;
    helplineFits_ = helpline;
    wordmark_->setVisible(wordmark);
    brandMark_->setVisible(!wordmark);
    // The visible wordmark takes the spare width itself. When it is hidden, the stretch at index 2
    // does so instead and keeps the buttons at the right.
    firstRow_->setStretch(2, wordmark ? 0 : 1);
    if (helpline_) {
        // It may stand in either row, or in none on the first call; removing it from a layout that
        // does not hold it does nothing. This also restores the indexes before the insert below.
        firstRow_->removeWidget(helpline_);
        greetingRow_->removeWidget(helpline_);
        if (helpline) {
            // Index 4 is the place of the trailing spacer, which moves behind the helpline.
            firstRow_->insertWidget(4, helpline_);
        } else {
            greetingRow_->addWidget(helpline_);
        }
    }
    if (helplineTrail_) {
        helplineTrail_->changeSize(helpline ? 6 : 0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        // A spacer's new size counts only once its layout is invalidated, so each changeSize()
        // here is followed by that call.
        firstRow_->invalidate();
    }
    // 8 between the greeting and a helpline that follows it.
    helplineGap_->changeSize(helpline_ && !helpline ? 8 : 0, 0, QSizePolicy::Fixed,
                             QSizePolicy::Minimum);
    greetingRow_->invalidate();
    // 10 under the first row when the helpline sits in it, else 4.
    if (auto* gap = column_->itemAt(1)->spacerItem()) {
        gap->changeSize(0, helpline ? 10 : 4, QSizePolicy::Minimum, QSizePolicy::Fixed);
        column_->invalidate();
    }
    // Needed here too, as the greeting's wording depends on whether the wordmark fits.
    refreshGreeting();
}

// Runs before the parent handles its own paint event and does not swallow it, so the parent still
// paints as usual. A hidden header draws no glow.
bool HomeHeader::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == parentWidget() && isVisible()) {
        paintTileGlow(parentWidget());
    }
    return QWidget::eventFilter(watched, event);
}

void HomeHeader::paintTileGlow(QWidget* surface) {
    // At most one of the two brands is visible; with neither there is no tile to light.
    QWidget* shown = wordmark_->isVisible() ? static_cast<QWidget*>(wordmark_)
                                            : (brandMark_->isVisible() ? brandMark_ : nullptr);
    if (!shown) return;
    // The fixed rectangle is the one HomeBrandMark::paintEvent() draws; if that tile moves, this
    // has to follow.
    const QRectF tile = shown == wordmark_ ? wordmark_->tileRect() : QRectF(0.5, 0.5, 39, 39);
    QPainter p(surface);
    p.setRenderHint(QPainter::Antialiasing);
    // The tile is known in its widget's coordinates and is moved into those of the parent: a mark
    // at 20, 12 puts it at 20.5, 12.5.
    paintBrandTileShadows(p, tile.translated(shown->mapTo(surface, QPoint(0, 0))),
                          framework::themeOf(this).brightness == framework::Brightness::dark);
}

void HomeHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // From here on the header's own width decides, replacing the parent's width used at
    // construction.
    arrange(width());
}

}  // namespace quillmark
