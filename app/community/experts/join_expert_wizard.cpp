/*
 * Runs a form in steps 0 to 6 with which a user applies for an expert listing or edits one, then
 * sends it with its photo and certificate. The state lives in the wizard: step_, form_, error_,
 * the picked files and the flags submitting_ and done_. An action changes that state and calls
 * rebuild(), which throws the shown page away and builds a new one from it. The text fields alone
 * survive this, moved from page to page, and validateJoinStep copies their text into form_. Loads
 * and sheets answer later through futures, so their callbacks first test whether the wizard still
 * exists.
 */
#include "community/experts/join_expert_wizard.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <any>

#include "community/experts/area_names.h"
#include "community/experts/expert_directory_data.h"
#include "community/experts/expert_qt_text.h"
#include "community/experts/expert_widgets.h"
#include "community/experts/my_expert_section.h"
#include "community/experts/page_bar.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "shell/common/bengali_text.h"
#include "shell/community_kit/community_badges.h"
#include "shell/community_kit/community_cards.h"
#include "shell/community_kit/community_icons.h"
#include "shell/community_kit/community_pill.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/images/image_decoding.h"
#include "shell/panels/progress_ring.h"
#include "shell/settings/context_messages.h"
#include "shell/settings_page/settings_glyph.h"

namespace quillmark::experts {

namespace {

// Puts the icon font's glyph `name` in front of the field's text; the action carries the name.
// A field outlives the builds of its step (an error shown, a step visited again), so a mark it
// already carries is not added twice.
void leadWithGlyph(QLineEdit* field, const char* name, const QColor& colour) {
    // The mark is recognised by its "glyph" property, so a second call with the same name returns
    // here. Another name on the same field would be added beside the first.
    for (QAction* action : field->actions()) {
        if (action->property("glyph").toString() == QLatin1String(name)) return;
    }
    QAction* mark = field->addAction(namedFontIcon(name, colour, 20), QLineEdit::LeadingPosition);
    mark->setObjectName(field->objectName() + QStringLiteral("-icon"));
    mark->setProperty("glyph", QString::fromLatin1(name));
}

// Property that tells buttons placed by TrailingFieldButton from the ones QLineEdit makes for its
// own actions; releaseInputs removes the former and leaves the latter.
constexpr char kTrailingButton[] = "trailingFieldButton";

// Keeps a button inside a text field, at its end and centred in its height; the field's text
// stops short of it while it is shown.
class TrailingFieldButton : public QObject {
  public:
    // The helper is a child of the button, and the button becomes a child of the field. Deleting
    // the button therefore ends the helper and its event filters too, and callers need not keep a
    // pointer to it.
    TrailingFieldButton(QLineEdit* field, QAbstractButton* button)
        : QObject(button), field_(field), button_(button) {
        button->setParent(field);
        button->setProperty(kTrailingButton, true);
        field->installEventFilter(this);
        button->installEventFilter(this);
        place();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // The field's resize moves the button; the button's showing or hiding changes the text
        // margin. The ToParent events are watched as well because Show and Hide are not sent while
        // the surrounding page is itself invisible, which is the case while a step is being built.
        if ((watched == field_ && type == QEvent::Resize) ||
            (watched == button_ && (type == QEvent::Show || type == QEvent::Hide ||
                                    type == QEvent::ShowToParent ||
                                    type == QEvent::HideToParent))) {
            place();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void place() {
        const QSize size = button_->sizeHint();
        // Leaves 2 pixels above and below: in a field 44 high, a button that wants 48 gets 40 and
        // sits at y = 2. The inner max keeps the height from going negative before the field has a
        // size.
        const int height = std::min(size.height(), std::max(0, field_->height() - 4));
        button_->setGeometry(field_->width() - kGap - size.width(),
                             (field_->height() - height) / 2, size.width(), height);
        button_->raise();
        const QMargins margins = field_->textMargins();
        // isVisibleTo asks whether the button would show once the field does, so the room is
        // already kept while the page is not on screen. A shown button 90 wide takes a right
        // margin of 96; a hidden one gives it back as 0.
        const int room = button_->isVisibleTo(field_) ? size.width() + kGap : 0;
        if (margins.right() != room)
            field_->setTextMargins(margins.left(), margins.top(), room, margins.bottom());
    }

    static constexpr int kGap = 6;
    QLineEdit* field_;
    QAbstractButton* button_;
};

// Stored in form_.designation as the mark that the real designation is in designationCustom. It
// must stay spelled like the last entry of designationChoices, since the field for the written
// designation appears on an exact match.
const QString kOther = QStringLiteral("অন্যান্য");
// A row added to the upazila sheet, not an upazila. chooseUpazila compares the answer with this
// text and switches to typing, so it does not reach the form as a value.
const QString kOtherUpazila = QStringLiteral("অন্যান্য (নিজে লিখুন)");
const QString kSkip = QStringLiteral("পরবর্তী (এড়িয়ে যান)");

// Turns field text into the form's UTF-8 string. Input of spaces alone becomes empty and so counts
// as not given in the step checks.
std::string trim(const QString& text) {
    return text.trimmed().toStdString();
}
QString bnCount(std::int64_t n) {
    return qs(bengaliIntegerText(n));
}

QLabel* wizardLabel(const QString& text, double size, int weight, const QColor& colour,
                    QWidget* parent, bool wrap = true) {
    QLabel* l = communityLabel(text, size, weight, colour, parent);
    // Names, file names and server messages pass through here. Left to detect the format, QLabel
    // could take a text such as "<b>x" for markup; as plain text it is shown letter by letter.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    return l;
}

// Makes the step's large buttons: the filled look for the main action, the outlined one for side
// actions. Only the filled style has a look of its own for the disabled state, which the main
// button takes while a submission runs.
QPushButton* button(const QString& text, const QString& key, bool filled, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    const framework::ThemeData& theme = framework::themeOf(parent);
    b->setMinimumHeight(48);
    b->setCursor(Qt::PointingHandCursor);
    if (filled) {
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                        "border-radius: 14px; font-weight: 800; padding: 0 14px; }"
                                        "QPushButton:disabled { background: %3; }")
                             .arg(theme.primary.name(), theme.onPrimary.name(),
                                  communityAlpha(theme.primary, 0.55).name(QColor::HexArgb)));
    } else {
        b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; "
                                        "border: 1px solid %2; border-radius: 14px; "
                                        "font-weight: 700; padding: 0 14px; }")
                             .arg(theme.palette.ink.name(), theme.palette.border.name()));
    }
    framework::setKey(b, key);
    return b;
}

QPushButton* textButton(const QString& text, const QString& key, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 700; border: none; }")
                         .arg(framework::themeOf(parent).palette.accentGreen.name()));
    framework::setKey(b, key);
    return b;
}

// Takes the first column of a name table, the names offered in the sheets. chooseDivision and
// chooseDistrict turn a chosen one into its English form before storing it.
std::vector<QString> tableNames(const AreaNameTable& table) {
    std::vector<QString> out;
    for (const auto& row : table) out.push_back(row.first);
    return out;
}

std::vector<QString> qtexts(const std::vector<std::string>& list) {
    std::vector<QString> out;
    for (const std::string& s : list) out.push_back(qs(s));
    return out;
}

// A read-only field that shows its value (or the hint) and runs its action when tapped.
class PickerField : public QAbstractButton {
  public:
    // The value is fixed at construction. A new choice appears because the chooser calls
    // rebuild(), which makes a new PickerField, not because this one is updated.
    PickerField(const QString& caption, const QString& value, const QString& hint,
                const QString& glyph, const QString& key, QWidget* parent)
        : QAbstractButton(parent) {
        framework::setKey(this, key);
        // This text is not drawn, as paintEvent paints the border alone; the labels below show the
        // value. It still lets the button's content be read through QAbstractButton::text().
        setText(value.isEmpty() ? hint : value);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(56);
        const framework::AppPalette& palette = framework::themeOf(this).palette;
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 6, 14, 6);
        row->setSpacing(10);
        auto* icon = new SettingsGlyph(glyph, 20, palette.mutedText, this);
        // The icon and labels cover most of the button. Letting the mouse through them makes a tap
        // on any of them reach the button and raise clicked.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(icon);
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        QLabel* cap = wizardLabel(caption, 11.5, 600, palette.mutedText, this, false);
        cap->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(cap);
        // One line: a long value is cut with an ellipsis.
        QLabel* shown = value.isEmpty()
                            ? communityLinesLabel(hint, 1, 15, 400, palette.mutedText, this)
                            : communityLinesLabel(value, 1, 15, 700, palette.ink, this);
        shown->setObjectName(QStringLiteral("picker-value"));
        // The field takes the width of the step, whatever the length of its value.
        shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        shown->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(shown);
        row->addLayout(column, 1);
        auto* expand =
            new SettingsGlyph(QStringLiteral("expand_more"), 20, palette.mutedText, this);
        expand->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(expand);
    }

  protected:
    // Replaces the button's drawing with just the outline. The half-pixel inset centres the
    // 1-pixel pen on whole pixels, so the line is neither blurred nor cut at the widget's edge.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(framework::themeOf(this).palette.border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

