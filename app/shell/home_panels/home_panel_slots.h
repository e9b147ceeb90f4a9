#pragma once
// The home screen's builder of the survey slides hero, in the form the home screen's slots take
// (it follows the screen's "is active tab" flag for as long as the panel lives), and the actions
// the community preview leads to.

#include <QWidget>
#include <functional>
#include <string>

#include "framework/listenable.h"

namespace quillmark {

struct ExpertProfile;

// The hero; a slide's button calls `openSlide` with the slide's tool slug.
QWidget* buildSurveySlidesHeroSlot(QWidget* parent, framework::ValueNotifier<bool>& isActiveTab,
                                   std::function<void(const std::string& slug)> openSlide);

struct CommunityPreviewActions {
    std::function<void()> openAllReviews;
    // The sample experts' help button (the support chat).
    std::function<void()> getHelp;
    // The experts' directory, an expert's profile and the write-a-review page, each a new page.
    std::function<void()> openExpertsDirectory;
    std::function<void(const ExpertProfile&)> openExpertProfile;
    std::function<void()> openWriteReview;
};

// The pages and links the preview leads to (the community layer's): reviews, experts' directory
// and profile, the write-a-review page, the support chat. A missing one leaves its button inert.
void installCommunityPreviewActions(CommunityPreviewActions actions);
const CommunityPreviewActions& communityPreviewActions();

}  // namespace quillmark
