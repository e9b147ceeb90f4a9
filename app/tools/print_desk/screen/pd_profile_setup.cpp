/*
 * Guides the surveyor through setting up a lasting profile and a pad design, one step at a time.
 * The model copies the page's header texts into a form and keeps the step, the error and the
 * chosen design id; the page draws itself from that model. A button changes the model first and
 * then queues rebuild(), which replaces the whole content. Typed text and the chosen design stay
 * in the model until save() stores the profile, puts it on the page and applies the design. Logo
 * and signature go another way: their cards work on the document's header directly.
 * openProfileSetup() wraps the page in a route and ties its closing to that of the tool.
 */
#include "tools/print_desk/screen/pd_profile_setup.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "export/print_page/model/pd_header_fields.h"
#include "export/print_page/model/pd_presets.h"
#include "framework/keys.h"
#include "framework/navigator.h"
#include "shell/common/bengali_text.h"
#include "shell/common/text_forms.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/unsaved_work_guard.h"
#include "tools/print_desk/output/pd_data_files.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_form_fields.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_qt_text.h"
#include "tools/print_desk/screen/pd_template_gallery.h"
#include "tools/print_desk/screen/pd_template_settings.h"
#include "tools/print_desk/screen/pd_wizard_parts.h"

namespace quillmark::printdesk {

namespace {

// Shown in red under the person fields when next() or save() refuses; the shorter text below goes
// to the status line from saveProfile().
constexpr const char* kRequiredMissingStep = "নাম, পদবি ও মোবাইল নম্বর দিন";
constexpr const char* kRequiredMissingStatus = "নাম, পদবি ও মোবাইল আবশ্যক";
constexpr int kPreviewMaxWidth = 360;

// A field of blanks counts as missing, because the text is trimmed before the test: a name and
// designation with phones "  " still gives true. The keys must match the fields starred in
// buildPerson(), or the user is refused without seeing why.
bool requiredMissing(const PdJson& form) {
    for (const char* key : {"name", "designation", "phones"}) {
        if (trimmedText(jsonText(form, key)).empty()) return true;
    }
    return false;
}

// Looks the name up by id, so the welcome card follows the built-in preset if it is renamed.
// Without such a preset the result is empty and the card shows its brackets without a name.
std::string sampleProfileName() {
    for (const PdJson& preset : PdPresetStore::builtInPresets("profile")) {
        if (jsonText(preset, "id") == kSampleProfileId) return jsonText(preset, "name");
    }
    return {};
}

// The label is made without a parent; the layout the caller adds it to gives it one, and with it
// an owner.
QLabel* textLabel(const QString& text, double size, bool bold = false,
                  const QString& colour = QStringLiteral("#0F172A")) {
    auto* label = new QLabel(text);
    label->setFont(printDeskFont(size, bold));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color:%1;").arg(colour));
    return label;
}

QLabel* hintBox(const QString& text) {
    auto* box = textLabel(text, 12.5, false, QStringLiteral("#14532D"));
    // Setting a style sheet replaces the one textLabel() set, so the text colour has to be
    // repeated here.
    box->setStyleSheet(QStringLiteral(
        "QLabel{background:#F0FDF4;color:#14532D;border:1px solid #BBF7D0;border-radius:12px;"
        "padding:10px;}"));
    return box;
}

}  // namespace

// ---- values ---------------------------------------------------------------------------------

const std::vector<std::pair<std::string, std::string>>& profileSetupFields() {
    // Pairs a form key with its key in the page header. Reading the header, saving and the preview
    // all loop over this one list, so a field added here passes through all three but still needs
    // an input in buildPerson() or buildCompany().
    static const std::vector<std::pair<std::string, std::string>> kFields{
        {"name", "profileName"},         {"designation", "profileDesignation"},
        {"certificates", "profileCert"}, {"company", "profileCompany"},
        {"address", "profileAddress"},   {"phones", "profilePhones"},
        {"emails", "profileEmails"},
    };
    return kFields;
}

const std::vector<std::string>& profileSetupDesignIds() {
    // The order here is the order of the cards on the design step. An id that pdTemplateById()
    // does not find gets no card.
    static const std::vector<std::string> kIds{"bd-royal-a4", "bd-teal-a4", "bd-minimal-a4",
                                               "org-a4-ruler", "v2"};
    return kIds;
}

// Puts every key of the list into the form, also when its header text is empty, so the form starts
// with the full set of fields.
PdJson profileFieldsFromHeader(const PdDocument& page) {
    PdJson form = PdJson::object();
    for (const auto& [key, headerKey] : profileSetupFields())
        form[key] = page.headerText(headerKey);
    return form;
}

PdProfileSetupValues profileSetupInitialValues(const PdController& controller) {
    const PdDocument& page = controller.document;
    PdProfileSetupValues values;
    values.form = profileFieldsFromHeader(page);
    // The sample person's details are blanked so that they are not offered as the user's own and
    // stored under "আমার" profile by pressing on through the steps.
    if (page.headerText("profilePresetId") == kSampleProfileId) {
        for (auto& [key, value] : values.form.items()) value = "";
    }
    const std::string id = page.templateId();
    // "v2" without a template counts as a real choice only once the user is onboarded. Example: an
    // untouched page with id "v2" and onboarded false starts at "bd-royal-a4"; with onboarded true
    // it keeps "v2".
    const bool keep = page.hasTemplate() || (id == "v2" && controller.presets.onboarded);
    const auto& offered = profileSetupDesignIds();
    // A page template outside the offered list also falls back to "bd-royal-a4", since the design
    // step could not show it as chosen. save() then applies whichever id stands here.
    values.templateId = keep && std::find(offered.begin(), offered.end(), id) != offered.end()
                            ? id
                            : std::string("bd-royal-a4");
    return values;
}

namespace {
// One flag for the whole process, false until installPrintDeskProfileSetup() sets it. The
// function-local static avoids any dependence on the order in which globals are initialised.
bool& profileSetupInstalled() {
    static bool installed = false;
    return installed;
}
}  // namespace

void installPrintDeskProfileSetup(bool on) {
    profileSetupInstalled() = on;
}
bool printDeskProfileSetupInstalled() {
    return profileSetupInstalled();
}

// More than a query: with an active profile it also repairs the default, may fill the page, marks
// the user onboarded and saves the presets. It returns true in one case, when there is no active
// profile and the setup has not been dismissed.
bool needsProfileSetup(PdController& controller) {
    PdPresetStore& store = controller.presets;
    const std::optional<PdJson> active = store.activeProfile();
    if (!active) return !store.onboardingDismissed;
    const std::string id = jsonText(*active, "id");
    // Brings the stored default into line with the active profile; when both ids already agree the
    // call is skipped.
    if (store.defaultId("profile") != id) store.setDefault("profile", id, true);
    PdDocument& page = controller.document;
    // A name on the page counts as the user's own unless it came from the sample preset. Example:
    // a filled name with the sample's preset id gives false, so the sample may be replaced below.
    const bool ownOnPage = !page.headerText("profileName").empty() &&
                           page.headerText("profilePresetId") != kSampleProfileId;
    // Fills the header only on a page without a pad id and without the user's own profile. A page
    // that has a pad id keeps the header it came with, even if the active profile has changed
    // since.
    if (page.padId.is_null() && !ownOnPage) applyPreset(page, store, "profile", id);
    store.onboarded = true;
    savePrintDeskPresets(controller);
    return false;
}

// ---- the model ------------------------------------------------------------------------------

PdProfileSetupModel::PdProfileSetupModel(PdController& controller) : controller_(controller) {
    // The model works on its own copy, so typing changes nothing in the document and leaving the
    // page simply drops the entries.
    PdProfileSetupValues values = profileSetupInitialValues(controller);
    form = std::move(values.form);
    templateId = std::move(values.templateId);
}

// Returns pointers to the templates found by id, which the caller must not delete; unknown ids are
// skipped, so the list may be shorter than the ids and holds no null.
std::vector<const PdTemplate*> PdProfileSetupModel::offeredDesigns() const {
    std::vector<const PdTemplate*> out;
    for (const std::string& id : profileSetupDesignIds()) {
        if (const PdTemplate* t = pdTemplateById(id)) out.push_back(t);
    }
    return out;
}

void PdProfileSetupModel::next() {
    // Step 1 is the one with the required fields, so it is the one that can hold the user back.
    // The step then stays as it is and the next rebuild() shows the error; in the other steps the
    // move goes through.
    if (step == 1 && requiredMissing(form)) {
        error = kRequiredMissingStep;
        return;
    }
    error.reset();
    // Clamped, so a repeated click before the page is redrawn cannot run past the last step.
    step = std::min(step + 1, kLastStep);
}

// Drops the error too, so that returning to step 1 later does not show an old message. From step 1
// it leads to the welcome step, and from there it stays at 0.
void PdProfileSetupModel::back() {
    error.reset();
    step = std::max(step - 1, 0);
}

// The result is the error text, and nullopt means stored. The check comes before anything is
// written, so a refusal leaves store and page as they were.
std::optional<std::string> PdProfileSetupModel::saveProfile() {
    PdJson record = PdJson::object();
    for (const auto& [key, headerKey] : profileSetupFields()) {
        // Trims into a fresh record and leaves the form as typed: " রফিকুল " is stored as "রফিকুল"
        // while the input keeps its blanks.
        record[key] = trimmedText(jsonText(form, key));
    }
    if (requiredMissing(record)) {
        controller_.flashStatus(std::string(kRequiredMissingStatus));
        return std::string(kRequiredMissingStatus);
    }
    // The store has to take the record first: applyPreset() finds the profile through the id in
    // the returned record. The presets are then saved and the page change committed.
    const PdJson stored = controller_.presets.saveUserProfile(record);
    applyPreset(controller_.document, controller_.presets, "profile", jsonText(stored, "id"));
    savePrintDeskPresets(controller_);
    controller_.commit();
    controller_.flashStatus(std::string("স্থায়ী সার্ভেয়ার পরিচিতি সংরক্ষণ হয়েছে"));
    return std::nullopt;
}

bool PdProfileSetupModel::save() {
    // A value here means failure. The step goes back to 1 because the required fields are there,
    // and the caller must rebuild the page to show them with the error.
    if (saveProfile()) {
        step = 1;
        error = kRequiredMissingStep;
        return false;
    }
    // Reached only after the profile is stored and on the page, so a refused profile leaves the
    // design untouched as well.
    applyDesignTemplate(controller_, templateId, std::nullopt);
    return true;
}

// Ends the setup without a user profile: the sample goes on the page and the dismissed flag keeps
// needsProfileSetup() from asking again while no profile is active. The form plays no part.
void PdProfileSetupModel::useSample() {
    applyPreset(controller_.document, controller_.presets, "profile", kSampleProfileId);
    dismiss();
    controller_.commit();
    controller_.flashStatus(std::string("নমুনা তথ্য বসানো হয়েছে — পরে সেটিংস থেকে নিজের তথ্য দিন"));
}

// Saved at once, so that the answer outlasts this page; needsProfileSetup() reads the flag when
// there is no active profile.
void PdProfileSetupModel::dismiss() {
    controller_.presets.onboardingDismissed = true;
    savePrintDeskPresets(controller_);
}

// Closing counts as "not now" for a user who is not yet onboarded; for the others there is nothing
// to record. The form's entries are not stored.
void PdProfileSetupModel::close() {
    if (!controller_.presets.onboarded) dismiss();
}

PdDocument PdProfileSetupModel::preview() const {
    // Works on a separate document, so the chosen design and the typed text can be shown before
    // anything is saved.
    PdDocument copy = templatePreviewDocument(controller_.document, templateId);
    for (const auto& [key, headerKey] : profileSetupFields()) {
        // Trimmed as in saveProfile(), so that the preview shows the text that would be stored.
        putKey(copy.header, headerKey, trimmedText(jsonText(form, key)));
    }
    // Both refresh calls come after the header writes, so they run with the typed values in place;
    // the template frame is rebuilt only if the chosen design has one.
    copy.refreshFrameElements();
    if (copy.hasTemplate()) copy.rebuildTemplateFrame();
    return copy;
}

// ---- the page -------------------------------------------------------------------------------

PdProfileSetup::PdProfileSetup(PdController& controller, std::function<void()> onClose,
                                       QWidget* parent)
    : QWidget(parent),
      model_(controller),
      onClose_(std::move(onClose)),
      images_(std::make_unique<PdImageCache>()) {
    framework::setKey(this, QStringLiteral("pd-profile-setup-page"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF8, 0xFA, 0xF9));
    setPalette(pal);
    outer_ = new QVBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, 0);
    outer_->setSpacing(0);
    // Must come last: rebuild() adds its content to outer_, which has to exist by then.
    rebuild();
}

