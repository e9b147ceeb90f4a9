/*
 * Turns the page header and the preset store into the header step's column of cards and ties the
 * controls to controller functions that write changes back. buildHeaderStep reads the values once
 * and gives its controls callbacks; it updates no control afterwards, so a change that affects
 * other controls shows when the panel is built again. capturePanelFocus and restorePanelFocus
 * bracket such a rebuild: the first looks at the old widgets, the second at the new ones, matched
 * by widget key. The callbacks hold the controller by reference, so it must outlive the widgets.
 */
#include "tools/print_desk/screen/pd_header_step.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cmath>

#include "export/print_page/model/pd_header_blocks.h"
#include "export/print_page/model/pd_header_fields.h"
#include "export/print_page/model/pd_presets.h"
#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_form_fields.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_qt_text.h"

namespace quillmark::printdesk {

namespace {

// `kind` does double duty: it selects the presets in the store and ends the widget keys, so
// "tapsil" gives "pd-preset-picker-tapsil" and "pd-preset-manage-tapsil". Renaming a kind
// therefore changes both.
struct PickerRow {
    const char* kind;
    const char* prompt;
    const char* tooltip;
};
// The order here is the order of the rows in the presets card.
const PickerRow kPickers[] = {
    {"title", "টাইটেল নির্বাচন করুন", "টাইটেল তৈরি ও পরিচালনা করুন"},
    {"tapsil", "তফসিল নির্বাচন করুন", "তফসিল তৈরি ও পরিচালনা করুন"},
    {"profile", "প্রোফাইল নির্বাচন করুন", "প্রোফাইল তৈরি ও পরিচালনা করুন"},
};

// The card comes back without a parent; the caller has to put it into a layout, as the blocks of
// buildHeaderStep do with column.addWidget.
PdSectionCard* card(const QString& title, const QString& key) {
    PdSectionCardSpec spec;
    spec.title = title;
    spec.key = key;
    return new PdSectionCard(std::move(spec));
}

QWidget* pair(QWidget* left, QWidget* right) {
    return new PdButtonRow({left, right}, 8);
}

// Builds one picker line: the dropdown takes all the spare width, and the add button follows only
// when the screen supplied a managePresets action. Without that action the dropdown fills the line
// alone.
QWidget* presetPickerRow(PdController& controller, const PdScreenActions& actions,
                         const PickerRow& row) {
    auto* host = new QWidget();
    auto* line = new QHBoxLayout(host);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    const std::string kind = row.kind;
    PdDropdownSpec spec;
    spec.items = presetPickerItems(controller, kind, QString::fromUtf8(row.prompt));
    spec.value = q(currentPresetId(controller.document, controller.presets, kind));
    // `kind` is captured by value because the local string is gone by the time the user picks
    // something.
    spec.onChanged = [&controller, kind](const QString& value) {
        // The empty value belongs to the prompt item, so picking the prompt leaves the header as
        // it is. "none" is not empty and does go on to applyPresetAndAnnounce.
        if (value.isEmpty()) return;
        applyPresetAndAnnounce(controller, kind, value.toStdString());
    };
    spec.key = QStringLiteral("pd-preset-picker-") + q(kind);
    line->addWidget(new PdDropdownField(std::move(spec)), 1);
    if (actions.managePresets) {
        PdActionButtonSpec plus;
        plus.icon = QStringLiteral("add");
        // The action is copied into the lambda, since `actions` is only a reference to the
        // caller's object and may not live as long as the button.
        plus.action = [manage = actions.managePresets, kind] { manage(kind); };
        plus.tooltip = QString::fromUtf8(row.tooltip);
        plus.key = QStringLiteral("pd-preset-manage-") + q(kind);
        auto* button = new PdActionButton(std::move(plus));
        button->setFixedSize(46, 46);
        line->addWidget(button);
    }
    return host;
}

PdActionButton* button(const QString& label, std::function<void()> action, const QString& key,
                       const QString& icon = {}, bool primary = false, bool compact = false) {
    PdActionButtonSpec spec;
    spec.label = label;
    spec.action = std::move(action);
    spec.icon = icon;
    spec.primary = primary;
    spec.compact = compact;
    spec.key = key;
    return new PdActionButton(std::move(spec));
}

}  // namespace

// Each pair is value first, visible label second; the value is what the dropdown hands back to
// onChanged. The prompt and "none" come first whatever the store holds, so the list has two items
// even for a kind without choices.
std::vector<std::pair<QString, QString>> presetPickerItems(const PdController& controller,
                                                           const std::string& kind,
                                                           const QString& prompt) {
    const PdPresetStore& store = controller.presets;
    const std::string chosenDefault = store.defaultId(kind);
    std::vector<std::pair<QString, QString>> items;
    items.emplace_back(QString(), prompt);
    // "none" can itself be the default of a kind, and then it carries the star like a real preset.
    items.emplace_back(QStringLiteral("none"),
                       (chosenDefault == "none" ? QStringLiteral("★ ") : QString()) +
                           QStringLiteral("— কোনোটিই নয় —"));
    for (const PdJson& choice : store.choices(kind, &controller.document.header)) {
        const std::string id = jsonText(choice, "id");
        QString label = q(printDeskProfileValue(kind, choice));
        // The default is tested first, so a user's own preset that is also the default gets the
        // star alone and not both prefixes.
        if (id == chosenDefault) {
            label = QStringLiteral("★ ") + label;
        } else if (store.isUserPreset(kind, id)) {
            label = QStringLiteral("নিজস্ব — ") + label;
        }
        items.emplace_back(q(id), label);
    }
    return items;
}

// The text is read from the header once, at building; from then on the field only writes. The key
// is copied into the callback, and it also forms the widget key: "smarok" gives
// "pd-header-smarok", by which the focus functions find the editor again after a rebuild.
QWidget* headerTextField(PdController& controller, const std::string& key, const QString& hint,
                         const QString& label) {
    PdTextFieldOptions options;
    options.hint = hint;
    options.label = label;
    options.key = QStringLiteral("pd-header-") + q(key);
    return new PdTextField(
        q(controller.document.headerText(key)),
        [&controller, key](const QString& text) {
            setHeaderField(controller, key, text.toStdString());
        },
        std::move(options));
}

// An empty `key` in the result means that nothing was captured. That covers no focus at all, focus
// outside `root` (in a dialog, say), an editor without a name, which could not be found again, and
// a widget that is not a text editor, such as a button.
PdPanelFocus capturePanelFocus(QWidget* root) {
    PdPanelFocus focus;
    QWidget* w = QApplication::focusWidget();
    if (!root || !w || !root->isAncestorOf(w) || w->objectName().isEmpty()) return focus;
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        focus.cursor = line->cursorPosition();
        focus.typed = line->text();
    } else if (auto* block = qobject_cast<QPlainTextEdit*>(w)) {
        focus.cursor = block->textCursor().position();
        focus.typed = block->toPlainText();
    } else {
        return focus;
    }
    // The key is set last, after the early returns, so a result with a key also has its cursor and
    // text filled in.
    focus.key = w->objectName();
    return focus;
}

