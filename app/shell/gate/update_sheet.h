#pragma once
// The update offer presented as a full-window sheet over the root navigator: a blurred, darkened
// backdrop and the offer's body sliding up from the bottom edge.

#include <QImage>
#include <QPointer>
#include <chrono>
#include <optional>

#include "framework/future.h"
#include "framework/modal_route.h"
#include "shell/seams/update_check.h"

namespace quillmark {

class UpdateSheetLayer;

class UpdateSheetRoute : public framework::ModalRoute {
  public:
    static constexpr std::chrono::milliseconds kTransition{320};
    static constexpr int kMaxBodyWidth = 560;
    static constexpr double kBlurSigma = 6.0;
    static constexpr double kShade = 0.42;

    explicit UpdateSheetRoute(UpdateOffer offer);

    const UpdateOffer& offer() const { return offer_; }
    // The sheet's progress after its curve: the ease-out cubic while opening, the ease-in cubic
    // while closing.
    double easedProgress() const { return eased_; }

  protected:
    QWidget* buildContent(QWidget* parent) override;
    QRect contentGeometry(const QRect& area, QWidget* content) const override;
    void applyContentTransition(QWidget* content, const QRect& settled, double progress) override;

  private:
    UpdateOffer offer_;
    // Held while the offer is required: the window's back actions leave it open.
    framework::Subscription requiredGuard_;
    QPointer<UpdateSheetLayer> layer_;
    double eased_ = 0;
};

// Presents the update offer (its body shows the app entry and the Windows entry) over the root
// navigator; completes when the sheet is closed. The blocking form cannot be dismissed by a tap
// outside and has no barrier label; the dismissible form closes on one and is labelled
// "বন্ধ করুন".
framework::Future<void> showUpdatePrompt(QWidget* context, const AppUpdateEntry& appEntry,
                                         bool blocking,
                                         const std::optional<WindowsUpdateEntry>& windowsEntry);

}  // namespace quillmark