// Deletes the content by hand because Qt would delete the child widgets in the QWidget destructor,
// which runs after the members, and so images_, are already gone.
PdProfileSetup::~PdProfileSetup() {
    // The preview paints from the image cache: the steps go before it does.
    delete content_;
    content_ = nullptr;
    images_->dispose();
}

// Runs the close callback at most once. The flag is set before the call, so a second click or a
// callback that leads back here does nothing.
void PdProfileSetup::finish() {
    if (closed_) return;
    closed_ = true;
    if (onClose_) onClose_();
}

// Builds the whole page anew from the model; whatever has to survive a step change must therefore
// live in model_, not in a widget.
void PdProfileSetup::rebuild() {
    if (content_) {
        // deleteLater() waits for the event loop, so the old content is hidden first; otherwise
        // both would share the layout until then.
        content_->hide();
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    outer_->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Title bar.
    auto* bar = new QWidget(content_);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 10, 8, 6);
    barRow->addWidget(textLabel(QStringLiteral("প্রিন্ট ডেস্ক সেটআপ"), 18, true), 1);
    auto* close = new QPushButton(bar);
    close->setIcon(namedFontIcon("close", QColor(0x0F, 0x17, 0x2A), 24));
    close->setIconSize(QSize(24, 24));
    close->setToolTip(QStringLiteral("বন্ধ করুন"));
    close->setFlat(true);
    framework::setKey(close, QStringLiteral("pd-profile-close"));
    connect(close, &QPushButton::clicked, this, [this] {
        // The dismissal is recorded before finish() hands control to the callback that takes the
        // page away.
        model_.close();
        finish();
    });
    barRow->addWidget(close);
    column->addWidget(bar);

    // Step strip: the page's name and the progress through the four steps.
    auto* strip = new PdStepHeader(model_.step, content_);
    framework::setKey(strip->heading(), QStringLiteral("pd-profile-step"));
    column->addWidget(strip);
    // Body and footer follow the step the strip reports, so that all three show the same one.
    const int step = strip->step();

    // The step's own scroll view, so that every step opens at its top.
    auto* scroll = new QScrollArea(content_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget();
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 8, 16, 16);
    bodyColumn->setSpacing(10);
    switch (step) {
        case 0:
            buildWelcome(*bodyColumn);
            break;
        case 1:
            buildPerson(*bodyColumn);
            break;
        case 2:
            buildCompany(*bodyColumn);
            break;
        case 3:
            buildDesign(*bodyColumn);
            break;
        default:
            buildCheck(*bodyColumn);
            break;
    }
    // Takes up the spare height, so that short steps stay at the top instead of being spread out.
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // The welcome step has no footer: its two cards are the ways on.
    if (step >= 1) {
        auto* footer = new QWidget(content_);
        auto* row = new QHBoxLayout(footer);
        row->setContentsMargins(16, 8, 16, 12);
        row->setSpacing(10);
        PdActionButtonSpec backSpec;
        backSpec.label = QStringLiteral("পেছনে");
        backSpec.icon = QStringLiteral("arrow_back");
        backSpec.key = QStringLiteral("pd-profile-back");
        backSpec.action = [this] {
            model_.back();
            // Waits until the click has been handled, since the button that was pressed belongs to
            // the content being replaced. With this as the context, the timer does nothing if the
            // page is gone by then.
            QTimer::singleShot(0, this, [this] { rebuild(); });
        };
        PdActionButtonSpec nextSpec;
        nextSpec.primary = true;
        nextSpec.key = QStringLiteral("pd-profile-next");
        if (step < PdProfileSetupModel::kLastStep) {
            nextSpec.label = QStringLiteral("পরের ধাপ");
            nextSpec.icon = QStringLiteral("arrow_forward");
            nextSpec.action = [this] {
                model_.next();
                // Queued whether or not next() moved on: after a refusal the redraw of step 1 is
                // what brings up the error.
                QTimer::singleShot(0, this, [this] { rebuild(); });
            };
        } else {
            nextSpec.label = QStringLiteral("সংরক্ষণ করে প্যাড প্রস্তুত করুন");
            nextSpec.icon = QStringLiteral("check");
            nextSpec.action = [this] {
                // On success the page closes without a redraw; on failure save() has already moved
                // the model to step 1, which the rebuild then shows.
                if (model_.save()) {
                    finish();
                } else {
                    QTimer::singleShot(0, this, [this] { rebuild(); });
                }
            };
        }
        // Shares the width 1 to 2 in favour of the main button. Example: a 400 wide page leaves
        // 400 - 32 margins - 10 spacing = 358, so about 119 and 239, as long as the labels fit.
        row->addWidget(new PdActionButton(std::move(backSpec)), 1);
        row->addWidget(new PdActionButton(std::move(nextSpec)), 2);
        column->addWidget(footer);
    }
}

