#!/usr/bin/env bash
# What `make bench` runs: builds the release game and the benchmarks into
# build/bench and prints one table. Whole processes of minehunt and its peers
# sgt-mines and gnome-mines, in turn, under an Xvfb of our own at three
# screen sizes (minehunt opens at scale 1, 2 and 4 there; the peers get the
# same GDK_SCALE): first complete picture, peak memory, click to screen,
# CPU and wakeups under pointer motion and idle, all seen from outside by
# bench/launch_probe. Then the browser's load-to-board time, Google
# Benchmark figures of the game's work and of the host's SDL calls, and the
# host's own trace from an input event to the frame handed to the display.
# docs/performance.md reads it.

# Settings, from the environment:
#   BENCH_RUNS=3          runs of each program at each scale (medians)
#   BENCH_IDLE_SECONDS=3  length of the idle stretch
#   BENCH_CLICKS=7        clicks per trace latency figure
#   BENCH_WEB_ROUNDS=5    page loads of each page
#   BENCH_GAME=path       another minehunt binary to measure (an older
#                         build, say) in place of the one just built
set -euo pipefail

cd "$(dirname "$0")/.."
build=build/bench
runs=${BENCH_RUNS:-3}
idle_seconds=${BENCH_IDLE_SECONDS:-3}
clicks=${BENCH_CLICKS:-7}
web_rounds=${BENCH_WEB_ROUNDS:-5}
peer=$(PATH="$PATH:/usr/games" command -v sgt-mines || true)
peer2=$(PATH="$PATH:/usr/games" command -v gnome-mines || true)
jobs=$(nproc 2>/dev/null || echo 2)

say() { printf 'bench: %s\n' "$*" >&2; }
fail() { say "$*"; exit 1; }

[ -n "$peer" ] || fail "sgt-mines is missing (scripts/setup.sh bench installs sgt-puzzles)"
[ -n "$peer2" ] || fail "gnome-mines is missing (scripts/setup.sh bench installs it)"
for program in Xvfb xdotool setpriv emcmake node npm chromium; do
    command -v "$program" >/dev/null || fail "$program is missing (scripts/setup.sh bench installs it)"
done

[ -f build/web/index.html ] || fail "build/web is missing (make bench builds it first: make web)"

say "building into $build"
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs" --target minehunt minehunt_micro_bench minehunt_sdl_bench launch_probe \
    minehunt_field_probe bare_sdl_window >/dev/null

# Everything the run leaves lives here and goes when it ends, as do the
# X servers and any program still running.
work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/bin" "$work/home"
cp "${BENCH_GAME:-$build/minehunt}" "$work/bin/minehunt"
cp "$build/bench/launch_probe" "$build/bench/bare_sdl_window" "$work/bin/"
game="$work/bin/minehunt"
probe="$work/bin/launch_probe"
bare="$work/bin/bare_sdl_window"

# The programs run as a desktop user runs them. Started as root, the script
# runs them as nobody: libX11, for one, treats root differently (it never
# caches its compose table for root).
run_as=(env)
user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    chown nobody:"$(id -gn nobody)" "$work/home"
    run_as=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups env)
    user=nobody
fi
chmod 700 "$work/home"
# NO_AT_BRIDGE spares the peer's GUI library its search for an accessibility
# bus there is none of (it only makes the peer faster).
run_as+=(HOME="$work/home" NO_AT_BRIDGE=1)

# An X server of our own with a screen of the given size; sets DISPLAY.
start_xvfb() {
    local screen=$1 number_file tries=0
    number_file=$(mktemp "$work/display.XXXXXX")
    Xvfb -displayfd 3 -screen 0 "$screen" -noreset -nolisten tcp 3>"$number_file" 2>"$work/xvfb.$1.log" &
    xvfb_pid=$!
    pids+=("$xvfb_pid")
    while [ ! -s "$number_file" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 200 ] || fail "Xvfb did not start (see $work/xvfb.$1.log)"
        sleep 0.05
    done
    DISPLAY=":$(head -n 1 "$number_file")"
    export DISPLAY
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) { print "nan"; exit }
        if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# Values of key=value in lines on standard input.
values() { awk -v key="$1=" '{ for (i = 1; i <= NF; i++) if (index($i, key) == 1) print substr($i, length(key) + 1) }'; }