// The photo of step 4: 140 × 140 with rounded corners (24), the picture filling it (cropped to
// cover), else a large person mark; a picture that cannot be shown leaves the mark.
class JoinPhotoPreview : public QWidget {
  public:
    // Sources are tried in order: the picked image, the cached picture for the address, then a
    // load. The mark is laid out first, so it stands there while a load runs and stays when there
    // is no address, no loader or no image.
    JoinPhotoPreview(const QImage& picked, const QString& address, QWidget* parent)
        : QWidget(parent) {
        setFixedSize(140, 140);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        mark_ = new SettingsGlyph(QStringLiteral("person"), 140,
                                  framework::themeOf(this).palette.mutedText, this);
        mark_->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(mark_);
        if (!picked.isNull()) {
            setPicture(picked);
            return;
        }
        if (address.isEmpty()) return;
        const CommunityPictures& pictures = communityPictures();
        // The cache and the loader are optional hooks, hence a test before each call. A cached
        // picture is shown in the first painting, without the mark flashing up before it.
        if (pictures.cached) {
            if (auto known = pictures.cached(address)) {
                setPicture(*known);
                return;
            }
        }
        if (!pictures.load) return;
        // The preview is thrown away with its page at the next rebuild and a load may finish after
        // that. The weak pointer expires with the widget's alive_, and the callback then leaves
        // `this` alone.
        std::weak_ptr<bool> alive = alive_;
        pictures.load(address).then([this, alive](const std::optional<QImage>& image) {
            if (!alive.expired() && image) setPicture(*image);
        });
    }
    // The callbacks test whether the pointer has expired, not the value behind it; it expires when
    // alive_ is destroyed right after this body.
    ~JoinPhotoPreview() override { *alive_ = false; }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (picture_.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 24, 24);
        painter.setClipPath(shape);
        // Scaled to cover the square and centred, the overhang being cut by the clip path. An
        // image of 400 × 200 becomes 280 × 140 and is drawn at x = -70, so 70 pixels are lost on
        // each side.
        const QSizeF size =
            QSizeF(picture_.size()).scaled(QSizeF(QWidget::size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2,
                            size.width(), size.height());
        painter.drawImage(target, picture_);
    }

