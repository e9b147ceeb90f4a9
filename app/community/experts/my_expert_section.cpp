/*
 * Shows the signed-in user's expert listing as a card, or an invitation to join, and runs the
 * sheets that change its categories and certificate. The section listens to the published listing
 * state and rebuilds its content from it, while flags set by its own load choose between a
 * skeleton, no display, the banner and the card. A sheet saves through calls that publish the new
 * listing, so the card changes through that listener; the sheet's result merely decides whether a
 * success message appears. Asynchronous callbacks check a weak flag or a QPointer before they
 * touch a widget that may be gone.
 */
#include "community/experts/my_expert_section.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <any>

#include "community/experts/area_names.h"
#include "community/experts/expert_directory_data.h"
#include "community/experts/expert_profile_screen.h"
#include "community/experts/expert_qt_text.h"
#include "community/experts/expert_widgets.h"
#include "community/experts/page_bar.h"
#include "framework/animation_controller.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/modal_route.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "shell/app_keys.h"
#include "shell/app_services.h"
#include "shell/common/bengali_text.h"
#include "shell/community_kit/community_badges.h"
#include "shell/community_kit/community_cards.h"
#include "shell/community_kit/community_pill.h"
#include "shell/frame/wrap_layout.h"
#include "shell/panels/progress_ring.h"
#include "shell/settings/context_messages.h"
#include "shell/settings/link_launcher.h"
#include "shell/settings_page/settings_glyph.h"

namespace quillmark::experts {

namespace {

QString bnCount(std::int64_t n) {
    return qs(bengaliIntegerText(n));
}

QLabel* sectionLabel(const QString& text, double size, int weight, const QColor& colour,
                     QWidget* parent, bool wrap = true) {
    QLabel* l = communityLabel(text, size, weight, colour, parent);
    // Plain text is forced because QLabel otherwise guesses the format, and service messages shown
    // through this label could then be read as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    return l;
}

// A wrapping plain text whose lines stand `lineHeight` times its size apart.
QLabel* spacedLabel(const QString& text, double size, int weight, const QColor& colour,
                    double lineHeight, QWidget* parent) {
    return communitySpacedLabel(text, size, weight, colour, lineHeight, parent);
}

const QColor kWarnLight(0xB4, 0x53, 0x09);
const QColor kWarnDark(0xF2, 0xC2, 0x7B);

bool isDark(const QWidget* w) {
    return framework::themeOf(w).brightness == framework::Brightness::dark;
}
QColor warningColour(const QWidget* w) {
    return isDark(w) ? kWarnDark : kWarnLight;
}
// The opacity counts in the dark theme alone, where the fill is the light theme's warning colour
// made translucent; the light theme has one fixed solid fill. The action tile passes 0.22 and the
// certificate box 0.20.
QColor warningFill(const QWidget* w, double darkOpacity) {
    return isDark(w) ? communityAlpha(kWarnLight, darkOpacity) : QColor(0xFF, 0xF4, 0xE0);
}

QPushButton* filledButton(const QString& text, const QString& key, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    const framework::ThemeData& theme = framework::themeOf(parent);
    b->setMinimumHeight(48);
    b->setCursor(Qt::PointingHandCursor);
    // The theme's colours are written into the style sheet when the button is made, so a later
    // theme change needs a new button. The disabled fill is written as HexArgb because the plain
    // name() of a colour leaves out its alpha, which would make the 0.55 fill solid.
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                    "border-radius: 14px; font-weight: 800; padding: 0 14px; }"
                                    "QPushButton:disabled { background: %3; }")
                         .arg(theme.primary.name(), theme.onPrimary.name(),
                              communityAlpha(theme.primary, 0.55).name(QColor::HexArgb)));
    framework::setKey(b, key);
    return b;
}

// The small white turning ring a filled button holds at its leading edge while its request runs;
// the key names the ring.
ProgressRing* addBusyRing(QPushButton* button, const QString& key) {
    // The layout lies inside the button, over its face, and the stretch after the ring holds the
    // ring at the leading edge. The ring is a child of the button and is deleted with it; the
    // certificate sheet keeps the pointer to show and hide it.
    auto* inner = new QHBoxLayout(button);
    inner->setContentsMargins(14, 0, 14, 0);
    auto* ring = new ProgressRing(button, 18, Qt::white, 2);
    framework::setKey(ring, key);
    inner->addWidget(ring, 0, Qt::AlignLeft | Qt::AlignVCenter);
    inner->addStretch(1);
    return ring;
}

// A button whose text stands on one line cut with an ellipsis when the button is narrower than
// it (a long file name), instead of widening the sheet; the whole text is its tooltip.
class OneLineButton : public QPushButton {
  public:
    explicit OneLineButton(QWidget* parent) : QPushButton(parent) {
        // The Ignored policy makes layouts disregard the width the text would like, so a long file
        // name cannot push the sheet wider. The text is fitted to the width that results, not the
        // other way round.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    // Keeps the whole text apart, since text() holds what fits at the moment and may end in an
    // ellipsis. Set the icon before calling this: the space it takes is measured here, and a later
    // icon change is not noticed until the next resize.
    void setFullText(const QString& text) {
        full_ = text;
        setToolTip(text);
        follow();
    }
    const QString& fullText() const { return full_; }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QPushButton::resizeEvent(event);
        follow();
    }

  private:
    void follow() {
        // The room left by the side padding (14 each), the border and the icon with its gap.
        const int iconRoom = icon().isNull() ? 0 : iconSize().width() + 8;
        // At a width of 300 with an icon 20 wide, iconRoom is 28 and 300 - 28 - 2 - 28 leaves 242
        // for the text. The max keeps a very narrow button from giving a negative width.
        const int room = std::max(0, width() - 2 * 14 - 2 - iconRoom);
        const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, room);
        // setText asks the surrounding layout to measure again, so it is skipped when the visible
        // text is unchanged; this runs on each resize.
        if (shown != text()) setText(shown);
    }
    QString full_;
};

QPushButton* outlinedButton(const QString& text, const QString& key, QWidget* parent,
                            QPushButton* b = nullptr) {
    // A caller may hand in its own button, as the certificate sheet does with a OneLineButton. In
    // that case the text argument is not used, and the caller sets the text itself.
    if (b == nullptr) b = new QPushButton(text, parent);
    const framework::AppPalette& palette = framework::themeOf(parent).palette;
    b->setMinimumHeight(48);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px "
                                    "solid %2; border-radius: 14px; font-weight: 700; padding: 0 "
                                    "14px; text-align: left; }")
                         .arg(palette.ink.name(), palette.border.name()));
    framework::setKey(b, key);
    return b;
}

void sectionMessage(const QPointer<QWidget>& context, const QString& text) {
    showMyExpertMessage(context, text);
}

// A box with rounded corners (12) in a fill and an optional border.
class RoundedBox : public QWidget {
  public:
    RoundedBox(QColor fill, QColor border, QWidget* parent)
        : QWidget(parent), fill_(fill), border_(border) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A fully transparent border means no outline at all, which is how the join banner uses
        // this box. Painting it with a pen would be pointless work, so the pen is left out.
        painter.setPen(border_.alpha() > 0 ? QPen(border_, 1) : QPen(Qt::NoPen));
        painter.setBrush(fill_);
        // The rectangle is drawn half a pixel inside the widget on each side. A line one pixel
        // wide is centred on its path, so without the inset half of it would fall outside the
        // widget and be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