void PdProfileSetup::buildWelcome(QVBoxLayout& column) {
    column.addWidget(textLabel(QStringLiteral("আপনার প্যাড একবার সাজিয়ে নিন"), 20, true));
    column.addWidget(textLabel(
        QStringLiteral(
            "নাম, পদবি, মোবাইল, প্রতিষ্ঠান, লোগো ও প্যাডের ডিজাইন দিন — যেকোনো টুল থেকে প্রিন্ট "
            "করলে এই প্যাডেই আসবে। পরে যখন খুশি বদলাতে পারবেন।"),
        14, false, QStringLiteral("#334155")));
    column.addWidget(new PdChoiceCard({QString(), QStringLiteral("নিজের তথ্য দিয়ে সেটআপ করুন"),
                                       QStringLiteral("৪টি সহজ ধাপ • ২ মিনিট"),
                                       [this] {
                                           // Step 0 has no required fields, so this goes to step 1
                                           // even with an empty form.
                                           model_.next();
                                           QTimer::singleShot(0, this, [this] { rebuild(); });
                                       },
                                       true, QStringLiteral("pd-profile-start"), "badge"}));
    column.addWidget(new PdChoiceCard(
        {QString(), QStringLiteral("এখন নয় — নমুনা দিয়ে শুরু করুন"),
         QStringLiteral("নমুনা তথ্য (") + qs(sampleProfileName()) +
             QStringLiteral(", কুইলমার্ক ডিজিটাল সার্ভে) বসবে; পরে সেটিংস থেকে নিজের তথ্য দিন"),
         [this] {
             // The sample is applied and the dismissal saved before the page closes.
             model_.useSample();
             finish();
         },
         false, QStringLiteral("pd-profile-sample"), "auto_awesome"}));
}