# --- whole processes ---------------------------------------------------------
# Each program on its largest standard board: minehunt's 30 x 28 without
# mines (so the click floods all of it), the peers' 30 x 16 with 99 mines
# (the click opens what their first click opens).
probe_args=(--complete 2.2 --settle 0.3 --idle "$idle_seconds" --motion 125 --motion 1000 --motion-seconds 1
    --click centre)
whole_processes() { # scale screen
    local scale=$1 run
    start_xvfb "$2x24"
    say "whole processes at scale $scale on $DISPLAY ($2) as $user: $runs runs each, in turn"
    local with_scale=("${run_as[@]}" GDK_SCALE="$scale" GSETTINGS_BACKEND=memory)
    # One start of each first, not counted: the caches of the GUI libraries
    # and of libX11 are made once per user, as on any desktop after the
    # first start.
    "${run_as[@]}" "$probe" -- "$game" >/dev/null
    "${with_scale[@]}" "$probe" -- "$peer" 30x16n99 >/dev/null
    "${with_scale[@]}" "$probe" -- "$peer2" --big >/dev/null
    for run in $(seq "$runs"); do
        "${run_as[@]}" "$probe" --server-pid "$xvfb_pid" "${probe_args[@]}" -- "$game" 30 28 -1 \
            >>"$work/mine.$scale.txt"
        "${with_scale[@]}" "$probe" --server-pid "$xvfb_pid" "${probe_args[@]}" -- "$peer" 30x16n99 \
            >>"$work/sgt.$scale.txt"
        "${with_scale[@]}" "$probe" --server-pid "$xvfb_pid" "${probe_args[@]}" -- "$peer2" --big \
            >>"$work/gnome.$scale.txt"
        say "run $run of $runs done"
    done
    # The floor under the game's start-up: an SDL window and nothing else.
    "${run_as[@]}" "$probe" -- "$bare" $((640 * scale)) $((480 * scale)) >>"$work/bare.$scale.txt"
    displays[$scale]=$DISPLAY
}
displays=()
whole_processes 1 1024x768
whole_processes 2 1920x1080
whole_processes 4 3840x2160

# --- latency: the host's trace ----------------------------------------------
# Clicks on the real window through xdotool, one press and one release at a
# time, so each present answers one event. The trace's line for the release
# is the figure: from SDL handing us the event to SDL_UpdateWindowSurface
# returning.
trace="$work/home/trace.txt"

wait_for_window() { # pid -> window id on stdout
    local pid=$1 window="" tries=0
    while [ -z "$window" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 200 ] || fail "no window from minehunt (pid $pid)"
        sleep 0.05
        window=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1 || true)
    done
    tries=0
    until grep -q '^phase first_present' "$trace" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -le 200 ] || fail "minehunt drew no frame"
        sleep 0.05
    done
    printf '%s\n' "$window"
}

# Where the centre of square (column, row) of the 28-row board falls in the
# window, from the window's size: the largest whole scale, centred.
square_at() {
    local window=$1 column=$2 row=$3 WIDTH HEIGHT scale offset_x offset_y
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
    scale=$((WIDTH / 640 < HEIGHT / 480 ? WIDTH / 640 : HEIGHT / 480))
    [ "$scale" -ge 1 ] || scale=1
    offset_x=$(((WIDTH - 640 * scale) / 2))
    offset_y=$(((HEIGHT - 480 * scale) / 2))
    printf '%d %d\n' $((offset_x + (100 + column * 15 + 7) * scale)) $((offset_y + (30 + row * 15 + 7) * scale))
}

click_square() { # window column row
    local window=$1 x y
    read -r x y < <(square_at "$window" "$2" "$3")
    xdotool mousemove --window "$window" "$x" "$y"
    sleep 0.15
    xdotool mousedown 1
    sleep 0.15
    xdotool mouseup 1
    sleep 0.2
}

stop_game() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# The trace's release lines of the current run, appended to $1.
keep_releases() { grep '^present input=up ' "$trace" >>"$1" || true; }

