/*
 * Builds the screen on which the owner lists, edits and saves forced-update rules, and turns those
 * rules between service JSON, summary lines and editor fields. The screen loads a set, keeps an
 * editable copy of its rules beside the loaded one, and redraws its whole body after each change.
 * The editor works on its own copy of a rule and hands back a finished one only when validation
 * accepts it, so cancelling leaves the list as it was. Saving sends the edited list with the
 * loaded revision, and the answer then replaces both copies. Asynchronous callbacks first test a
 * weak token, because the screen may be gone when they run.
 */
#include "services/notices/update_rules_console.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <charconv>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "services/client/rest_clients.h"
#include "services/client/service_errors.h"
#include "services/notices/notice_page_frame.h"
#include "services/objects/app_service_objects.h"
#include "services/updates/update_checker.h"
#include "shell/app_services.h"
#include "shell/common/bengali_text.h"
#include "shell/home/elided_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/kit_controls.h"

namespace quillmark {

namespace {

using Json = nlohmann::ordered_json;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Reads the whole text as one number or gives none: "120" gives 120, while "12a", an empty text
// and a value too large for 64 bits give none. The plus sign is removed first because from_chars
// does not accept one. Only ASCII digits count, so a number typed in Bengali digits is not read.
std::optional<std::int64_t> decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// A missing key and a value that is not a string both give an empty text, so callers can compare
// the result without checking the type and get<std::string> cannot throw here.
std::string textOf(const Json& rule, const char* key) {
    auto it = rule.find(key);
    return it != rule.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A missing key is shown as zero rather than left out, so the summary line keeps its shape.
std::string numberText(const Json& rule, const char* key) {
    auto it = rule.find(key);
    return bengaliDigitsOf(std::to_string(it == rule.end() ? 0 : readManifestInt(*it)));
}

// The value is what goes into the rule's JSON and the label is what the owner reads, so a label
// can be reworded freely but a changed value no longer matches stored rules.
struct Choice {
    const char* value;
    const char* label;
};

// In this and the next three lists the first entry does double duty: it equals the default of
// updateRuleWorkingCopy, and the editor shows it for a value it does not know. Keep both in step
// when reordering.
const std::vector<Choice> kPlatforms = {{"android", "Android"}, {"windows", "Windows"}};
const std::vector<Choice> kChannels = {{"all", "সব কপি"},
                                       {"play", "Play Store"},
                                       {"direct", "ওয়েবসাইট থেকে নামানো"},
                                       {"store", "Microsoft Store"}};
// These values also steer code: showMatch, validateUpdateRule and describeUpdateRule compare with
// them as literal texts, so a new kind needs a branch in each.
const std::vector<Choice> kMatches = {{"below", "এই সংখ্যার নিচের সব"},
                                      {"exact", "নির্দিষ্ট build (কমা দিয়ে)"},
                                      {"range", "শুরু থেকে শেষ"}};
const std::vector<Choice> kActions = {{"warn", "সতর্কতা (পরে চাপা যায়)"},
                                      {"block", "বন্ধ (আপডেট ছাড়া চলবে না)"}};

QLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color:#475569;font-size:12px;"));
    return label;
}

// The editor's content: the working copy changes as soon as a choice does.
class UpdateRuleEditorContent : public QWidget {
  public:
    // working_ is filled in the initialiser list because the choice boxes built below read their
    // starting values from it. The text fields start from the same copy, but their edits stay in
    // the widgets until confirm collects them.
    UpdateRuleEditorContent(const std::optional<Json>& rule, QWidget* parent)
        : QWidget(parent), working_(updateRuleWorkingCopy(rule)) {
        const UpdateRuleFields fields = updateRuleFieldsOf(working_);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(22, 20, 22, 14);
        layout->setSpacing(8);
        layout->addWidget(
            dialogTitle(rule ? QStringLiteral("নিয়ম বদলান") : QStringLiteral("নতুন নিয়ম")));
        choice(layout, "platform", QStringLiteral("কোন অ্যাপ"), kPlatforms);
        choice(layout, "channel", QStringLiteral("কোন কপি"), kChannels);
        choice(layout, "match", QStringLiteral("কোন build"), kMatches);
        buildLabel_ = fieldLabel(QString(), this);
        layout->addWidget(buildLabel_);
        build_ = new QLineEdit(q(fields.build), this);
        framework::setKey(build_, QStringLiteral("rule-a"));
        layout->addWidget(build_);
        endLabel_ = fieldLabel(QStringLiteral("শেষ build"), this);
        layout->addWidget(endLabel_);
        end_ = new QLineEdit(q(fields.endBuild), this);
        framework::setKey(end_, QStringLiteral("rule-b"));
        // This only hints to an on-screen keyboard and does not restrict what can be typed, so
        // validateUpdateRule still has to parse the text.
        end_->setInputMethodHints(Qt::ImhDigitsOnly);
        layout->addWidget(end_);
        choice(layout, "action", QStringLiteral("কী হবে"), kActions);
        layout->addWidget(fieldLabel(QStringLiteral("বার্তা (খালি = ডিফল্ট)"), this));
        message_ = new QPlainTextEdit(q(fields.message), this);
        framework::setKey(message_, QStringLiteral("rule-message"));
        message_->setFixedHeight(message_->fontMetrics().lineSpacing() * 3 + 14);
        layout->addWidget(message_);
        layout->addWidget(
            fieldLabel(QStringLiteral("আপডেটের link (https://, খালি = Play/ওয়েবসাইট)"), this));
        url_ = new QLineEdit(q(fields.url), this);
        framework::setKey(url_, QStringLiteral("rule-url"));
        layout->addWidget(url_);
        problem_ = new QLabel(this);
        framework::setKey(problem_, QStringLiteral("rule-problem"));
        problem_->setStyleSheet(QStringLiteral("color:#DC2626;font-size:13px;"));
        problem_->setWordWrap(true);
        problem_->hide();
        layout->addWidget(problem_);
        auto* buttons = new QHBoxLayout();
        buttons->addStretch(1);
        // The empty answer is what tells the caller that the owner cancelled, as opposed to a
        // finished rule.
        buttons->addWidget(dialogAnswerButton(QStringLiteral("বাতিল"), std::any()));
        QPushButton* ok = dialogButton(QStringLiteral("ঠিক আছে"), DialogButtonKind::filled,
                                       [this] { confirm(); });
        framework::setKey(ok, QStringLiteral("rule-ok"));
        buttons->addWidget(ok);
        layout->addLayout(buttons);
        // Runs last because it changes the build label and the end field, which must exist by
        // then. It gives them the right state for the rule's starting match kind.
        showMatch();
    }

