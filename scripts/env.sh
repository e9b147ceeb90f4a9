# Shared settings for the build scripts (sourced).
QM_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QM_ROOT
# A clean clone in another folder hits the same cache.
export CCACHE_BASEDIR="$QM_ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_COMPILERCHECK=content
# Qt's test module hands every test source its absolute source and build folders as macros; our
# tests use neither (no QFINDTESTDATA), and left in the hash they keep another clone from sharing
# a single test object.
export CCACHE_IGNOREOPTIONS="-DQT_TESTCASE_SOURCEDIR=* -DQT_TESTCASE_BUILDDIR=*"
QM_JOBS="$(nproc)"
export QM_JOBS