# A click that opens one square: the board of 134 mines a game gets at a
# known second, laid out again by the field probe, and a numbered square
# clicked (it opens alone).
latency_one_square() {
    local out=$1 pid window seconds tries=0 squares
    while :; do
        tries=$((tries + 1))
        [ "$tries" -le 5 ] || fail "could not start minehunt within one clock second"
        rm -f "$trace"
        seconds=$(date +%s)
        "${run_as[@]}" MINEHUNT_TRACE="$trace" "$game" &
        pid=$!
        pids+=("$pid")
        window=$(wait_for_window "$pid") || exit 1
        [ "$(date +%s)" = "$seconds" ] && break
        stop_game "$pid"
    done
    squares=$("$build/bench/minehunt_field_probe" "$seconds" 30 28 134 |
        awk -v n="$clicks" '{ line[NR] = $1 " " $2 } END { step = int(NR / n); if (step < 1) step = 1
            for (i = 1; i <= NR && shown < n; i += step) { print line[i]; shown++ } }')
    while read -r column row; do
        click_square "$window" "$column" "$row"
    done <<<"$squares"
    stop_game "$pid"
    keep_releases "$out"
}

# A click that floods the whole largest board: no mines at all; a key
# starts the next game.
latency_flood() {
    local out=$1 pid window
    rm -f "$trace"
    "${run_as[@]}" MINEHUNT_TRACE="$trace" "$game" 30 28 -1 &
    pid=$!
    pids+=("$pid")
    window=$(wait_for_window "$pid") || exit 1
    for _ in $(seq "$clicks"); do
        click_square "$window" 15 14
        sleep 0.2
        xdotool key space
        sleep 0.3
    done
    stop_game "$pid"
    keep_releases "$out"
}

export DISPLAY=${displays[4]}
say "latency at scale 4 on $DISPLAY ($clicks clicks)"
latency_flood "$work/flood.4.txt"

export DISPLAY=${displays[2]}
say "latency at scale 2 on $DISPLAY ($clicks clicks each)"
latency_one_square "$work/one.2.txt"
latency_flood "$work/flood.2.txt"

say "micro-benchmarks of the SDL calls on $DISPLAY"
"$build/bench/minehunt_sdl_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2 --benchmark_color=false 2>/dev/null >"$work/sdl_bench.txt"

export DISPLAY=${displays[1]}
say "latency at scale 1 on $DISPLAY"
latency_one_square "$work/one.1.txt"
latency_flood "$work/flood.1.txt"

# --- the browser ----------------------------------------------------------------
# The page as make web builds it (make bench does, first), and
# playwright-core from npm beside the benchmarks (never a browser of its
# own: Debian's chromium).
say "the browser: $web_rounds loads of each page"
web_deps="$build/web-deps"
mkdir -p "$web_deps"
if [ ! -f "$web_deps/node_modules/playwright-core/package.json" ] ||
    ! cmp -s tests/web/package-lock.json "$web_deps/package-lock.json"; then
    cp tests/web/package.json tests/web/package-lock.json "$web_deps/"
    npm ci --prefix "$web_deps" --no-audit --no-fund --loglevel=error >/dev/null
fi
NODE_PATH="$web_deps/node_modules" node bench/web_load.js build/web "$web_rounds" >"$work/web.txt"

# --- micro-benchmarks of the game's own work --------------------------------
say "micro-benchmarks of the game's work"
"$build/bench/minehunt_micro_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2 --benchmark_color=false 2>/dev/null >"$work/micro_bench.txt"

# --- the table ----------------------------------------------------------------
# A benchmark's median real time in microseconds.
bench_us() {
    awk -v name="$1_median" '$1 == name { t = $2; u = $3
        if (u == "ns") t /= 1000; else if (u == "ms") t *= 1000; else if (u == "s") t *= 1e6
        printf "%.3g", t; found = 1 } END { if (!found) print "nan" }' "$2"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0) print "-"; else printf "%.2f", a / b }'; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f MB", kb / 1024 }'; }
row() { printf '%-50s %13s %13s %7s  %s\n' "$@"; }
trace_median() { values "$2" <"$1" | median; }
latency_row() { # label file
    local total wait convert update area
    total=$(trace_median "$2" total_us)
    wait=$(trace_median "$2" wait_us)
    convert=$(trace_median "$2" convert_us)
    update=$(trace_median "$2" update_us)
    area=$(values area <"$2" | sort | uniq -c | sort -rn | awk 'NR == 1 { print $2 }')
    row "$1" "$(printf '%.0f us' "$total")" "" "" \
        "$(printf 'game %.0f + convert %.0f + display %.0f us; %s px sent; %d clicks' \
            "$wait" "$convert" "$update" "$area" "$(wc -l <"$2")")"
}

