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

# write_direct_compiler <file>: writes a compiler launcher,
#   <file> [launcher...] <emcc or em++> <arguments...>
# that compiles as emcc does, running clang with the flags emcc would give
# it, without emcc's own start-up (Python loading its settings: a fifth of
# a second at every call, most of the time of a small file). Anything but a
# plain compile (a link, Emscripten's own options) goes to emcc itself. A
# launcher before the compiler (ccache) is kept in front of clang.
write_direct_compiler() {
  local flags exception_flags clang
  # emcc's own names of its clang programs ("<C compiler> <C++ compiler>").
  clang=$("$EMSDK_PYTHON" -c 'import sys; sys.path.insert(0, sys.argv[1]); from tools import shared
print(shared.CLANG_CC, shared.CLANG_CXX)' "$(em-config EMSCRIPTEN_ROOT)")
  flags="$(emcc --cflags)"
  exception_flags="$(emcc --cflags -fexceptions)"
  exception_flags="${exception_flags% -fexceptions}"
  mkdir -p "$(dirname "$1")"
  cat > "$1.tmp" <<SCRIPT
#!/bin/sh
# Written by tools/web.d/common.sh (write_direct_compiler) for Emscripten $(emscripten_version).
at=0
i=0
compiles=""
flags="$flags"
for arg in "\$@"; do
  i=\$((i + 1))
  if [ \$at -eq 0 ]; then
    case "\$arg" in
      emcc|*/emcc) at=\$i; clang=${clang% *} ;;
      em++|*/em++) at=\$i; clang=${clang#* } ;;
    esac
    continue
  fi
  case "\$arg" in
    -c|-E|-S|-M|-MM|-fsyntax-only) compiles=1 ;;
    -fexceptions) flags="$exception_flags" ;;
    -s|-s[A-Z]*|--*|@*|-pthread|-flto*|-g[a-z]*|-fwasm-exceptions|-fno-exceptions|-fignore-exceptions|-fsanitize=*|*.s|*.S|*.bc)
      exec "\$@" ;;
  esac
done
[ -n "\$compiles" ] && [ -z "\${EMCC_CFLAGS:-}" ] || exec "\$@"
# The arguments again, clang and its flags in emcc's place.
i=0
for arg in "\$@"; do
  i=\$((i + 1))
  if [ \$i -eq \$at ]; then
    set -- "\$@" "\$clang" \$flags
  else
    set -- "\$@" "\$arg"
  fi
  shift
done
exec "\$@"
SCRIPT
  chmod +x "$1.tmp"
  # An unchanged launcher keeps its time stamp: ccache knows it by that.
  if cmp -s "$1.tmp" "$1"; then rm "$1.tmp"; else mv "$1.tmp" "$1"; fi
}