  private:
    // Adds a labelled box bound to one key of working_. The key also forms the widget key, so
    // "channel" becomes "rule-channel".
    void choice(QVBoxLayout* layout, const char* key, const QString& label,
                const std::vector<Choice>& options) {
        layout->addWidget(fieldLabel(label, this));
        auto* box = new QComboBox(this);
        framework::setKey(box, QStringLiteral("rule-") + QLatin1String(key));
        const std::string current = textOf(working_, key);
        int selected = 0;
        for (std::size_t i = 0; i < options.size(); ++i) {
            box->addItem(QString::fromUtf8(options[i].label), QString::fromUtf8(options[i].value));
            if (current == options[i].value) selected = static_cast<int>(i);
        }
        // A value the console does not know is shown as the first option but kept until the
        // owner chooses.
        box->setCurrentIndex(selected);
        // Copied into a std::string so that the comparison in the handler is by content; with the
        // bare pointer it would compare addresses.
        const std::string name = key;
        // Connected only after the starting index is set, so that filling the box does not write
        // to working_. Connected earlier, opening the editor could replace an unknown value by the
        // first option.
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, name](int) {
            working_[name] = box->currentData().toString().toStdString();
            if (name == "match") showMatch();
        });
        layout->addWidget(box);
    }

    // Only hides the end field and never clears it, so a typed end survives switching from "range"
    // to another kind and back. For "below" and "exact" validation ignores that text.
    void showMatch() {
        if (!buildLabel_) return;
        const bool range = textOf(working_, "match") == "range";
        buildLabel_->setText(range ? QStringLiteral("শুরুর build") : QStringLiteral("build"));
        endLabel_->setVisible(range);
        end_->setVisible(range);
    }