  private:
    QColor fill_;
    QColor border_;
};

QIcon glyphIcon(const QString& name, const QColor& colour) {
    SettingsGlyph glyph(name, 24, colour);
    glyph.resize(24, 24);
    // Drawn on a clear pixmap: a grab of the glyph as a window of its own would lay it on the
    // window colour, and a white glyph then shows as a white square.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    glyph.render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return QIcon(pixmap);
}

// Turns a stored exception into one call: the handler gets the REST error, or null for another
// kind of failure. The pointer refers to the exception being caught and is valid just during that
// call, so handlers copy the message out and do not keep the pointer. The handler runs before this
// function returns, which allows it to capture locals by reference.
template <class F>
void onFailure(std::exception_ptr error, F handle) {
    try {
        std::rethrow_exception(error);
    } catch (const CommunityRestError& rest) {
        handle(&rest);
    } catch (...) {
        handle(nullptr);
    }
}

// One picker for the whole program, empty until setMyExpertFilePicker fills it. While it is empty,
// pickMyExpertFile uses the storage picker; setting an empty one again restores that.
SingleFilePicker& pickerSlot() {
    static SingleFilePicker picker;
    return picker;
}

// any_cast matches the exact type, so a sheet has to close with a MyExpertProfile in the std::any,
// not with an optional or a pointer to one. Other answers, such as an empty one, count as nothing
// saved.
std::optional<MyExpertProfile> profileOf(const std::any& answer) {
    if (const auto* p = std::any_cast<MyExpertProfile>(&answer)) return *p;
    return std::nullopt;
}

// Opens a sheet and translates its untyped answer into the saved profile. The category and
// certificate sheets both come through here, so the theme holder and the reading of the answer are
// the same for them.
framework::Future<std::optional<MyExpertProfile>> showSheet(
    QWidget* context, framework::ContentBuilder builder, const QString& key,
    std::optional<framework::SheetExtent> extent = {}) {
    framework::BottomSheetOptions options;
    options.key = key;
    options.fullHeight = true;
    options.extent = extent;
    // A sheet's content is made before it stands under the page: it is made inside a holder that
    // carries the theme in force where the sheet opens, so that what reads the theme while being
    // made (labels, buttons, fields) takes that one and not the light default.
    framework::ContentBuilder themed = [builder = std::move(builder),
                                        theme = framework::themeOf(context)](QWidget* parent) {
        auto* holder = new QWidget(parent);
        framework::overrideTheme(holder, theme);
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        if (builder) layout->addWidget(builder(holder));
        return holder;
    };
    // A failure to open the sheet is given back as a finished future without a profile, so callers
    // see the same result as for a sheet closed without saving and need no extra error path.
    try {
        return framework::showAppBottomSheet(context, std::move(themed), options)
            .then([](const std::any& answer) { return profileOf(answer); });
    } catch (...) {
        return framework::readyFuture(std::optional<MyExpertProfile>());
    }
}

// Matches the lower-cased status of readMyExpertProfile. A status outside the two named ones is
// shown as pending, and statusTone and the status line of the card make the same split, so a new
// status must be added in those three places together.
QString sectionStatusLabel(const std::string& status) {
    if (status == "approved") return QStringLiteral("অনুমোদিত");
    if (status == "rejected") return QStringLiteral("বাতিল");
    return QStringLiteral("অপেক্ষমাণ");
}
QString statusTone(const std::string& status) {
    if (status == "approved") return QStringLiteral("ok");
    if (status == "rejected") return QStringLiteral("danger");
    return QStringLiteral("warn");
}

}  // namespace

void setMyExpertFilePicker(SingleFilePicker picker) {
    pickerSlot() = std::move(picker);
}

framework::Future<std::optional<storage::PickedFile>> pickMyExpertFile(
    std::vector<std::string> mimeTypes) {
    if (pickerSlot()) return pickerSlot()(std::move(mimeTypes));
    return storage::pickSingleFile(std::move(mimeTypes));
}

void showMyExpertMessage(const QPointer<QWidget>& context, const QString& text) {
    // A null or unmounted context means the screen is gone and the message is dropped.
    // Asynchronous callbacks can therefore call this without testing their widget first, as
    // startJoinAsExpert does after a failed load.
    if (!context || !isContextMounted(context)) return;
    // The bar shown before gives way at once.
    framework::MessageHost* host = framework::MessageHost::maybeOf(context.data());
    if (!host) host = appMessengerKey().currentWidget();
    if (host) host->removeCurrentSnackBar();
    showContextSnackBar(context, text);
}

std::string expertRegistrationPage() {
    return appServiceSeams().webHost + "/add-expert/";
}

// ---- action tiles ----

MyExpertActionTile::MyExpertActionTile(const MyExpertAction& action, QWidget* parent)
    : QAbstractButton(parent),
      highlighted_(action.highlighted),
      key_(action.key),
      glyph_(action.icon) {
    framework::setKey(this, action.key);
    setCursor(Qt::PointingHandCursor);
    // paintEvent draws the rounded fill and no text, so the visible words come from the label made
    // below. The button's own text and accessible name still carry the label.
    setText(action.label);
    setAccessibleName(action.label);
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    const QColor iconColour = highlighted_ ? warningColour(this) : palette.accentGreen;
    const QColor textColour = highlighted_ ? warningColour(this) : palette.ink;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    auto* icon = new SettingsGlyph(action.icon, 20, iconColour, this);
    // The icon and the label cover most of the tile. Letting the mouse pass through them sends the
    // press to the button beneath, which is what emits clicked.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    // Two lines at most: a longer label ends its second line in an ellipsis.
    CommunityLinesLabel* label = communityLinesLabel(action.label, 2, 12.5, 800, textColour, this);
    // Lines 1.25 times the size apart.
    label->setLineSpacing(12.5 * 1.25);
    label_ = label;
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label_, 1);
    // An action without a callback is left unconnected, because calling an empty std::function
    // throws. Using the tile as the context object ends the connection when the tile is deleted.
    if (action.onTap) connect(this, &QAbstractButton::clicked, this, action.onTap);
}

// Meant for a new tile that takes the place of an earlier one with the same key. With an unchanged
// highlight no controller is made, and paintEvent then goes straight to the final fill.
void MyExpertActionTile::fadeFrom(bool wasHighlighted) {
    if (wasHighlighted == highlighted_) return;
    // The tile it replaces had the other colour: the fill passes from that one to this one.
    fade_ = std::make_unique<framework::AnimationController>(std::chrono::milliseconds(200), this);
    fadeListener_ = fade_->listen([this] { update(); });
    // Starts at 0, where paintEvent shows the colour of the replaced tile, so the exchange of the
    // widgets is not seen as a jump.
    fade_->forward(0.0);
    update();
}

// Defined here, where the included header makes the controller type complete; the unique_ptr that
// holds the fade needs the complete type to delete it.
MyExpertActionTile::~MyExpertActionTile() = default;

QColor MyExpertActionTile::fillFor(bool highlighted) const {
    return highlighted ? warningFill(this, 0.22) : framework::themeOf(this).palette.raisedSurface;
}

QSize MyExpertActionTile::sizeHint() const {
    const QSize inner = layout() ? layout()->sizeHint() : QSize(120, 48);
    return {inner.width(), std::max(48, inner.height())};
}

void MyExpertActionTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = fillFor(highlighted_);
    // There are two possible fills, so the one to fade from is simply the other one and need not
    // be stored. Each channel is mixed in a straight line: from 0.2 to 0.6 at t = 0.25 gives 0.3.
    // Alpha is mixed as well, since the dark warning fill is translucent.
    if (fade_ && fade_->value() < 1.0) {
        const QColor from = fillFor(!highlighted_);
        const double t = fade_->value();
        const auto mix = [t](double a, double b) { return a + (b - a) * t; };
        fill = QColor::fromRgbF(static_cast<float>(mix(from.redF(), fill.redF())),
                                static_cast<float>(mix(from.greenF(), fill.greenF())),
                                static_cast<float>(mix(from.blueF(), fill.blueF())),
                                static_cast<float>(mix(from.alphaF(), fill.alphaF())));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}

MyExpertActionGrid::MyExpertActionGrid(const std::vector<MyExpertAction>& actions, QWidget* parent)
    : QWidget(parent) {
    framework::setKey(this, QStringLiteral("my-expert-actions"));
    for (const MyExpertAction& action : actions)
        tiles_.push_back(new MyExpertActionTile(action, this));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells layouts that the height depends on the width, as a narrower grid may have fewer
    // columns or taller rows. Without the flag they would not ask heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MyExpertActionGrid::fadeFrom(const std::map<QString, bool>& highlightedBefore) {
    for (MyExpertActionTile* tile : tiles_) {
        // Tiles are matched by key and not by position. A key with no entry, as on the first card
        // shown, gets no fade.
        if (auto before = highlightedBefore.find(tile->key()); before != highlightedBefore.end())
            tile->fadeFrom(before->second);
    }
}

// Adds up the tallest tile of each row, at least 48, with gaps of 8 between rows. Four tiles in
// two columns with row heights 48 and 60 give 48 + 60 + 8 = 116. columnsFor has to return at least
// 1, since it is the step of this loop and the divisor in place. The row rules here and in place
// must stay the same, or tiles would be cut off.
int MyExpertActionGrid::heightForWidth(int width) const {
    const int columns = columnsFor(width);
    int height = 0;
    for (std::size_t i = 0; i < tiles_.size(); i += static_cast<std::size_t>(columns)) {
        int rowHeight = 48;
        for (std::size_t j = i; j < std::min(tiles_.size(), i + columns); ++j)
            rowHeight = std::max(rowHeight, tiles_[j]->sizeHint().height());
        height += rowHeight + (i > 0 ? 8 : 0);
    }
    return height;
}

QSize MyExpertActionGrid::sizeHint() const {
    return {320, heightForWidth(320)};
}

QSize MyExpertActionGrid::minimumSizeHint() const {
    // Before the first layout the width may be tiny, so at least 120 is assumed. This keeps the
    // minimum height from being worked out for a width at which the grid is not meant to stand.
    return {120, heightForWidth(std::max(width(), 120))};
}

void MyExpertActionGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place(event->size().width());
}

void MyExpertActionGrid::place(int width) {
    const int columns = columnsFor(width);
    // Takes the gaps off before dividing: a width of 328 with two columns gives (328 - 8) / 2 =
    // 160, and the tiles start at 0 and 168. The integer division may leave a few pixels free at
    // the right edge.
    const int tileWidth = (width - (columns - 1) * 8) / columns;
    int y = 0;
    for (std::size_t i = 0; i < tiles_.size(); i += static_cast<std::size_t>(columns)) {
        int rowHeight = 48;
        for (std::size_t j = i; j < std::min(tiles_.size(), i + columns); ++j)
            rowHeight = std::max(rowHeight, tiles_[j]->sizeHint().height());
        for (std::size_t j = i; j < std::min(tiles_.size(), i + columns); ++j) {
            const int column = static_cast<int>(j - i);
            // Tiles in one row share the height of the tallest, so a label of two lines does not
            // leave its neighbour shorter.
            tiles_[j]->setGeometry(column * (tileWidth + 8), y, tileWidth, rowHeight);
        }
        y += rowHeight + 8;
    }
    // Raises the minimum height to what the rows just placed need, so the surrounding layouts
    // leave room for them. It is worked out again for each new width, so it can also fall.
    setMinimumHeight(heightForWidth(width));
}

// ---- the section ----

MyExpertSection::MyExpertSection(bool showTitle, OpenWebPage openWebPage,
                                 CommunityRestClient* client, QWidget* parent)
    : QWidget(parent),
      showTitle_(showTitle),
      openWebPage_(std::move(openWebPage)),
      client_(client) {
    framework::setKey(this, QStringLiteral("my-expert-section"));
    holder_ = new QVBoxLayout(this);
    holder_->setContentsMargins(0, 0, 0, 0);
    // Every change of the listing, from any screen, shows here at once.
    stateListener_ = myExpertStateNotifier(this->client()).listen([this] { rebuild(); });
    // Draws once from the flags and the state already published, then asks the service. The
    // listener is set up before the load, so a change published in between is not missed.
    rebuild();
    load();
}

MyExpertSection::~MyExpertSection() {
    *alive_ = false;
}

CommunityRestClient& MyExpertSection::client() {
    // A null client stands for the program's shared one. It is looked up on each call and not
    // stored, and the raw client_ pointer is what goes on to the join flow, which makes the same
    // choice.
    return client_ ? *client_ : serviceRestClientOf();
}

framework::Future<void> MyExpertSection::load() {
    // The callbacks hold a weak reference to the section's flag. Once the section is destroyed the
    // reference has expired and they return before using this.
    std::weak_ptr<bool> alive = alive_;
    return loadMyExpertState(client())
        .then([this, alive](const MyExpertState&) {
            if (alive.expired()) return;
            // Publishing inside loadMyExpertState has already run the listener, but with the flags
            // as they were before the answer. They are cleared here and the section is built a
            // second time, which is what replaces the skeleton.
            loading_ = false;
            notSignedIn_ = false;
            noRoute_ = false;
            rebuild();
        })
        .catchError([this, alive](std::exception_ptr error) {
            if (alive.expired()) return;
            loading_ = false;
            onFailure(error, [this](const CommunityRestError* rest) {
                if (!rest) return;  // the flags keep their values
                // These two flags separate the failures: not signed in hides the section, and a
                // service without this route leads to the join banner. For other REST errors both
                // become false and rebuild falls back on the state already published.
                notSignedIn_ = isRestNotLoggedIn(*rest);
                noRoute_ = isRestNoRoute(*rest);
            });
            rebuild();
        });
}

void MyExpertSection::rebuild() {
    if (content_) {
        content_->hide();
        // The old content is deleted later because a rebuild can start from a click inside it, and
        // a widget must not be destroyed while its own signal is still running. It is hidden at
        // once so that old and new content do not stand together until then.
        content_->deleteLater();
        content_ = nullptr;
    }
    const std::optional<MyExpertState> state = myExpertState(client());
    if (notSignedIn_) {
        // Nobody is signed in: the section takes no space.
        setVisible(false);
        hiddenSignedOut_ = true;
        return;
    }
    // Loading is tested before the published state, so a listing already known stays behind the
    // skeleton until the load ends. The next test lets a missing route win over a published
    // listing, and the banner takes whatever is left.
    if (loading_) {
        content_ = makeSkeletonCard(1, this);
        framework::setKey(content_, QStringLiteral("my-expert-loading"));
    } else if (!noRoute_ && state && state->expert) {
        content_ = buildCard(*state);
    } else {
        content_ = buildJoinBanner();
    }
    holder_->addWidget(content_);
    content_->show();
    // Shown again only where it hid itself: a section not yet placed in a page would otherwise
    // open as a window of its own for a moment (and take the activation from the program's).
    if (hiddenSignedOut_) {
        hiddenSignedOut_ = false;
        setVisible(true);
    }
}

