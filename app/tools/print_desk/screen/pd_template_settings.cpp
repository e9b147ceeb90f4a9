/*
 * Builds the cards that edit the active design template, turns picked picture files into data URLs
 * for the page header, and draws detached previews of a page. addTemplateSettingsSections creates
 * the widgets: switches and segments write to the controller at once, while typed text goes
 * through the debouncer first. A picture passes from pickTemplatePicture through
 * pickPictureAsDataUrl and pictureDataUrl to downscalePicture on a background worker, and only
 * then into the header. The widget callbacks hold the controller and the debouncer by reference,
 * so both must outlive the cards. The one piece of state kept between calls is the replaceable
 * file picker.
 */
#include "tools/print_desk/screen/pd_template_settings.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QByteArray>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "export/print_page/render/pd_image_cache.h"
#include "export/print_page/render/pd_page_recording.h"
#include "export/print_page/render/pd_replay.h"
#include "framework/background.h"
#include "framework/keys.h"
#include "shell/icons/font_icon.h"
#include "shell/images/image_decoding.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_element_actions.h"
#include "tools/print_desk/screen/pd_form_fields.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_qt_text.h"

namespace quillmark::printdesk {

namespace {

// Returned by reference so that setPdPictureFilePicker can replace the stored function. It starts
// empty, which pickPictureFile reads as the sign to open the system chooser.
PdPictureFilePicker& pictureFilePicker() {
    static PdPictureFilePicker picker;
    return picker;
}

// Takes what follows the last dot, so "plan.final.JPG" gives "jpg". A name without a dot, or one
// that ends in a dot, gives an empty string, which matches no accepted type.
std::string lowerExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string ext(name.substr(dot + 1));
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char holding a UTF-8 byte can have.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

std::string dataUrlOf(const std::string& mime, const std::string& bytes) {
    // fromRawData wraps the bytes without copying them. That holds here because toBase64 makes its
    // own array before the statement ends, while the caller's string still exists.
    const QByteArray base64 =
        QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size())).toBase64();
    return "data:" + mime + ";base64," + base64.toStdString();
}

PdActionButton* settingsButton(const QString& label, const QString& icon,
                               std::function<void()> action, const QString& key,
                               bool destructive = false) {
    PdActionButtonSpec spec;
    spec.label = label;
    spec.icon = icon;
    spec.action = std::move(action);
    spec.destructive = destructive;
    spec.compact = true;
    spec.key = key;
    return new PdActionButton(std::move(spec));
}

QLabel* boldLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(printDeskFont(13, true));
    return label;
}

// The picture controls of one header key: change or add, and remove when a picture is there.
void addPictureRow(PdSectionCard& card, PdController& controller, const char* headerKey,
                   const QString& title, const QString& change, const QString& add,
                   const QString& remove, const QString& icon, const char* message,
                   const QString& keyBase, const std::function<bool()>& alive) {
    card.addChild(boldLabel(title));
    // Read once while the row is built: it decides both the label of the first button and whether
    // there is a remove button, so the row shows a later change only after it is built anew.
    const bool present = isPictureValue(jsonAt(controller.document.header, headerKey));
    std::vector<QWidget*> buttons;
    // The callback keeps headerKey and message as bare pointers, so callers must pass string
    // literals or other text that lives as long as the button.
    buttons.push_back(settingsButton(
        present ? change : add, icon,
        [&controller, headerKey, message, alive] {
            (void)pickTemplatePicture(controller, headerKey, message, alive);
        },
        keyBase + QStringLiteral("-pick")));
    if (present) {
        buttons.push_back(settingsButton(
            remove, QString(),
            [&controller, headerKey] { setHeaderValue(controller, headerKey, std::nullopt); },
            keyBase + QStringLiteral("-remove"), true));
    }
    card.addChild(new PdButtonRow(buttons, 6));
}

}  // namespace

