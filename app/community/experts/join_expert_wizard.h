#pragma once
// The seven-step page with which a signed-in user applies to be listed as an expert, or edits
// the listing they have: identity, working area, contacts, work categories, photo, certificate,
// and a last look before sending. It ends on a page that says whether the listing is live or
// waits for an administrator.

#include <QImage>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "community/experts/my_expert_records.h"
#include "framework/future.h"

class QLineEdit;
class QVBoxLayout;

namespace quillmark::experts {

inline constexpr int kJoinSteps = 7;

// The step that holds a field the service named; 6 for names it does not know.
int fieldStepOf(const std::string& field);

// A sheet with the title and one row per text ("pick-<text>"), the current one marked; answers
// the chosen text, none when dismissed.
framework::Future<std::optional<QString>> showJoinChoiceSheet(
    QWidget* context, const QString& title, const std::vector<QString>& texts,
    const std::optional<QString>& current);

// The designations offered, "অন্যান্য" last (the user then writes it).
const std::vector<QString>& designationChoices();

class JoinExpertWizard : public QWidget {
    Q_OBJECT
  public:
    enum class Input {
        name,
        designationCustom,
        institution,
        upazila,
        postOffice,
        village,
        mobile,
        whatsapp,
        email,
        website,
        facebook
    };

    // `client`: the shared community client when null.
    explicit JoinExpertWizard(MyExpertState me, CommunityRestClient* client = nullptr,
                              QWidget* parent = nullptr);
    ~JoinExpertWizard() override;

    bool editing() const { return me_.expert.has_value(); }
    int step() const { return step_; }
    bool submitting() const { return submitting_; }
    bool done() const { return done_; }
    const std::optional<QString>& error() const { return error_; }
    const ExpertProfileForm& form() const { return form_; }
    const std::vector<NamedItem>& categories() const { return categories_; }
    const std::vector<QString>& divisions() const { return divisions_; }
    const std::vector<QString>& districts() const { return districts_; }
    const std::vector<QString>& upazilas() const { return upazilas_; }
    bool upazilaFreeText() const { return upazilaFreeText_; }
    const std::optional<storage::PickedFile>& photo() const { return photo_; }
    const std::optional<storage::PickedFile>& certificate() const { return certificate_; }
    // The text input of a field (created on first use with the form's value).
    QLineEdit* input(Input which);
    // Completes when the lists of the start have been loaded.
    framework::Future<void> started() const { return started_; }

    // Copies the step's text inputs into the form and answers its first failed check.
    std::optional<QString> validateJoinStep(int step);
    void next();
    void back();
    void goToStep(int step);
    framework::Future<void> submit();
    framework::Future<void> chooseDivision();
    framework::Future<void> chooseDistrict();
    framework::Future<void> chooseUpazila();
    framework::Future<void> chooseDesignation();
    framework::Future<void> pickPhoto();
    framework::Future<void> pickCertificate();

  private:
    void rebuild();
    QWidget* buildForm();
    QWidget* buildResult();
    QWidget* buildStep(int step, QWidget* parent);
    QWidget* buildReview(QWidget* parent);
    framework::Future<void> loadDistrictsFor(const QString& bengaliDivision);
    framework::Future<void> loadUpazilaList();
    framework::Future<void> loadCategories();
    void releaseInputs();
    QString mainButtonLabel() const;
    CommunityRestClient& client();

    MyExpertState me_;
    CommunityRestClient* client_;
    int step_ = 0;
    bool submitting_ = false;
    bool done_ = false;
    std::optional<QString> error_;
    ExpertProfileForm form_;
    std::map<Input, QLineEdit*> inputs_;
    std::vector<NamedItem> categories_;
    int minCategories_ = 1;
    std::vector<QString> divisions_;
    std::vector<QString> districts_;
    std::vector<QString> upazilas_;
    bool upazilaFreeText_ = false;
    std::optional<storage::PickedFile> photo_;
    QImage photoPreview_;
    std::optional<storage::PickedFile> certificate_;
    framework::Future<void> started_;
    QVBoxLayout* holder_ = nullptr;
    QWidget* content_ = nullptr;
    // The step's scrolling column as last built, and where it stood.
    QPointer<QScrollArea> stepScroll_;
    int shownStep_ = -1;
    int shownScroll_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillmark::experts