// Draws the inputs of step 1. The company name is left to buildCompany(), though it belongs to the
// same form.
void PdProfileSetup::buildPerson(QVBoxLayout& column) {
    column.addWidget(
        hintBox(QStringLiteral("* চিহ্নিত ঘর আবশ্যক। প্যাডের হেডারে ঠিক এভাবেই ছাপা হবে।")));
    struct Field {
        const char* key;
        const char* label;
        const char* hint;
        PdInputKind kind;
    };
    static const Field kFields[] = {
        {"name", "আপনার নাম *", "যেমন: মোঃ রফিকুল ইসলাম", PdInputKind::text},
        {"designation", "পদবি *", "যেমন: সরকারি সনদ প্রাপ্ত সার্ভেয়ার/আমিন", PdInputKind::text},
        {"certificates", "রেজিস্ট্রেশন / সনদ নং", "যেমন: রেজিঃ ১২৩৪৫ (BTEB)", PdInputKind::text},
        {"phones", "মোবাইল নম্বর *", "যেমন: ০১৭১১-০০০০০০ (একাধিক হলে কমা দিন)", PdInputKind::phone},
        {"emails", "ইমেইল", "যেমন: surveyor@example.com", PdInputKind::email},
        {"address", "ঠিকানা", "যেমন: সদর রোড, টাঙ্গাইল", PdInputKind::text},
    };
    for (const Field& f : kFields) {
        PdTextFieldOptions options;
        options.label = QString::fromUtf8(f.label);
        options.hint = QString::fromUtf8(f.hint);
        options.key = QStringLiteral("pd-profile-field-") + QString::fromUtf8(f.key);
        options.inputKind = f.kind;
        const std::string key = f.key;
        // Each edit goes straight into the form, untrimmed, so a rebuild can refill the input
        // exactly as it was typed.
        column.addWidget(new PdTextField(
            qs(jsonText(model_.form, key)),
            [this, key](const QString& text) { model_.form[key] = text.toStdString(); }, options));
    }
    // Set by a refused next() or save(), and gone again after a successful next() or back().
    if (model_.error) {
        auto* error = textLabel(qs(*model_.error), 13, true, QStringLiteral("#DC2626"));
        framework::setKey(error, QStringLiteral("pd-profile-error"));
        column.addWidget(error);
    }
}

