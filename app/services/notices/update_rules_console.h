#pragma once
// The service owner's console of the forced-update rules: the rules that give installed builds a
// soft update warning or block them. The list (title "বাধ্যতামূলক আপডেটের নিয়ম") switches rules
// on and off, deletes them, adds and changes them in the rule editor, and saves the whole list
// at once with the revision the service gave. Every key of a rule that the console does not
// know is kept.
// Controls by key: "rules-load-error", "rule-<n>" (title "rule-title-<n>", subtitle
// "rule-subtitle-<n>"), "rule-on-<n>", "rule-delete-<n>", "rules-empty", "rules-save",
// "rules-add", the error dialog "rules-error" (text "rules-error-message", button
// "rules-error-ok"); the editor "rule-dialog" with "rule-platform",
// "rule-channel", "rule-match", "rule-a", "rule-b", "rule-action", "rule-message", "rule-url",
// "rule-problem" and "rule-ok".

#include <QWidget>
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "framework/future.h"

class QPushButton;
class QVBoxLayout;

namespace quillmark {

class SimpleRestClient;

// The rules as the service keeps them, in its order, and the revision a save sends back.
struct UpdateRuleSet {
    std::vector<nlohmann::ordered_json> rules;
    std::int64_t revision = 0;
};

// The set of a service answer: the objects of "rules" (other items left out) and "revision".
UpdateRuleSet readUpdateRuleSet(const nlohmann::ordered_json& answer);

// GET "/admin/update-rules" without a set; with one, POST of {"rules", "revision"}. Both as the
// signed-in user; failures are the client's SimpleRestError.
using UpdateRulesRequest =
    std::function<framework::Future<UpdateRuleSet>(const std::optional<UpdateRuleSet>& save)>;
UpdateRulesRequest updateRulesRequestOf(SimpleRestClient& client);

// "Windows · সব কপি · build ১২০-এর নিচে · বন্ধ" and the like.
std::string describeUpdateRule(const nlohmann::ordered_json& rule);

// The four text fields of the editor.
struct UpdateRuleFields {
    std::string build;
    std::string endBuild;
    std::string message;
    std::string url;
};

// A new rule's defaults overlaid with every key of `rule`.
nlohmann::ordered_json updateRuleWorkingCopy(const std::optional<nlohmann::ordered_json>& rule);
// The fields' first texts for a rule.
UpdateRuleFields updateRuleFieldsOf(const nlohmann::ordered_json& rule);
// The finished rule (only the keys of its match kind, message and url trimmed), or the problem
// that keeps the editor open.
std::variant<nlohmann::ordered_json, std::string> validateUpdateRule(
    const nlohmann::ordered_json& working, const UpdateRuleFields& fields);

// Opens the rule editor on `rule` (a new rule when none); answers the finished rule, or none
// when it was cancelled.
framework::Future<std::optional<nlohmann::ordered_json>> openUpdateRuleEditor(
    QWidget* context, const std::optional<nlohmann::ordered_json>& rule);

class UpdateRulesScreen : public QWidget {
    Q_OBJECT
  public:
    // `request`: the app's simple client when empty.
    explicit UpdateRulesScreen(UpdateRulesRequest request = {}, QWidget* parent = nullptr);
    ~UpdateRulesScreen() override;

    const std::vector<nlohmann::ordered_json>& rules() const { return rules_; }
    bool changed() const { return changed_; }
    bool saving() const { return saving_; }

    framework::Future<void> load();
    framework::Future<void> save();
    void editRule(std::optional<std::size_t> position);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();
    void placeAddButton();
    void markChanged();

    UpdateRulesRequest request_;
    std::optional<UpdateRuleSet> loaded_;
    std::vector<nlohmann::ordered_json> rules_;
    std::optional<std::string> loadError_;
    bool changed_ = false;
    bool saving_ = false;
    QVBoxLayout* content_ = nullptr;
    QWidget* body_ = nullptr;
    QPushButton* add_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Pushes the console on the nearest navigator of `context`.
framework::Future<std::any> openUpdateRulesScreen(QWidget* context,
                                                  UpdateRulesRequest request = {});

}  // namespace quillmark