  private:
    // A null image is ignored, so the mark is hidden just when there is something to paint in its
    // place.
    void setPicture(const QImage& image) {
        if (image.isNull()) return;
        picture_ = image;
        mark_->hide();
        setProperty("showsPhoto", true);
        update();
    }
    QImage picture_;
    QWidget* mark_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The error box under a step: tinted with the error colour, an icon and the text in bold.
QWidget* errorBox(const QString& text, QWidget* parent) {
    const framework::ThemeData& theme = framework::themeOf(parent);
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("joinErrorBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The rule names the box by its object name. A bare background rule would pass to the icon and
    // the label inside and tint them a second time.
    box->setStyleSheet(QStringLiteral("#joinErrorBox { background: %1; border-radius: 12px; }")
                           .arg(communityAlpha(theme.error, 0.10).name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    row->addWidget(new SettingsGlyph(QStringLiteral("error_outline"), 20, theme.error, box), 0,
                   Qt::AlignTop);
    QLabel* l = wizardLabel(text, 13, 700, theme.error, box);
    framework::setKey(l, QStringLiteral("join-error"));
    row->addWidget(l, 1);
    return box;
}

// Sits at the top of each step. The label takes the stretch and wraps, while the icon stays level
// with the first line.
QWidget* hintLine(const QString& text, QWidget* parent) {
    const framework::AppPalette& palette = framework::themeOf(parent).palette;
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new SettingsGlyph(QStringLiteral("lightbulb"), 18, palette.gold, row), 0,
                      Qt::AlignTop);
    QLabel* l = wizardLabel(text, 13, 400, palette.mutedText, row);
    framework::setKey(l, QStringLiteral("join-hint"));
    layout->addWidget(l, 1);
    return row;
}

// Finds the type of a stored exception by throwing it again. `handle` gets the service's error, or
// null for any other exception; the pointer is valid just during the call and must not be kept.
template <class F>
void onWizardFailure(std::exception_ptr error, F handle) {
    try {
        std::rethrow_exception(error);
    } catch (const CommunityRestError& rest) {
        handle(&rest);
    } catch (...) {
        handle(nullptr);
    }
}

using OptionalFile = std::optional<storage::PickedFile>;

// Passes a missing file through as an empty result, so submit() can run one chain whether or not a
// photo or certificate was picked.
framework::Future<OptionalFile> prepared(const OptionalFile& file) {
    if (!file) return framework::readyFuture(OptionalFile());
    return prepareUploadImage(*file).then(
        [](const storage::PickedFile& out) { return OptionalFile(out); });
}

}  // namespace

// Maps the field named in a service error to the step that shows it, for example "district" to 1
// and "cert_board" to 5. Several names may lead to one step. The keys must match the service's
// names, not those of the form's members.
int fieldStepOf(const std::string& field) {
    static const std::map<std::string, int> steps = {
        {"name", 0},        {"designation", 0}, {"designation_custom", 0},
        {"institution", 0}, {"division", 1},    {"district", 1},
        {"upazila", 1},     {"post_office", 1}, {"village", 1},
        {"mobile", 2},      {"whatsapp", 2},    {"email", 2},
        {"website", 2},     {"facebook", 2},    {"category_ids", 3},
        {"categories", 3},  {"photo", 4},       {"file", 5},
        {"certificate", 5}, {"cert_reg_no", 5}, {"cert_board", 5}};
    const auto found = steps.find(field);
    // An unknown field leads to the review step, from which each of the other steps can be
    // reached.
    return found == steps.end() ? 6 : found->second;
}

// The constructor checks a stored designation against this list and chooseDesignation offers it.
// Changing a text here makes listings stored with the old one open as written designations.
const std::vector<QString>& designationChoices() {
    static const std::vector<QString> choices = {
        QStringLiteral("সার্ভেয়ার"),  QStringLiteral("আমিন"),
        QStringLiteral("আইনজীবী"),   QStringLiteral("ভূমি পরামর্শক"),
        QStringLiteral("দলিল লেখক"), QStringLiteral("ভূমি উদ্যোক্তা"),
        QStringLiteral("ইঞ্জিনিয়ার"), QStringLiteral("ডিজিটাল সার্ভে বিশেষজ্ঞ"),
        QStringLiteral("অন্যান্য")};
    return choices;
}

// Leaves `allLabel` unset, so the sheet has no row that answers "". An answer is therefore one of
// `texts`, or none when the sheet is dismissed.
framework::Future<std::optional<QString>> showJoinChoiceSheet(
    QWidget* context, const QString& title, const std::vector<QString>& texts,
    const std::optional<QString>& current) {
    ChoiceSheetLook look;
    look.key = QStringLiteral("join-choice-sheet");
    look.titleSize = 18;
    look.titleWraps = true;
    look.rowHeight = 52;
    look.rowHeightFixed = true;
    look.rowSpacing = 0;
    look.rowWeight = 600;
    return showChoiceSheetAs(context, title, texts, current, look);
}

// ---- the wizard ----

JoinExpertWizard::JoinExpertWizard(MyExpertState me, CommunityRestClient* client, QWidget* parent)
    : QWidget(parent), me_(std::move(me)), client_(client) {
    framework::setKey(this, QStringLiteral("join-expert-wizard"));
    fillPageBackground(this);
    holder_ = new QVBoxLayout(this);
    holder_->setContentsMargins(0, 0, 0, 0);
    // With an existing listing the form starts from its values; otherwise it stays at its
    // defaults. This must come before rebuild(), because a text field copies its form value just
    // once, when input() creates it.
    if (me_.expert) form_ = ExpertProfileForm::fromProfile(*me_.expert);
    categories_ = me_.categories;
    minCategories_ = me_.minCategories;

    // A designation typed on the web site is kept as a written one.
    if (!form_.designation.empty()) {
        // A stored designation outside the list moves to designationCustom and kOther takes its
        // place. The picker then shows the "other" choice with the stored text in the field below
        // it, ready to be kept or changed.
        const QString given = qs(form_.designation);
        const auto& choices = designationChoices();
        if (std::find(choices.begin(), choices.end(), given) == choices.end()) {
            form_.designationCustom = form_.designation;
            form_.designation = kOther.toStdString();
        }
    }

    // Three loads follow one another, since the districts need the division and the upazilas the
    // district. The first catchError stands before the next step on purpose: a failed division
    // load falls back to the built-in table and the chain goes on. The chain stops early when the
    // form has no division or no district. `this->client()` is needed because the parameter
    // `client` hides the method.
    std::weak_ptr<bool> alive = alive_;
    framework::Future<void> areas =
        loadDivisions(this->client())
            .then([this, alive](const std::vector<std::string>& names) {
                if (alive.expired()) return;
                // No rebuild here: the page does not show this list, which is read when
                // chooseDivision opens its sheet.
                divisions_ = names.empty() ? tableNames(divisionNameTable()) : qtexts(names);
            })
            .catchError([this, alive](std::exception_ptr) {
                if (alive.expired()) return;
                divisions_ = tableNames(divisionNameTable());
            })
            .then([this, alive]() -> framework::Future<void> {
                if (alive.expired() || form_.division.empty()) return framework::readyFuture();
                // The form holds English division names, while the load is asked with the Bengali
                // one, hence the conversion.
                return loadDistrictsFor(bengaliAreaName(qs(form_.division)))
                    .then([this, alive]() -> framework::Future<void> {
                        if (alive.expired() || form_.district.empty())
                            return framework::readyFuture();
                        return loadUpazilaList();
                    });
            });
    // Loaded just when the given state brought no categories. This load starts at once and runs
    // beside the area loads.
    framework::Future<void> categories =
        categories_.empty() ? loadCategories() : framework::readyFuture();
    // started_ completes when the area chain and the category load have both ended. The page does
    // not wait for it; the first build follows at once and later answers rebuild it.
    started_ = areas.then([categories] { return categories; });
    rebuild();
}

JoinExpertWizard::~JoinExpertWizard() {
    *alive_ = false;
}

// A client given to the constructor wins; without one the shared service client is used. It is
// looked up at each call, not kept.
CommunityRestClient& JoinExpertWizard::client() {
    return client_ ? *client_ : serviceRestClientOf();
}

// An empty answer and a failure both end with the built-in district table, so the district sheet
// has rows in either case. The future completes normally after a failed load, which lets callers
// chain on it.
framework::Future<void> JoinExpertWizard::loadDistrictsFor(const QString& bengaliDivision) {
    std::weak_ptr<bool> alive = alive_;
    return loadDistricts(client(), bengaliDivision.toStdString())
        .then([this, alive](const std::vector<std::string>& names) {
            if (alive.expired()) return;
            districts_ = names.empty() ? tableNames(districtNameTable()) : qtexts(names);
            rebuild();
        })
        .catchError([this, alive](std::exception_ptr) {
            if (alive.expired()) return;
            districts_ = tableNames(districtNameTable());
            rebuild();
        });
}

framework::Future<void> JoinExpertWizard::loadUpazilaList() {
    std::weak_ptr<bool> alive = alive_;
    const std::string district = bengaliAreaName(qs(form_.district)).toStdString();
    const std::string division = bengaliAreaName(qs(form_.division)).toStdString();
    // Shared by the success and failure paths; a failure counts as an empty list. Unlike divisions
    // and districts there is no built-in table to fall back on, so an empty list means typing.
    const auto apply = [this, alive](const std::vector<QString>& list) {
        if (alive.expired()) return;
        upazilas_ = list;
        const QString current = qs(form_.upazila);
        // Typing is on when there is no list, or when the form holds an upazila the list lacks.
        // With the list {A, B}, a stored "C" gives the text field and a stored "A" or a blank
        // gives the picker. Without this a value typed earlier would sit in a picker that does not
        // offer it.
        upazilaFreeText_ = upazilas_.empty() ||
                           (!current.isEmpty() && std::find(upazilas_.begin(), upazilas_.end(),
                                                            current) == upazilas_.end());
        rebuild();
    };
    return loadUpazilas(client(), district, division)
        .then([apply](const std::vector<std::string>& names) { apply(qtexts(names)); })
        .catchError([apply](std::exception_ptr) { apply({}); });
}

framework::Future<void> JoinExpertWizard::loadCategories() {
    std::weak_ptr<bool> alive = alive_;
    // Success and failure both set the list and rebuild. An empty list makes step 3 show the
    // failure card, whose retry calls this method again.
    return loadExpertCategories(client())
        .then([this, alive](const std::vector<NamedItem>& list) {
            if (alive.expired()) return;
            categories_ = list;
            rebuild();
        })
        .catchError([this, alive](std::exception_ptr) {
            if (alive.expired()) return;
            categories_.clear();
            rebuild();
        });
}

// Creates the field at its first use and returns the same one from then on. From that moment the
// field's text leads: a later change to form_ does not reach it, so code that changes such a value
// must set the field as well, as chooseUpazila does. A field asked for by validation before its
// step was opened starts from form_, so checking an unvisited step reads back the stored value.
QLineEdit* JoinExpertWizard::input(Input which) {
    if (auto found = inputs_.find(which); found != inputs_.end()) return found->second;
    static const std::map<Input, const char*> keys = {
        {Input::name, "join-name"},
        {Input::designationCustom, "join-designation-custom"},
        {Input::institution, "join-institution"},
        {Input::upazila, "join-upazila-text"},
        {Input::postOffice, "join-post-office"},
        {Input::village, "join-village"},
        {Input::mobile, "join-mobile"},
        {Input::whatsapp, "join-whatsapp"},
        {Input::email, "join-email"},
        {Input::website, "join-website"},
        {Input::facebook, "join-facebook"}};
    // Not static like `keys`, because the pointers lead into this wizard's own form_.
    const std::map<Input, std::string*> fields = {
        {Input::name, &form_.name},
        {Input::designationCustom, &form_.designationCustom},
        {Input::institution, &form_.institution},
        {Input::upazila, &form_.upazila},
        {Input::postOffice, &form_.postOffice},
        {Input::village, &form_.village},
        {Input::mobile, &form_.mobile},
        {Input::whatsapp, &form_.whatsapp},
        {Input::email, &form_.email},
        {Input::website, &form_.website},
        {Input::facebook, &form_.facebook}};
    // Parented to the wizard and hidden until a step takes it in; a visible child without a layout
    // would lie over the page's corner.
    auto* edit = new QLineEdit(qs(*fields.at(which)), this);
    edit->hide();
    edit->setMinimumHeight(44);
    framework::setKey(edit, QString::fromLatin1(keys.at(which)));
    // The other fields reach form_ when their step is validated. This one is copied at each
    // change, because the picker, the sheet's current choice and the test in loadUpazilaList read
    // form_.upazila before any validation.
    if (which == Input::upazila) {
        // The typed upazila is the form's at once.
        connect(edit, &QLineEdit::textChanged, this,
                [this](const QString& text) { form_.upazila = trim(text); });
    }
    inputs_[which] = edit;
    return edit;
}

// Takes the fields back from the page about to be deleted. They are children of that page's body,
// so without this they would be destroyed with it, their text lost and inputs_ left with dangling
// pointers.
void JoinExpertWizard::releaseInputs() {
    for (auto& [which, edit] : inputs_) {
        // A field keeps its text across rebuilds, not the button the last build put in it.
        for (QAbstractButton* extra : edit->findChildren<QAbstractButton*>(
                 Qt::FindDirectChildrenOnly)) {
            // QLineEdit holds the icons of its actions in child buttons too. Deleting one of those
            // would remove the leading mark that leadWithGlyph added and does not add again.
            if (!extra->property(kTrailingButton).toBool()) continue;
            // Hidden at once since the deletion waits for the event loop. The hiding also makes
            // TrailingFieldButton take back the text margin it had reserved.
            extra->hide();
            extra->deleteLater();
        }
        if (edit->parentWidget() != this) {
            edit->hide();
            edit->setParent(this);
        }
    }
}

// The one way the page changes. The order matters: read the scroll position while the old page
// still stands, rescue the text fields, drop the old page, then build the new one, which takes the
// fields in again. Call it after the state is complete, since the new page is built from the state
// at this moment.
void JoinExpertWizard::rebuild() {
    shownScroll_ = stepScroll_ ? stepScroll_->verticalScrollBar()->value() : 0;
    releaseInputs();
    if (content_) {
        // Hidden first, so that the layout gives the old page no room beside the new one. The
        // deletion is put off because rebuild() may run inside a click of a button on that page,
        // such as a category chip, which must outlive its own signal.
        content_->hide();
        content_->deleteLater();
    }
    content_ = done_ ? buildResult() : buildForm();
    holder_->addWidget(content_);
    content_->show();
}

// Tested from the most pressing state down: a running submission outranks the step. The skip label
// appears at the photo step just while editing, as a new listing must have a photo, and at the
// certificate step when there is neither a new nor an earlier file. The label changes nothing
// else; the button still calls next().
QString JoinExpertWizard::mainButtonLabel() const {
    if (submitting_) return QStringLiteral("জমা হচ্ছে…");
    if (step_ == 6) return editing() ? QStringLiteral("সংরক্ষণ করুন") : QStringLiteral("জমা দিন");
    if (step_ == 4 && editing() && !photo_) return kSkip;
    if (step_ == 5 && !certificate_ && !(me_.expert && me_.expert->hasCertificate)) return kSkip;
    return QStringLiteral("পরবর্তী");
}

// Builds the frame shared by the steps: title bar, step bar, scrolling content, error box and
// bottom buttons. It reads the state and does not check the form; checking is left to next() and
// submit().
QWidget* JoinExpertWizard::buildForm() {
    auto* page = new QWidget(this);
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // App bar with the back arrow.
    auto* bar = new QWidget(page);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 6, 12, 6);
    auto* backArrow = new QToolButton(bar);
    setGlyphIcon(backArrow, CommunityGlyph::arrowBack, palette.ink, 22);
    backArrow->setToolTip(QStringLiteral("পেছনে"));
    backArrow->setAutoRaise(true);
    backArrow->setMinimumSize(40, 40);
    // Disabled while a submission runs, as are the bottom buttons. back(), next(), goToStep() and
    // submit() test submitting_ themselves, so a call from elsewhere is held back too.
    backArrow->setEnabled(!submitting_);
    framework::setKey(backArrow, QStringLiteral("join-back"));
    connect(backArrow, &QToolButton::clicked, this, [this] { back(); });
    barRow->addWidget(backArrow);
    QLabel* title = wizardLabel(
        editing() ? QStringLiteral("প্রোফাইল এডিট") : QStringLiteral("বিশেষজ্ঞ হিসেবে যোগ দিন"), 20,
        800, palette.ink, bar, false);
    framework::setKey(title, QStringLiteral("join-title"));
    barRow->addWidget(title, 1);
    column->addWidget(bar);

    // Step bar.
    static const QString titles[kJoinSteps] = {
        QStringLiteral("পরিচিতি"),        QStringLiteral("এলাকা"), QStringLiteral("যোগাযোগ"),
        QStringLiteral("কাজের ক্যাটাগরি"), QStringLiteral("ছবি"),   QStringLiteral("সনদ"),
        QStringLiteral("দেখে নিন")};
    auto* stepBar = new QWidget(page);
    auto* stepColumn = new QVBoxLayout(stepBar);
    stepColumn->setContentsMargins(16, 4, 16, 8);
    stepColumn->setSpacing(6);
    auto* stepRow = new QHBoxLayout;
    QLabel* stepTitle = wizardLabel(titles[step_], 20, 800, palette.ink, stepBar, false);
    framework::setKey(stepTitle, QStringLiteral("join-step-title"));
    stepRow->addWidget(stepTitle, 1);
    // step_ counts from 0 and the user from 1: step_ 3 reads as 4 and fills four parts of the bar
    // below.
    QLabel* counter = wizardLabel(
        QStringLiteral("ধাপ ") + bnCount(step_ + 1) + QStringLiteral("/") + bnCount(kJoinSteps), 13,
        700, palette.mutedText, stepBar, false);
    framework::setKey(counter, QStringLiteral("join-step-counter"));
    stepRow->addWidget(counter);
    stepColumn->addLayout(stepRow);
    auto* progress = new QProgressBar(stepBar);
    progress->setRange(0, kJoinSteps);
    progress->setValue(step_ + 1);
    progress->setTextVisible(false);
    progress->setFixedHeight(6);
    progress->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                       "QProgressBar::chunk { background: %2; border-radius: 3px; }")
            .arg(palette.raisedSurface.name(), palette.accentGreen.name()));
    framework::setKey(progress, QStringLiteral("join-progress"));
    stepColumn->addWidget(progress);
    column->addWidget(stepBar);

    // The step's content, a new scrolling column for every step.
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    framework::setKey(scroll, QStringLiteral("join-step-") + QString::number(step_));
    // Built without a parent because setWidget makes the scroll area its owner.
    scroll->setWidget(buildStep(step_, nullptr));
    column->addWidget(scroll, 1);
    // Each step opens at its top; the same step built again (a ticked category, a picked file)
    // stays where the user had scrolled it.
    if (step_ == shownStep_ && shownScroll_ > 0) {
        // Copied for the later call, as shownScroll_ is written again by the next rebuild.
        const int position = shownScroll_;
        QPointer<QScrollArea> area(scroll);
        // A scroll bar cuts a value down to its current range, which is near 0 until the content
        // has its size. The position is therefore set now, against jumping where possible, and
        // again from the event loop once the layout has run. The guarded pointer covers a page
        // replaced in between.
        scroll->widget()->adjustSize();
        scroll->verticalScrollBar()->setValue(position);
        QTimer::singleShot(0, scroll, [area, position] {
            if (area) area->verticalScrollBar()->setValue(position);
        });
    }
    // Kept for the next rebuild: stepScroll_ gives it the scroll position, and shownStep_ tells it
    // whether that position belongs to the step then being built.
    stepScroll_ = scroll;
    shownStep_ = step_;

    // Placed outside the scroll area, so the message stays in view however far the step is
    // scrolled.
    if (error_) {
        auto* holder = new QWidget(page);
        auto* row = new QVBoxLayout(holder);
        row->setContentsMargins(16, 6, 16, 6);
        row->addWidget(errorBox(*error_, holder));
        column->addWidget(holder);
    }

    // Bottom bar.
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(palette.border.name()));
    column->addWidget(line);
    auto* bottom = new QWidget(page);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(16, 10, 16, 12);
    bottomRow->setSpacing(10);
    // The first step has no such button; there the arrow in the title bar leaves the wizard
    // through back().
    if (step_ >= 1) {
        QPushButton* prev =
            button(QStringLiteral("পেছনে"), QStringLiteral("join-prev"), false, bottom);
        prev->setEnabled(!submitting_);
        connect(prev, &QPushButton::clicked, this, [this] { back(); });
        bottomRow->addWidget(prev, 1);
    }
    QPushButton* main = button(
        mainButtonLabel(), step_ == 6 ? QStringLiteral("join-submit") : QStringLiteral("join-next"),
        true, bottom);
    main->setEnabled(!submitting_);
    // The button's own icon place is taken by a turning ring, which needs a layout inside the
    // button. The stretch after it keeps the ring at the left edge.
    if (submitting_) {
        // A small white turning ring leads the label while the submission runs.
        auto* inner = new QHBoxLayout(main);
        inner->setContentsMargins(14, 0, 14, 0);
        auto* ring = new ProgressRing(main, 18, Qt::white, 2);
        framework::setKey(ring, QStringLiteral("join-busy"));
        inner->addWidget(ring, 0, Qt::AlignLeft | Qt::AlignVCenter);
        inner->addStretch(1);
    } else {
        setGlyphIcon(main, step_ == 6 ? CommunityGlyph::send : CommunityGlyph::arrowForward,
                     framework::themeOf(this).onPrimary, 18);
    }
    // step_ is read at the click. One button serves both actions because the main one turns from
    // going on to sending at the last step.
    connect(main, &QPushButton::clicked, this, [this] {
        if (step_ == 6)
            submit();
        else
            next();
    });
    bottomRow->addWidget(main, 2);
    column->addWidget(bottom);
    return page;
}

