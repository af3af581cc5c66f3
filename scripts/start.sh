#!/usr/bin/env bash
# Installs what is missing, builds and starts Lanvista on this desktop.
#   --demo: with simulated device servers on a private network of their own (lab/demo.sh)
set -euo pipefail
demo=false
[ "${1:-}" = "--demo" ] && demo=true
cd "$(dirname "$0")/.."
scripts/install-deps.sh --runtime-only
# Only what it starts: the tests and benchmarks are the test command's to build.
targets=(lanvista)
$demo && targets+=(lanvista-devsim)
dir=build
. scripts/generator.sh
cmake -S . -B build "${generator[@]}"
cmake --build build -j "$(nproc)" --target "${targets[@]}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # So that the virtual display suggested below is there to be used.
  scripts/install-deps.sh --virtual-display
  cat >&2 <<'MSG'
Lanvista is a desktop program and needs a graphical session, but no display was found
(neither DISPLAY nor WAYLAND_DISPLAY is set).
Start it from a desktop terminal, or try it on a virtual display:
    xvfb-run -a scripts/start.sh
MSG
  exit 2
fi
if $demo; then
  exec lab/demo.sh build
fi
exec build/lanvista
