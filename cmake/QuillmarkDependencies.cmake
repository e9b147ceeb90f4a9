# The outside libraries the application library and the tests link, found once for the whole tree
# so that every folder can name their imported targets.
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(TIFF REQUIRED)
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(Qt6 REQUIRED COMPONENTS Pdf PrintSupport)
pkg_check_modules(GMPXX REQUIRED IMPORTED_TARGET gmpxx gmp)
pkg_check_modules(GUMBO REQUIRED IMPORTED_TARGET gumbo)
pkg_check_modules(QM_LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(QM_QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(QM_GEOS REQUIRED IMPORTED_TARGET geos)