// A linear search over a short table. An unknown key comes back as its own label, so a new
// template block still gets a readable switch before it has an entry here.
QString templateBlockLabel(std::string_view key) {
    static const std::pair<std::string_view, const char*> kLabels[] = {
        {"border", "পাতার চারপাশে ড্যাশ বর্ডার"},
        {"ayat", "আয়াত লাইন"},
        {"title", "শিরোনাম ও তারিখ"},
        {"compass", "দিক নির্দেশক (কম্পাস)"},
        {"qr", "QR কোডের ঘর"},
        {"logo", "লোগোর ঘর"},
        {"email", "ইমেইল লাইন"},
        {"scaleBar", "স্কেল বার"},
        {"dag", "দাগ নং ঘর"},
        {"ruler", "ইঞ্চি রুলার ফ্রেম"},
        {"cream", "ক্রিম রঙের বডি"},
        {"legend", "সাংকেতিক চিহ্ন"},
        {"note", "নোট বক্স"},
        {"owner", "স্বত্বাধিকার লাইন"},
        {"signature", "স্বাক্ষরের ঘর"},
    };
    for (const auto& [k, label] : kLabels) {
        if (k == key) return QString::fromUtf8(label);
    }
    return qs(key);
}

bool isPictureValue(const PdJson& value) {
    // The type is tested first because get_ref throws on a value that is not a string. rfind with
    // position 0 can match only at the start, so this is a prefix test that does not scan a long
    // data URL.
    return value.is_string() && value.get_ref<const std::string&>().rfind("data:image/", 0) == 0;
}

// ---- pictures -------------------------------------------------------------------------------

std::optional<std::string> imageMimeForFile(std::string_view fileName) {
    const std::string ext = lowerExtension(fileName);
    if (ext == "png") return "image/png";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "webp") return "image/webp";
    if (ext == "gif") return "image/gif";
    if (ext == "svg") return "image/svg+xml";
    return std::nullopt;
}

// None covers several cases: a limit of zero or less, a picture that does not decode, one that
// already fits and a failed PNG write. pictureDataUrl treats them alike and keeps the file's own
// bytes.
std::optional<std::string> downscalePicture(const std::string& bytes, int limit) {
    if (limit <= 0) return std::nullopt;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    ImageDecodeFailure failure = ImageDecodeFailure::none;
    QImage image = decodeImageBytes(data, bytes.size(), {}, &failure);
    // Only this failure earns a second decode; any other leaves the image null and ends below.
    // With a limit of 700 the second attempt asks for a picture fitting within 1400 x 1400, which
    // leaves the smooth scaling spare pixels to average.
    if (failure == ImageDecodeFailure::tooLarge) {
        // Too large to hold whole: decoded straight at twice the wanted size where the format
        // can (JPEG), then scaled as any other picture.
        image = decodeImageBytes(data, bytes.size(),
                                 ImageDecodeLimits().fittingWithin(QSize(2 * limit, 2 * limit)));
    }
    if (image.isNull()) return std::nullopt;
    const int longer = std::max(image.width(), image.height());
    // A picture whose longer side equals the limit counts as fitting, so it is neither enlarged
    // nor encoded again.
    if (longer <= limit) return std::nullopt;
    // One factor serves both sides and so keeps the proportion. For 2100 x 1400 and a limit of
    // 700, k is 1/3 and the result is 700 x 467, the height rounded from 466.67.
    const double k = static_cast<double>(limit) / longer;
    // The floor of 1 matters for very long, thin pictures: 7000 x 3 at a limit of 700 gives a
    // height of 0.3, which rounds to 0 and would make an empty image.
    const int w = std::max(1, static_cast<int>(std::lround(k * image.width())));
    const int h = std::max(1, static_cast<int>(std::lround(k * image.height())));
    // Smooth scaling averages the source pixels under each target pixel when shrinking.
    const QImage small = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // PNG is written whatever the source format was, because it is lossless and keeps
    // transparency, which a logo or signature on a printed page may need.
    if (!small.save(&buffer, "PNG")) return std::nullopt;
    return out.toStdString();
}