    // Validation gives either a rule or a problem text. A problem is shown in place and the dialog
    // stays open with everything typed; only a rule closes it.
    void confirm() {
        const UpdateRuleFields fields{build_->text().toStdString(), end_->text().toStdString(),
                                      message_->toPlainText().toStdString(),
                                      url_->text().toStdString()};
        auto result = validateUpdateRule(working_, fields);
        if (const std::string* problem = std::get_if<std::string>(&result)) {
            problem_->setText(q(*problem));
            problem_->show();
            return;
        }
        // The value handed over is a Json, the type openUpdateRuleEditor asks the dialog to answer
        // with; the two must change together.
        framework::closeModal(this, std::get<Json>(result));
    }

    // Holds each box choice at once, plus keys the editor has no control for, which is how those
    // pass through an edit unchanged.
    Json working_;
    QLabel* buildLabel_ = nullptr;
    QLineEdit* build_ = nullptr;
    QLabel* endLabel_ = nullptr;
    QLineEdit* end_ = nullptr;
    QPlainTextEdit* message_ = nullptr;
    QLineEdit* url_ = nullptr;
    QLabel* problem_ = nullptr;
};

// One rule of the list; a click on the card (not on its switch or delete button) edits it.
class RuleCard : public QWidget {
  public:
    RuleCard(std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        // A plain child widget does not paint its own background, so without this the white set in
        // the palette below would not show.
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, Qt::white);
        setPalette(colours);
    }

  protected:
    // Acts on release and only when the pointer is still inside, so a press can be called off by
    // dragging away. Clicks on the text labels arrive here too, since a QLabel with plain text
    // passes mouse events on to its parent.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            onTap_) {
            onTap_();
        }
    }

  private:
    std::function<void()> onTap_;
};

}  // namespace

// Tolerates an answer of the wrong shape: one that is not an object gives no rules and revision 0.
// For example {"rules": [{"match": "below"}, 7], "revision": 5} gives one rule and revision 5.
UpdateRuleSet readUpdateRuleSet(const Json& answer) {
    UpdateRuleSet set;
    if (!answer.is_object()) return set;
    auto rules = answer.find("rules");
    if (rules != answer.end() && rules->is_array()) {
        for (const Json& rule : *rules) {
            if (rule.is_object()) set.rules.push_back(rule);
        }
    }
    auto revision = answer.find("revision");
    if (revision != answer.end()) set.revision = readManifestInt(*revision);
    return set;
}

// The returned function keeps only a pointer to the client, so the client must outlive the
// function and each copy of it, including the one a screen stores.
UpdateRulesRequest updateRulesRequestOf(SimpleRestClient& client) {
    SimpleRestClient* c = &client;
    return [c](const std::optional<UpdateRuleSet>& save) {
        framework::Future<Json> answer;
        if (!save) {
            answer = c->request("GET", "/admin/update-rules");
        } else {
            Json body = Json::object();
            body["rules"] = Json::array();
            for (const Json& rule : save->rules) body["rules"].push_back(rule);
            body["revision"] = save->revision;
            answer = c->request("POST", "/admin/update-rules", {}, body);
        }
        // Both calls are read the same way, so a save also answers with a set, and the screen can
        // take its rules and revision as the new starting point.
        return answer.then([](const Json& reply) { return readUpdateRuleSet(reply); });
    };
}

