#pragma once
// The home screen's builders of the survey slides hero and the community preview, in the form
// the home screen's slots take: each follows the screen's "is active tab" flag for as long as the
// panel lives.

#include <QWidget>
#include <functional>
#include <string>

#include "framework/listenable.h"
#include "shell/home_panels/community_preview.h"

namespace quillmark {

// The hero; a slide's button calls `openSlide` with the slide's tool slug.
QWidget* buildSurveySlidesHeroSlot(QWidget* parent, framework::ValueNotifier<bool>& isActiveTab,
                                   std::function<void(const std::string& slug)> openSlide);

// The community preview with the installed actions (see installCommunityPreviewActions).
QWidget* buildCommunityPreviewSlot(QWidget* parent, framework::ValueNotifier<bool>& isActiveTab);

// The pages and links the preview leads to (the community layer's): reviews, experts' directory
// and profile, the write-a-review page, the support chat. A missing one leaves its button inert.
void installCommunityPreviewActions(CommunityPreviewActions actions);
const CommunityPreviewActions& communityPreviewActions();

}  // namespace quillmark