framework::Future<std::optional<std::string>> pictureDataUrl(const storage::PickedFile& file,
                                                             int limit) {
    const auto mime = imageMimeForFile(file.name);
    if (!mime) return framework::readyFuture<std::optional<std::string>>(std::nullopt);
    std::string bytes(file.bytes.begin(), file.bytes.end());
    // These two skip the worker: an SVG has no pixels to shrink, and a GIF written as a single PNG
    // would lose its animation. The limit therefore has no effect on them.
    if (*mime == "image/svg+xml" || *mime == "image/gif") {
        return framework::readyFuture<std::optional<std::string>>(dataUrlOf(*mime, bytes));
    }
    struct Job {
        std::string bytes;
        int limit;
    };
    // This copy must be made before bytes is moved into the job below. Both handlers share it,
    // since either may have to fall back to the file as it came.
    auto own = std::make_shared<std::string>(bytes);
    const std::string ownMime = *mime;
    // The job owns its bytes, so the worker never touches the caller's file reference, which may
    // be gone by the time it runs.
    return framework::runInBackground(
               Job{std::move(bytes), limit},
               [](Job& job) { return downscalePicture(job.bytes, job.limit); })
        .then([own, ownMime](const std::optional<std::string>& png) -> std::optional<std::string> {
            // The MIME type must follow the bytes actually used. At a limit of 700, a 2000 x 1000
            // JPEG becomes an image/png URL, while a 500 x 300 JPEG keeps its own bytes and stays
            // image/jpeg.
            if (png) return dataUrlOf("image/png", *png);
            return dataUrlOf(ownMime, *own);
        })
        .catchError([own, ownMime](std::exception_ptr) -> std::optional<std::string> {
            // A worker that fails leaves the picture as it came.
            return dataUrlOf(ownMime, *own);
        });
}

// Passing an empty function brings the system chooser back.
void setPdPictureFilePicker(PdPictureFilePicker picker) {
    pictureFilePicker() = std::move(picker);
}

framework::Future<std::vector<storage::PickedFile>> pickPictureFile() {
    if (pictureFilePicker()) return pictureFilePicker()();
    return storage::chooseFiles({"image/*"}, false);
}

framework::Future<std::optional<std::string>> pickPictureAsDataUrl(int limit) {
    return pickPictureFile().then([limit](const std::vector<storage::PickedFile>& files)
                                      -> framework::Future<std::optional<std::string>> {
        // An empty list means nothing was chosen. It ends as no value rather than as an error, so
        // no failure message follows.
        if (files.empty()) {
            return framework::readyFuture<std::optional<std::string>>(std::nullopt);
        }
        return pictureDataUrl(files.front(), limit);
    });
}

framework::Future<bool> pickTemplatePicture(PdController& controller, std::string headerKey,
                                            std::string successMessage,
                                            std::function<bool()> alive) {
    // The limit depends on the key alone: "tplLogo" gets 700 pixels and every other key gets 900.
    const int limit = headerKey == "tplLogo" ? kLogoLongestSide : kSignatureLongestSide;
    // An empty alive function counts as alive, so callers whose owner cannot go away may leave it
    // out.
    auto isAlive = [alive] { return !alive || alive(); };
    // Shared by both ways a pick can fail: an exception thrown before a future exists and one
    // delivered later through the future.
    auto failed = [&controller, isAlive](std::exception_ptr) {
        // The owner is asked before the controller is touched, because the controller is held by
        // reference and may have gone with its owner. Swapping the two tests could read a
        // destroyed object.
        if (isAlive() && !controller.isDisposed()) {
            controller.flashStatus(std::string(kPictureFailedMessage));
        }
        return false;
    };
    framework::Future<std::optional<std::string>> picked;
    // A picker may throw straight away instead of returning a failed future. Catching it here
    // gives the caller a future holding false in that case too.
    try {
        picked = pickPictureAsDataUrl(limit);
    } catch (...) {
        return framework::readyFuture(failed(std::current_exception()));
    }
    return picked
        .then([&controller, headerKey, successMessage,
               isAlive](const std::optional<std::string>& url) {
            // The same order as in the failure handler: a missing URL or a departed owner ends the
            // step before the controller is read.
            if (!url || !isAlive() || controller.isDisposed()) return false;
            setHeaderValue(controller, headerKey, PdJson(*url));
            controller.flashStatus(successMessage);
            return true;
        })
        .catchError(failed);
}

