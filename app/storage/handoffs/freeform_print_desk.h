#pragma once
// Sending the divider's drawing to Print Desk: the stored print header and footer seed the
// divider's print hub; when the hub hands back a Print Desk hand-off, Print Desk opens with it.
// The hub and the project store belong to the divider, which reaches this code through
// `FreeformPrintDeskSource`.

#include <QString>
#include <any>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "framework/future.h"
#include "shell/launcher/print_header_footer.h"

class QWidget;

namespace quillmark {

class FreeformWorkspace;

inline constexpr const char* kFreeformPrintPresetKey = "freeform_print_desk_preset_v1";
inline constexpr const char* kPrintDeskSlug = "print-desk-v2";
// The print hub takes this share of the window's height.
inline constexpr double kPrintHubHeightFactor = 0.94;

struct FreeformPrintPreset {
    double plotScale = 1;
    double fontScale = 1;
    double lineScale = 1;
    PrintHeaderFooter headerFooter;
};

// What sending needs of the divider's workspace.
class FreeformPrintDeskSource {
  public:
    virtual ~FreeformPrintDeskSource() = default;
    // The text stored under `key` in the workspace's project store; none when missing.
    virtual std::optional<std::string> storedText(const std::string& key) = 0;
    // Shows the print hub in the workspace's dialog (height factor as given); answers the Print
    // Desk hand-off when the user sends the drawing there, else none.
    virtual framework::Future<std::optional<nlohmann::ordered_json>> showPrintHub(
        QWidget* context, const FreeformPrintPreset& preset, double heightFactor) = 0;
    // The workspace's success toast.
    virtual void showSuccess(const QString& message) = 0;
};

// The preset from the stored text: the default header and footer when the text is missing, empty
// or not JSON; each field taken when it is text (an empty text counts).
FreeformPrintPreset freeformPrintPresetFrom(const std::optional<std::string>& storedText);
// Reads the workspace's stored header and footer; never fails.
FreeformPrintPreset loadFreeformPrintPreset(FreeformPrintDeskSource& workspace);

// Completes when Print Desk has been opened or the user gave up.
framework::Future<void> sendFreeformToPrintDesk(QWidget* context,
                                                std::shared_ptr<FreeformPrintDeskSource> workspace);

// Opens Print Desk with the hand-off as its screen's argument; the sender's tool status gates it.
// The Print Desk screen comes from `setHandoffScreenFactory(kPrintDeskSlug, ...)`.
framework::Future<std::any> openPrintDesk(QWidget* context, nlohmann::ordered_json handoff,
                                          const std::string& senderSlug);

}  // namespace quillmark
