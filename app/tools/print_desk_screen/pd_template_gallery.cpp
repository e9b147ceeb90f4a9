/*
 * Builds the sheet in which a page design is picked, and applies the pick to the controller's
 * document. openTemplateGallery wraps the gallery in a scroll area inside a bottom sheet; the
 * gallery lays out one card per catalogue entry, grouped under headings. Each card paints its
 * preview from a document that previewFor makes on demand and keeps. A click goes through tap to
 * chooseDesignTemplate and applyDesignTemplate, which change the document, save and show a status,
 * and only then is the sheet asked to close.
 */
#include "tools/print_desk_screen/pd_template_gallery.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "tools/print_desk_screen/pd_element_actions.h"
#include "tools/print_desk_screen/pd_panel_controls.h"
#include "tools/print_desk_screen/pd_template_settings.h"

namespace quillmark::printdesk {

namespace {

// The length is passed along because a string_view need not end in a null byte.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QLabel* label(const QString& text, double size, bool bold, const char* colour) {
    auto* l = new QLabel(text);
    l->setFont(printDeskFont(size, bold));
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color:%1;").arg(QString::fromUtf8(colour)));
    return l;
}

// The preview drawn the first time it is painted, so that only cards in view cost anything.
class LazyPreview : public QWidget {
  public:
    // Only stores the callback; the document behind it is not built until the first paint asks for
    // it.
    LazyPreview(std::function<const PdDocument&()> page, QWidget* parent)
        : QWidget(parent), page_(std::move(page)) {
        setMinimumHeight(80);
    }
    bool drawn() const { return drawn_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xF1, 0xF5, 0xF9));
        if (!drawn_) {
            // Set before the attempt, so a page that throws is not tried again on every repaint.
            drawn_ = true;
            try {
                const PdDocument& page = page_();
                const PdPageSize size = page.pageSize();
                // The smaller ratio makes the whole page fit: a 800 by 1000 page in a 200 by 100
                // place gives min(0.25, 0.1) = 0.1. The max with 1.0 keeps a zero page size from
                // dividing by zero.
                const double scale = std::min(width() / std::max(1.0, size.width),
                                              height() / std::max(1.0, size.height));
                // Rendered at device pixels, so the picture stays sharp on a high-density screen.
                image_ = pagePreviewImage(page, scale * devicePixelRatioF());
            } catch (...) {
                // An undrawable page leaves the place empty.
            }
        }
        if (image_.isNull()) return;
        // Only the proportions of this size matter, since the next line scales it to fit the
        // widget. A preview drawn once therefore still fits after a resize, though it is stretched
        // and not rendered again.
        QSizeF shown = image_.size() / image_.devicePixelRatio() / devicePixelRatioF();
        shown.scale(size(), Qt::KeepAspectRatio);
        const QRectF target((width() - shown.width()) / 2, (height() - shown.height()) / 2,
                            shown.width(), shown.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, image_);
        p.setPen(QColor(0xE2, 0xE8, 0xF0));
        // A one pixel pen draws its right and bottom edges just outside the rectangle, so it is
        // shrunk by one to stay on the picture.
        p.drawRect(target.adjusted(0, 0, -1, -1));
    }

  private:
    std::function<const PdDocument&()> page_;
    QImage image_;
    bool drawn_ = false;
};

}  // namespace

int templateGalleryColumns(int screenWidth) {
    return screenWidth >= 600 ? 3 : 2;
}