cpu_model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
micro="$work/micro_bench.txt"
sdl="$work/sdl_bench.txt"
# The median of one key over a program's runs at a scale: program scale key.
m() { values "$3" <"$work/$1.$2.txt" | median; }
fmt() { awk -v v="$1" -v f="$2" 'BEGIN { if (v == "nan" || v == "") print "-"; else printf f, v }'; }
wide() { printf '%-34s %5s %13s %13s %13s %7s %7s  %s\n' "$@"; }
# A figure at the three scales: label key format goal [scale factor for MB]
figure() {
    local label=$1 key=$2 format=$3 goal=$4 scale mine sgt gnome
    for scale in 1 2 4; do
        mine=$(m mine "$scale" "$key")
        sgt=$(m sgt "$scale" "$key")
        gnome=$(m gnome "$scale" "$key")
        wide "$label" "$scale" "$(fmt "$mine" "$format")" "$(fmt "$sgt" "$format")" "$(fmt "$gnome" "$format")" \
            "$(ratio "$mine" "$sgt")" "$(ratio "$mine" "$gnome")" "$goal"
        label=""
        goal=""
    done
}
mb_of() { awk -v kb="$1" 'BEGIN { if (kb == "nan") print "nan"; else printf "%.1f", kb / 1024 }'; }
for program in mine sgt gnome; do
    for scale in 1 2 4; do
        awk '{ for (i = 1; i <= NF; i++) if (index($i, "vm_hwm_kb=") == 1) {
            printf "%s vm_hwm_mb=%.2f\n", $0, substr($i, 11) / 1024 } }' "$work/$program.$scale.txt" \
            >"$work/$program.$scale.tmp"
        mv "$work/$program.$scale.tmp" "$work/$program.$scale.txt"
    done
done
rss1=$(m mine 1 vm_hwm_mb)
rss4=$(m mine 4 vm_hwm_mb)

echo
echo "minehunt performance, $(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) x $cpu_model; $(uname -sr)"
echo "programs run as $user under Xvfb (screens 1024x768, 1920x1080, 3840x2160: minehunt at scale 1, 2, 4;"
echo "the peers with GDK_SCALE 1, 2, 4); whole-process figures are medians of $runs runs, in turn"
echo
wide "figure" "scale" "minehunt" "sgt-mines" "gnome-mines" "/sgt" "/gnome" "goal"
figure "first complete picture" complete_ms '%.1f ms' "<= 0.50 x sgt-mines"
figure "  first drawn picture" first_frame_ms '%.1f ms' ""
figure "peak resident memory (VmHWM)" vm_hwm_mb '%.1f MB' "<= 0.67 x sgt-mines"
wide "  minehunt scale 4 / scale 1" "" "$(ratio "$rss4" "$rss1")" "" "" "" "" "<= 1.2"
figure "release to screen (flood; peers:" click_ms '%.2f ms' "< 1.5 ms"
wide "  their first click)" "" "" "" "" "" "" ""
figure "motion 125 Hz, CPU per event" motion125_us_per_event '%.0f us' "<= sgt-mines"
figure "  wakeups per event" motion125_wakeups_per_event '%.2f' ""
figure "  X server's CPU per event" motion125_server_us_per_event '%.0f us' ""
figure "motion 1000 Hz, CPU per event" motion1000_us_per_event '%.0f us' "<= sgt-mines"
figure "  wakeups per event" motion1000_wakeups_per_event '%.2f' ""
figure "  X server's CPU per event" motion1000_server_us_per_event '%.0f us' ""
figure "idle CPU, utime+stime" idle_cpu_pct '%.1f %%' "0.0 %"
figure "  scheduler's count" idle_run_us_per_s '%.0f us/s' ""
figure "  wakeups" idle_wakeups_per_s '%.2f /s' "<= 1 /s"
wide "a bare SDL window, first drawn" "1/2/4" "$(fmt "$(values first_frame_ms <"$work/bare.1.txt" | median)" '%.1f')/$(fmt \
    "$(values first_frame_ms <"$work/bare.2.txt" | median)" '%.1f')/$(fmt "$(values first_frame_ms <"$work/bare.4.txt" |
    median)" '%.1f') ms" "" "" "" "" "the floor under start-up"