void PdProfileSetup::buildCompany(QVBoxLayout& column) {
    column.addWidget(hintBox(QStringLiteral(
        "প্রতিষ্ঠান না থাকলে খালি রাখুন — প্যাডে ফাঁকা ঘর থাকবে না। লোগো ও স্বাক্ষর ঐচ্ছিক।")));
    PdTextFieldOptions options;
    options.label = QStringLiteral("প্রতিষ্ঠানের নাম");
    options.hint = QStringLiteral("যেমন: কুইলমার্ক ডিজিটাল সার্ভে");
    options.key = QStringLiteral("pd-profile-field-company");
    column.addWidget(new PdTextField(
        qs(jsonText(model_.form, "company")),
        [this](const QString& text) { model_.form["company"] = text.toStdString(); }, options));

    struct Card {
        const char* key;
        const char* icon;
        const char* title;
        const char* without;
        const char* with;
        const char* add;
        const char* change;
        const char* headerKey;
        const char* message;
    };
    static const Card kCards[] = {
        {"logo", "image", "লোগো", "প্যাডের উপরের ডান ঘরে বসবে", "লোগো যোগ হয়েছে", "লোগো যোগ করুন",
         "লোগো বদলান", "tplLogo", "লোগো বসানো হয়েছে"},
        {"signature", "draw", "স্বাক্ষরের ছবি", "সাদা কাগজে সই করে ছবি তুলুন", "স্বাক্ষর যোগ হয়েছে",
         "স্বাক্ষর যোগ করুন", "স্বাক্ষর বদলান", "tplSignature", "স্বাক্ষর বসানো হয়েছে"},
    };
    PdController& controller = model_.controller();
    for (const Card& c : kCards) {
        // Asks the document's header, not the form, whether a picture is there; the card's texts
        // follow from it, for example "লোগো বদলান" instead of "লোগো যোগ করুন".
        const bool present = isPictureValue(jsonAt(controller.document.header, c.headerKey));
        auto* card = new PdSectionCard(
            {QString::fromUtf8(c.title), QString::fromUtf8(present ? c.with : c.without), nullptr,
             std::nullopt, QStringLiteral("pd-profile-") + QString::fromUtf8(c.key)});
        PdActionButtonSpec spec;
        spec.label = QString::fromUtf8(present ? c.change : c.add);
        spec.icon = QString::fromUtf8(c.icon);
        spec.compact = true;
        spec.key =
            QStringLiteral("pd-profile-") + QString::fromUtf8(c.key) + QStringLiteral("-pick");
        // Picking a picture ends later, perhaps after the page has closed. The guarded pointer
        // turns null then, which both the check given to the picker and the continuation test. The
        // controller is held by reference and has to outlive the pick.
        QPointer<PdProfileSetup> self(this);
        const std::string headerKey = c.headerKey;
        const std::string message = c.message;
        spec.action = [self, &controller, headerKey, message] {
            (void)pickTemplatePicture(controller, headerKey, message, [self] {
                return !self.isNull();
            }).then([self](bool stored) {
                // Redraws only after a picture was stored, to switch the card's texts; a cancelled
                // pick leaves the page as it is.
                if (stored && self) self->rebuild();
            });
        };
        card->addChild(new PdActionButton(std::move(spec)));
        column.addWidget(card);
    }
}

