/*
 * Connects the home screen to its panels: it builds the hero, passes it the active-tab flag while
 * it lives, and keeps one shared set of preview actions behind an install and a read function.
 */
#include "shell/home_panels/home_panel_slots.h"

#include <memory>

#include "shell/home_panels/survey_slides_hero.h"

namespace quillmark {

namespace {

CommunityPreviewActions& installedActions() {
    static CommunityPreviewActions actions;
    return actions;
}

// Keeps a listener of the flag alive as long as `owner`.
template <class Panel>
void followActiveTab(Panel* panel, framework::ValueNotifier<bool>& isActiveTab) {
    auto handle = std::make_shared<framework::ListenerHandle>(
        isActiveTab.listen([panel, &isActiveTab] { panel->setActiveTab(isActiveTab.value()); }));
    // The connection holds the shared handle, and resetting it when the panel goes ends the
    // listening, so the raw panel pointer is not used afterwards.
    QObject::connect(panel, &QObject::destroyed, [handle]() mutable { handle->reset(); });
}

}  // namespace

QWidget* buildSurveySlidesHeroSlot(QWidget* parent, framework::ValueNotifier<bool>& isActiveTab,
                                   std::function<void(const std::string& slug)> openSlide) {
    auto* hero = new SurveySlidesHero(
        [openSlide](const SurveySlide& slide) {
            if (openSlide) openSlide(slide.toolSlug.toStdString());
        },
        parent);
    hero->setActiveTab(isActiveTab.value());
    followActiveTab(hero, isActiveTab);
    return hero;
}

// Replaces the whole set: an action left empty here clears the one installed before, and
// references handed out earlier show the new set.
void installCommunityPreviewActions(CommunityPreviewActions actions) {
    installedActions() = std::move(actions);
}

const CommunityPreviewActions& communityPreviewActions() {
    return installedActions();
}

}  // namespace quillmark