// ---- preview --------------------------------------------------------------------------------

PdDocument templatePreviewDocument(const PdDocument& page, std::string_view templateId) {
    // Works on a copy, so nothing done to the preview reaches the page's own header.
    PdJson header = jsonRoundTripCopy(page.header);
    if (header.is_object()) {
        // These entries belong to the page's present design and layout. Left in, they would carry
        // over into a preview that is meant to start from the plain frame and receive its own
        // template below.
        for (const char* key :
             {"blankPad", "template", "flowBodyTop", "flowFooterTop", "flowBodyRect", "flowPage"}) {
            header.erase(key);
        }
    }
    PdDocumentInit init;
    // The preview starts without elements: what the user drew on the page is left out, and the
    // frame and template steps below fill it.
    init.elements = std::vector<PdElement>();
    init.header = header.is_object() ? std::move(header) : PdJson::object();
    init.footer = jsonRoundTripCopy(jsonMapOrEmpty(page.footer));
    init.paper = page.paper;
    init.landscape = page.landscape;
    PdDocument preview = PdDocument::create(std::move(init));
    // The frame is built and refreshed before the template step, so a classic or unknown id, which
    // skips that step, still returns a complete page with the classic frame.
    preview.buildClassicFrame(true);
    preview.refreshFrameElements();
    const PdTemplate* tpl = pdTemplateById(templateId);
    if (tpl && tpl->family != PdTemplateFamily::classic) {
        std::optional<PdJson> settings;
        // The id is compared with the source page, not the preview, whose template entry was
        // erased above. Settings left empty make applyTemplate use the design's defaults.
        if (templateId == page.templateId()) settings = page.templateSettings();
        applyTemplate(preview, templateId, settings);
    }
    return preview;
}

QImage pagePreviewImage(const PdDocument& page, double pixelsPerUnit) {
    QImage image;
    try {
        // The cache lives for this one drawing, so no decoded pictures are carried from one call
        // to the next.
        PdImageCache images;
        image = renderPageImage(recordPage(page), pixelsPerUnit, images);
        images.dispose();
    } catch (...) {
        // A page that cannot be drawn gives a null image.
    }
    return image;
}

// ---- debouncing -----------------------------------------------------------------------------

PdFieldDebouncer::~PdFieldDebouncer() {
    // Running pending actions here means that whatever they captured, and the scheduler as well,
    // must still exist when the debouncer is destroyed. Declare or destroy them in that order.
    flush();
}

// Each call restarts the wait for its key. Typing "1", "12" and "123" with less than 450 ms
// between strokes runs one action, the one for "123"; other keys keep their own timers.
void PdFieldDebouncer::debounce(const std::string& key, std::function<void()> action) {
    // The shared pointer is also the identity of this call: the timer callback compares it with
    // the slot to tell whether the slot still holds its own action or a newer one.
    auto shared = std::make_shared<std::function<void()>>(std::move(action));
    Pending& slot = pending_[key];
    if (slot.call) slot.call->cancel();
    slot.action = shared;
    slot.call = scheduler_.after(kFieldDebounce, [this, key, shared] {
        auto it = pending_.find(key);
        // The slot is emptied before the action runs, so a flush, even one started by the action
        // itself, cannot run it a second time. The callback's own pointer keeps the function alive
        // meanwhile.
        if (it != pending_.end() && it->second.action == shared) it->second.action.reset();
        (*shared)();
    });
}

bool PdFieldDebouncer::isPending(const std::string& key) const {
    auto it = pending_.find(key);
    // Finding the key is not enough, because a slot stays in the map after its timer has fired,
    // with its action reset.
    return it != pending_.end() && it->second.action && it->second.call &&
           it->second.call->isActive();
}

// Actions are collected first, then the map is cleared, then they run. An action may call debounce
// and change the map, which would break the loop if it ran inside it. They run in key order, so
// "ayat" comes before "dag".
void PdFieldDebouncer::flush() {
    std::vector<std::shared_ptr<std::function<void()>>> due;
    for (auto& [key, slot] : pending_) {
        // Cancelling stops the timer from running later an action that this flush is about to run.
        if (slot.call) slot.call->cancel();
        if (slot.action) due.push_back(std::move(slot.action));
    }
    pending_.clear();
    for (const auto& action : due) (*action)();
}