// Unknown or missing values fall back to fixed words instead of failing: a platform other than
// "windows" reads as Android, an unknown channel as all copies, and an action other than "block"
// as a warning. The line is display text only and is not parsed back.
std::string describeUpdateRule(const Json& rule) {
    const std::string platform = textOf(rule, "platform") == "windows" ? "Windows" : "Android";
    const std::string channel = textOf(rule, "channel");
    const std::string copy = channel == "play"     ? "Play কপি"
                             : channel == "direct" ? "ওয়েবসাইটের কপি"
                             : channel == "store"  ? "Microsoft Store কপি"
                                                   : "সব কপি";
    const std::string match = textOf(rule, "match");
    std::string builds;
    if (match == "below") {
        builds = "build " + numberText(rule, "below") + "-এর নিচে";
    } else if (match == "exact") {
        // Versions [120, 125] become "build ১২০, ১২৫"; the separator goes before each item but the
        // first.
        std::string list;
        auto versions = rule.find("versions");
        if (versions != rule.end() && versions->is_array()) {
            for (const Json& v : *versions) {
                if (!list.empty()) list += ", ";
                list += bengaliDigitsOf(std::to_string(readManifestInt(v)));
            }
        }
        builds = "build " + list;
    } else if (match == "range") {
        builds = "build " + numberText(rule, "from") + "–" + numberText(rule, "to");
    }
    const std::string action = textOf(rule, "action") == "block" ? "বন্ধ" : "সতর্কতা";
    return platform + " · " + copy + " · " + builds + " · " + action;
}

// The overlay means a key the rule carries wins over the default, and one it lacks gets it. A rule
// {"platform": "windows", "below": 120} keeps both and gains channel "all", match "below" and the
// rest. No rule, or one that is not an object, gives the plain defaults.
Json updateRuleWorkingCopy(const std::optional<Json>& rule) {
    Json working = {{"enabled", true}, {"platform", "android"}, {"channel", "all"},
                    {"match", "below"}, {"action", "warn"},     {"message", ""},
                    {"url", ""}};
    if (rule && rule->is_object()) {
        for (auto it = rule->begin(); it != rule->end(); ++it) working[it.key()] = it.value();
    }
    return working;
}

// Picks the build text by which keys are present, not by the match kind, in the order below, from,
// versions. So {"from": 100, "to": 130} gives "100" and "130", and {"versions": [101, 105]} gives
// "101, 105", a form validateUpdateRule splits again.
UpdateRuleFields updateRuleFieldsOf(const Json& rule) {
    // A number the service sent as text ("120") is as present as one sent as a number; the
    // summary line reads it the same way.
    auto number = [&rule](const char* key) -> std::optional<std::string> {
        auto it = rule.find(key);
        // A null, boolean, list or object under the key counts as absent, which lets the next
        // candidate key be tried.
        if (it == rule.end() || !(it->is_number() || it->is_string())) return std::nullopt;
        return std::to_string(readManifestInt(*it));
    };
    UpdateRuleFields fields;
    if (auto below = number("below")) {
        fields.build = *below;
    } else if (auto from = number("from")) {
        fields.build = *from;
    } else if (auto versions = rule.find("versions");
               versions != rule.end() && versions->is_array()) {
        for (const Json& v : *versions) {
            if (!fields.build.empty()) fields.build += ", ";
            fields.build += std::to_string(readManifestInt(v));
        }
    }
    if (auto to = number("to")) fields.endBuild = *to;
    fields.message = textOf(rule, "message");
    fields.url = textOf(rule, "url");
    return fields;
}