// Builds the content of one step from form_ and the picked files. Pickers, chips and rows are new
// each time; text fields come from input() and are moved in. The closing stretch keeps a short
// step at the top.
QWidget* JoinExpertWizard::buildStep(int step, QWidget* parent) {
    auto* body = new QWidget(parent);
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(12);
    // Puts a caption and the lasting text field into the column. The caption and hint are given
    // anew at each build, but the text is left as the user typed it.
    const auto field = [&](Input which, const QString& caption, const QString& hint) {
        column->addWidget(wizardLabel(caption, 12.5, 700, palette.mutedText, body));
        QLineEdit* edit = input(which);
        edit->setPlaceholderText(hint);
        edit->setParent(body);
        // Needed because releaseInputs hid the field and setParent hides a widget as well; without
        // it the field would stay invisible in the new page.
        edit->show();
        column->addWidget(edit);
        return edit;
    };
    QPointer<JoinExpertWizard> self(this);

    if (step == 0) {
        column->addWidget(
            hintLine(QStringLiteral("আপনার নাম যেভাবে গ্রাহকরা দেখবে, সেভাবে লিখুন।"), body));
        field(Input::name, QStringLiteral("পুরো নাম *"), QStringLiteral("যেমন: মোঃ রফিকুল ইসলাম"));
        // The picker is given form_.designation itself, so for a written designation it shows the
        // "other" choice while the text stands in the field below.
        auto* designation =
            new PickerField(QStringLiteral("পদবি *"), qs(form_.designation),
                            QStringLiteral("যেমন: সার্ভেয়ার, আমিন, আইনজীবী"), QStringLiteral("work"),
                            QStringLiteral("join-designation"), body);
        connect(designation, &QAbstractButton::clicked, this, [this] { chooseDesignation(); });
        column->addWidget(designation);
        if (qs(form_.designation) == kOther)
            field(Input::designationCustom, QStringLiteral("আপনার পদবি লিখুন *"),
                  QStringLiteral("যেমন: ভূমি জরিপ সহকারী"));
        field(Input::institution, QStringLiteral("প্রতিষ্ঠান (ঐচ্ছিক)"),
              QStringLiteral("যেমন: জেলা জজ আদালত"));
    } else if (step == 1) {
        column->addWidget(hintLine(
            QStringLiteral("আপনি যে এলাকায় কাজ করেন। গ্রাহকরা এলাকা দিয়ে বিশেষজ্ঞ খোঁজেন।"), body));
        // The form keeps the English name; the Bengali one is made for display. An empty value is
        // passed on as empty, which makes the picker show its hint.
        auto* division = new PickerField(
            QStringLiteral("বিভাগ *"),
            form_.division.empty() ? QString() : bengaliAreaName(qs(form_.division)),
            QStringLiteral("বিভাগ বেছে নিন"), QStringLiteral("map"),
            QStringLiteral("join-division"), body);
        connect(division, &QAbstractButton::clicked, this, [this] { chooseDivision(); });
        column->addWidget(division);
        auto* district = new PickerField(
            QStringLiteral("জেলা *"),
            form_.district.empty() ? QString() : bengaliAreaName(qs(form_.district)),
            QStringLiteral("জেলা বেছে নিন"), QStringLiteral("location_city"),
            QStringLiteral("join-district"), body);
        connect(district, &QAbstractButton::clicked, this, [this] { chooseDistrict(); });
        column->addWidget(district);
        // Either a picker or a text field, decided by upazilaFreeText_. Both use form_.upazila, so
        // switching between them keeps one value.
        if (!upazilaFreeText_) {
            auto* upazila =
                new PickerField(QStringLiteral("উপজেলা *"), qs(form_.upazila),
                                form_.district.empty() ? QStringLiteral("আগে জেলা বেছে নিন")
                                                       : QStringLiteral("উপজেলা বেছে নিন"),
                                QStringLiteral("place"), QStringLiteral("join-upazila"), body);
            connect(upazila, &QAbstractButton::clicked, this, [this] { chooseUpazila(); });
            column->addWidget(upazila);
        } else {
            field(Input::upazila, QStringLiteral("উপজেলা *"), QStringLiteral("যেমন: Sadar"));
            // The way back from typing to the list is offered just when there is a list to choose
            // from.
            if (!upazilas_.empty()) {
                QPushButton* fromList = textButton(QStringLiteral("তালিকা থেকে বাছুন"),
                                                   QStringLiteral("join-upazila-list"), body);
                fromList->setIcon(namedFontIcon("list", palette.accentGreen, 18));
                fromList->setIconSize(QSize(18, 18));
                fromList->setProperty("glyph", QStringLiteral("list"));
                connect(fromList, &QPushButton::clicked, this, [this] { chooseUpazila(); });
                // No pointer is kept: the helper belongs to the button and the button to the
                // field. releaseInputs deletes the button before the next build makes a new one.
                new TrailingFieldButton(input(Input::upazila), fromList);
            }
        }
        field(Input::postOffice, QStringLiteral("ডাকঘর (ঐচ্ছিক)"),
              QStringLiteral("যেমন: Head Post Office"));
        field(Input::village, QStringLiteral("গ্রাম/এলাকা (ঐচ্ছিক)"),
              QStringLiteral("যেমন: পূর্বপাড়া"));
    } else if (step == 2) {
        column->addWidget(hintLine(
            QStringLiteral("গ্রাহকরা এই নম্বরে কল বা WhatsApp করবেন। মোবাইল নম্বর অবশ্যই লাগবে।"),
            body));
        QLineEdit* mobile =
            field(Input::mobile, QStringLiteral("মোবাইল নম্বর *"), QStringLiteral("01712345678"));
        mobile->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        leadWithGlyph(mobile, "phone", palette.mutedText);
        QLineEdit* whatsapp = field(Input::whatsapp, QStringLiteral("WhatsApp নম্বর (ঐচ্ছিক)"),
                                    QStringLiteral("একই হলে খালি রাখুন"));
        whatsapp->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        leadWithGlyph(whatsapp, "chat", palette.mutedText);
        QPushButton* same =
            textButton(QStringLiteral("মোবাইলের মতো"), QStringLiteral("join-whatsapp-same"), body);
        // Sets the first state; the connection below follows later typing. With no mobile number
        // there is nothing to copy, and the button stays away.
        same->setVisible(!mobile->text().trimmed().isEmpty());
        // The mobile field outlives this page, the button does not. Naming the button as the
        // context object ends the connection when it is deleted, so old builds leave no handler
        // behind that uses a dead pointer.
        connect(mobile, &QLineEdit::textChanged, same,
                [same](const QString& text) { same->setVisible(!text.trimmed().isEmpty()); });
        // Both captured fields live in inputs_ and are kept across rebuilds, so the pointers hold
        // as long as this button does.
        connect(same, &QPushButton::clicked, this,
                [mobile, whatsapp] { whatsapp->setText(mobile->text().trimmed()); });
        new TrailingFieldButton(whatsapp, same);
        field(Input::email, QStringLiteral("ইমেইল (ঐচ্ছিক)"), QStringLiteral("name@example.com"))
            ->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        field(Input::website, QStringLiteral("ওয়েবসাইট (ঐচ্ছিক)"),
              QStringLiteral("https://example.com"))
            ->setInputMethodHints(Qt::ImhUrlCharactersOnly);
        field(Input::facebook, QStringLiteral("ফেসবুক পেজ/প্রোফাইল (ঐচ্ছিক)"),
              QStringLiteral("https://facebook.com/yourpage"))
            ->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    } else if (step == 3) {
        column->addWidget(
            hintLine(QStringLiteral("আপনি যে যে কাজ করেন সবগুলোতে টিক দিন। কমপক্ষে ") +
                         bnCount(minCategories_) +
                         QStringLiteral("টি বেছে নিতে হবে — গ্রাহকরা সেবা ধরে বিশেষজ্ঞ খোঁজেন।"),
                     body));
        if (categories_.empty()) {
            auto* failed = new LoadFailedCard(
                QStringLiteral("ক্যাটাগরি তালিকা আনা যায়নি"),
                [self] {
                    // The card keeps this action, so the wizard is reached through the guarded
                    // pointer and not through `this`.
                    if (self) self->loadCategories();
                },
                true, body);
            framework::setKey(failed, QStringLiteral("join-cat-failed"));
            column->addWidget(failed);
        } else {
            auto* chips = new QWidget(body);
            auto* wrap = new kit::WrapLayout(chips, 8, 8, Qt::AlignLeft);
            for (const NamedItem& item : categories_) {
                auto* chip = new QPushButton(item.name, chips);
                chip->setCheckable(true);
                // The tick comes from form_, not from the chip's former state. That is why
                // rebuilding the page after a click shows the right chips ticked.
                chip->setChecked(form_.hasCategory(item.id));
                chip->setCursor(Qt::PointingHandCursor);
                chip->setMinimumHeight(36);
                chip->setStyleSheet(
                    QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 18px; "
                                   "padding: 0 12px; color: %2; background: transparent; }"
                                   "QPushButton:checked { background: %3; border-color: %4; "
                                   "font-weight: 800; }")
                        .arg(palette.border.name(), palette.ink.name(),
                             communityAlpha(palette.accentGreen, 0.16).name(QColor::HexArgb),
                             palette.accentGreen.name()));
                framework::setKey(chip, QStringLiteral("join-cat-") + qs(item.slug));
                // The id is copied because `item` refers into categories_, which a later load may
                // replace while the handler still exists.
                const std::int64_t id = item.id;
                // Changes the form, drops the old error and rebuilds, which refreshes the ticks
                // and the count together. The scroll position is kept because the step stays the
                // same.
                connect(chip, &QPushButton::clicked, this, [this, id] {
                    form_.toggleCategory(id);
                    error_.reset();
                    rebuild();
                });
                wrap->addWidget(chip);
            }
            column->addWidget(chips);
        }
        // Counts the ids in the form, the same number validateJoinStep compares with the minimum.
        // When the category list could not be loaded, the ids of an existing listing are still
        // counted.
        QLabel* count = wizardLabel(bnCount(static_cast<std::int64_t>(form_.categoryIds.size())) +
                                        QStringLiteral("টি বাছাই করা হয়েছে"),
                                    13, 700, palette.mutedText, body);
        framework::setKey(count, QStringLiteral("join-cat-count"));
        column->addWidget(count);
    } else if (step == 4) {
        column->addWidget(hintLine(
            editing() ? QStringLiteral("পরিষ্কার মুখের ছবি দিলে গ্রাহকরা সহজে চেনেন। বদলাতে না "
                                       "চাইলে এড়িয়ে যান।")
                      : QStringLiteral("পরিষ্কার মুখের ছবি দিন (JPG/PNG) — তালিকায় ছবি লাগবে। বড় "
                                       "ছবি আপনা-আপনি ছোট হয়ে যাবে।"),
            body));
        const std::string existing = me_.expert ? me_.expert->photoUrl : std::string();
        // The picked photo, else the listing's own; a picked photo that cannot be shown does not
        // bring back the earlier one.
        QWidget* preview = new JoinPhotoPreview(photo_ ? photoPreview_ : QImage(),
                                                photo_ ? QString() : qs(existing).trimmed(), body);
        framework::setKey(preview, QStringLiteral("join-photo-preview"));
        column->addWidget(preview, 0, Qt::AlignHCenter);
        QPushButton* pick = button(photo_ || !existing.empty() ? QStringLiteral("অন্য ছবি বাছুন")
                                                               : QStringLiteral("ছবি বাছুন"),
                                   QStringLiteral("join-photo-pick"), false, body);
        connect(pick, &QPushButton::clicked, this, [this] { pickPhoto(); });
        column->addWidget(pick);
        if (photo_) {
            QPushButton* clear =
                textButton(QStringLiteral("ছবি বাদ দিন"), QStringLiteral("join-photo-clear"), body);
            // Dropping photo_ is enough: photoPreview_ is read just while photo_ is set, so the
            // rebuilt step goes back to the listing's own photo or to the mark.
            connect(clear, &QPushButton::clicked, this, [this] {
                photo_.reset();
                rebuild();
            });
            column->addWidget(clear, 0, Qt::AlignHCenter);
        }
    } else if (step == 5) {
        column->addWidget(hintLine(
            QStringLiteral("পেশাগত সনদের ছবি বা PDF (সর্বোচ্চ ২ MB) দিলে প্রোফাইলে \"যাচাইকৃত\" চিহ্ন "
                           "পাওয়া সহজ হয়। এখন না দিলে পরে প্রোফাইল থেকে দিতে পারবেন।"),
            body));
        const bool hasExisting = me_.expert && me_.expert->hasCertificate;
        auto* statusBody = new QWidget;
        auto* statusRow = new QHBoxLayout(statusBody);
        statusRow->setContentsMargins(0, 0, 0, 0);
        statusRow->setSpacing(10);
        statusRow->addWidget(new SettingsGlyph(
            certificate_ || hasExisting ? QStringLiteral("task") : QStringLiteral("description"),
            24, palette.accentGreen, statusBody));
        QString status;
        // The new file outranks the earlier certificate, which is mentioned just when nothing was
        // picked. The size shown is that of the picked bytes, before submit() prepares the file.
        if (certificate_)
            status = qs(certificate_->name) + QStringLiteral(" (") +
                     qs(formatByteSize(static_cast<std::int64_t>(certificate_->bytes.size()))) +
                     QStringLiteral(")");
        else if (hasExisting)
            status = QStringLiteral("সনদ আগে থেকেই আছে — চাইলে নতুন ফাইল দিন");
        else
            status = QStringLiteral("এখনও কোনো সনদ দেওয়া হয়নি");
        QLabel* statusLabel = wizardLabel(status, 13.5, 700, palette.ink, statusBody);
        framework::setKey(statusLabel, QStringLiteral("join-cert-status"));
        statusRow->addWidget(statusLabel, 1);
        column->addWidget(new CommunityCard(statusBody, 16, {}, body));
        QPushButton* pick = button(certificate_ ? QStringLiteral("অন্য ফাইল বাছুন")
                                                : QStringLiteral("সনদের ছবি বা PDF বাছুন"),
                                   QStringLiteral("join-cert-pick"), false, body);
        connect(pick, &QPushButton::clicked, this, [this] { pickCertificate(); });
        column->addWidget(pick);
        if (certificate_) {
            QPushButton* clear =
                textButton(QStringLiteral("ফাইল বাদ দিন"), QStringLiteral("join-cert-clear"), body);
            // Removes the new file alone. A certificate already on the listing stays, and the
            // status line speaks of it again.
            connect(clear, &QPushButton::clicked, this, [this] {
                certificate_.reset();
                rebuild();
            });
            column->addWidget(clear, 0, Qt::AlignHCenter);
        }
    } else {
        column->addWidget(hintLine(
            editing() ? QStringLiteral("সব ঠিক থাকলে \"সংরক্ষণ করুন\" চাপুন — পরিবর্তন সাথে সাথে "
                                       "তালিকায় দেখা যাবে। কোনো লাইন বদলাতে তার পাশের কলমে চাপুন।")
                      : QStringLiteral("সব ঠিক থাকলে \"জমা দিন\" চাপুন। অ্যাডমিন অনুমোদনের পর "
                                       "আপনার প্রোফাইল তালিকায় দেখাবে।"),
            body));
        column->addWidget(buildReview(body));
    }
    column->addStretch(1);
    return body;
}

