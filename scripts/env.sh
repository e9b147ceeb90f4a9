# Shared settings for the build scripts (sourced).
QM_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QM_ROOT
# A clean clone in another folder hits the same cache.
export CCACHE_BASEDIR="$QM_ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_COMPILERCHECK=content
# Every compile hashes the files it includes, among them a precompiled header of a quarter of a
# gigabyte; ccache then keeps each file's hash by its inode, size and times, so that a cold build
# reads and hashes each header once instead of once per compile.
export CCACHE_INODECACHE=true
# Options that name this clone's folder without changing the object: the prefix maps make
# __FILE__ and the line tables the same in every clone. Left in the hash they would keep another
# clone from sharing any object. (QtTest's folder macros, which did the same, are not passed at
# all: see the top-level CMakeLists.txt.)
export CCACHE_IGNOREOPTIONS="-fmacro-prefix-map=* -fdebug-prefix-map=*"
# What ccache needs to cache compiles that use a precompiled header: it cannot see __TIME__ or a
# #define inside the header once it is precompiled (pch_defines,time_macros), and the header is
# built moments before the sources that use it, which it would otherwise take for a header
# changed during the compile (include_file_mtime,include_file_ctime).
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
# How many compilers (and test programs) run at once: QM_JOBS when it is a positive number, else
# one per processor.
if [[ ! ${QM_JOBS:-} =~ ^[1-9][0-9]*$ ]]; then
  [[ -n ${QM_JOBS:-} ]] && echo "QM_JOBS is not a positive number (\"$QM_JOBS\"); using $(nproc)" >&2
  QM_JOBS="$(nproc)"
fi
export QM_JOBS
