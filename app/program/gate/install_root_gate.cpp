/*
 * Fills two slots of the root element's services: a builder that makes a new gate at each call,
 * and a push set-up object, which is set only if the slot is empty so that one given earlier
 * stays.
 */
#include "program/gate/install_root_gate.h"

#include "program/gate/root_gate.h"
#include "services/objects/app_service_objects.h"
#include "services/updates/push_registration.h"
#include "shell/app_services.h"
#include "shell/root_app_services.h"

namespace quillmark {

namespace {

// The root element starts the push registration's platform initialisation through this.
class PushRegistrationSetup final : public PushPlatformSetup {
  public:
    void ready() override { pushRegistration().ready(); }
};

}  // namespace

void installRootGate(RootAppServices& services) {
    services.home = [](QWidget* parent) -> QWidget* { return new RootGate(parent); };
    if (!services.pushRegistration) {
        // One object for the process, never deleted, so the stored pointer outlives any
        // `services`; later calls reuse it.
        static auto* setup = new PushRegistrationSetup();
        services.pushRegistration = setup;
    }
}

}  // namespace quillmark
