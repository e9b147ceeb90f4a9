# Shared settings for the build scripts (sourced).
QM_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QM_ROOT
# A clean clone in another folder hits the same cache.
export CCACHE_BASEDIR="$QM_ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_COMPILERCHECK=content
# Options that name this clone's folder without changing the object: Qt's test module hands every
# test source its absolute source and build folders as macros, which our tests do not use (no
# QFINDTESTDATA), and the prefix maps make __FILE__ and the line tables the same in every clone.
# Left in the hash they would keep another clone from sharing any object.
export CCACHE_IGNOREOPTIONS="-DQT_TESTCASE_SOURCEDIR=* -DQT_TESTCASE_BUILDDIR=* -fmacro-prefix-map=* -fdebug-prefix-map=*"
QM_JOBS="$(nproc)"
export QM_JOBS