// Returns the first problem found and leaves `working` untouched, so the editor can call it again
// after each correction.
std::variant<Json, std::string> validateUpdateRule(const Json& working,
                                                   const UpdateRuleFields& fields) {
    Json rule = working;
    // All four number keys go first, and the branch below puts back only those of the chosen kind.
    // Without this a rule changed from "below" 120 to a range of 100 to 130 would keep "below"
    // beside "from" and "to", and updateRuleFieldsOf would then show 120.
    for (const char* key : {"below", "from", "to", "versions"}) rule.erase(key);
    // Commas and white space in any mix separate numbers, so "101, 105" and "101 105" give the
    // same two. The expression is static so that it is built once.
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    std::vector<std::int64_t> numbers;
    for (const QString& piece : q(fields.build).split(separators, Qt::SkipEmptyParts)) {
        // Pieces that are not whole numbers are passed over, so the checks below ask only whether
        // at least one number was found.
        if (auto n = decimal(piece.toStdString())) numbers.push_back(*n);
    }
    const std::string match = textOf(working, "match");
    if (match == "below") {
        if (numbers.empty()) return std::string("build সংখ্যা দিন");
        // This kind has a single limit, so only the first number counts: "120, 130" gives 120.
        rule["below"] = numbers.front();
    } else if (match == "exact") {
        if (numbers.empty()) return std::string("অন্তত একটি build দিন");
        // The numbers are stored as typed; they are neither sorted nor freed of duplicates.
        rule["versions"] = numbers;
    } else {
        const std::optional<std::int64_t> end =
            decimal(q(fields.endBuild).trimmed().toStdString());
        // The end may equal the start, which makes a range of one build: 120 to 120 passes, 120 to
        // 119 does not. The null test must precede the comparison that dereferences `end`.
        if (numbers.empty() || !end || *end < numbers.front())
            return std::string("শুরু আর শেষ build ঠিক দিন");
        rule["from"] = numbers.front();
        rule["to"] = *end;
    }
    // A message of only spaces becomes empty here, and the list then shows its default-message
    // text for it.
    rule["message"] = q(fields.message).trimmed().toStdString();
    rule["url"] = q(fields.url).trimmed().toStdString();
    return rule;
}

// The rule is captured by value, so building the editor does not depend on the caller's reference
// still being valid.
framework::Future<std::optional<Json>> openUpdateRuleEditor(QWidget* context,
                                                            const std::optional<Json>& rule) {
    framework::DialogOptions options;
    options.key = QStringLiteral("rule-dialog");
    options.maxWidth = 460;
    return framework::showAppDialogFor<Json>(
        context, [rule](QWidget* parent) { return new UpdateRuleEditorContent(rule, parent); },
        options);
}

// Leaves the constructor with the loading page shown and the first request started. The future of
// load() is not kept, since its handlers update the screen themselves.
UpdateRulesScreen::UpdateRulesScreen(UpdateRulesRequest request, QWidget* parent)
    : QWidget(parent), request_(std::move(request)) {
    if (!request_) request_ = updateRulesRequestOf(simpleRestClient());
    framework::setKey(this, QStringLiteral("update-rules-screen"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xF6, 0xF8, 0xF7));
    setPalette(colours);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new NoticePageBar(QStringLiteral("বাধ্যতামূলক আপডেটের নিয়ম"), this));
    // Holds just the current body, so rebuild can swap it while the page bar above stays in place.
    content_ = new QVBoxLayout();
    content_->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(content_, 1);
    // Deliberately not added to a layout: the button floats over the list, and placeAddButton
    // positions it by hand.
    add_ = new QPushButton(namedFontIcon("add", Qt::white, 20), QStringLiteral("নতুন নিয়ম"), this);
    framework::setKey(add_, QStringLiteral("rules-add"));
    add_->setMinimumHeight(48);
    add_->setCursor(Qt::PointingHandCursor);
    add_->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;font-weight:700;border:none;border-radius:16px;"
        "background:#234E43;padding:0 18px;}"));
    connect(add_, &QPushButton::clicked, this, [this] { editRule(std::nullopt); });
    add_->hide();
    // Runs before load so that a body is there while the request is under way.
    rebuild();
    load();
}

UpdateRulesScreen::~UpdateRulesScreen() {
    *alive_ = false;
}