// Call it once the new panel's widgets exist. A field that the rebuild dropped is skipped quietly:
// when the scale choice leaves "custom", for instance, the new panel has no
// "pd-header-scaleCustom" and the focus stays where it is.
void restorePanelFocus(QWidget* root, const PdPanelFocus& focus) {
    if (!root || focus.key.isEmpty()) return;
    auto* w = framework::findByKey<QWidget>(root, focus.key);
    if (!w) return;
    // A focused field keeps what the user typed ("120." stays, where the owner holds 120).
    if (auto* field = dynamic_cast<PdTextField*>(w->parentWidget())) {
        // This comes before the cursor is placed, because the limits below are measured on the
        // text the editor holds at that moment, and replacing the text later could move the
        // cursor.
        field->keepTyped(focus.typed);
    }
    w->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        // The cursor is held inside the present text, which can be shorter than the captured one:
        // position 5 in a text of three characters becomes 3.
        line->setCursorPosition(std::min<int>(focus.cursor, static_cast<int>(line->text().size())));
    } else if (auto* block = qobject_cast<QPlainTextEdit*>(w)) {
        // textCursor() returns a copy, so moving it has no effect on the editor until
        // setTextCursor hands it back.
        QTextCursor cursor = block->textCursor();
        cursor.setPosition(
            std::min<int>(focus.cursor, static_cast<int>(block->toPlainText().size())));
        block->setTextCursor(cursor);
    }
}

