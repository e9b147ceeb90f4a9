/*
 * Lets the user pick a page design from a scrolling sheet of cards and puts the picked one on the
 * open document. The gallery builds one preview document per design from the controller's document
 * and keeps it; a card reads it for its texts and its thumbnail, which draws the page into a
 * recording only when first painted. A tap goes through chooseDesignTemplate to
 * applyDesignTemplate, which changes the shared controller, and then asks the sheet to close.
 * Cards borrow the gallery's previews and image cache, so they must be gone before those are.
 */
#include "tools/print_desk/screen/pd_template_gallery.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "export/print_page/render/pd_page_recording.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "shell/icons/font_icon.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_design_request.h"
#include "tools/print_desk/screen/pd_element_actions.h"
#include "tools/print_desk/screen/pd_page_painters.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_qt_text.h"
#include "tools/print_desk/screen/pd_template_settings.h"

namespace quillmark::printdesk {

namespace {

// The label has no parent here; the layout it is added to gives it one, and with that its owner.
QLabel* galleryLabel(const QString& text, double size, bool bold, const char* colour) {
    auto* l = new QLabel(text);
    l->setFont(printDeskFont(size, bold));
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color:%1;").arg(QString::fromUtf8(colour)));
    return l;
}

}  // namespace

// ---- page thumbnail ---------------------------------------------------------------------------

PdPageThumbnail::PdPageThumbnail(std::function<const PdDocument&()> page, PdImageCache* images,
                                 QWidget* parent)
    : QWidget(parent), page_(std::move(page)), images_(images) {
    // Only the page size is read here, for the proportion; the costly recording waits for the
    // first paintEvent. The page function is therefore called at construction and again later, and
    // must stay callable as long as the thumbnail lives.
    framework::setKey(this, QStringLiteral("pd-page-thumbnail"));
    canvas_ = new PdPagePreviewCanvas(this);
    setMinimumSize(40, 40);
    try {
        const PdPageSize size = page_().pageSize();
        // Both sides must be positive, since aspect_ is a divisor in heightForWidth and sheetRect.
        if (size.width > 0 && size.height > 0) aspect_ = size.width / size.height;
    } catch (...) {
        // An unreadable page keeps a square sheet.
    }
}

// Keeps its own copy of the page, so the caller's document may change or go away afterwards. The
// copy sits behind a shared_ptr because std::function may copy its lambda: the copies then share
// one document, and the returned reference stays valid.
PdPageThumbnail::PdPageThumbnail(const PdDocument& page, PdImageCache* images, QWidget* parent)
    : PdPageThumbnail(
          [copy = std::make_shared<PdDocument>(page)]() -> const PdDocument& { return *copy; },
          images, parent) {}

// aspect_ is width over height, so a 210 × 297 page (about 0.707) shown 200 wide asks for a height
// of 283.
int PdPageThumbnail::heightForWidth(int width) const {
    return static_cast<int>(std::lround(width / aspect_));
}

QRect PdPageThumbnail::sheetRect() const {
    // Inside a margin for the shadow, the largest box of the page's proportion, centred.
    const QRectF room = QRectF(rect()).adjusted(2, 2, -3, -4);
    double w = room.width(), h = w / aspect_;
    // Fits by width first and falls back to the height when that is too tall. A 100 × 100 widget
    // leaves room of 95 × 94; with an aspect of 0.5 the width would need a height of 190, so the
    // sheet becomes 47 × 94.
    if (h > room.height()) {
        h = room.height();
        w = h * aspect_;
    }
    return QRectF(room.center().x() - w / 2, room.center().y() - h / 2, w, h).toRect();
}

void PdPageThumbnail::record() {
    // Set before the attempt, so a page that throws is tried once and not again at every repaint.
    recorded_ = true;
    try {
        // The recording is shared with the painter, which can go on drawing it without asking for
        // the page again.
        auto recording = std::make_shared<const PageRecording>(recordPage(page_()));
        canvas_->setPainter(PdPagePreviewPainter(std::move(recording), images_));
    } catch (...) {
        // A page that cannot be recorded stays a blank sheet.
    }
}

void PdPageThumbnail::resizeEvent(QResizeEvent*) {
    canvas_->setGeometry(sheetRect());
}

void PdPageThumbnail::paintEvent(QPaintEvent*) {
    // Drawn here is only the backdrop; Qt paints the child canvas after its parent, so the page
    // content lands on top of the white sheet.
    if (!recorded_) record();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect sheet = sheetRect();
    // A soft shadow under the sheet, then the white sheet and its frame.
    for (int i = 3; i >= 1; --i) {
        // The three strips overlap, so their faint alpha adds up close to the sheet and fades
        // outwards. The widest, at i = 3, reaches 2 pixels past each side and 3 below, which the
        // margins in sheetRect leave room for.
        p.fillRect(sheet.translated(0, i).adjusted(-i + 1, 0, i - 1, 0), QColor(15, 23, 42, 10));
    }
    p.fillRect(sheet, Qt::white);
    p.setPen(QColor(0xE2, 0xE8, 0xF0));
    // With a one pixel pen drawRect covers one pixel more than the rectangle's width and height,
    // so the frame is drawn one smaller to stay on the sheet.
    p.drawRect(sheet.adjusted(0, 0, -1, -1));
}

// ---- template card ----------------------------------------------------------------------------

QString templateCardPaperText(const PdTemplate& tpl, const PdDocument& preview) {
    // A classic design takes the paper from the previewed page, the others from the template
    // itself. The landscape suffix follows the template in both cases.
    const PdPaper paper = tpl.family == PdTemplateFamily::classic ? preview.paper : tpl.paper;
    QString text = qs(pdPaperPrintName(paper));
    if (tpl.landscape) text += QStringLiteral(" আড়াআড়ি");
    return text;
}

// Empty for the classic family; the card then fills the place with a stretch, so the paper pill
// stays at the left.
QString templateCardVariantText(const PdTemplate& tpl) {
    if (tpl.family == PdTemplateFamily::classic) return {};
    return qs(pdTemplateVariantLabel(tpl.variant));
}

PdTemplateCard::PdTemplateCard(const PdTemplate& tpl, std::function<const PdDocument&()> preview,
                               PdImageCache* images, bool selected, std::function<void()> action,
                               QWidget* parent)
    : QPushButton(parent), selected_(selected) {
    setCheckable(true);
    setChecked(selected);
    setStyleSheet(selected
                      ? QStringLiteral("QPushButton{background:#F0FDFA;border:3px solid #0F766E;"
                                       "border-radius:14px;}")
                      : QStringLiteral("QPushButton{background:white;border:1px solid #CBD5E1;"
                                       "border-radius:14px;}"));
    auto* inner = new QVBoxLayout(this);
    inner->setContentsMargins(8, 8, 8, 8);
    inner->setSpacing(4);
    thumbnail_ = new PdPageThumbnail(preview, images, this);
    // The card is one button: its children let the mouse through, so a press on the picture or a
    // text still clicks the card.
    thumbnail_->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(thumbnail_, 1);
    // At most two lines, the rest cut with an ellipsis.
    auto* name = new PdElidedLabel(qs(tpl.name), 2);
    name->setFont(printDeskFont(12.5, true));
    name->setStyleSheet(QStringLiteral("color:#0F172A; border:none; background:transparent;"));
    // The card's width sets the lines, not the name's own length.
    QSizePolicy namePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A newly made policy has this flag off. With it the layout asks the label how high it is at
    // the given width, which the wrapped name needs.
    namePolicy.setHeightForWidth(true);
    name->setSizePolicy(namePolicy);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    framework::setKey(name, QStringLiteral("pd-template-card-name"));
    inner->addWidget(name);
    auto* line = new QHBoxLayout();
    line->setSpacing(6);
    // The classic family shows the paper of the page the design is previewed on.
    auto* pill = new PdPill(templateCardPaperText(tpl, preview()));
    pill->setAttribute(Qt::WA_TransparentForMouseEvents);
    framework::setKey(pill, QStringLiteral("pd-template-card-paper"));
    line->addWidget(pill);
    const QString variant = templateCardVariantText(tpl);
    if (!variant.isEmpty()) {
        auto* v = new PdElidedLabel(variant, 1);
        QSizePolicy variantPolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        variantPolicy.setHeightForWidth(true);
        v->setSizePolicy(variantPolicy);
        v->setFont(printDeskFont(11));
        v->setStyleSheet(QStringLiteral("color:#64748B; border:none; background:transparent;"));
        v->setAttribute(Qt::WA_TransparentForMouseEvents);
        framework::setKey(v, QStringLiteral("pd-template-card-variant"));
        line->addWidget(v, 1);
    } else {
        line->addStretch(1);
    }
    if (selected) {
        auto* check = new QLabel();
        check->setPixmap(
            namedFontIcon("check_circle", QColor(0x0F, 0x76, 0x6E), 18).pixmap(18, 18));
        check->setFixedSize(18, 18);
        check->setProperty("iconName", QStringLiteral("check_circle"));
        check->setStyleSheet(QStringLiteral("border:none; background:transparent;"));
        check->setAttribute(Qt::WA_TransparentForMouseEvents);
        framework::setKey(check, QStringLiteral("pd-template-card-check"));
        line->addWidget(check);
    }
    // The row's widgets were added while it had no parent widget; they become children of the card
    // here.
    inner->addLayout(line);
    // Width 0.62 of the height.
    setMinimumHeight(240);
    // 240 × 0.62 is 148.8, cut to 148.
    setMinimumWidth(static_cast<int>(240 * 0.62));
    // With an empty action the card only shows itself, and the owner connects the click, as the
    // gallery does.
    if (action) connect(this, &QPushButton::clicked, this, std::move(action));
}

// A width of 599 gives two columns and 600 gives three; the 0 used when there is no window gives
// two.
int templateGalleryColumns(int screenWidth) {
    return screenWidth >= 600 ? 3 : 2;
}

// The order matters: the document gets the design first, then the selection is dropped, because
// the selected id belongs to the former layout, and only then does saveHeaderChange run on the
// finished state. An id that is not in the catalogue is reported with the classic message.
void applyDesignTemplate(PdController& controller, const std::string& id,
                         const std::optional<PdJson>& settings) {
    applyTemplate(controller.document, id, settings);
    controller.selectedId.reset();
    saveHeaderChange(controller);
    const PdTemplate* tpl = pdTemplateById(id);
    if (!tpl || tpl->family == PdTemplateFamily::classic) {
        controller.flashStatus(std::string("ক্লাসিক প্যাড বসানো হয়েছে"));
    } else {
        controller.flashStatus(tpl->name + " বসানো হয়েছে");
    }
}

void chooseDesignTemplate(PdController& controller, const std::string& id) {
    std::optional<PdJson> settings;
    // Choosing the design already in use passes its current settings along, so they are handed
    // back to applyTemplate; any other design is applied without settings.
    if (id == controller.document.templateId()) settings = controller.document.templateSettings();
    applyDesignTemplate(controller, id, settings);
}

PdTemplateGallery::PdTemplateGallery(PdController& controller, int screenWidth,
                                     std::function<void()> close,
                                     std::function<void()> openDesignRequest, QWidget* parent)
    : QWidget(parent), controller_(controller), close_(std::move(close)) {
    framework::setKey(this, QStringLiteral("pd-template-gallery"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(10);
    column->addWidget(galleryLabel(QStringLiteral("ডিজাইন টেমপ্লেট"), 18, true, "#0F172A"));
    column->addWidget(
        galleryLabel(QStringLiteral("একটি ডিজাইনে চাপ দিন — আপনার নিজের তথ্য দিয়েই প্যাড সাজানো "
                                    "হবে। যেকোনো টুল থেকে প্রিন্ট করলে এই প্যাডই আসবে।"),
                     13, false, "#475569"));

    const int columns = templateGalleryColumns(screenWidth);
    const std::string current = controller_.document.templateId();
    struct Group {
        PdTemplateGroup group;
        const char* heading;
        const char* description;
    };
    static const Group kGroups[] = {
        {PdTemplateGroup::unique, "নতুন ইউনিক ডিজাইন",
         "Quillmark-এর নিজস্ব রঙ ও সাজ — A4, Legal, A3, A2, A1"},
        {PdTemplateGroup::sample, "নমুনা প্যাড অনুযায়ী",
         "আপনার পাঠানো নমুনা প্যাডের আদলে ও ক্লাসিক রিপোর্ট"},
    };
    for (const Group& g : kGroups) {
        column->addWidget(galleryLabel(QString::fromUtf8(g.heading), 15, true, "#0F172A"));
        column->addWidget(galleryLabel(QString::fromUtf8(g.description), 12, false, "#64748B"));
        auto* grid = new QGridLayout();
        grid->setSpacing(12);
        // Counts the cards of this group only, so skipped templates leave no gaps. With three
        // columns, index 4 lands in row 1, column 1.
        int index = 0;
        for (const PdTemplate& tpl : pdTemplateCatalogue()) {
            if (tpl.group != g.group) continue;
            const bool selected = tpl.id == current;
            // Both lambdas outlive this loop turn, so they capture a copy of the id.
            const std::string id = tpl.id;
            auto* card = new PdTemplateCard(
                tpl, [this, id]() -> const PdDocument& { return previewFor(id); }, &images_,
                selected, {});
            framework::setKey(card, QStringLiteral("pd-gallery-") + qs(tpl.id));
            connect(card, &QPushButton::clicked, this, [this, id, card] {
                // A click toggles a checkable button, so tapping the design in use would uncheck
                // it; this puts the check back.
                card->setChecked(true);
                tap(id);
            });
            grid->addWidget(card, index / columns, index % columns);
            ++index;
        }
        // Joining the column makes the cards direct children of the gallery, which its destructor
        // counts on.
        column->addLayout(grid);
    }

    if (openDesignRequest) {
        auto* request = new PdSectionCard(
            {QStringLiteral("আপনার নিজের ডিজাইন চান?"),
             QStringLiteral("আপনার প্যাডের ছবি পাঠান — পরের আপডেটে টেমপ্লেট হিসেবে যোগ হবে।"),
             nullptr, std::nullopt, QStringLiteral("pd-gallery-request-card")});
        PdActionButtonSpec spec;
        spec.label = QStringLiteral("নতুন টেমপ্লেট রিকোয়েস্ট");
        spec.icon = QStringLiteral("add_photo_alternate");
        spec.primary = true;
        spec.action = std::move(openDesignRequest);
        spec.key = QStringLiteral("pd-gallery-request");
        request->addChild(new PdActionButton(std::move(spec)));
        column->addWidget(request);
    }
    column->addStretch(1);
}

PdTemplateGallery::~PdTemplateGallery() {
    // QWidget would delete the children only after this class's members are gone, yet the cards
    // hold a pointer to images_ and call previewFor. They are deleted here while both still exist.
    // Direct children suffice, as each takes its own descendants along; listing those too would
    // delete them twice.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

// Builds a design's preview at the first request and returns the same one afterwards, so it shows
// the controller's document as it was then. The unique_ptr keeps the document at a fixed address
// while further entries are added, so references handed out earlier stay valid.
const PdDocument& PdTemplateGallery::previewFor(const std::string& id) {
    auto it = previews_.find(id);
    if (it == previews_.end()) {
        it = previews_
                 .emplace(id, std::make_unique<PdDocument>(
                                  templatePreviewDocument(controller_.document, id)))
                 .first;
    }
    return *it->second;
}

void PdTemplateGallery::tap(const std::string& id) {
    // The sheet closes a little later than the tap, so a second click can still arrive; it is
    // ignored and the design is applied once.
    if (busy_) return;
    busy_ = true;
    update();
    chooseDesignTemplate(controller_, id);
    if (close_) close_();
}

// The controller is captured by reference and must outlive the sheet. The window width is read
// once, before the sheet is built, so the number of columns does not follow a later resize.
framework::Future<std::any> openTemplateGallery(QWidget* context, PdController& controller) {
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("pd-template-gallery-sheet");
    options.background = QColor(Qt::white);
    options.topRadius = 22;
    options.fullHeight = true;
    options.extent = framework::SheetExtent{0.86, 0.4, 0.95};
    const int screenWidth = context && context->window() ? context->window()->width() : 0;
    return framework::showAppBottomSheet(
        context,
        [&controller, screenWidth](QWidget* parent) -> QWidget* {
            auto* scroll = new QScrollArea(parent);
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // Becomes null when the scroll area is deleted, so the callbacks below can tell
            // whether the sheet still exists.
            QPointer<QScrollArea> guard(scroll);
            scroll->setWidget(new PdTemplateGallery(
                controller, screenWidth,
                [guard] {
                    // After the tap's own turn, and only while the sheet is still open.
                    QTimer::singleShot(0, [guard] {
                        if (guard) framework::closeModal(guard);
                    });
                },
                // The request sheet opens over the gallery, which stays open beneath it.
                [guard, &controller] {
                    if (guard) (void)openDesignRequestSheet(guard, controller);
                }));
            return scroll;
        },
        options);
}

}  // namespace quillmark::printdesk
