/*
 * Looks up a registrar in the engine under each plug-in's own name and passes it to that plug-in's
 * registration function. The program's library gets the engine's handle as it is, because its
 * entry point is a C function; the runner's classes get a C++ registrar.
 */
#include "runner/plugin_registration.h"

#include "embedding/engine.h"
#include "runner/plugins/firebase_core_plugin.h"
#include "runner/plugins/geolocation_plugin.h"
#include "runner/plugins/package_info_plugin.h"
#include "runner/plugins/url_launcher_plugin.h"

namespace quillmark::runner {

namespace {

// Wraps the engine's handle for this name in the registrar object that the manager singleton hands
// out; callers only borrow the reference.
embedding::PluginRegistrar& registrarFor(embedding::Engine& engine, const char* name) {
    return *embedding::PluginRegistrarManager::instance().getRegistrar(
        engine.getRegistrarForPlugin(name));
}

}  // namespace

void registerPlugins(embedding::Engine& engine, ProgramPluginRegistration programPlugin) {
    if (programPlugin) programPlugin(engine.getRegistrarForPlugin(kProgramPluginName));
    FirebaseCorePlugin::registerWithRegistrar(
        registrarFor(engine, FirebaseCorePlugin::kRegistrationName));
    GeolocationPlugin::registerWithRegistrar(
        registrarFor(engine, GeolocationPlugin::kRegistrationName));
    // The PDF viewer plug-in joins here, between geolocation and the URL launcher, once its
    // page renderer exists.
    UrlLauncherPlugin::registerWithRegistrar(
        registrarFor(engine, UrlLauncherPlugin::kRegistrationName));
    PackageInfoPlugin::registerWithRegistrar(
        registrarFor(engine, PackageInfoPlugin::kRegistrationName));
}

}  // namespace quillmark::runner
