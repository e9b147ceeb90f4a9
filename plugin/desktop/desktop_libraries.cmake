# Libraries of the desktop services: OpenSSL for sealing the session file, libsecret for keeping
# its key in the desktop's Secret Service, Qt D-Bus for asking the file manager to show a file.
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(Qt6 REQUIRED COMPONENTS DBus)
pkg_check_modules(QM_LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
target_link_libraries(qm_plugin_core PRIVATE OpenSSL::Crypto PkgConfig::QM_LIBSECRET Qt6::DBus)
