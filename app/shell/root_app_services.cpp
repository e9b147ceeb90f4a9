#include "shell/root_app_services.h"

namespace quillmark {

RootAppServices& rootAppServices() {
    static auto* services = new RootAppServices();
    return *services;
}

}  // namespace quillmark