// The selection is cleared before saveHeaderChange, so nothing that runs from the save sees an
// element selected on the former design. The lookup may give null, hence the test before the
// family is read.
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
    // Choosing the design already in use keeps its settings; another design gets none passed. They
    // are copied into a local, so applyTemplate can change the document without changing its own
    // argument.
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
    column->addWidget(label(QStringLiteral("ডিজাইন টেমপ্লেট"), 18, true, "#0F172A"));
    column->addWidget(
        label(QStringLiteral("একটি ডিজাইনে চাপ দিন — আপনার নিজের তথ্য দিয়েই প্যাড সাজানো "
                             "হবে। যেকোনো টুল থেকে প্রিন্ট করলে এই প্যাডই আসবে।"),
              13, false, "#475569"));

    // Worked out once, when the gallery is built: 599 gives two columns, 600 gives three, and a
    // later resize does not lay the grid out again.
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
        column->addWidget(label(QString::fromUtf8(g.heading), 15, true, "#0F172A"));
        column->addWidget(label(QString::fromUtf8(g.description), 12, false, "#64748B"));
        auto* grid = new QGridLayout();
        grid->setSpacing(12);
        int index = 0;
        for (const PdTemplate& tpl : pdTemplateCatalogue()) {
            if (tpl.group != g.group) continue;
            const bool selected = tpl.id == current;
            auto* card = new QPushButton();
            framework::setKey(card, QStringLiteral("pd-gallery-") + qs(tpl.id));
            card->setCheckable(true);
            card->setChecked(selected);
            card->setStyleSheet(
                selected ? QStringLiteral("QPushButton{background:#F0FDF4;border:2px solid #15803D;"
                                          "border-radius:14px;}")
                         : QStringLiteral("QPushButton{background:white;border:1px solid #CBD5E1;"
                                          "border-radius:14px;}"));
            auto* inner = new QVBoxLayout(card);
            inner->setContentsMargins(8, 8, 8, 8);
            const std::string id = tpl.id;
            inner->addWidget(
                new LazyPreview([this, id]() -> const PdDocument& { return previewFor(id); }, card),
                1);
            auto* name = label(qs(tpl.name), 12.5, true, "#0F172A");
            // Caps a long name at two lines: with a line spacing of 17 the limit is 36 pixels.
            name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
            inner->addWidget(name);
            QString chip = qs(pdPaperPrintName(tpl.paper));
            if (tpl.landscape) chip += QStringLiteral(" আড়াআড়ি");
            if (tpl.family != PdTemplateFamily::classic) {
                chip += QStringLiteral(" · ") + qs(dataOf(tpl.variant).label);
            }
            if (selected) chip += QStringLiteral("  ✓");
            inner->addWidget(label(chip, 11, false, "#166534"));
            // Width 0.62 of the height.
            card->setMinimumHeight(240);
            card->setMinimumWidth(static_cast<int>(240 * 0.62));
            connect(card, &QPushButton::clicked, this, [this, id, card] {
                // A click toggles a checkable button, so tapping the design in use would uncheck
                // it; this sets it back.
                card->setChecked(true);
                tap(id);
            });
            // The index counts only the cards of this group, so skipped templates leave no gaps.
            // With three columns, index 4 lands in row 1, column 1.
            grid->addWidget(card, index / columns, index % columns);
            ++index;
        }
        column->addLayout(grid);
    }

    // Without a request action the card is left out altogether.
    if (openDesignRequest) {
        auto* request = new PdSectionCard(
            {QStringLiteral("আপনার নিজের ডিজাইন চান?"),
             QStringLiteral("আপনার প্যাডের ছবি পাঠান — পরের আপডেটে টেমপ্লেট হিসেবে যোগ হবে।"),
             nullptr, std::nullopt, QStringLiteral("pd-gallery-request-card")});
        PdActionButtonSpec spec;
        spec.label = QStringLiteral("নতুন টেমপ্লেট রিকোয়েস্ট");
        spec.icon = QStringLiteral("🖼+");
        spec.primary = true;
        spec.action = std::move(openDesignRequest);
        spec.key = QStringLiteral("pd-gallery-request");
        request->addChild(new PdActionButton(std::move(spec)));
        column->addWidget(request);
    }
    column->addStretch(1);
}

// Builds the preview document for an id once and returns the kept one afterwards. The map holds
// pointers, so the reference stays valid while other previews are added.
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

// Takes one choice per gallery: busy_ is not reset here, because the sheet closes a turn later and
// a second click could arrive before that.
void PdTemplateGallery::tap(const std::string& id) {
    if (busy_) return;
    busy_ = true;
    update();
    chooseDesignTemplate(controller_, id);
    if (close_) close_();
}

// The sheet keeps a reference to the controller, so the controller must outlive it. Without a
// context the width counts as 0, which gives two columns.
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
            QPointer<QScrollArea> guard(scroll);
            scroll->setWidget(new PdTemplateGallery(controller, screenWidth, [guard] {
                // After the tap's own turn, and only while the sheet is still open.
                QTimer::singleShot(0, [guard] {
                    if (guard) framework::closeModal(guard);
                });
            }));
            return scroll;
        },
        options);
}

}  // namespace quillmark::printdesk