// ---- segment control ----

PdSegmentControl::PdSegmentControl(std::vector<Segment> segments, std::function<void(int)> onChosen,
                                   QWidget* parent)
    : QWidget(parent), onChosen_(std::move(onChosen)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < static_cast<int>(segments.size()); ++i) {
        const Segment& segment = segments[static_cast<std::size_t>(i)];
        auto* b = new QPushButton(segment.label, this);
        b->setCheckable(true);
        b->setChecked(segment.selected);
        // Font, colours and icon tint follow the selected flag as it is at construction. A click
        // does not restyle the buttons; the owner builds a new control to show the new choice.
        b->setFont(printDeskFont(13, segment.selected));
        b->setStyleSheet(
            segment.selected
                ? QStringLiteral("QPushButton{background:#14532D;color:white;border:1px "
                                 "solid #14532D;padding:6px 10px;}")
                : QStringLiteral("QPushButton{background:white;color:#0F172A;border:1px "
                                 "solid #CBD5E1;padding:6px 10px;}"));
        if (!segment.key.isEmpty()) framework::setKey(b, segment.key);
        if (isNamedIconSign(segment.icon)) {
            b->setIcon(
                namedFontIcon(segment.icon.toLatin1().constData(),
                              segment.selected ? QColor(Qt::white) : QColor(0x0F, 0x17, 0x2A), 18));
            b->setIconSize(QSize(18, 18));
        }
        connect(b, &QPushButton::clicked, this, [this, b, i, selected = segment.selected] {
            // Exactly one segment stays selected: the chosen one until the owner rebuilds.
            b->setChecked(true);
            // The flag captured at construction keeps a click on the segment that was already
            // selected from being reported, so it causes no needless save.
            if (!selected && onChosen_) onChosen_(i);
        });
        buttons_.push_back(b);
        row->addWidget(b, 1);
    }
}

// ---- the two cards --------------------------------------------------------------------------