// A successful answer replaces the edited list as well, so calling this with unsaved changes
// discards them. After a failure the rules already held stay.
framework::Future<void> UpdateRulesScreen::load() {
    // Weak so that the callbacks do not keep the token alive: it expires when the screen, its only
    // owner, is destroyed. Capturing the shared pointer itself would stop the test from ever
    // reporting that.
    std::weak_ptr<bool> alive = alive_;
    framework::Future<UpdateRuleSet> answer;
    // A request that throws at once is turned into a failed future, so both ways of failing reach
    // the same handler below.
    try {
        answer = request_(std::nullopt);
    } catch (...) {
        answer = framework::Future<UpdateRuleSet>::failed(std::current_exception());
    }
    return answer
        .then([this, alive](const UpdateRuleSet& set) {
            if (alive.expired()) return;
            loaded_ = set;
            rules_ = set.rules;
            loadError_.reset();
            changed_ = false;
            rebuild();
        })
        .catchError([this, alive](std::exception_ptr error) {
            // Only SimpleRestError is turned into text on the page; another exception type leaves
            // this handler again.
            try {
                std::rethrow_exception(error);
            } catch (const SimpleRestError& e) {
                if (alive.expired()) return;
                // The text is visible only while nothing has been loaded, because rebuild looks at
                // loadError_ solely in that state.
                loadError_ = e.message;
                rebuild();
            }
        });
}

framework::Future<void> UpdateRulesScreen::save() {
    // Returns an already finished future when nothing is loaded, nothing changed or a save is
    // still running, so two saves cannot overlap.
    if (!loaded_ || !changed_ || saving_) return framework::readyFuture();
    // Set before rebuild, which reads it to disable the save button and change its text.
    saving_ = true;
    rebuild();
    UpdateRuleSet set{rules_, loaded_->revision};
    std::weak_ptr<bool> alive = alive_;
    framework::Future<UpdateRuleSet> answer;
    try {
        answer = request_(set);
    } catch (...) {
        answer = framework::Future<UpdateRuleSet>::failed(std::current_exception());
    }
    return answer
        .then([this, alive](const UpdateRuleSet& saved) {
            if (alive.expired()) return;
            // The revision in this answer is the one the next save sends, so loaded_ has to be
            // replaced along with the rules.
            loaded_ = saved;
            rules_ = saved.rules;
            changed_ = false;
            saving_ = false;
            rebuild();
        })
        .catchError([this, alive](std::exception_ptr error) {
            // The edited rules and changed_ are left as they are, so the redrawn save button is
            // enabled again and the owner can retry without losing work.
            if (alive.expired()) return;
            saving_ = false;
            rebuild();
            std::string message;
            try {
                std::rethrow_exception(error);
            } catch (const SimpleRestError& e) {
                message = e.message;
            } catch (const std::exception& e) {
                message = e.what();
            }
            framework::DialogOptions options;
            options.key = QStringLiteral("rules-error");
            options.maxWidth = 420;
            framework::showAppDialog(
                this,
                [message](QWidget* parent) {
                    auto* box = new QWidget(parent);
                    auto* rows = new QVBoxLayout(box);
                    rows->setContentsMargins(22, 20, 22, 14);
                    rows->setSpacing(10);
                    rows->addWidget(dialogTitle(QStringLiteral("সংরক্ষণ হয়নি")));
                    auto* text = new QLabel(q(message), box);
                    framework::setKey(text, QStringLiteral("rules-error-message"));
                    text->setWordWrap(true);
                    text->setStyleSheet(QStringLiteral("color:#0F1B2D;font-size:13px;"));
                    rows->addWidget(text);
                    auto* ok = dialogAnswerButton(QStringLiteral("ঠিক আছে"), true);
                    framework::setKey(ok, QStringLiteral("rules-error-ok"));
                    rows->addWidget(ok, 0, Qt::AlignRight);
                    return box;
                },
                options);
        });
}

// With a position it edits that rule, without one it adds a new rule. The editor gets a copy, so
// rules_ changes only when a finished rule comes back.
void UpdateRulesScreen::editRule(std::optional<std::size_t> position) {
    if (!loaded_) return;
    std::optional<Json> rule;
    if (position) {
        if (*position >= rules_.size()) return;
        rule = rules_[*position];
    }
    std::weak_ptr<bool> alive = alive_;
    openUpdateRuleEditor(this, rule).then([this, alive, position](const std::optional<Json>& done) {
        if (alive.expired() || !done) return;
        // The position is checked again because the list can have changed while the dialog was
        // open. If the position no longer exists, the finished rule is appended instead of written
        // out of range.
        if (position && *position < rules_.size()) {
            rules_[*position] = *done;
        } else {
            rules_.push_back(*done);
        }
        markChanged();
    });
}

