#pragma once
// The one-time set-up of the surveyor's permanent pad: a full-screen page in five steps (welcome,
// the person, company and pictures, the pad design, check and save). Saving stores the profile as
// the surveyor's own profile preset, puts it on the page and applies the chosen design; the
// sample profile is the other way out. The page works on the controller's page and presets.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_templates.h"
#include "export/print_page/render/pd_image_cache.h"
#include "framework/future.h"
#include "tools/print_desk/print_page_names.h"

class QVBoxLayout;

namespace quillmark::printdesk {

// The seven form keys in order, with the header fields they come from.
const std::vector<std::pair<std::string, std::string>>& profileSetupFields();
// The five designs offered, in order.
const std::vector<std::string>& profileSetupDesignIds();
// The header's profile fields as a form map; absent values are empty texts.
PdJson profileFieldsFromHeader(const PdDocument& page);

struct PdProfileSetupValues {
    PdJson form = PdJson::object();
    std::string templateId;
};
// The form (empty while the sample profile is on the page) and the design preselected.
PdProfileSetupValues profileSetupInitialValues(const PdController& controller);

// Whether Print Desk should offer the set-up when it opens; with an active profile it settles
// that profile as the default, puts it on a fresh page, marks the store onboarded and saves.
bool needsProfileSetup(PdController& controller);

// Print Desk offers the set-up on opening once this is installed (with the tool); screens made
// without it (tests of other parts) open straight into the editor.
void installPrintDeskProfileSetup(bool on = true);
bool printDeskProfileSetupInstalled();

// The set-up's state and steps, without any widget.
class PdProfileSetupModel {
  public:
    static constexpr int kLastStep = 4;

    explicit PdProfileSetupModel(PdController& controller);

    PdController& controller() const { return controller_; }
    int step = 0;
    PdJson form;
    std::string templateId;
    std::optional<std::string> error;

    // The offered designs that the catalogue holds, in order.
    std::vector<const PdTemplate*> offeredDesigns() const;
    // Step 1 needs name, designation and mobile number; other steps move on unchecked.
    void next();
    void back();
    // Checks and stores the profile; the message when a required field is empty.
    std::optional<std::string> saveProfile();
    // The whole Save: true when the page may close; on a missing field it returns to step 1.
    bool save();
    // The sample profile on the page, the set-up declined.
    void useSample();
    void dismiss();
    // The close button: declines the set-up unless the store is already onboarded.
    void close();
    // The page in the chosen design with the form's values, never stored.
    PdDocument preview() const;

  private:
    PdController& controller_;
};

// The set-up page.
class PdProfileSetup : public QWidget {
  public:
    PdProfileSetup(PdController& controller, std::function<void()> onClose,
                       QWidget* parent = nullptr);
    ~PdProfileSetup() override;
    PdProfileSetupModel& model() { return model_; }
    void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }
    bool isClosed() const { return closed_; }
    void rebuild();

  private:
    void buildWelcome(QVBoxLayout& column);
    void buildPerson(QVBoxLayout& column);
    void buildCompany(QVBoxLayout& column);
    void buildDesign(QVBoxLayout& column);
    void buildCheck(QVBoxLayout& column);
    void finish();

    PdProfileSetupModel model_;
    std::function<void()> onClose_;
    QVBoxLayout* outer_ = nullptr;
    QWidget* content_ = nullptr;
    bool closed_ = false;
    // Pictures of the check step's preview (the logo and signature the header holds).
    std::unique_ptr<PdImageCache> images_;
};

// Pushes the set-up page over `context` as a full-screen page; completes when it closes.
framework::Future<void> openProfileSetup(QWidget* context, PdController& controller);

}  // namespace quillmark::printdesk