QWidget* MyExpertSection::buildJoinBanner() {
    QPointer<MyExpertSection> self(this);
    // Built inside the section: parts that read the theme while they are made (chips, tiles, the
    // card's shadows) find the one in force where the section stands, not the light default.
    auto* body = new QWidget(this);
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* tile = new RoundedBox(palette.raisedSurface, Qt::transparent, body);
    tile->setFixedSize(40, 40);
    auto* tileRow = new QHBoxLayout(tile);
    tileRow->setContentsMargins(9, 9, 9, 9);
    tileRow->addWidget(new SettingsGlyph(QStringLiteral("badge"), 22, palette.accentGreen, tile));
    row->addWidget(tile);
    row->addSpacing(12);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(
        sectionLabel(QStringLiteral("বিশেষজ্ঞ হিসেবে যোগ দিন"), 15, 800, palette.ink, body));
    column->addWidget(
        spacedLabel(QStringLiteral("সার্ভেয়ার, আমিন বা আইনজীবী? তালিকায় নাম তুলুন, নতুন গ্রাহক পান"),
                    12.5, 400, palette.mutedText, 1.35, body));
    row->addLayout(column, 1);
    row->addSpacing(6);
    row->addWidget(new SettingsGlyph(QStringLiteral("chevron_right"), 22, palette.mutedText, body));
    auto* card = new CommunityCard(
        body, 16,
        [self] {
            if (!self) return;
            // The flow may end long after the tap, so the section is held by a QPointer and tested
            // again. True means that a page or the wizard was opened, after which the listing may
            // have changed and is loaded again; false leaves the banner as it is.
            startJoinAsExpert(self, self->openWebPage_, self->client_).then([self](bool opened) {
                if (opened && self) self->load();
            });
        },
        this);
    framework::setKey(card, QStringLiteral("my-expert-join"));
    return card;
}

