/*
 * Keeps one heap-allocated record that no static destructor destroys at exit.
 */
#include "shell/app_host.h"

namespace quillmark {

AppHost& appHost() {
    static auto* host = new AppHost();
    return *host;
}

}  // namespace quillmark