// The blocks run in the order the cards appear. `page` serves only while building; the callbacks
// capture the controller and go through it when they run. Which optional controls exist (custom
// scale, custom signature, profile setup) is decided here from the header and the actions as they
// are now.
void buildHeaderStep(QVBoxLayout& column, PdController& controller,
                     const PdScreenActions& actions) {
    PdDocument& page = controller.document;

    {
        auto* presets = card(QStringLiteral("নমুনা থেকে এক ক্লিকে বসান"),
                             QStringLiteral("pd-header-presets-card"));
        for (const PickerRow& row : kPickers)
            presets->addChild(presetPickerRow(controller, actions, row));
        presets->addChild(new PdNoteText(QStringLiteral(
            "ক্যানভাসে টাইটেল/তফসিল এবং সার্ভেয়ারের নাম, পদবি, রেজিঃ, প্রতিষ্ঠান, ঠিকানা, মোবাইল বা "
            "ইমেইলের যেকোনোটির উপর ০.৫ সেকেন্ড চেপে ধরে আলাদাভাবে পরিবর্তন করতে পারবেন। ডেস্কটপে "
            "রাইট-ক্লিকও কাজ করবে।")));
        column.addWidget(presets);
    }

    {
        auto* title =
            card(QStringLiteral("রিপোর্টের শিরোনাম"), QStringLiteral("pd-header-title-card"));
        title->addChild(headerTextField(controller, "title", QStringLiteral("নকশা / প্লট রিপোর্ট")));
        column.addWidget(title);
    }

    {
        auto* tapsil = card(QStringLiteral("তফসিল"), QStringLiteral("pd-header-tapsil-card"));
        tapsil->addChild(
            pair(headerTextField(controller, "tapsilDistrict", QStringLiteral("জেলা")),
                 headerTextField(controller, "tapsilUpazila", QStringLiteral("উপজেলা"))));
        tapsil->addChild(pair(headerTextField(controller, "tapsilMouza", QStringLiteral("মৌজা")),
                              headerTextField(controller, "tapsilJl", QStringLiteral("জে.এল নং"))));
        tapsil->addChild(pair(headerTextField(controller, "tapsilSheet", QStringLiteral("সিট নং")),
                              headerTextField(controller, "tapsilSurvey", QStringLiteral("জরিপ"))));
        // A missing, unreadable or zero scale counts as 1.1, and the clamp keeps the result within
        // the slider's 80 to 160. So a stored 2.0 shows as 160% while the header itself stays
        // untouched.
        const double scale = std::clamp(
            looseDoubleNonZeroOr(jsonAt(page.header, "leftInfoFontScale"), 1.1), 0.8, 1.6);
        PdSliderRowSpec slider;
        slider.label = QStringLiteral("উপরের-বাম তথ্যের ফন্ট");
        // Rounding is needed because 1.1 * 100 is slightly more than 110 in binary floating point;
        // lround makes it a plain 110, which then gets Bengali digits.
        slider.valueText =
            formatBengaliDigits(QString::number(std::lround(scale * 100))) + QStringLiteral("%");
        slider.value = scale * 100;
        slider.min = 80;
        slider.max = 160;
        // The range of 80 in 16 divisions gives steps of 5 percent.
        slider.divisions = 16;
        // The slider's value is passed on as it is, with no division by 100 here.
        slider.onChanged = [&controller](double v) { setLeftInfoFontScale(controller, PdJson(v)); };
        slider.key = QStringLiteral("pd-left-font");
        tapsil->addChild(new PdSliderRow(std::move(slider)));
        column.addWidget(tapsil);
    }

    {
        auto* scaleCard = card(QStringLiteral("স্কেল"), QStringLiteral("pd-header-scale-card"));
        const std::string choice = currentScaleChoice(page);
        PdDropdownSpec spec;
        for (const auto& [value, label] : pdScaleChoices())
            spec.items.emplace_back(q(value), q(label));
        spec.value = q(choice);
        spec.onChanged = [&controller](const QString& value) {
            setScaleChoice(controller, value.toStdString());
        };
        spec.key = QStringLiteral("pd-scale-choice");
        scaleCard->addChild(new PdDropdownField(std::move(spec)));
        // The free-text field exists only while the choice is "custom", so after the user picks
        // that choice it appears with the next build of the panel.
        if (choice == "custom") {
            scaleCard->addChild(
                headerTextField(controller, "scaleCustom", QStringLiteral("কাস্টম স্কেল লিখুন")));
        }
        scaleCard->addChild(new PdNoteText(QStringLiteral(
            "প্রিন্টে শুধু “১৬ ইঞ্চি = ১ মাইল” ধরনের নির্বাচিত লেখাটিই দেখাবে। কাস্টম থেকে ইচ্ছামতো লিখতে "
            "পারবেন।")));
        scaleCard->addChild(new PdCheckboxRow(
            QStringLiteral("নতুন প্যাডে এই স্কেল ডিফল্ট রাখুন"), isDefaultScale(controller),
            [&controller](bool on) { toggleDefaultScale(controller, on); },
            QStringLiteral("pd-scale-default")));
        column.addWidget(scaleCard);
    }

    {
        // This card has no title, so it is built from a spec with only a key instead of through
        // card().
        PdSectionCardSpec spec;
        spec.key = QStringLiteral("pd-header-memo-card");
        auto* memo = new PdSectionCard(std::move(spec));
        memo->addChild(headerTextField(controller, "smarok", QStringLiteral("স্মারক নং:"),
                                       QStringLiteral("স্মারক নং")));
        auto* caption = new QLabel(QStringLiteral("তারিখ"));
        caption->setFont(printDeskFont(12, true));
        memo->addChild(caption);
        // An empty date decides four things below: the prompt as the label, the pale fill, the
        // grey text and the grey icon. With a date set, the button keeps its normal look and shows
        // the formatted date.
        const std::string iso = page.headerText("dateIso");
        PdActionButtonSpec box;
        box.icon = QStringLiteral("event");
        box.label = iso.empty() ? QStringLiteral("তারিখ নির্বাচন করুন") : q(formatHeaderDate(iso));
        box.action = actions.pickHeaderDate;
        if (iso.empty()) box.fill = QColor(0xF8, 0xFA, 0xFC);
        box.key = QStringLiteral("pd-date-box");
        auto* dateBox = new PdActionButton(std::move(box));
        if (iso.empty()) {
            // The rule is appended to the button's own style sheet, since setting it alone would
            // throw away the rest of the styling. Coming last, it wins over an earlier colour of
            // equal specificity.
            dateBox->setStyleSheet(dateBox->styleSheet() +
                                   QStringLiteral("QPushButton{color:#94A3B8;}"));
            // The pale box's calendar is drawn in the grey of its text, not in the white a
            // filled button's glyph gets.
            dateBox->setIcon(namedFontIcon("event", QColor(0x94, 0xA3, 0xB8), 18));
        }
        memo->addChild(dateBox);
        memo->addChild(new PdButtonRow(
            {button(
                 QStringLiteral("আজকের তারিখ"),
                 [&controller] {
                     // The day is read when the button is pressed, not when the panel is built, so
                     // a panel left open past midnight still enters the right date.
                     const QDate today = QDate::currentDate();
                     setHeaderField(controller, "dateIso",
                                    headerDateIso(today.year(), today.month(), today.day()));
                 },
                 QStringLiteral("pd-date-today"), {}, false, true),
             button(
                 QStringLiteral("তারিখ বাদ দিন"),
                 [&controller] { setHeaderField(controller, "dateIso", ""); },
                 QStringLiteral("pd-date-clear"), {}, false, true)},
            6));
        memo->addChild(new PdNoteText(QStringLiteral(
            "স্মারক বা তারিখ খালি রাখলে সেটি প্রিন্টে দেখাবে না; দুটিই খালি হলে পুরো সারিটি "
            "অটো-কমপ্যাক্ট হবে।")));
        column.addWidget(memo);
    }

    {
        auto* profile = card(QStringLiteral("সার্ভেয়ার / প্রস্তুতকারীর তথ্য"),
                             QStringLiteral("pd-header-profile-card"));
        // The first string is the header key that headerTextField reads and writes, so it must
        // match the stored name exactly; the second is only the hint.
        const std::pair<const char*, const char*> fields[] = {
            {"profileName", "নাম"},
            {"profileDesignation", "পদবী (যেমনঃ পরিমাপক)"},
            {"profileCert", "সার্টিফিকেট/রেজিঃ (কমা দিয়ে)"},
            {"profileCompany", "প্রতিষ্ঠানের নাম"},
            {"profileAddress", "ঠিকানা"},
            {"profilePhones", "মোবাইল (কমা দিয়ে)"},
            {"profileEmails", "ইমেইল (কমা দিয়ে)"}};
        for (const auto& [key, hint] : fields) {
            profile->addChild(headerTextField(controller, key, QString::fromUtf8(hint)));
        }
        // The three show-ticks wrap onto further lines where the panel is narrower than they are.
        auto* flags = new QWidget();
        auto* flagRow = new kit::WrapLayout(flags, 12, 4, Qt::AlignLeft);
        flagRow->setContentsMargins(0, 0, 0, 0);
        const std::pair<const char*, const char*> shows[] = {{"profileShowCompany", "প্রতিষ্ঠান"},
                                                             {"profileShowAddress", "ঠিকানা"},
                                                             {"profileShowCert", "সনদ/রেজিঃ"}};
        for (const auto& [key, label] : shows) {
            const PdJson& stored = jsonAt(page.header, key);
            // Only a stored boolean false switches a tick off. A missing key, null, or another
            // type such as 0 or "false" counts as on, so a page that has no flags yet shows all
            // three ticks set.
            const bool on = !(stored.is_boolean() && !stored.get<bool>());
            const std::string k = key;
            auto* tick = new PdCheckboxRow(
                QString::fromUtf8(label), on,
                [&controller, k](bool value) { setProfileShowFlag(controller, k, value); },
                QStringLiteral("pd-show-") + q(k));
            // As wide as the box and its label: a row that grew would take a line of its own.
            tick->setSizePolicy(QSizePolicy::Fixed, tick->sizePolicy().verticalPolicy());
            flagRow->addWidget(tick);
        }
        profile->addChild(flags);
        // Setup is offered only where the screen supplied an action for it; the permanent-profile
        // button below is added either way.
        if (actions.openProfileSetup) {
            profile->addChild(button(QStringLiteral("আমার তথ্য সেটআপ (ধাপে ধাপে)"),
                                     actions.openProfileSetup, QStringLiteral("pd-profile-setup"),
                                     QStringLiteral("badge"), true));
        }
        profile->addChild(button(
            QStringLiteral("স্থায়ী সার্ভেয়ার তথ্য আপডেট"),
            [&controller, setup = actions.openProfileSetup] {
                // When saving reports false, the press leads into the setup instead, if there is
                // one; without it nothing more happens here. A successful save does not open the
                // setup.
                if (!savePermanentSurveyorProfile(controller) && setup) setup();
            },
            QStringLiteral("pd-profile-permanent"), QStringLiteral("verified_user")));
        // The note depends on whether a permanent profile is active: with one it shows the name,
        // or a general wording when the name is empty; without one it explains what the button
        // above changes.
        const std::optional<PdJson> active = controller.presets.activeProfile();
        QString note;
        if (active) {
            const std::string name = jsonText(*active, "name");
            note = QStringLiteral("স্থায়ী পরিচিতি: ") +
                   (name.empty() ? QStringLiteral("সংরক্ষিত সার্ভেয়ার") : q(name));
        } else {
            note = QStringLiteral("এই button চাপলেই কেবল নতুন প্যাডের স্থায়ী পরিচিতি বদলাবে।");
        }
        auto* noteText = new PdNoteText(note);
        framework::setKey(noteText, QStringLiteral("pd-profile-note"));
        profile->addChild(noteText);
        column.addWidget(profile);
    }

    {
        auto* signature =
            card(QStringLiteral("সাক্ষর প্রিসেট"), QStringLiteral("pd-header-signature-card"));
        std::string preset = page.headerText("sigPreset");
        // An empty value is shown as "standard" so that the dropdown has a selected value. This is
        // for display only and writes nothing to the header.
        if (preset.empty()) preset = "standard";
        PdDropdownSpec spec;
        for (const auto& [value, label] : pdSignatureChoices())
            spec.items.emplace_back(q(value), q(label));
        spec.value = q(preset);
        spec.onChanged = [&controller](const QString& value) {
            setSignaturePreset(controller, value.toStdString());
        };
        spec.key = QStringLiteral("pd-signature-choice");
        signature->addChild(new PdDropdownField(std::move(spec)));
        if (preset == "custom") {
            signature->addChild(
                headerTextField(controller, "sigCustom", QStringLiteral("কাস্টম সাক্ষর লেখা")));
        }
        column.addWidget(signature);
    }
}

}  // namespace quillmark::printdesk