QWidget* MyExpertSection::buildCard(const MyExpertState& state) {
    // The state must hold an expert, which rebuild has tested before calling. The reference is
    // used while the card is built, whereas the tile callbacks capture copies, because they run
    // after this method has returned.
    const MyExpertProfile& e = *state.expert;
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    // Inside the section for the theme, as the join banner.
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    if (showTitle_) {
        QLabel* title =
            sectionLabel(QStringLiteral("আমার বিশেষজ্ঞ প্রোফাইল"), 14.5, 800, palette.ink, body);
        framework::setKey(title, QStringLiteral("my-expert-title"));
        titleRow->addWidget(title, 1);
    } else {
        titleRow->addStretch(1);
    }
    auto* chip = new StatusChip(sectionStatusLabel(e.status), statusTone(e.status), body);
    titleRow->addWidget(chip);
    if (e.isVerified) {
        titleRow->addSpacing(6);
        QWidget* badge = makeVerifiedBadge(true, false, body);
        framework::setKey(badge, QStringLiteral("my-expert-verified"));
        titleRow->addWidget(badge);
    }
    column->addLayout(titleRow);
    column->addSpacing(10);

    auto* who = new QHBoxLayout;
    who->setSpacing(10);
    CommunityAvatar::Options avatar;
    avatar.name = qs(e.name);
    avatar.photoUrl = qs(e.photoUrl);
    avatar.radius = 24;
    avatar.squared = true;
    who->addWidget(new CommunityAvatar(avatar, body), 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    // Name, designation and place keep to one line each, cut with an ellipsis.
    QLabel* name = communityLinesLabel(qs(e.name), 1, 15.5, 800, palette.ink, body);
    framework::setKey(name, QStringLiteral("my-expert-name"));
    lines->addWidget(name);
    // A designation the user typed wins over the chosen one, and one of blanks counts as missing.
    // When both are empty the line is left out altogether, so no gap stands below the name.
    const QString custom = qs(e.designationCustom).trimmed();
    const QString designation = custom.isEmpty() ? qs(e.designation) : custom;
    if (!designation.isEmpty()) {
        QLabel* d = communityLinesLabel(designation, 1, 12.5, 700, palette.accentGreen, body);
        framework::setKey(d, QStringLiteral("my-expert-designation"));
        lines->addWidget(d);
    }
    // The parts are collected first and then joined, so a missing upazila or district leaves no
    // stray comma. The district goes through bengaliAreaName, while the upazila is shown as
    // stored.
    QStringList place;
    if (const QString u = qs(e.upazila).trimmed(); !u.isEmpty()) place << u;
    if (const QString d = bengaliAreaName(qs(e.district)).trimmed(); !d.isEmpty()) place << d;
    QLabel* placeLine =
        communityLinesLabel(place.join(QStringLiteral(", ")), 1, 12, 400, palette.mutedText, body);
    framework::setKey(placeLine, QStringLiteral("my-expert-place"));
    lines->addWidget(placeLine);
    who->addLayout(lines, 1);
    column->addLayout(who);

    std::vector<QString> chipNames;
    for (std::int64_t id : e.categoryIds) {
        const auto found = std::find_if(state.categories.begin(), state.categories.end(),
                                        [id](const NamedItem& item) { return item.id == id; });
        // An id the category list does not know is skipped, so there may be fewer chips than ids.
        // With no match at all, the chip area and its spacing are not added.
        if (found != state.categories.end()) chipNames.push_back(found->name);
    }
    if (!chipNames.empty()) {
        column->addSpacing(10);
        auto* chips = new QWidget(body);
        framework::setKey(chips, QStringLiteral("my-expert-categories-chips"));
        auto* wrap = new kit::WrapLayout(chips, 6, 6, Qt::AlignLeft);
        for (const QString& n : chipNames)
            wrap->addWidget(new InfoChip(
                n, new SettingsGlyph(QStringLiteral("work"), 14, palette.accentGreen), chips));
        column->addWidget(chips);
    }

    column->addSpacing(10);
    QString statusText;
    // Approved has two wordings because approval and publication are separate flags: a listing can
    // be approved and not yet be visible in the directory.
    if (e.status == "approved")
        statusText = e.isPublished ? QStringLiteral("আপনার প্রোফাইল তালিকায় দেখা যাচ্ছে।")
                                   : QStringLiteral("অনুমোদিত — শীঘ্রই তালিকায় দেখাবে।");
    else if (e.status == "rejected")
        statusText = QStringLiteral("আবেদন বাতিল হয়েছে — তথ্য ঠিক করে আবার জমা দিন।");
    else
        statusText = QStringLiteral("অপেক্ষমাণ — অ্যাডমিন অনুমোদনের পর তালিকায় দেখাবে।");
    QLabel* statusLine = spacedLabel(statusText, 12.5, 400, palette.mutedText, 1.4, body);
    framework::setKey(statusLine, QStringLiteral("my-expert-status-line"));
    column->addWidget(statusLine);

    // The same flag highlights the certificate tile further down, so the warning and the tile that
    // answers it appear and vanish together.
    if (e.certificateRequired) {
        column->addSpacing(10);
        const QColor warn = warningColour(this);
        auto* box = new RoundedBox(warningFill(this, 0.20), communityAlpha(warn, 0.45), body);
        framework::setKey(box, QStringLiteral("my-expert-cert-warning"));
        auto* boxRow = new QHBoxLayout(box);
        boxRow->setContentsMargins(12, 10, 12, 10);
        boxRow->setSpacing(8);
        boxRow->addWidget(new SettingsGlyph(QStringLiteral("warning"), 20, warn, box), 0,
                          Qt::AlignTop);
        boxRow->addWidget(
            spacedLabel(
                QStringLiteral("সনদ দেওয়া হয়নি। সনদ আপলোড না করলে অ্যাডমিন যাচাই বাতিল করতে পারেন।"),
                12.5, 700, warn, 1.4, box),
            1);
        column->addWidget(box);
    }

    column->addSpacing(12);
    QPointer<MyExpertSection> self(this);
    // The client is resolved once for the whole card, and the callbacks keep the plain pointer, so
    // it has to outlive the card. The section itself may go away first, which is why it is
    // captured as a QPointer.
    CommunityRestClient* client = &this->client();
    const bool required = e.certificateRequired;
    // A snapshot of the listing as this card shows it. A newer listing builds a new card with its
    // own snapshot, so the public page opens with the data on show.
    const ExpertProfile publicProfile = e.toExpertProfile();
    std::vector<MyExpertAction> actions;
    actions.push_back({QStringLiteral("my-expert-edit"), QStringLiteral("edit"),
                       QStringLiteral("প্রোফাইল এডিট"),
                       [self, client, state] {
                           if (self) openJoinExpertWizard(self, state, client);
                       },
                       false});
    actions.push_back({QStringLiteral("my-expert-categories"), QStringLiteral("category"),
                       QStringLiteral("কাজের ক্যাটাগরি আপডেট করুন"),
                       [self, client, state] {
                           if (!self) return;
                           openCategoryUpdate(self, *client, state)
                               .then([self](const std::optional<MyExpertProfile>& saved) {
                                   // Nothing has to be redrawn here: the save has published the
                                   // listing and the listener has rebuilt the card, so just the
                                   // message is left. A sheet closed without saving gives no
                                   // profile and shows nothing.
                                   if (saved && self)
                                       sectionMessage(QPointer<QWidget>(self.data()),
                                                      QStringLiteral("কাজের ক্যাটাগরি আপডেট হয়েছে"));
                               });
                       },
                       false});
    actions.push_back(
        {QStringLiteral("my-expert-certificate"),
         e.hasCertificate ? QStringLiteral("task") : QStringLiteral("upload_file"),
         e.hasCertificate ? QStringLiteral("সনদ বদলান") : QStringLiteral("সনদ আপলোড করুন"),
         [self, client, required] {
             if (!self) return;
             openCertificateUpload(self, *client, required)
                 .then([self](const std::optional<MyExpertProfile>& saved) {
                     if (saved && self)
                         sectionMessage(QPointer<QWidget>(self.data()),
                                        QStringLiteral("সনদ জমা হয়েছে — অ্যাডমিন যাচাই করবেন"));
                 });
         },
         required});
    actions.push_back({QStringLiteral("my-expert-public"), QStringLiteral("open_in_new"),
                       QStringLiteral("আমার পাবলিক প্রোফাইল দেখুন"),
                       [self, client, publicProfile] {
                           if (self) openExpertProfile(self, publicProfile, client);
                       },
                       false});
    auto* grid = new MyExpertActionGrid(actions, body);
    // A tile that changes colour from the card shown before fades to its new one.
    grid->fadeFrom(tileHighlights_);
    // The highlights are stored after the fade has used the old ones; the other way round each
    // tile would be compared with itself and would not fade. The map belongs to the section, so it
    // survives the exchange of cards.
    for (const MyExpertAction& action : actions) tileHighlights_[action.key] = action.highlighted;
    column->addWidget(grid);

    auto* card = new CommunityCard(body, 16, {}, this);
    framework::setKey(card, QStringLiteral("my-expert-card"));
    return card;
}

// ---- the own-profile page ----

MyExpertProfileScreen::MyExpertProfileScreen(CommunityRestClient* client, QWidget* parent)
    : QWidget(parent) {
    framework::setKey(this, QStringLiteral("my-expert-profile-screen"));
    fillPageBackground(this);
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(expertPageBar(this, QStringLiteral("আমার বিশেষজ্ঞ প্রোফাইল"),
                                    QStringLiteral("my-expert-profile-title")));
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(16, 8, 16, 24);
    rows->setSpacing(0);
    // The section leaves out its own title because the page bar above already shows the same
    // words. No web opener is passed on, so the join flow started from here uses launchLink.
    section_ = new MyExpertSection(false, {}, client, list);
    rows->addWidget(section_);
    rows->addSpacing(14);
    QLabel* note =
        spacedLabel(QStringLiteral("অ্যাডমিন অনুমোদন দিলে আপনার প্রোফাইল \"প্রফেশনাল সার্ভিস\" "
                                   "তালিকায় দেখা যাবে। গ্রাহকরা সেখান থেকে আপনাকে বার্তা পাঠাতে "
                                   "বা কল করতে পারবেন।"),
                    13, 400, palette.mutedText, 1.45, list);
    framework::setKey(note, QStringLiteral("my-expert-profile-note"));
    rows->addWidget(note);
    rows->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
}

framework::Future<void> openMyExpertProfile(QWidget* context, CommunityRestClient* client) {
    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    // Without a navigator above the context nothing can be opened, and the future is simply
    // finished. startJoinAsExpert turns that into true as well, since it maps each end of this
    // call to true.
    if (!navigator) return framework::readyFuture();
    return navigator
        ->push(std::make_shared<framework::PageRoute>(
            [client](QWidget* parent) -> QWidget* {
                return new MyExpertProfileScreen(client, parent);
            },
            framework::RouteSettings{QStringLiteral("/experts/me"), {}}))
        .then([](const std::any&) {});
}

// ---- join entry ----

framework::Future<bool> startJoinAsExpert(QWidget* context, OpenWebPage openWebPage,
                                          CommunityRestClient* client) {
    CommunityRestClient& c = client ? *client : serviceRestClientOf();
    QPointer<QWidget> where(context);
    // A promise joins paths that end at once with paths that wait for a page. Each branch below
    // completes it exactly once; a new branch has to do so too, or the caller's future would stay
    // pending.
    framework::Promise<bool> promise;
    loadMyExpertState(c).onComplete([promise, where, openWebPage,
                                     client](const framework::Future<MyExpertState>& f) {
        if (!f.hasError()) {
            if (!where || !isContextMounted(where)) {
                promise.complete(false);
                return;
            }
            const MyExpertState state = f.value();
            framework::Future<bool> page;
            // Someone without a listing gets the wizard, someone with one gets the profile page.
            // Both ends are mapped to true, even when the wizard is left without saving, because
            // the result says that something was opened and not that something was saved.
            if (!state.expert)
                page = openJoinExpertWizard(where, state, client).then([](bool) { return true; });
            else
                page = openMyExpertProfile(where, client).then([] { return true; });
            promise.completeFrom(page);
            return;
        }
        onFailure(f.error(), [&](const CommunityRestError* rest) {
            if (!rest) {
                sectionMessage(where, QStringLiteral("অনুরোধটি ব্যর্থ হয়েছে"));
                {
                    promise.complete(false);
                    return;
                }
            }
            if (!where) {
                promise.complete(false);
                return;
            }
            // A service without this route still leaves the registration page on the web. This
            // test and the login test come before the general one, which shows the service's own
            // message.
            if (isRestNoRoute(*rest)) {
                const std::string page = expertRegistrationPage();
                framework::Future<bool> opened = openWebPage ? openWebPage(page) : launchLink(page);
                // catchError stands before then, so that an opener that fails with an exception
                // and one that answers false both end in the same message and a result of false.
                promise.completeFrom(opened.catchError([](std::exception_ptr) { return false; })
                                         .then([where](bool ok) {
                                             if (!ok)
                                                 sectionMessage(where,
                                                                QStringLiteral("লিংক খোলা যায়নি"));
                                             return ok;
                                         }));
                return;
            }
            if (isRestNotLoggedIn(*rest)) {
                sectionMessage(where,
                               QStringLiteral("বিশেষজ্ঞ হিসেবে যোগ দিতে আগে প্রোফাইল থেকে লগইন করুন"));
                {
                    promise.complete(false);
                    return;
                }
            }
            sectionMessage(where, qs(rest->message));
            promise.complete(false);
        });
    });
    return promise.future();
}

// ---- category sheet ----

ExpertCategorySheet::ExpertCategorySheet(CommunityRestClient& client,
                                         std::vector<NamedItem> categories,
                                         std::set<std::int64_t> selected, int minCategories,
                                         QWidget* parent)
    : QWidget(parent),
      client_(client),
      categories_(std::move(categories)),
      selected_(std::move(selected)),
      minCategories_(minCategories) {
    framework::setKey(this, QStringLiteral("expert-category-sheet"));
    holder_ = new QVBoxLayout(this);
    holder_->setContentsMargins(20, 8, 20, 16);
    rebuild();
}

ExpertCategorySheet::~ExpertCategorySheet() {
    *alive_ = false;
}

void ExpertCategorySheet::toggle(std::int64_t id) {
    // Ticks are ignored while a save runs, so the selection on show stays the one that was sent.
    if (saving_) return;
    // erase returns how many entries it removed, so 0 means the id was not selected and it is
    // added instead. Any earlier error is cleared too, as it may no longer fit the new selection.
    if (!selected_.erase(id)) selected_.insert(id);
    error_.reset();
    rebuild();
}

void ExpertCategorySheet::rebuild() {
    if (content_) {
        content_->hide();
        // Deleted later and not at once, because toggle is called from a check box that is itself
        // part of this content.
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    const framework::ThemeData& theme = framework::themeOf(this);
    const framework::AppPalette& palette = theme.palette;
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(sectionLabel(QStringLiteral("নিজের কাজের ক্যাটাগরি আপডেট করুন"), 18, 800,
                                   palette.ink, content_));
    column->addSpacing(4);
    QLabel* hint = spacedLabel(QStringLiteral("আপনি যে যে কাজ করেন, সবগুলোতে টিক দিন। কমপক্ষে ") +
                                   bnCount(minCategories_) + QStringLiteral("টি লাগবে।"),
                               13, 400, palette.mutedText, 1.4, content_);
    framework::setKey(hint, QStringLiteral("cat-hint"));
    column->addWidget(hint);
    column->addSpacing(8);
    if (categories_.empty()) {
        column->addWidget(
            new EmptyState(CommunityGlyph::category, QStringLiteral("ক্যাটাগরি তালিকা পাওয়া যায়নি"),
                           QStringLiteral("ইন্টারনেট দেখে আবার চেষ্টা করুন"), nullptr, content_),
            1);
    } else {
        auto* scroll = new QScrollArea(content_);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        for (const NamedItem& item : categories_) {
            // The tick is taken from selected_, not from the old check box, so the set is the one
            // place that holds the choice. That is what lets the whole list be thrown away and
            // built anew after each click.
            const bool ticked = selected_.count(item.id) > 0;
            auto* box = new QCheckBox(item.name, list);
            box->setChecked(ticked);
            box->setMinimumHeight(44);
            box->setEnabled(!saving_);
            // The name in ink, bolder when ticked; a ticked box is filled gold with a white tick.
            QFont font = box->font();
            font.setWeight(static_cast<QFont::Weight>(ticked ? 800 : 600));
            box->setFont(font);
            QPalette colours = box->palette();
            colours.setColor(QPalette::WindowText, palette.ink);
            if (ticked) {
                colours.setColor(QPalette::Base, palette.gold);
                colours.setColor(QPalette::Text, Qt::white);
                colours.setColor(QPalette::Highlight, palette.gold);
            }
            box->setPalette(colours);
            framework::setKey(box, QStringLiteral("cat-") + qs(item.slug));
            const std::int64_t id = item.id;
            // clicked comes from the user and not from setChecked, so filling in the boxes does
            // not call toggle. The id is copied, since item is a loop reference.
            connect(box, &QCheckBox::clicked, this, [this, id] { toggle(id); });
            rows->addWidget(box);
        }
        rows->addStretch(1);
        scroll->setWidget(list);
        column->addWidget(scroll, 1);
    }
    if (error_) {
        QLabel* e = sectionLabel(*error_, 13, 700, theme.error, content_);
        framework::setKey(e, QStringLiteral("cat-error"));
        column->addWidget(e);
        column->addSpacing(8);
    }
    QPushButton* button = filledButton(
        saving_ ? QStringLiteral("সংরক্ষণ হচ্ছে…")
                : QStringLiteral("সংরক্ষণ করুন (") +
                      bnCount(static_cast<std::int64_t>(selected_.size())) + QStringLiteral("টি)"),
        QStringLiteral("cat-save"), content_);
    if (saving_) {
        addBusyRing(button, QStringLiteral("cat-save-busy"));
    } else {
        button->setIcon(glyphIcon(QStringLiteral("check"), theme.onPrimary));
    }
    // An empty category list leaves nothing to save, so the button is disabled as it is during a
    // save. save tests the same two conditions again, because it can be called without the button.
    button->setEnabled(!saving_ && !categories_.empty());
    connect(button, &QPushButton::clicked, this, [this] { save(); });
    column->addWidget(button);
    holder_->addWidget(content_);
    content_->show();
}

framework::Future<void> ExpertCategorySheet::save() {
    if (saving_ || categories_.empty()) return framework::readyFuture();
    // With a minimum of 2 and one tick, the message names the number 2 and no request is made. The
    // count covers all selected ids, including ones the shown list does not contain.
    if (static_cast<int>(selected_.size()) < minCategories_) {
        error_ = QStringLiteral("কমপক্ষে ") + bnCount(minCategories_) +
                 QStringLiteral("টি ক্যাটাগরি বেছে নিন");
        rebuild();
        return framework::readyFuture();
    }
    // The flag is set before the rebuild, so the new content comes up with disabled boxes and the
    // turning ring, and further taps find the save already running.
    saving_ = true;
    error_.reset();
    rebuild();
    std::weak_ptr<bool> alive = alive_;
    return saveMyCategories(client_, std::vector<std::int64_t>(selected_.begin(), selected_.end()))
        .then([this, alive](const MyExpertProfile& profile) {
            if (alive.expired()) return;
            // The profile is wrapped as a plain MyExpertProfile, the type profileOf looks for.
            // saving_ stays set on this path, so no second save can start while the sheet closes.
            framework::closeModal(this, std::any(profile));
        })
        .catchError([this, alive](std::exception_ptr error) {
            if (alive.expired()) return;
            // The flag is cleared so that the user can try again with the same selection, which
            // has been kept. The error is set before the rebuild that shows it.
            saving_ = false;
            onFailure(error, [this](const CommunityRestError* rest) {
                error_ =
                    rest ? qs(rest->message) : QStringLiteral("সংরক্ষণ করা যায়নি, আবার চেষ্টা করুন");
            });
            rebuild();
        });
}

framework::Future<std::optional<MyExpertProfile>> openCategoryUpdate(
    QWidget* context, CommunityRestClient& client, const std::optional<MyExpertState>& given) {
    using Result = std::optional<MyExpertProfile>;
    QPointer<QWidget> where(context);
    CommunityRestClient* c = &client;
    // A state passed in wins over the published one. If neither exists, or the one found has no
    // categories, a fresh one is loaded, because the sheet could not offer anything to tick
    // without them.
    std::optional<MyExpertState> start = given ? given : myExpertState(client);
    framework::Future<std::optional<MyExpertState>> state;
    if (!start || start->categories.empty()) {
        state = loadMyExpertState(client)
                    .then([](const MyExpertState& s) { return std::optional<MyExpertState>(s); })
                    .catchError([where](std::exception_ptr error) -> std::optional<MyExpertState> {
                        try {
                            std::rethrow_exception(error);
                        } catch (const CommunityRestError& rest) {
                            if (where && isContextMounted(where))
                                sectionMessage(where, isRestNoRoute(rest)
                                                          ? QStringLiteral("এই সুবিধাটি শীঘ্রই আসছে")
                                                          : qs(rest.message));
                            // A REST failure has now been told to the user and becomes "no state",
                            // which ends the flow quietly below. An exception of another type
                            // leaves this handler and fails the returned future.
                            return std::nullopt;
                        }
                    });
    } else {
        state = framework::readyFuture(start);
    }
    return state.then([where,
                       c](const std::optional<MyExpertState>& s) -> framework::Future<Result> {
        if (!s || !where || !isContextMounted(where)) return framework::readyFuture(Result());
        // Even a freshly loaded state may have no categories, so the directory's list is asked
        // next. If that fails too, the list is empty and the sheet opens with its empty-state text
        // instead of not opening.
        framework::Future<std::vector<NamedItem>> categories =
            !s->categories.empty() ? framework::readyFuture(s->categories)
                                   : loadExpertCategories(*c).catchError([](std::exception_ptr) {
                                         return std::vector<NamedItem>();
                                     });
        return categories.then(
            [where, c, s](const std::vector<NamedItem>& list) -> framework::Future<Result> {
                // The widget is tested again after each wait, because the page may have been
                // closed while the categories were loading.
                if (!where || !isContextMounted(where)) return framework::readyFuture(Result());
                if (!s->expert) {
                    sectionMessage(where, QStringLiteral("আগে বিশেষজ্ঞ হিসেবে যোগ দিন"));
                    return framework::readyFuture(Result());
                }
                // The ids go into a set, so repeats in the listing count once toward the minimum
                // and the number on the save button.
                const std::set<std::int64_t> selected(s->expert->categoryIds.begin(),
                                                      s->expert->categoryIds.end());
                const int minimum = s->minCategories;
                return showSheet(
                    where,
                    [c, list, selected, minimum](QWidget* parent) -> QWidget* {
                        return new ExpertCategorySheet(*c, list, selected, minimum, parent);
                    },
                    QStringLiteral("expert-category-sheet-route"),
                    framework::SheetExtent{0.7, 0.4, 0.95});
            });
    });
}

// ---- certificate sheet ----

CertificateUploadSheet::CertificateUploadSheet(CommunityRestClient& client,
                                               bool certificateRequired, QWidget* parent)
    : QWidget(parent), client_(client), certificateRequired_(certificateRequired) {
    framework::setKey(this, QStringLiteral("certificate-upload-sheet"));
    const framework::ThemeData& theme = framework::themeOf(this);
    const framework::AppPalette& palette = theme.palette;
    // The column scrolls: on a short window the fields and the upload button stay reachable
    // instead of being pressed together.
    auto* scroll = new QScrollArea(this);
    scroll_ = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    framework::setKey(scroll, QStringLiteral("cert-scroll"));
    // Inside the sheet, so that its buttons and fields take the theme in force.
    body_ = new QWidget(this);
    body_->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(20, 8, 20, 16);
    column->setSpacing(0);
    scroll->setWidget(body_);
    scroll->viewport()->setAutoFillBackground(false);
    QWidget* const sheetBody = body_;
    column->addWidget(
        sectionLabel(QStringLiteral("সনদ আপলোড করুন"), 18, 800, palette.ink, sheetBody));
    column->addSpacing(4);
    QLabel* explanation = spacedLabel(
        certificateRequired_
            ? QStringLiteral("আপনার প্রোফাইল যাচাইকৃত, কিন্তু সনদ নেই। সনদ না দিলে অ্যাডমিন যাচাই "
                             "বাতিল করতে পারেন।")
            : QStringLiteral("পেশাগত সনদের ছবি বা PDF দিন (সর্বোচ্চ ২ MB; বড় ছবি আপনা-আপনি ছোট "
                             "হবে)। এতে গ্রাহকের আস্থা বাড়ে।"),
        13, 400, palette.mutedText, 1.45, sheetBody);
    framework::setKey(explanation, QStringLiteral("cert-explanation"));
    column->addWidget(explanation);
    column->addSpacing(14);
    // refresh casts this button to OneLineButton without a check, so the object given here has to
    // stay of that type. Its text is empty for now and is filled in by the refresh at the end of
    // the constructor.
    pickButton_ = outlinedButton(QString(), QStringLiteral("cert-pick"), sheetBody,
                                 new OneLineButton(sheetBody));
    pickButton_->setMinimumHeight(52);
    connect(pickButton_, &QAbstractButton::clicked, this, [this] { pick(); });
    column->addWidget(pickButton_);
    column->addSpacing(12);
    const auto field = [&](const QString& caption, const QString& hint, const QString& key) {
        column->addWidget(sectionLabel(caption, 12.5, 700, palette.mutedText, sheetBody));
        auto* edit = new QLineEdit(sheetBody);
        edit->setPlaceholderText(hint);
        edit->setMinimumHeight(44);
        framework::setKey(edit, key);
        column->addWidget(edit);
        return edit;
    };
    regNo_ = field(QStringLiteral("রেজিস্ট্রেশন নম্বর (ঐচ্ছিক)"), QStringLiteral("যেমন: ১২৩৪৫"),
                   QStringLiteral("cert-reg"));
    column->addSpacing(10);
    board_ =
        field(QStringLiteral("বোর্ড/প্রতিষ্ঠান (ঐচ্ছিক)"),
              QStringLiteral("যেমন: বাংলাদেশ কারিগরি শিক্ষা বোর্ড"), QStringLiteral("cert-board"));
    // The error comes with its own 10 px above it; without one nothing stands between the board
    // field and the upload button's 14.
    auto* errorBox = new QWidget(sheetBody);
    auto* errorRows = new QVBoxLayout(errorBox);
    errorRows->setContentsMargins(0, 10, 0, 0);
    errorLabel_ = sectionLabel(QString(), 13, 700, theme.error, errorBox);
    framework::setKey(errorLabel_, QStringLiteral("cert-error"));
    errorRows->addWidget(errorLabel_);
    column->addWidget(errorBox);
    column->addSpacing(14);
    QPushButton* uploadButton = filledButton(QString(), QStringLiteral("cert-upload"), sheetBody);
    uploadRing_ = addBusyRing(uploadButton, QStringLiteral("cert-upload-busy"));
    uploadButton_ = uploadButton;
    connect(uploadButton_, &QAbstractButton::clicked, this, [this] { upload(); });
    column->addWidget(uploadButton_);
    column->addStretch(1);
    refresh();
}

CertificateUploadSheet::~CertificateUploadSheet() {
    *alive_ = false;
}

int CertificateUploadSheet::heightForWidth(int width) const {
    // The height comes from the body and not from the scroll area, whose own hint does not follow
    // its content. The sheet can thus be as tall as its content, and scrolls when it is given
    // less.
    return body_->hasHeightForWidth() ? body_->heightForWidth(width) : body_->sizeHint().height();
}

void CertificateUploadSheet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The scroll area is not in a layout, so it is fitted by hand whenever the sheet changes size.
    scroll_->setGeometry(rect());
}

QSize CertificateUploadSheet::sizeHint() const {
    const QSize inner = body_->sizeHint();
    return {inner.width(), heightForWidth(inner.width())};
}

// Changes the existing widgets in place, unlike the category sheet, so the text typed into the two
// fields and the cursor in them are kept. It has to run after each change of file_, error_ or
// uploading_, as nothing else brings those to the screen.
void CertificateUploadSheet::refresh() {
    if (file_) {
        // The icon is set before the text, because setFullText measures the room the icon leaves.
        pickButton_->setIcon(
            glyphIcon(QStringLiteral("task"), framework::themeOf(this).palette.accentGreen));
        static_cast<OneLineButton*>(pickButton_)
            ->setFullText(qs(file_->name) + QStringLiteral(" (") +
                          qs(formatByteSize(static_cast<std::int64_t>(file_->bytes.size()))) +
                          QStringLiteral(")"));
    } else {
        pickButton_->setIcon(
            glyphIcon(QStringLiteral("upload_file"), framework::themeOf(this).palette.accentGreen));
        static_cast<OneLineButton*>(pickButton_)->setFullText(QStringLiteral("ছবি বা PDF বাছুন"));
    }
    pickButton_->setEnabled(!uploading_);
    regNo_->setEnabled(!uploading_);
    board_->setEnabled(!uploading_);
    errorLabel_->setText(error_.value_or(QString()));
    // Hides the box around the label and not just the label, since the 10 px above the error
    // belong to the box and would otherwise remain as a gap.
    errorLabel_->parentWidget()->setVisible(error_.has_value());
    uploadButton_->setText(uploading_ ? QStringLiteral("আপলোড হচ্ছে…")
                                      : QStringLiteral("আপলোড করুন"));
    uploadButton_->setIcon(
        uploading_ ? QIcon()
                   : glyphIcon(QStringLiteral("cloud_upload"), framework::themeOf(this).onPrimary));
    uploadButton_->setEnabled(!uploading_);
    uploadRing_->setVisible(uploading_);
}

framework::Future<void> CertificateUploadSheet::pick() {
    if (uploading_) return framework::readyFuture();
    std::weak_ptr<bool> alive = alive_;
    return pickMyExpertFile({"image/*", "application/pdf"})
        .then([this, alive](const std::optional<storage::PickedFile>& picked) {
            // A picker closed without a choice changes nothing, so a file picked earlier stays
            // selected.
            if (alive.expired() || !picked) return;
            const std::optional<std::string> check = checkPickedUpload(*picked, true);
            error_ = check ? std::optional<QString>(qs(*check)) : std::nullopt;
            // A refused file also drops the one picked before. Otherwise the error would stand
            // next to an older file that the upload button would still send.
            file_ = check ? std::nullopt : picked;
            refresh();
        })
        .catchError([this, alive](std::exception_ptr) {
            if (alive.expired()) return;
            error_ = QStringLiteral("ফাইল বাছাই করা যায়নি");
            refresh();
        });
}

framework::Future<void> CertificateUploadSheet::upload() {
    if (uploading_) return framework::readyFuture();
    if (!file_) {
        error_ = QStringLiteral("আগে সনদের ছবি বা PDF বাছুন");
        refresh();
        return framework::readyFuture();
    }
    uploading_ = true;
    error_.reset();
    refresh();
    std::weak_ptr<bool> alive = alive_;
    CommunityRestClient* client = &client_;
    // The texts are read before the waiting starts and are copied into the callback, so the upload
    // step does not touch the sheet and needs no check of the flag. Closing the sheet does not
    // stop that step: the upload still runs and its answer is still published. The client must
    // therefore outlive it.
    const std::string regNo = regNo_->text().toStdString();
    const std::string board = board_->text().toStdString();
    return prepareUploadImage(*file_)
        .then([client, regNo, board](const storage::PickedFile& prepared) {
            return uploadMyCertificate(*client, prepared, regNo, board);
        })
        .then([this, alive](const MyExpertProfile& profile) {
            if (alive.expired()) return;
            framework::closeModal(this, std::any(profile));
        })
        .catchError([this, alive](std::exception_ptr error) {
            if (alive.expired()) return;
            // The file and the two texts are kept, so that the user can try again without picking
            // the file a second time.
            uploading_ = false;
            onFailure(error, [this](const CommunityRestError* rest) {
                if (!rest)
                    error_ = QStringLiteral("আপলোড করা যায়নি, আবার চেষ্টা করুন");
                else if (isRestNoRoute(*rest))
                    error_ = QStringLiteral("এই সুবিধাটি শীঘ্রই আসছে");
                else
                    error_ = qs(rest->message);
            });
            refresh();
        });
}

framework::Future<std::optional<MyExpertProfile>> openCertificateUpload(QWidget* context,
                                                                        CommunityRestClient& client,
                                                                        bool certificateRequired) {
    CommunityRestClient* c = &client;
    // No extent is given, unlike for the category sheet. The result holds a profile after a
    // finished upload and nothing when the sheet is closed without one.
    return showSheet(
        context,
        [c, certificateRequired](QWidget* parent) -> QWidget* {
            return new CertificateUploadSheet(*c, certificateRequired, parent);
        },
        QStringLiteral("certificate-upload-sheet-route"));
}

framework::Future<bool> openCategoryUpdateFromNotice(QWidget* context) {
    // No state is passed, so the published one is used or a fresh one is loaded. The answer is
    // true when a profile was saved, and false for a closed sheet or a missing listing.
    return openCategoryUpdate(context, serviceRestClientOf())
        .then([](const std::optional<MyExpertProfile>& saved) { return saved.has_value(); });
}

framework::Future<bool> openCertificateUploadFromNotice(QWidget* context) {
    // The notice is treated as a demand for a certificate: the true makes the sheet explain that
    // verification may be withdrawn, whatever the published listing says at that moment.
    return openCertificateUpload(context, serviceRestClientOf(), true)
        .then([](const std::optional<MyExpertProfile>& saved) { return saved.has_value(); });
}

}  // namespace quillmark::experts