// Lists what would be sent, one row for each item, and makes each row a way back to its step.
// Optional items without a value are left out; name, area, mobile, categories, photo and
// certificate have a row even when blank.
QWidget* JoinExpertWizard::buildReview(QWidget* parent) {
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    struct Row {
        QString label;
        QString value;
        // The wizard step that opens when the row is tapped.
        int step;
    };
    std::vector<Row> rows;
    const auto text = [](const std::string& s) { return qs(s); };
    rows.push_back({QStringLiteral("নাম"), text(form_.name), 0});
    rows.push_back(
        {QStringLiteral("পদবি"),
         qs(form_.designation) == kOther ? text(form_.designationCustom) : text(form_.designation),
         0});
    if (!form_.institution.empty())
        rows.push_back({QStringLiteral("প্রতিষ্ঠান"), text(form_.institution), 0});
    // Joined from the smallest place to the largest with blanks dropped: without a village and a
    // post office the row reads upazila, district, division.
    QStringList area;
    for (const QString& part :
         {qs(form_.village), qs(form_.postOffice), qs(form_.upazila),
          form_.district.empty() ? QString() : bengaliAreaName(qs(form_.district)),
          form_.division.empty() ? QString() : bengaliAreaName(qs(form_.division))})
        if (!part.isEmpty()) area << part;
    rows.push_back({QStringLiteral("এলাকা"), area.join(QStringLiteral(", ")), 1});
    rows.push_back({QStringLiteral("মোবাইল"), text(form_.mobile), 2});
    if (!form_.whatsapp.empty())
        rows.push_back({QStringLiteral("WhatsApp"), text(form_.whatsapp), 2});
    if (!form_.email.empty()) rows.push_back({QStringLiteral("ইমেইল"), text(form_.email), 2});
    if (!form_.website.empty())
        rows.push_back({QStringLiteral("ওয়েবসাইট"), text(form_.website), 2});
    if (!form_.facebook.empty()) rows.push_back({QStringLiteral("ফেসবুক"), text(form_.facebook), 2});
    QStringList chosen;
    // Ids are turned into names through the loaded list, and one that is not found there adds
    // nothing. If no name is found, the row shows a dash although the form still holds the ids.
    for (std::int64_t id : form_.categoryIds) {
        const auto found = std::find_if(categories_.begin(), categories_.end(),
                                        [id](const NamedItem& item) { return item.id == id; });
        if (found != categories_.end()) chosen << found->name;
    }
    rows.push_back({QStringLiteral("কাজের ক্যাটাগরি"), chosen.join(QStringLiteral(", ")), 3});
    // Starts as "not given"; a new file overrides that with its name, and otherwise an earlier one
    // on the listing is said to stay. The certificate below follows the same order.
    QString photo = QStringLiteral("দেওয়া হয়নি");
    if (photo_)
        photo = qs(photo_->name);
    else if (me_.expert && !me_.expert->photoUrl.empty())
        photo = QStringLiteral("আগের ছবি থাকবে");
    rows.push_back({QStringLiteral("ছবি"), photo, 4});
    QString cert = QStringLiteral("দেওয়া হয়নি");
    if (certificate_)
        cert = qs(certificate_->name);
    else if (me_.expert && me_.expert->hasCertificate)
        cert = QStringLiteral("আগের সনদ থাকবে");
    rows.push_back({QStringLiteral("সনদ"), cert, 5});

    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto* line = new QFrame(list);
            line->setFrameShape(QFrame::HLine);
            line->setStyleSheet(QStringLiteral("color: %1;").arg(palette.border.name()));
            column->addWidget(line);
        }
        const Row& row = rows[i];
        auto* tap = new QPushButton(list);
        tap->setFlat(true);
        tap->setCursor(Qt::PointingHandCursor);
        tap->setMinimumHeight(44);
        tap->setAccessibleName(row.label);
        // The key counts the rows shown, not the items. The area row is number 3 with an
        // institution and number 2 without one.
        framework::setKey(tap, QStringLiteral("join-review-") + QString::number(i));
        auto* layout = new QHBoxLayout(tap);
        layout->setContentsMargins(4, 6, 4, 6);
        layout->setSpacing(8);
        QLabel* name = wizardLabel(row.label, 13, 600, palette.mutedText, tap, false);
        name->setFixedWidth(96);
        // The mouse passes through the labels and the pen, so a tap on them reaches the button
        // beneath.
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(name);
        QLabel* value = wizardLabel(row.value.isEmpty() ? QStringLiteral("—") : row.value, 13.5,
                                    800, palette.ink, tap);
        value->setAttribute(Qt::WA_TransparentForMouseEvents);
        framework::setKey(value, QStringLiteral("join-review-value-") + QString::number(i));
        layout->addWidget(value, 1);
        auto* pen = new SettingsGlyph(QStringLiteral("edit"), 18, palette.mutedText, tap);
        pen->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(pen);
        // A push button sizes itself by its own text and icon and ignores a layout placed inside
        // it. The height is therefore raised by hand: a layout that wants 61 gives 61, one that
        // wants 30 stays at 44.
        tap->setMinimumHeight(std::max(44, layout->sizeHint().height()));
        // Copied since `rows` is local and gone when the click comes.
        const int target = row.step;
        connect(tap, &QPushButton::clicked, this, [this, target] { goToStep(target); });
        column->addWidget(tap);
    }
    return new CommunityCard(list, 0, {}, parent);
}

