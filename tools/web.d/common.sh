# What the browser build's commands share: sourced, not run.

# Emscripten's tools find acorn, their JavaScript parser, among Debian's
# Node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Debian's Emscripten runs on Debian's Python, whatever python3 comes first
# on the PATH (a version manager's shim costs every compile a start-up).
export EMSDK_PYTHON=/usr/bin/python3
# The compiler checks its own installation once, not at every call.
export EMCC_SKIP_SANITY_CHECK=1

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# Built dependencies live outside the clone, shared by every clone of the
# machine: one folder per key of their versions and recipes.
web_cache="${XDG_CACHE_HOME:-$HOME/.cache}/kite-web"
jobs="$(nproc)"

emscripten_version() {
  emcc --version | sed -n '1s/.*) \([0-9][0-9.]*\).*/\1/p'
}