void addTemplateSettingsSections(QVBoxLayout& column, PdController& controller,
                                 PdFieldDebouncer& debouncer, std::function<bool()> alive) {
    const PdTemplate* design = activeDesignTemplate(controller.document);
    if (!design) return;
    // A snapshot taken while the cards are built: the variant and the switch positions below come
    // from it and do not follow later changes by themselves.
    const PdActiveTemplate active = activeTemplate(controller.document);

    auto* settingsCard = new PdSectionCard({QStringLiteral("টেমপ্লেট সেটিংস"),
                                            QStringLiteral("কোন কোন ঘর প্যাডে দেখাবে"), nullptr,
                                            std::nullopt, QStringLiteral("pd-tpl-settings-card")});
    {
        auto* row = new QWidget();
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(QStringLiteral("ধরন"));
        label->setFont(printDeskFont(13, true));
        line->addWidget(label);
        // A variant other than organisation shows the individual segment as chosen, so one of the
        // two is selected in every case.
        const bool organisation = active.variant() == PdTemplateVariant::organisation;
        line->addWidget(
            new PdSegmentControl({{qs(dataOf(PdTemplateVariant::individual).label), !organisation,
                                   QStringLiteral("pd-tpl-variant-individual"), QString()},
                                  {qs(dataOf(PdTemplateVariant::organisation).label), organisation,
                                   QStringLiteral("pd-tpl-variant-organisation"), QString()}},
                                 [&controller](int index) {
                                     // The index follows the order of the segment list above: 0 is
                                     // individual and 1 is organisation. Reordering the segments
                                     // means changing this mapping too.
                                     setTemplateSettingAndSave(
                                         controller, "variant",
                                         index == 1 ? "organisation" : "individual");
                                 }),
            1);
        settingsCard->addChild(row);
    }
    // The design's own field list decides which switches appear and in what order. The key is
    // copied into each callback, so the callback does not depend on the design pointer.
    for (const std::string& key : design->fields) {
        settingsCard->addChild(new PdSwitchRow(
            templateBlockLabel(key), active.isOn(key),
            [&controller, key](bool on) { setTemplateSettingAndSave(controller, key, on); },
            QStringLiteral("pd-tpl-block-") + qs(key)));
    }
    column.addWidget(settingsCard);

    auto* ownCard = new PdSectionCard(
        {QStringLiteral("প্যাডের নিজস্ব তথ্য"),
         QStringLiteral("নাম, পদবি, মোবাইল, মৌজা ও শিরোনাম \"হেডার\" ধাপে বদলান — এখানে টেমপ্লেটের "
                        "বাড়তি ঘর।"),
         nullptr, std::nullopt, QStringLiteral("pd-tpl-own-card")});
    const PdJson& header = controller.document.header;
    // This asks whether the design has the block at all, not whether its switch is on, so the text
    // stays editable while the block is hidden.
    if (design->hasField("ayat")) {
        // The test is for the entry's presence, not for text in it. A page that never set the line
        // shows the default ayat, while a line the user emptied is stored as an empty string and
        // stays empty.
        const bool stored = header.is_object() && header.contains("tplAyat");
        const QString value =
            stored ? qs(jsonText(header, "tplAyat")) : QString::fromUtf8(kDefaultAyatText);
        PdTextFieldOptions options;
        options.label = QStringLiteral("আয়াত লাইন");
        options.maxLines = 2;
        options.key = QStringLiteral("pd-tpl-ayat");
        ownCard->addChild(new PdTextField(
            value,
            [&controller, &debouncer](const QString& text) {
                // The text is copied out now, because the signal's reference is no longer valid
                // when the delayed action runs.
                const std::string typed = text.toStdString();
                debouncer.debounce("ayat", [&controller, typed] {
                    // The action may run late, also from the flush as the debouncer goes, when the
                    // controller may already be disposed.
                    if (!controller.isDisposed())
                        setHeaderValue(controller, "tplAyat", PdJson(typed));
                });
            },
            options));
    }
    if (design->hasField("dag")) {
        PdTextFieldOptions options;
        // Only the label depends on the family; both wordings edit the same "tplDag" entry.
        options.label = design->family == PdTemplateFamily::side ? QStringLiteral("পরিমাপকৃত দাগ")
                                                                 : QStringLiteral("দাগ নং");
        options.hint = QStringLiteral("যেমন: ১২৩, ১২৪");
        options.key = QStringLiteral("pd-tpl-dag");
        ownCard->addChild(new PdTextField(
            qs(jsonText(header, "tplDag")),
            [&controller, &debouncer](const QString& text) {
                const std::string typed = text.toStdString();
                // Trimming serves this test only. Spaces alone count as blank and pass no value to
                // the header, whereas " 12 " is stored with its spaces.
                const bool blank = text.trimmed().isEmpty();
                debouncer.debounce("dag", [&controller, typed, blank] {
                    if (controller.isDisposed()) return;
                    setHeaderValue(controller, "tplDag",
                                   blank ? std::nullopt : std::optional<PdJson>(typed));
                });
            },
            options));
    }
    // The logo row is added for every design, whereas the signature row below needs the design to
    // have that field.
    addPictureRow(*ownCard, controller, "tplLogo", QStringLiteral("লোগো"),
                  QStringLiteral("লোগো বদলান"), QStringLiteral("লোগো যোগ করুন"),
                  QStringLiteral("লোগো সরান"), QStringLiteral("image"), "লোগো বসানো হয়েছে",
                  QStringLiteral("pd-tpl-logo"), alive);
    if (design->hasField("signature")) {
        addPictureRow(*ownCard, controller, "tplSignature", QStringLiteral("স্বাক্ষরের ছবি"),
                      QStringLiteral("স্বাক্ষর বদলান"), QStringLiteral("স্বাক্ষর যোগ করুন"),
                      QStringLiteral("স্বাক্ষর সরান"), QStringLiteral("draw"), "স্বাক্ষর বসানো হয়েছে",
                      QStringLiteral("pd-tpl-signature"), alive);
    }
    column.addWidget(ownCard);
}

}  // namespace quillmark::printdesk