// The page shown once done_ is set. It has no way back into the steps; its button closes the
// route.
QWidget* JoinExpertWizard::buildResult() {
    auto* page = new QWidget(this);
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(page);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 10, 16, 6);
    QLabel* title = wizardLabel(
        editing() ? QStringLiteral("প্রোফাইল এডিট") : QStringLiteral("বিশেষজ্ঞ হিসেবে যোগ দিন"), 20,
        800, palette.ink, bar, false);
    framework::setKey(title, QStringLiteral("join-title"));
    barRow->addWidget(title, 1);
    column->addWidget(bar);

    // Read anew through myExpertState because me_ is the state from the opening and does not hold
    // what was just saved. When there is no state or no listing, the page takes the waiting look
    // and leaves the status chip out.
    const std::optional<MyExpertState> state = myExpertState(client());
    const std::optional<MyExpertProfile> expert = state ? state->expert : std::nullopt;
    const bool approved = expert && expert->status == "approved";
    QString text;
    if (editing())
        text = approved
                   ? QStringLiteral("আপনার পরিবর্তন এখনই তালিকায় দেখা যাচ্ছে।")
                   : QStringLiteral("পরিবর্তন সংরক্ষণ হয়েছে। অ্যাডমিন অনুমোদনের পর তালিকায় দেখাবে।");
    else
        text = QStringLiteral(
            "অপেক্ষমাণ — অ্যাডমিন অনুমোদনের পর তালিকায় দেখাবে। অনুমোদন হলে "
            "প্রোফাইল থেকে দেখতে পাবেন।");
    QWidget* chip = nullptr;
    if (expert) {
        // A status other than "approved" and "rejected" is shown as pending.
        const std::string& s = expert->status;
        chip = new StatusChip(s == "approved"   ? QStringLiteral("অনুমোদিত")
                              : s == "rejected" ? QStringLiteral("বাতিল")
                                                : QStringLiteral("অপেক্ষমাণ"),
                              s == "approved"   ? QStringLiteral("ok")
                              : s == "rejected" ? QStringLiteral("danger")
                                                : QStringLiteral("warn"));
    }
    auto* result = new EmptyState(
        approved ? CommunityGlyph::verified : CommunityGlyph::hourglass,
        editing() ? QStringLiteral("প্রোফাইল সংরক্ষণ হয়েছে") : QStringLiteral("আবেদন জমা হয়েছে"),
        text, chip, page);
    framework::setKey(result, QStringLiteral("join-result"));
    column->addStretch(1);
    column->addWidget(result);
    column->addStretch(1);
    auto* bottom = new QWidget(page);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(16, 10, 16, 16);
    QPushButton* ok = button(QStringLiteral("ঠিক আছে"), QStringLiteral("join-done"), true, bottom);
    connect(ok, &QPushButton::clicked, this, [this] {
        // The `true` is what openJoinExpertWizard reads as "sent". It must stay a plain bool,
        // since any_cast matches the exact type.
        if (auto* navigator = framework::Navigator::maybeOf(this)) navigator->pop(std::any(true));
    });
    bottomRow->addWidget(ok);
    column->addWidget(bottom);
    return page;
}

