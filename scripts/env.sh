# Shared settings for the build scripts (sourced).
QM_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QM_ROOT
# A clean clone in another folder hits the same cache.
export CCACHE_BASEDIR="$QM_ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_COMPILERCHECK=content
QM_JOBS="$(nproc)"
export QM_JOBS