echo
web_board=$(values web_board_ms <"$work/web.txt")
web_bare=$(values web_bare_ms <"$work/web.txt")
row "browser (headless chromium, median of $web_rounds loads)" "minehunt" "bare canvas" "ratio" ""
row "navigation start to board and mines line drawn" "$(fmt "$web_board" '%.1f ms')" "$(fmt "$web_bare" '%.1f ms')" \
    "$(ratio "$web_board" "$web_bare")" "the bare page: a canvas filled by one script"
echo
row "micro-benchmarks (median of 5, warm caches)" "time" "" "" ""
row "new_field 30x28, 134 mines" "$(bench_us new_field/mines:134 "$micro") us" "" "" ""
row "new_field 30x28, 700 mines" "$(bench_us new_field/mines:700 "$micro") us" "" "" ""
row "draw_board 30x28" "$(bench_us draw_board "$micro") us" "" "" ""
row "flood fill 30x28, no mines, drawing included" "$(bench_us flood_fill_with_drawing "$micro") us" "" "" \
    "< 100 us"
row "game loop pass with nothing to do" "$(bench_us idle_game_loop_pass "$micro") us" "" "" \
    "< 1 us; a poll also pumps SDL once:"
row "  SDL event check, nothing queued (on X11)" "$(bench_us sdl_poll_event_empty "$sdl") us" "" "" ""
row "compose frame (platform)" "$(bench_us compose_frame "$micro") us" "" "" "copies 307,200 bytes"
row "the window surface path (where RENDER is missing):" "" "" "" ""
row "convert whole frame, scale 1" "$(bench_us convert_whole_frame/scale:1 "$micro") us" "" "" \
    "307,200 pixels, 1.2 MB written"
row "convert whole frame, scale 2" "$(bench_us convert_whole_frame/scale:2 "$micro") us" "" "" \
    "1,228,800 pixels, 4.9 MB written"
row "convert whole frame, scale 4" "$(bench_us convert_whole_frame/scale:4 "$micro") us" "" "" \
    "4,915,200 pixels, 19.7 MB written"
row "  memset of the board's bytes, scale 4" "$(bench_us write_board_rect_floor/scale:4 "$micro") us" "" "" \
    "12.1 MB"
row "convert board rectangle, scale 2" \
    "$(bench_us convert_board_rect_scale2/after_100ms_sleep:0 "$micro") us" "" "" "3.0 MB written"
row "  the same right after 100 ms asleep" \
    "$(bench_us convert_board_rect_scale2/after_100ms_sleep:1/iterations:20 "$micro") us" "" "" \
    "the machine's cost of waking"
row "  memset of those bytes alone, scale 2" "$(bench_us write_board_rect_floor/scale:2 "$micro") us" "" "" \
    "floor: memory write bandwidth"
row "  memset of the board's bytes, scale 1" "$(bench_us write_board_rect_floor/scale:1 "$micro") us" "" "" \
    "0.76 MB"
row "flood + compose + find change + convert, scale 1" \
    "$(bench_us flood_to_converted_frame/scale:1 "$micro") us" "" "" "our part of the flood's frame"
row "flood + compose + find change + convert, scale 2" \
    "$(bench_us flood_to_converted_frame/scale:2 "$micro") us" "" "" ""
row "SDL update, whole window, scale 1" "$(bench_us sdl_update_whole_window/scale:1/real_time "$sdl") us" \
    "" "" "X server copies 1.2 MB"
row "SDL update, whole window, scale 2" "$(bench_us sdl_update_whole_window/scale:2/real_time "$sdl") us" \
    "" "" "X server copies 4.9 MB"
row "SDL update, board rectangle, scale 1" "$(bench_us sdl_update_board_rect/scale:1/real_time "$sdl") us" \
    "" "" "X server copies 0.76 MB"
row "SDL update, board rectangle, scale 2" "$(bench_us sdl_update_board_rect/scale:2/real_time "$sdl") us" \
    "" "" "X server copies 3.0 MB"
echo
row "event to frame handed over (host trace, median)" "time" "" "" "convert: to the pixmap; display: queued and flushed"
latency_row "click opening one square, scale 1" "$work/one.1.txt"
latency_row "click opening one square, scale 2" "$work/one.2.txt"
latency_row "click flooding 30x28 (minehunt 30 28 -1), scale 1" "$work/flood.1.txt"
latency_row "click flooding 30x28 (minehunt 30 28 -1), scale 2" "$work/flood.2.txt"
latency_row "click flooding 30x28 (minehunt 30 28 -1), scale 4" "$work/flood.4.txt"