// ---- steps ----

std::optional<QString> JoinExpertWizard::validateJoinStep(int step) {
    const bool isNew = !me_.expert;
    const auto text = [this](Input which) { return trim(input(which)->text()); };
    switch (step) {
        case 0: {
            form_.name = text(Input::name);
            form_.institution = text(Input::institution);
            // A written designation is dropped when a listed one is chosen, so the two are not
            // sent together. The field itself keeps its text in case the user turns back to
            // "other".
            form_.designationCustom =
                qs(form_.designation) == kOther ? text(Input::designationCustom) : std::string();
            // Counts code points, not UTF-8 bytes, of which a Bengali letter takes three. Vowel
            // signs count too: "মো" has 2 and fails, "অলি" has 3 and passes.
            if (qs(form_.name).toUcs4().size() < 3) return QStringLiteral("আপনার পুরো নাম লিখুন");
            if (form_.designation.empty()) return QStringLiteral("পদবি বেছে নিন");
            if (qs(form_.designation) == kOther && form_.designationCustom.empty())
                return QStringLiteral("আপনার পদবি লিখুন");
            return std::nullopt;
        }
        case 1: {
            // With the picker in use form_.upazila already holds the choice, so the field is read
            // just while typing is on.
            if (upazilaFreeText_) form_.upazila = text(Input::upazila);
            form_.postOffice = text(Input::postOffice);
            form_.village = text(Input::village);
            if (form_.division.empty()) return QStringLiteral("বিভাগ বেছে নিন");
            if (form_.district.empty()) return QStringLiteral("জেলা বেছে নিন");
            if (form_.upazila.empty()) return QStringLiteral("উপজেলা বেছে নিন বা লিখুন");
            return std::nullopt;
        }
        case 2: {
            // Digits are turned into ASCII before the test, so a number typed as ০১৭১২৩৪৫৬৭৮ is
            // checked and stored as 01712345678. The field goes on showing what was typed.
            form_.mobile = bengaliToAsciiDigits(text(Input::mobile));
            form_.whatsapp = bengaliToAsciiDigits(text(Input::whatsapp));
            form_.email = text(Input::email);
            form_.website = text(Input::website);
            form_.facebook = text(Input::facebook);
            if (!isValidBdMobile(form_.mobile))
                return QStringLiteral("সঠিক মোবাইল নম্বর লিখুন (১১ সংখ্যা, যেমন ০১৭১২৩৪৫৬৭৮)");
            // A new listing must give WhatsApp and email. An existing one may leave them blank, so
            // older listings without them can still be edited, but a value that is given must be
            // valid in both cases.
            if (isNew && form_.whatsapp.empty())
                return QStringLiteral(
                    "WhatsApp নম্বর লিখুন (মোবাইলের মতো হলে \"মোবাইলের মতো\" চাপুন)");
            if (!form_.whatsapp.empty() && !isValidBdMobile(form_.whatsapp))
                return QStringLiteral("WhatsApp নম্বরটি ঠিক নয় (১১ সংখ্যা)");
            if (isNew && form_.email.empty()) return QStringLiteral("ইমেইল ঠিকানা লিখুন");
            static const QRegularExpression mail(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
            if (!form_.email.empty() && !mail.match(qs(form_.email)).hasMatch())
                return QStringLiteral("ইমেইল ঠিকানাটি ঠিক নয়");
            return std::nullopt;
        }
        case 3:
            // The cast makes both sides signed. With a minimum of 3, two ticked categories fail
            // and three pass.
            if (static_cast<int>(form_.categoryIds.size()) < minCategories_)
                return QStringLiteral("কমপক্ষে ") + bnCount(minCategories_) +
                       QStringLiteral("টি কাজের ক্যাটাগরি বেছে নিন");
            return std::nullopt;
        case 4:
            // While editing, the photo may be left as it is; this asks for one just when there is
            // no listing yet.
            if (isNew && !photo_)
                return QStringLiteral(
                    "প্রোফাইলের ছবি দিন (JPG/PNG) — তালিকায় ছবি ছাড়া প্রোফাইল "
                    "দেখানো হয় না");
            return std::nullopt;
        // The certificate is optional and the review has no input of its own, so steps 5 and 6
        // have nothing to fail on.
        default:
            return std::nullopt;
    }
}

// A failed check leaves step_ where it is and the rebuild shows the message; a passed one clears
// the old error, as the check's empty result is assigned to error_. The cap keeps step_ at the
// review.
void JoinExpertWizard::next() {
    if (submitting_ || done_) return;
    error_ = validateJoinStep(step_);
    if (!error_) step_ = std::min(step_ + 1, 6);
    rebuild();
}

// Goes back without checking the step, so half-filled input does not hold the user there. The
// typed text is not lost, because the fields live on in inputs_. From the first step the navigator
// is asked to close the page.
void JoinExpertWizard::back() {
    if (submitting_ || done_) return;
    if (step_ == 0) {
        if (auto* navigator = framework::Navigator::maybeOf(this)) navigator->maybePop();
        return;
    }
    error_.reset();
    --step_;
    rebuild();
}

// Jumps without checking the steps in between, which is one reason why submit() checks steps 0 to
// 4 again.
void JoinExpertWizard::goToStep(int step) {
    if (submitting_ || done_) return;
    step_ = std::clamp(step, 0, 6);
    error_.reset();
    rebuild();
}

framework::Future<void> JoinExpertWizard::chooseDesignation() {
    std::weak_ptr<bool> alive = alive_;
    const std::optional<QString> current =
        form_.designation.empty() ? std::nullopt : std::optional<QString>(qs(form_.designation));
    return showJoinChoiceSheet(this, QStringLiteral("পদবি বেছে নিন"), designationChoices(), current)
        .then([this, alive](const std::optional<QString>& choice) {
            // A dismissed sheet gives no choice and changes nothing, not even the error shown.
            if (alive.expired() || !choice || choice->isEmpty()) return;
            form_.designation = choice->toStdString();
            error_.reset();
            rebuild();
        });
}

// Offers the built-in names while the loaded list is still missing, so the sheet need not wait.
// `current` is in Bengali because the rows are, and the chosen row is then turned back into the
// English name for the form.
framework::Future<void> JoinExpertWizard::chooseDivision() {
    std::weak_ptr<bool> alive = alive_;
    const std::vector<QString> list =
        divisions_.empty() ? tableNames(divisionNameTable()) : divisions_;
    const std::optional<QString> current =
        form_.division.empty() ? std::nullopt
                               : std::optional<QString>(bengaliAreaName(qs(form_.division)));
    return showJoinChoiceSheet(this, QStringLiteral("বিভাগ বেছে নিন"), list, current)
        .then([this, alive](const std::optional<QString>& choice) {
            if (alive.expired() || !choice || choice->isEmpty()) return;
            form_.division = englishDivisionName(*choice).toStdString();
            // District and upazila belong to the former division, so their values and lists are
            // dropped. The text field is emptied as well, or its old text would come back when the
            // user turns to typing.
            form_.district.clear();
            form_.upazila.clear();
            if (auto found = inputs_.find(Input::upazila); found != inputs_.end())
                found->second->clear();
            districts_.clear();
            upazilas_.clear();
            // The empty list here means "not loaded yet", not "nothing to offer", so the picker
            // returns until loadUpazilaList decides.
            upazilaFreeText_ = false;
            error_.reset();
            rebuild();
            // Called with the Bengali name as chosen. It comes after the rebuild, which shows the
            // cleared pickers at once; the answer rebuilds the step again.
            loadDistrictsFor(*choice);
        });
}

// Needs a division first and opens that sheet when there is none, then goes on to the districts.
// If the user dismisses the first sheet, the division is still empty and the second one does not
// open.
framework::Future<void> JoinExpertWizard::chooseDistrict() {
    std::weak_ptr<bool> alive = alive_;
    framework::Future<void> before =
        form_.division.empty() ? chooseDivision() : framework::readyFuture();
    return before.then([this, alive]() -> framework::Future<void> {
        if (alive.expired() || form_.division.empty()) return framework::readyFuture();
        // Right after a division was chosen its districts may still be loading; the built-in table
        // then fills the sheet.
        const std::vector<QString> list =
            districts_.empty() ? tableNames(districtNameTable()) : districts_;
        const std::optional<QString> current =
            form_.district.empty() ? std::nullopt
                                   : std::optional<QString>(bengaliAreaName(qs(form_.district)));
        return showJoinChoiceSheet(this, QStringLiteral("জেলা বেছে নিন"), list, current)
            .then([this, alive](const std::optional<QString>& choice) {
                if (alive.expired() || !choice || choice->isEmpty()) return;
                form_.district = englishDistrictName(*choice).toStdString();
                // The form value, the field and the list are cleared together, before the new list
                // is asked for. loadUpazilaList reads form_.district, so it must run after the
                // district above is set.
                form_.upazila.clear();
                input(Input::upazila)->clear();
                upazilas_.clear();
                error_.reset();
                rebuild();
                loadUpazilaList();
            });
    });
}

// Goes through chooseDistrict when there is no district, and that one through chooseDivision when
// needed: with an empty form a tap here can lead through three sheets. Dismissing an earlier one
// ends the chain.
framework::Future<void> JoinExpertWizard::chooseUpazila() {
    std::weak_ptr<bool> alive = alive_;
    framework::Future<void> before =
        form_.district.empty() ? chooseDistrict() : framework::readyFuture();
    return before.then([this, alive]() -> framework::Future<void> {
        if (alive.expired() || form_.district.empty()) return framework::readyFuture();
        std::vector<QString> list = upazilas_;
        // Added to a copy, so upazilas_ keeps real names. With an empty list this row stands
        // alone, which leaves typing as a way to go on.
        list.push_back(kOtherUpazila);
        const std::optional<QString> current =
            form_.upazila.empty() ? std::nullopt : std::optional<QString>(qs(form_.upazila));
        return showJoinChoiceSheet(this, QStringLiteral("উপজেলা বেছে নিন"), list, current)
            .then([this, alive](const std::optional<QString>& choice) {
                if (alive.expired() || !choice || choice->isEmpty()) return;
                if (*choice == kOtherUpazila) {
                    upazilaFreeText_ = true;
                    // Puts the field's present text into the form. The field follows each list
                    // choice, so typing starts from the upazila chosen before.
                    form_.upazila = trim(input(Input::upazila)->text());
                } else {
                    upazilaFreeText_ = false;
                    form_.upazila = choice->toStdString();
                    // Keeps the lasting field in step with the form. It also fires textChanged,
                    // which writes the same name to form_.upazila again.
                    input(Input::upazila)->setText(*choice);
                }
                error_.reset();
                rebuild();
            });
    });
}

// Checks the picked file before accepting it. A refused file sets the error and leaves an earlier
// photo in place; a cancelled picker changes nothing.
framework::Future<void> JoinExpertWizard::pickPhoto() {
    std::weak_ptr<bool> alive = alive_;
    return pickMyExpertFile({"image/*"})
        .then([this, alive](const std::optional<storage::PickedFile>& file) {
            if (alive.expired() || !file) return;
            const std::optional<std::string> check = checkPickedUpload(*file, false);
            error_ = check ? std::optional<QString>(qs(*check)) : std::nullopt;
            if (!check) {
                photo_ = file;
                // Decoded once here, not on every rebuild: a picked photo may be large.
                const QImage image = decodeImageBytes(file->bytes);
                // Scaled to cover the preview square: 2800 × 1400 becomes 280 × 140. This copy is
                // for display, and submit() works from photo_. If the bytes cannot be decoded the
                // preview is null and the step shows the mark, while the file stays picked.
                photoPreview_ = image.isNull()
                                    ? QImage()
                                    : image.scaled(140, 140, Qt::KeepAspectRatioByExpanding,
                                                   Qt::SmoothTransformation);
            }
            rebuild();
        })
        .catchError([this, alive](std::exception_ptr) {
            if (alive.expired()) return;
            error_ = QStringLiteral("ছবি বাছাই করা যায়নি");
            rebuild();
        });
}

// Works like pickPhoto, but lets PDF files through the picker and keeps no preview, since the step
// shows the file's name and size.
framework::Future<void> JoinExpertWizard::pickCertificate() {
    std::weak_ptr<bool> alive = alive_;
    return pickMyExpertFile({"image/*", "application/pdf"})
        .then([this, alive](const std::optional<storage::PickedFile>& file) {
            if (alive.expired() || !file) return;
            const std::optional<std::string> check = checkPickedUpload(*file, true);
            error_ = check ? std::optional<QString>(qs(*check)) : std::nullopt;
            if (!check) certificate_ = file;
            rebuild();
        })
        .catchError([this, alive](std::exception_ptr) {
            if (alive.expired()) return;
            error_ = QStringLiteral("ফাইল বাছাই করা যায়নি");
            rebuild();
        });
}

framework::Future<void> JoinExpertWizard::submit() {
    if (submitting_ || done_) return framework::readyFuture();
    // Checked again as a whole, because the review can be reached and left by jumps and a step may
    // hold values that came from the stored listing. The first step that fails is opened with its
    // message, and nothing is sent.
    for (int s = 0; s <= 4; ++s) {
        if (std::optional<QString> failed = validateJoinStep(s)) {
            step_ = s;
            error_ = failed;
            rebuild();
            return framework::readyFuture();
        }
    }
    // Set before the rebuild, so the new page shows the ring and disabled buttons, and a second
    // submit() returns at the top.
    submitting_ = true;
    error_.reset();
    rebuild();

    std::weak_ptr<bool> alive = alive_;
    CommunityRestClient* client = &this->client();
    // The chain works on copies of the form and the certificate, not on members. It can finish
    // saving after the page is closed; `this` is used just in the last two callbacks, behind the
    // alive test.
    const ExpertProfileForm form = form_;
    const OptionalFile certificate = certificate_;
    QPointer<QWidget> context(this);
    // Files first, then the profile, then the certificate. A file that cannot be prepared stops
    // the chain before anything has been saved.
    return prepared(photo_)
        .then([certificate](const OptionalFile& photo) {
            // Nested so that both results travel on together: the inner callback holds the photo
            // and joins the certificate to it.
            return prepared(certificate).then([photo](const OptionalFile& cert) {
                return std::make_pair(photo, cert);
            });
        })
        .then([client, form](const std::pair<OptionalFile, OptionalFile>& files) {
            const OptionalFile cert = files.second;
            // The saved profile is dropped from the result; what the next step needs is the
            // certificate. It can be uploaded just when this save went through.
            return saveMyExpertProfile(*client, form, files.first)
                .then([cert](const MyExpertProfile&) { return cert; });
        })
        .then([client, context](const OptionalFile& cert) -> framework::Future<void> {
            if (!cert) return framework::readyFuture();
            // A service error here is turned into a message and handled, so the chain goes on to
            // the result page. Otherwise the form would come back as failed although the profile
            // is stored.
            return uploadMyCertificate(*client, *cert)
                .then([](const MyExpertProfile&) {})
                .catchError([context](std::exception_ptr error) {
                    try {
                        std::rethrow_exception(error);
                    } catch (const CommunityRestError& rest) {
                        // The profile is saved; the certificate can be given later.
                        if (context)
                            showMyExpertMessage(
                                context, QStringLiteral("সনদ আপলোড হয়নি: ") + qs(rest.message) +
                                             QStringLiteral(" — প্রোফাইল থেকে আবার দিন"));
                    }
                });
        })
        .then([this, alive] {
            // done_ makes the rebuild choose buildResult(), and with it set the step methods and
            // submit() do nothing more.
            if (alive.expired()) return;
            submitting_ = false;
            done_ = true;
            rebuild();
        })
        .catchError([this, alive](std::exception_ptr error) {
            if (alive.expired()) return;
            // Cleared first, so the rebuild gives the buttons back and the user can send again.
            // form_ and the picked files are untouched.
            submitting_ = false;
            onWizardFailure(error, [this](const CommunityRestError* rest) {
                if (!rest) {
                    error_ = QStringLiteral("জমা দেওয়া যায়নি, আবার চেষ্টা করুন");
                    return;
                }
                // Opens the step of the field the service complained about: "mobile" leads to step
                // 2. Without a field the user stays at the review. The category code is tested
                // afterwards and therefore wins over the field.
                if (!rest->field.empty()) step_ = fieldStepOf(rest->field);
                if (rest->code == "category_required") step_ = 3;
                if (isRestNoRoute(*rest))
                    error_ = QStringLiteral("এই সুবিধাটি এখনও চালু হয়নি — ওয়েবসাইট থেকে আবেদন করুন");
                else if (isRestNotLoggedIn(*rest))
                    error_ = QStringLiteral("আবার লগইন করুন");
                else
                    error_ = qs(rest->message);
            });
            rebuild();
        });
}

// Opens the wizard as a page and answers whether something was sent. `me` is copied into the
// route, while `client` is held as a plain pointer, so one that is given must outlive the page.
// Without a navigator the answer is false at once.
framework::Future<bool> openJoinExpertWizard(QWidget* context, const MyExpertState& me,
                                             CommunityRestClient* client) {
    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    if (!navigator) return framework::readyFuture(false);
    return navigator
        ->push(std::make_shared<framework::PageRoute>(
            [me, client](QWidget* parent) -> QWidget* {
                return new JoinExpertWizard(me, client, parent);
            },
            framework::RouteSettings{QStringLiteral("/experts/join"), {}}))
        .then([](const std::any& result) {
            // The pointer form of any_cast gives null instead of throwing. A page closed by the
            // back arrow, with no result, therefore answers false.
            const bool* done = std::any_cast<bool>(&result);
            return done && *done;
        });
}

}  // namespace quillmark::experts