void PdProfileSetup::buildDesign(QVBoxLayout& column) {
    column.addWidget(
        hintBox(QStringLiteral("যেকোনো টুল থেকে প্রিন্ট করলে এই ডিজাইনের প্যাডে বসবে। পরে \"পেজ সেটআপ "
                               "→ টেমপ্লেট বদলান\" থেকে আরো ডিজাইন পাবেন।")));
    for (const PdTemplate* tpl : model_.offeredDesigns()) {
        // The choice is read from the model, which makes templateId the one source for the border,
        // the radio sign and the checked state.
        const bool chosen = tpl->id == model_.templateId;
        auto* card = new QPushButton();
        framework::setKey(card, QStringLiteral("pd-profile-design-") + qs(tpl->id));
        card->setCheckable(true);
        card->setChecked(chosen);
        card->setStyleSheet(chosen
                                ? QStringLiteral("QPushButton{background:#F0FDF4;border:2px solid "
                                                 "#15803D;border-radius:14px;text-align:left;}")
                                : QStringLiteral("QPushButton{background:white;border:1px solid "
                                                 "#CBD5E1;border-radius:14px;text-align:left;}"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 10, 12, 10);
        auto* radio = new QLabel(card);
        framework::setKey(radio, QStringLiteral("pd-profile-design-radio"));
        radio->setStyleSheet(QStringLiteral("background:transparent; border:none;"));
        showSign(radio,
                 chosen ? QStringLiteral("radio_button_checked")
                        : QStringLiteral("radio_button_unchecked"),
                 22, QColor(0x15, 0x80, 0x3D));
        // Lets clicks on the sign fall through to the card, which is the actual button; the
        // description below does the same.
        radio->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(radio, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout();
        QString name = qs(tpl->name);
        // The recommended mark belongs to the same id that profileSetupInitialValues() falls back
        // to; change the two together.
        if (tpl->id == "bd-royal-a4") name += QStringLiteral(" • প্রস্তাবিত");
        texts->addWidget(textLabel(name, 14, true));
        // At most two lines, cut with an ellipsis.
        auto* description = new PdElidedLabel(qs(tpl->description), 2, card);
        framework::setKey(description, QStringLiteral("pd-profile-design-description"));
        description->setFont(printDeskFont(12));
        description->setStyleSheet(QStringLiteral("color:#475569;"));
        description->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(description);
        row->addLayout(texts, 1);
        // A push button takes its size hint from its own text and icon, not from a layout placed
        // in it, so without this the card would be too low for its contents.
        card->setMinimumHeight(row->sizeHint().height());
        const std::string id = tpl->id;
        connect(card, &QPushButton::clicked, this, [this, id] {
            model_.templateId = id;
            // The redraw also settles the checked state: clicking the chosen card toggles it off,
            // and the new card takes its state from templateId again.
            QTimer::singleShot(0, this, [this] { rebuild(); });
        });
        column.addWidget(card);
    }
}

void PdProfileSetup::buildCheck(QVBoxLayout& column) {
    column.addWidget(textLabel(QStringLiteral("আপনার প্যাড এমন দেখাবে"), 17, true));
    // A new preview each time the step is drawn, at most 360 wide and centred.
    auto* holder = new QWidget();
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    // The thumbnail gets a bare pointer to the page's image cache, so it must be gone before the
    // cache is; the destructor sees to that order.
    auto* preview = new PdPageThumbnail(model_.preview(), images_.get(), holder);
    framework::setKey(preview, QStringLiteral("pd-profile-preview"));
    preview->setMaximumWidth(kPreviewMaxWidth);
    preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The stretches 1, 100 and 1 give the preview nearly all the width until its maximum, then the
    // sides share the rest. Example: in 600 the preview stops at 360 and each side gets 120.
    row->addStretch(1);
    row->addWidget(preview, 100);
    row->addStretch(1);
    column.addWidget(holder);
    column.addWidget(hintBox(
        QStringLiteral("সব ঠিক থাকলে \"সংরক্ষণ\" চাপুন। পরে বদলাতে: সেটিংস → \"আমার তথ্য সেটআপ\"।")));
}

// ---- opening --------------------------------------------------------------------------------

framework::Future<void> openProfileSetup(QWidget* context, PdController& controller) {
    framework::Navigator* nav = framework::Navigator::maybeOf(context, true);
    // Without a navigator around the context no page opens, and the caller gets a future that is
    // already complete.
    if (!nav) return framework::readyFuture();
    auto route = std::make_shared<framework::PageRoute>([&controller](QWidget* parent) -> QWidget* {
        // Made with an empty callback and given the real one below, because that callback needs a
        // pointer to the finished page. The controller is captured by reference and must outlive
        // the route.
        auto* page = new PdProfileSetup(controller, {}, parent);
        QPointer<PdProfileSetup> guard(page);
        page->setOnClose([guard] {
            // After the turn: the button that asked is inside the page.
            QTimer::singleShot(0, [guard] {
                // The page may have gone by another way before the timer fires; then there is
                // nothing left to close.
                if (!guard) return;
                framework::Route* r = framework::Route::of(guard);
                framework::Navigator* n = r ? r->navigator() : nullptr;
                if (!n) return;
                // pop() takes the topmost route, so it fits only while this page is on top; with
                // another route above it, the page's own route is removed instead.
                if (n->currentRoute() == r) {
                    n->pop();
                } else {
                    n->removeRoute(r);
                }
            });
        });
        return page;
    });
    // The page is a step inside Print Desk, not a tool of its own: closing the tool's tab takes
    // it away and closes Print Desk with it, in one click.
    auto closesTool = std::make_shared<framework::Subscription>();
    *closesTool = route->addPopGuard([navigator = QPointer<framework::Navigator>(nav)] {
        if (toolCloseInProgress()) {
            // Queued so that this page's pop finishes first; the second pop then meets the route
            // below, within a ToolCloseScope of its own. If nothing is left to pop, it stops.
            QTimer::singleShot(0, navigator, [navigator] {
                if (!navigator || !navigator->canPop()) return;
                const ToolCloseScope closing;
                navigator->maybePop();
            });
        }
        // The guard never holds the page back; it merely uses the moment to queue the second pop.
        return true;
    });
    // The continuation holds the subscription until the route completes; otherwise its last owner
    // would go when this function returns. It also drops the route's result, as callers only wait
    // for the end.
    return nav->push(route).then([closesTool](const std::any&) {});
}

}  // namespace quillmark::printdesk
