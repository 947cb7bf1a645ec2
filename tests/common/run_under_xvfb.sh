#!/usr/bin/env bash
# Runs a command under a virtual X display of its own: Xvfb (1920x1080, or the size in
# OX4_XVFB_SCREEN such as 3200x1800) on a free display number
# with the twm window manager, so that real windows can open (a JUCE window on a bare X server
# without a window manager kills the process). Each run takes its own display, so test programs
# may run in parallel; the display and twm stop when the command ends, and the command's exit
# status is returned. With --no-window-manager first, twm is left out.
set -u

with_window_manager=1
if [ "${1:-}" = "--no-window-manager" ]; then
    with_window_manager=0
    shift
fi

xvfb_pid=""
twm_pid=""
twmrc=""
twm_log=""
cleanup() {
    [ -n "$twm_pid" ] && kill "$twm_pid" 2>/dev/null
    [ -n "$twmrc" ] && rm -f "$twmrc"
    [ -n "$twm_log" ] && rm -f "$twm_log"
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Display numbers from 100 up, away from the :0 that programs without DISPLAY fall back to.
display=""
for attempt in $(seq 1 40); do
    n=$(( 100 + (RANDOM % 3900) ))
    [ -e "/tmp/.X${n}-lock" ] && continue
    [ -e "/tmp/.X11-unix/X${n}" ] && continue
    Xvfb ":${n}" -screen 0 "${OX4_XVFB_SCREEN:-1920x1080}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    for i in $(seq 1 200); do
        [ -S "/tmp/.X11-unix/X${n}" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$xvfb_pid" 2>/dev/null && [ -S "/tmp/.X11-unix/X${n}" ]; then
        display=":${n}"
        break
    fi
    # Another server took this number first.
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
done
if [ -z "$display" ]; then
    echo "run_under_xvfb: no virtual display could be started" >&2
    exit 1
fi
export DISPLAY="$display"

if [ "$with_window_manager" = 1 ]; then
    # Windows go where the program puts them, without title bars or interactive placement. The
    # fonts are "fixed", which every X server has built in: twm's default "variable" comes only
    # with installed X fonts, and without it twm stops at once.
    twmrc="$(mktemp)"
    twm_log="$(mktemp)"
    printf '%s\n' 'UsePPosition "on"' 'RandomPlacement' 'NoTitle' \
        'TitleFont "fixed"' 'ResizeFont "fixed"' 'MenuFont "fixed"' 'IconFont "fixed"' \
        'IconManagerFont "fixed"' > "$twmrc"
    twm -display "$display" -f "$twmrc" >"$twm_log" 2>&1 &
    twm_pid=$!
    # twm needs a moment to take the root window; a window opened before that meets no manager.
    sleep 0.5
    if ! kill -0 "$twm_pid" 2>/dev/null; then
        echo "run_under_xvfb: the twm window manager did not start; its last words:" >&2
        grep -v 'is lacking' "$twm_log" | tail -n 5 >&2
        twm_pid=""
        exit 1
    fi
fi

"$@"
status=$?
exit "$status"
