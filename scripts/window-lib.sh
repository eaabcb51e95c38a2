# shellcheck shell=bash
# The steps the window tests share, sourced by scripts/window-test.sh and scripts/window-replay-test.sh:
# moving onto a virtual X display, starting the game in a window on it, finding that window and closing
# the game as a desktop does. Each script sets `name` (the word its messages start with) before sourcing.
#
#   window_enter_display MISSING_STATUS TOOL... -- "$@"   on the first call: checks the tools (exits with
#                                          MISSING_STATUS when one is missing) and runs the script again
#                                          under xvfb-run as `SCRIPT --inside BINARY OUTPUT_DIR`
#   window_start_game LOG ARG...           the game ($binary) with ARGs in a window, its output in LOG; sets
#                                          `game` (its process id) and `log`
#   window_find                            waits for the game's window; sets `window`
#   window_quit                            the termination signal, as closing the window sends, and checks
#                                          that the game quits within 10 s with status 0
#   fail MESSAGE                           says MESSAGE and the game's output and exits 1

window_enter_display() {
  local missing="$1" tool
  shift
  local tools=()
  while [ "$1" != "--" ]; do
    tools+=("$1")
    shift
  done
  shift
  [ "${1:-}" = "--inside" ] && return 0
  local binary="${1:?usage: $name.sh RUNEDASH_BINARY [OUTPUT_DIR]}"
  local out="${2:-$PWD/$name}"
  for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
      if [ "$missing" = 77 ]; then
        echo "$name: $tool is missing: skipped" >&2
      else
        echo "$name: $tool is missing (run scripts/install-deps.sh)" >&2
      fi
      exit "$missing"
    fi
  done
  mkdir -p "$out"
  exec xvfb-run -a -s "-screen 0 1024x1200x24" "$0" --inside "$binary" "$out"
}

fail() {
  echo "$name: $*" >&2
  echo "--- game output ---" >&2
  cat "$log" >&2 || true
  exit 1
}

window_start_game() {
  log="$1"
  shift
  # A real window on the virtual display; no sound card is needed.
  unset SDL_VIDEODRIVER
  export SDL_AUDIODRIVER=dummy
  "$binary" "$@" >"$log" 2>&1 &
  game=$!
  trap 'kill "$game" 2>/dev/null || true' EXIT
}

window_find() {
  local i
  window=""
  for ((i = 0; i < 200; i++)); do
    window="$(xdotool search --onlyvisible --name '^Runedash$' 2>/dev/null | head -n1 || true)"
    [ -n "$window" ] && break
    kill -0 "$game" 2>/dev/null || fail "the game exited before its window appeared"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no Runedash window after 20 s"
}

window_quit() {
  local i status=0
  # SDL turns the termination signal into a quit request, and the game ends with its summary.
  kill -TERM "$game"
  for ((i = 0; i < 100; i++)); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game" 2>/dev/null; then
    kill -KILL "$game"
    fail "the game did not quit within 10 s of the termination signal"
  fi
  wait "$game" || status=$?
  trap - EXIT
  [ "$status" = 0 ] || fail "the game exited with status $status"
}