// Must follow every change to rules_: the cards refer to rules by position, so cards built before
// a deletion would point at the wrong ones.
void UpdateRulesScreen::markChanged() {
    changed_ = true;
    rebuild();
}

// Throws the old body away and builds a new one from loaded_, rules_, loadError_, changed_ and
// saving_, so callers set those first. Nothing in the body carries state over from one build to
// the next.
void UpdateRulesScreen::rebuild() {
    if (body_) {
        // Often called from a handler of a switch or button inside this body, so deleting it
        // directly would destroy the sender while its signal still runs. deleteLater waits for the
        // event loop, and hiding keeps the old body out of sight until then.
        body_->hide();
        body_->deleteLater();
        body_ = nullptr;
    }
    if (!loaded_) {
        auto* page = new QWidget(this);
        auto* rows = new QVBoxLayout(page);
        if (loadError_) {
            auto* error = new QLabel(q(*loadError_), page);
            framework::setKey(error, QStringLiteral("rules-load-error"));
            error->setWordWrap(true);
            error->setAlignment(Qt::AlignCenter);
            rows->addWidget(error, 1, Qt::AlignCenter);
        } else {
            auto* busy = new QProgressBar(page);
            framework::setKey(busy, QStringLiteral("rules-loading"));
            // An empty range makes the bar a moving busy indicator, as no progress figure is
            // known.
            busy->setRange(0, 0);
            busy->setFixedWidth(160);
            rows->addWidget(busy, 1, Qt::AlignCenter);
        }
        body_ = page;
        content_->addWidget(body_);
        add_->hide();
        return;
    }

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* column = new QWidget(scroll);
    auto* rows = new QVBoxLayout(column);
    // The bottom margin leaves room to scroll the last row clear of the floating button, which at
    // its minimum height covers 48 + 20 = 68 pixels from the bottom edge.
    rows->setContentsMargins(16, 14, 16, 90);
    rows->setSpacing(10);
    auto* explanation = new QLabel(
        QStringLiteral("“বন্ধ” নিয়মে ওই build-এর অ্যাপ আর চলবে না (পুরোনো অ্যাপেও কাজ করে)। "
                       "“সতর্কতা” নিয়মে শুধু পপআপ আসে, “পরে” চাপা যায়। কোনো নিয়ম না থাকলে "
                       "কারও কিছু বদলায় না।"),
        column);
    framework::setKey(explanation, QStringLiteral("rules-explanation"));
    explanation->setWordWrap(true);
    explanation->setStyleSheet(QStringLiteral("color:#475569;font-size:13px;"));
    rows->addWidget(explanation);
    if (rules_.empty()) {
        auto* empty = new QLabel(QStringLiteral("এখনো কোনো নিয়ম নেই"), column);
        framework::setKey(empty, QStringLiteral("rules-empty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(64);
        empty->setStyleSheet(QStringLiteral(
            "background:white;border:1px solid #E2E8F0;border-radius:14px;color:#64748B;"));
        rows->addWidget(empty);
    }
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        const Json& rule = rules_[i];
        // Widget keys follow the position: after rule 0 is deleted, the former "rule-1" is rebuilt
        // as "rule-0".
        const QString n = QString::number(i);
        // The handlers capture the index and not the reference `rule`, which would dangle once
        // rules_ grows, shrinks or is replaced.
        auto* card = new RuleCard([this, i] { editRule(i); }, column);
        framework::setKey(card, QStringLiteral("rule-") + n);
        auto* line = new QHBoxLayout(card);
        line->setContentsMargins(14, 10, 8, 10);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto* title = new QLabel(q(describeUpdateRule(rule)), card);
        framework::setKey(title, QStringLiteral("rule-title-") + n);
        title->setWordWrap(true);
        title->setStyleSheet(QStringLiteral("font-weight:700;color:#0F1B2D;"));
        texts->addWidget(title);
        const std::string message = textOf(rule, "message");
        const QString subtitleText =
            message.empty() ? QStringLiteral("ডিফল্ট বার্তা") : q(message);
        // At most two lines at the card's own width, the rest cut with an ellipsis.
        QFont small = card->font();
        small.setPixelSize(12);
        auto* subtitle =
            new ElidedText(subtitleText, small, QColor(0x64, 0x74, 0x8B), 2, Qt::AlignLeft, card);
        framework::setKey(subtitle, QStringLiteral("rule-subtitle-") + n);
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);
        auto on = rule.find("enabled");
        // A rule whose "enabled" is missing or not a boolean is shown as off.
        auto* enabled =
            new kit::ToggleSwitch(on != rule.end() && on->is_boolean() && on->get<bool>(),
                                  framework::themeOf(this).palette.accentGreen, card);
        framework::setKey(enabled, QStringLiteral("rule-on-") + n);
        enabled->setOnToggle([this, i](bool value) {
            if (i >= rules_.size()) return;
            rules_[i]["enabled"] = value;
            markChanged();
        });
        line->addWidget(enabled, 0, Qt::AlignVCenter);
        auto* remove = new QToolButton(card);
        framework::setKey(remove, QStringLiteral("rule-delete-") + n);
        remove->setIcon(namedFontIcon("delete_outline", QColor(0x64, 0x74, 0x8B), 20));
        remove->setToolTip(QStringLiteral("মুছুন"));
        remove->setAutoRaise(true);
        remove->setMinimumSize(40, 40);
        connect(remove, &QToolButton::clicked, this, [this, i] {
            // Guards against an index from a card that belongs to a longer, earlier list.
            if (i >= rules_.size()) return;
            rules_.erase(rules_.begin() + static_cast<std::ptrdiff_t>(i));
            markChanged();
        });
        line->addWidget(remove);
        rows->addWidget(card);
    }
    auto* saveButton =
        new QPushButton(saving_ ? QStringLiteral("সংরক্ষণ হচ্ছে…") : QStringLiteral("সংরক্ষণ"),
                        column);
    framework::setKey(saveButton, QStringLiteral("rules-save"));
    saveButton->setMinimumHeight(46);
    // The same conditions save() tests, so an enabled button means that a click really sends the
    // list.
    saveButton->setEnabled(changed_ && !saving_);
    saveButton->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;font-weight:700;border:none;border-radius:12px;"
        "background:#234E43;}QPushButton:disabled{background:#CBD5E1;}"));
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    rows->addWidget(saveButton);
    rows->addStretch(1);
    scroll->setWidget(column);
    body_ = scroll;
    content_->addWidget(body_);
    add_->show();
    // The new body is a sibling created after the button and so lies above it; without raising,
    // the list would cover the button.
    add_->raise();
    placeAddButton();
}

// Sizes the button first because its width enters the position. On a 400 by 700 screen a 130 by 48
// button goes to x 250 and y 632, which leaves 20 pixels to the right and below.
void UpdateRulesScreen::placeAddButton() {
    if (!add_) return;
    add_->adjustSize();
    add_->move(width() - add_->width() - 20, height() - add_->height() - 20);
}

// No layout manages the add button, so it has to be moved on each size change to stay in its
// corner.
void UpdateRulesScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeAddButton();
}

// Without a navigator above `context` nothing opens and the future is already finished with an
// empty value. The request is captured by copy because the route may build its page after this
// call returns.
framework::Future<std::any> openUpdateRulesScreen(QWidget* context, UpdateRulesRequest request) {
    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    if (!navigator) return framework::readyFuture(std::any());
    auto route = std::make_shared<framework::PageRoute>(
        [request](QWidget* parent) -> QWidget* { return new UpdateRulesScreen(request, parent); },
        framework::RouteSettings{QStringLiteral("/admin/update-rules"), {}});
    return navigator->push(route);
}

}  // namespace quillmark
