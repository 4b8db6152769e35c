#!/usr/bin/env bash
# What `make bench` runs: builds the release game and the benchmarks into
# build/bench and prints one table. Whole processes, in turn, under an Xvfb
# of our own at three screen sizes (minehunt opens at scale 1, 2 and 4
# there): each minehunt binary measured (by default the X11 host
# `minehunt` and the SDL host `minehunt-sdl` just built), the peers
# sgt-mines and gnome-mines (with the same GDK_SCALE), and the bare windows
# that bound what any program can do here (an X11 window presenting as the
# X11 host does, one that only fills its window, an SDL window presenting
# as the SDL host does). All are seen from outside by bench/launch_probe:
# first complete picture, peak memory, release to screen, CPU and wakeups
# under pointer motion made through XTest, release to screen while the
# pointer moves, and idle. Then the browser's load-to-board time,
# Google Benchmark figures of the game's work and of SDL's calls, and the
# host's own trace from an input event to the frame handed to the display.
# docs/performance.md reads it.

# Settings, from the environment:
#   BENCH_RUNS=3          rounds: in each, every program once at each scale
#                         (medians; the order turns round from one round
#                         to the next)
#   BENCH_IDLE_SECONDS=3  length of the idle stretch
#   BENCH_CLICKS=7        clicks per trace latency figure
#   BENCH_WEB_ROUNDS=5    page loads of each page
#   BENCH_GAMES="label=path ..."
#                         the minehunt binaries to measure, each under its
#                         label (another build's, say, beside the ones just
#                         built: BENCH_GAMES="main=old/minehunt x11=build/
#                         bench/minehunt sdl=build/bench/minehunt-sdl")
#   BENCH_GAME=path       one binary measured as `minehunt` in place of the
#                         one just built
#   BENCH_RAW=dir         keeps every run's line there (PROGRAM.SCALE.txt,
#                         the probe's key=value output) and the traces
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
targets=(minehunt minehunt_micro_bench launch_probe minehunt_field_probe bare_x11_render bare_x11_fill)
# The SDL host and what measures it, where SDL2 is there.
known=$(cmake --build "$build" --target help)
for target in minehunt-sdl minehunt_sdl_bench bare_sdl_window; do
    if grep -Eq "^(\.\.\. )?$target(:| |\$)" <<<"$known"; then
        targets+=("$target")
    fi
done
cmake --build --preset bench -j "$jobs" --target "${targets[@]}" >/dev/null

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
    if [ -n "${BENCH_RAW:-}" ]; then
        mkdir -p "$BENCH_RAW"
        cp "$work"/*.txt "$BENCH_RAW/" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# The games: label=path words. Each is copied where the user the programs
# run as can read it.
if [ -n "${BENCH_GAMES:-}" ]; then
    read -r -a game_words <<<"$BENCH_GAMES"
else
    game_words=("minehunt=${BENCH_GAME:-$build/minehunt}")
    if [ -z "${BENCH_GAME:-}" ] && [ -x "$build/minehunt-sdl" ]; then
        game_words+=("minehunt-sdl=$build/minehunt-sdl")
    fi
fi
mkdir -p "$work/bin" "$work/home"
games=()
declare -A game_path
for word in "${game_words[@]}"; do
    label=${word%%=*}
    path=${word#*=}
    [ "$label" != "$word" ] && [ -n "$label" ] || fail "BENCH_GAMES: '$word' is not label=path"
    [[ "$label" =~ ^[A-Za-z0-9._-]+$ ]] || fail "BENCH_GAMES: the label '$label' is not a plain word"
    [ -x "$path" ] || fail "BENCH_GAMES: $path is not a program"
    mkdir -p "$work/bin/$label"
    cp "$path" "$work/bin/$label/minehunt"
    game_path[$label]="$work/bin/$label/minehunt"
    games+=("$label")
done
cp "$build/bench/launch_probe" "$build/bench/bare_x11_render" "$build/bench/bare_x11_fill" "$work/bin/"
probe="$work/bin/launch_probe"
bares=(bare-render bare-fill)
declare -A bare_path=([bare-render]="$work/bin/bare_x11_render" [bare-fill]="$work/bin/bare_x11_fill")
if [ -x "$build/bench/bare_sdl_window" ]; then
    cp "$build/bench/bare_sdl_window" "$work/bin/"
    bares+=(bare-sdl)
    bare_path[bare-sdl]="$work/bin/bare_sdl_window"
fi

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
load_average() { cut -d ' ' -f 1-3 /proc/loadavg; }

# --- whole processes ---------------------------------------------------------
# Each program on its largest standard board: minehunt's 30 x 28 without
# mines (so the click floods all of it), the peers' 30 x 16 with 99 mines
# (the click opens what their first click opens). The bare windows only
# start and show their picture.
probe_args=(--complete 2.2 --settle 0.3 --idle "$idle_seconds" --motion 125 --motion 1000 --motion-seconds 1
    --click centre)
# minehunt's click is measured again while the pointer moves: a key starts
# a new game, then a press and a release with motion all along.
game_args=(--motion-click 125 --motion-click 1000)
bare_args=(--complete 2.2)
programs=("${games[@]}" sgt gnome "${bares[@]}")
# One run of a program at a scale, its line appended to $work/PROGRAM.SCALE.txt;
# "warm" only starts it and shows its picture.
measure() { # program scale full|warm
    local program=$1 scale=$2 options environment=("${run_as[@]}") command line
    case "$program" in
        sgt) environment+=(GDK_SCALE="$scale" GSETTINGS_BACKEND=memory); command=("$peer" 30x16n99) ;;
        gnome) environment+=(GDK_SCALE="$scale" GSETTINGS_BACKEND=memory); command=("$peer2" --big) ;;
        bare-*) command=("${bare_path[$program]}" "$scale") ;;
        *) command=("${game_path[$program]}" 30 28 -1) ;;
    esac
    case "$3/$program" in
        warm/*) options=(--complete 0.5) ;;
        full/bare-*) options=("${bare_args[@]}") ;;
        full/sgt | full/gnome) options=(--server-pid "${xvfb_pids[$scale]}" "${probe_args[@]}") ;;
        full/*) options=(--server-pid "${xvfb_pids[$scale]}" "${probe_args[@]}" "${game_args[@]}") ;;
    esac
    # The probe runs as the user too; the program is its child.
    if ! line=$("${environment[@]}" "$probe" "${options[@]}" -- "${command[@]}"); then
        say "$program at scale $scale: the probe failed (run left out)"
        return 0
    fi
    [ "$3" = warm ] || printf '%s load=%s\n' "$line" "$(load_average | tr ' ' '/')" >>"$work/$program.$scale.txt"
}
declare -A displays
declare -A xvfb_pids
scales=(1 2 4)
declare -A screens=([1]=1024x768 [2]=1920x1080 [4]=3840x2160)
for scale in "${scales[@]}"; do
    start_xvfb "${screens[$scale]}x24"
    displays[$scale]=$DISPLAY
    xvfb_pids[$scale]=$xvfb_pid
    # One start of each first, not counted: the caches of the GUI libraries
    # and of libX11 are made once per user, as on any desktop after the
    # first start.
    say "first starts at scale $scale on $DISPLAY (${screens[$scale]}) as $user, not counted"
    for program in "${programs[@]}"; do
        measure "$program" "$scale" warm
        touch "$work/$program.$scale.txt"
    done
done
say "${programs[*]}: $runs rounds at scales ${scales[*]}; load averages $(load_average)"
for run in $(seq "$runs"); do
    for scale in "${scales[@]}"; do
        export DISPLAY=${displays[$scale]}
        # The order turns round from one round to the next, so no program
        # always follows the same one.
        count=${#programs[@]}
        for i in $(seq 0 $((count - 1))); do
            program=${programs[$(((i + run - 1) % count))]}
            measure "$program" "$scale" full
        done
    done
    say "round $run of $runs done; load averages $(load_average)"
done

# --- latency: the host's trace ----------------------------------------------
# Clicks on the real window through xdotool, one press and one release at a
# time, so each present answers one event. A host that writes the trace
# (MINEHUNT_TRACE) gives its line for the release: from the host taking the
# event to the frame handed to the display. A host without it gives no
# figure.
trace="$work/home/trace.txt"

wait_for_window() { # pid -> window id on stdout
    local pid=$1 window="" tries=0
    while [ -z "$window" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 200 ] || fail "no window from minehunt (pid $pid)"
        sleep 0.05
        window=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1 || true)
    done
    printf '%s\n' "$window"
}

# The window is mapped once its first picture is drawn; a host that traces
# notes its first present, the others get a second. Then the window gets
# the keyboard, as a window manager would give it (there is none here, and
# a program that took the focus before leaves it nowhere when it ends).
wait_for_picture() { # window
    local tries=0
    until grep -q '^phase first_present' "$trace" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -le 20 ] || break
        sleep 0.05
    done
    xdotool windowfocus "$1" 2>/dev/null || true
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
    local out=$1 game=$2 pid window seconds tries=0 squares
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
    wait_for_picture "$window"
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
    local out=$1 game=$2 pid window
    rm -f "$trace"
    "${run_as[@]}" MINEHUNT_TRACE="$trace" "$game" 30 28 -1 &
    pid=$!
    pids+=("$pid")
    window=$(wait_for_window "$pid") || exit 1
    wait_for_picture "$window"
    for _ in $(seq "$clicks"); do
        click_square "$window" 15 14
        sleep 0.2
        xdotool key space
        sleep 0.3
    done
    stop_game "$pid"
    keep_releases "$out"
}

for label in "${games[@]}"; do
    game=${game_path[$label]}
    export DISPLAY=${displays[4]}
    say "$label: latency at scale 4 on $DISPLAY ($clicks clicks)"
    latency_flood "$work/flood.$label.4.txt" "$game"
    export DISPLAY=${displays[2]}
    say "$label: latency at scale 2 on $DISPLAY ($clicks clicks each)"
    latency_one_square "$work/one.$label.2.txt" "$game"
    latency_flood "$work/flood.$label.2.txt" "$game"
    export DISPLAY=${displays[1]}
    say "$label: latency at scale 1 on $DISPLAY"
    latency_one_square "$work/one.$label.1.txt" "$game"
    latency_flood "$work/flood.$label.1.txt" "$game"
done

touch "$work/sdl_bench.txt"
if [ -x "$build/bench/minehunt_sdl_bench" ]; then
    export DISPLAY=${displays[4]}
    say "micro-benchmarks of the SDL calls on $DISPLAY"
    "$build/bench/minehunt_sdl_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_min_time=0.2 --benchmark_color=false 2>/dev/null >"$work/sdl_bench.txt"
fi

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
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "nan" || b == "nan" || b + 0 == 0) print "-"; else printf "%.2f", a / b }'; }
row() { printf '%-50s %13s %13s %7s  %s\n' "$@"; }
trace_median() { values "$2" <"$1" | median; }
latency_row() { # label file
    local total wait convert update area
    if ! [ -s "$2" ]; then
        row "$1" "-" "" "" "no trace from this host"
        return
    fi
    total=$(trace_median "$2" total_us)
    wait=$(trace_median "$2" wait_us)
    convert=$(trace_median "$2" convert_us)
    update=$(trace_median "$2" update_us)
    # The commonest area; a host that counts the pixels it converted gives
    # them as N x 1.
    area=$(values area <"$2" | sort | uniq -c | sort -rn | awk 'NR == 1 { print $2 }' | sed 's/^\([0-9]*\)x1$/\1/')
    row "$1" "$(printf '%.0f us' "$total")" "" "" \
        "$(printf 'game %.0f + convert %.0f + display %.0f us; %s px sent; %d clicks' \
            "$wait" "$convert" "$update" "$area" "$(wc -l <"$2")")"
}

cpu_model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
micro="$work/micro_bench.txt"
sdl="$work/sdl_bench.txt"
for program in "${programs[@]}"; do
    for scale in "${scales[@]}"; do
        awk '{ for (i = 1; i <= NF; i++) if (index($i, "vm_hwm_kb=") == 1) {
            printf "%s vm_hwm_mb=%.2f\n", $0, substr($i, 11) / 1024 } }' "$work/$program.$scale.txt" \
            >"$work/$program.$scale.tmp"
        mv "$work/$program.$scale.tmp" "$work/$program.$scale.txt"
    done
done
# The median of one key over a program's runs at a scale: program scale key.
m() { values "$3" <"$work/$1.$2.txt" | median; }
fmt() { awk -v v="$1" -v f="$2" 'BEGIN { if (v == "nan" || v == "") print "-"; else printf f, v }'; }
declare -A heading=([sgt]=sgt-mines [gnome]=gnome-mines [bare-render]="bare RENDER" [bare-fill]="bare fill"
    [bare-sdl]="bare SDL")
for label in "${games[@]}"; do heading[$label]=$label; done
line() { # label scale cells...
    printf '%-36s %5s' "$1" "$2"
    shift 2
    printf ' %12s' "$@"
    printf '\n'
}
# A figure at each scale, one column per program: label key format
figure() {
    local label=$1 key=$2 format=$3 scale program cells
    for scale in "${scales[@]}"; do
        cells=()
        for program in "${programs[@]}"; do
            cells+=("$(fmt "$(m "$program" "$scale" "$key")" "$format")")
        done
        line "$label" "$scale" "${cells[@]}"
        label=""
    done
}
# The games' figure divided by another program's: label key over [key of the other]
ratios() {
    local label=$1 key=$2 over=$3 over_key=${4:-$2} scale program cells
    for scale in "${scales[@]}"; do
        cells=()
        for program in "${games[@]}"; do
            cells+=("$(ratio "$(m "$program" "$scale" "$key")" "$(m "$over" "$scale" "$over_key")")")
        done
        line "$label" "$scale" "${cells[@]}"
        label=""
    done
}
# The games' figure at each scale as a/b/c, and whether the worst meets a
# bound: label key over bound [key of the other] (over "-": the figure itself)
verdict() {
    local label=$1 key=$2 over=$3 bound=$4 over_key=${5:-$2} program scale value shown worst cells=()
    for program in "${games[@]}"; do
        shown=""
        worst=0
        for scale in "${scales[@]}"; do
            if [ "$over" = - ]; then
                value=$(fmt "$(m "$program" "$scale" "$key")" '%.2f')
            else
                value=$(ratio "$(m "$program" "$scale" "$key")" "$(m "$over" "$scale" "$over_key")")
            fi
            shown+="${shown:+/}$value"
            worst=$(awk -v w="$worst" -v v="$value" 'BEGIN { if (v == "-" || w == "-") print "-"; else print (v > w ? v : w) }')
        done
        cells+=("$shown $(awk -v w="$worst" -v b="$bound" 'BEGIN { if (w == "-") print "?"; else print (w <= b ? "met" : "NOT") }')")
    done
    printf '%-48s' "$label"
    printf ' %24s' "${cells[@]}"
    printf '\n'
}
# The release under motion against the still release, in ms, at each scale
# as a/b/c, and whether it is within a bound of it everywhere.
held_verdict() {
    local label=$1 rate=$2 bound=$3 program scale value shown worst cells=()
    for program in "${games[@]}"; do
        shown=""
        worst=0
        for scale in "${scales[@]}"; do
            value=$(awk -v a="$(m "$program" "$scale" "motion${rate}_click_ms")" -v b="$(m "$program" "$scale" click_ms)" \
                'BEGIN { if (a == "nan" || b == "nan") print "-"; else printf "%+.2f", a - b }')
            shown+="${shown:+/}$value"
            worst=$(awk -v w="$worst" -v v="$value" 'BEGIN { if (v == "-" || w == "-") print "-"; else print (v + 0 > w + 0 ? v + 0 : w) }')
        done
        cells+=("$shown $(awk -v w="$worst" -v b="$bound" 'BEGIN { if (w == "-") print "?"; else print (w <= b ? "met" : "NOT") }')")
    done
    printf '%-48s' "$label"
    printf ' %24s' "${cells[@]}"
    printf '\n'
}
starts=$(cat "$work"/*.[124].txt | wc -l)
over_starts=$(cat "$work"/*.[124].txt | values pointer_over_window | awk '$1 == 1' | wc -l)
loads=$(cat "$work"/*.[124].txt | values load | tr '/' ' ' | awk '{ print $1 }' | sort -g |
    awk '{ v[NR] = $1 } END { if (NR) printf "%.2f to %.2f, median %.2f", v[1], v[NR], v[int((NR + 1) / 2)] }')

echo
echo "minehunt performance, $(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) x $cpu_model; $(uname -sr)"
echo "programs run as $user under Xvfb (screens 1024x768, 1920x1080, 3840x2160: minehunt at scale 1, 2, 4;"
echo "the peers with GDK_SCALE 1, 2, 4, the bare windows at 640 x 480 times the scale); medians of $runs"
echo "rounds, every program once a round at each scale, the order turning; 1-minute load average at each start"
echo "$loads; the pointer parked outside every window before each start: over the new window at $over_starts of $starts"
for label in "${games[@]}"; do
    echo "  $label: ${game_words[*]}" | tr ' ' '\n' | awk -v l="$label=" 'index($0, l) == 1 { print "  " $0 }'
done
echo
headings=()
for program in "${programs[@]}"; do headings+=("${heading[$program]}"); done
line "figure" "scale" "${headings[@]}"
figure "first complete picture" complete_ms '%.1f ms'
ratios "  / bare RENDER window" complete_ms bare-render
ratios "  / bare fill window" complete_ms bare-fill
if [ -n "${bare_path[bare-sdl]:-}" ]; then ratios "  / bare SDL window" complete_ms bare-sdl; fi
ratios "  / sgt-mines" complete_ms sgt
figure "  first drawn picture" first_frame_ms '%.1f ms'
figure "peak resident memory (VmHWM)" vm_hwm_mb '%.1f MB'
ratios "  / bare RENDER window" vm_hwm_mb bare-render
if [ -n "${bare_path[bare-sdl]:-}" ]; then ratios "  / bare SDL window" vm_hwm_mb bare-sdl; fi
ratios "  / sgt-mines" vm_hwm_mb sgt
figure "release to screen (minehunt: flood;" click_ms '%.2f ms'
line "  the peers: their first click)" "" ""
figure "  the same, pointer moving 125 Hz" motion125_click_ms '%.2f ms'
figure "  the same, pointer moving 1000 Hz" motion1000_click_ms '%.2f ms'
figure "motion 125 Hz (XTest), CPU per event" motion125_us_per_event '%.0f us'
ratios "  / sgt-mines" motion125_us_per_event sgt
figure "  wakeups per event" motion125_wakeups_per_event '%.2f'
figure "  preemptions per event" motion125_preemptions_per_event '%.2f'
figure "  X server's CPU per event" motion125_server_us_per_event '%.0f us'
figure "motion 1000 Hz (XTest), CPU per event" motion1000_us_per_event '%.0f us'
ratios "  / sgt-mines" motion1000_us_per_event sgt
figure "  wakeups per event" motion1000_wakeups_per_event '%.2f'
figure "  preemptions per event" motion1000_preemptions_per_event '%.2f'
figure "  X server's CPU per event" motion1000_server_us_per_event '%.0f us'
figure "idle CPU, utime+stime" idle_cpu_pct '%.1f %%'
figure "  scheduler's count" idle_run_us_per_s '%.0f us/s'
figure "  wakeups" idle_wakeups_per_s '%.2f /s'
echo
printf '%-48s' "goals (scales 1/2/4; the worst decides)"
printf ' %24s' "${games[@]}"
printf '\n'
verdict "first complete picture <= 2 x bare RENDER" complete_ms bare-render 2
if [ -n "${bare_path[bare-sdl]:-}" ]; then
    verdict "first complete picture <= 2 x bare SDL" complete_ms bare-sdl 2
fi
verdict "peak memory <= 1.5 x bare RENDER" vm_hwm_mb bare-render 1.5
if [ -n "${bare_path[bare-sdl]:-}" ]; then verdict "peak memory <= 1.5 x bare SDL" vm_hwm_mb bare-sdl 1.5; fi
verdict "motion 125 Hz CPU per event <= sgt-mines" motion125_us_per_event sgt 1
verdict "motion 1000 Hz CPU per event <= sgt-mines" motion1000_us_per_event sgt 1
verdict "wakeups per event at 125 Hz <= 1.05" motion125_wakeups_per_event - 1.05
verdict "wakeups per event at 1000 Hz <= 1.05" motion1000_wakeups_per_event - 1.05
held_verdict "release moving 125 Hz - still <= 1 ms" 125 1
held_verdict "release moving 1000 Hz - still <= 1 ms" 1000 1
verdict "idle wakeups <= 1 /s" idle_wakeups_per_s - 1.0
echo
web_board=$(values web_board_ms <"$work/web.txt")
web_bare=$(values web_bare_ms <"$work/web.txt")
row "browser (headless chromium, median of $web_rounds loads)" "minehunt" "bare canvas" "ratio" ""
row "navigation start to complete picture, whole canvas" "$(fmt "$web_board" '%.1f ms')" \
    "$(fmt "$web_bare" '%.1f ms')" "$(ratio "$web_board" "$web_bare")" \
    "the bare page: a canvas filled by one script"
row "  navigation start to first drawn picture" "$(fmt "$(values web_drawn_ms <"$work/web.txt")" '%.1f ms')" "" "" ""
echo
row "micro-benchmarks (median of 5, warm caches)" "time" "" "" ""
row "new_field 30x28, 134 mines" "$(bench_us new_field/mines:134 "$micro") us" "" "" ""
row "new_field 30x28, 700 mines" "$(bench_us new_field/mines:700 "$micro") us" "" "" ""
row "draw_board 30x28" "$(bench_us draw_board "$micro") us" "" "" ""
row "flood fill 30x28, no mines, drawing included" "$(bench_us flood_fill_with_drawing "$micro") us" "" "" \
    "< 100 us"
row "game loop pass with nothing to do" "$(bench_us idle_game_loop_pass "$micro") us" "" "" "< 1 us"
row "compose frame (platform)" "$(bench_us compose_frame "$micro") us" "" "" "copies 307,200 bytes"
row "the SDL host's picture, into 32-bit texture pixels:" "" "" "" ""
row "  convert whole frame" "$(bench_us convert_picture/board:0 "$micro") us" "" "" \
    "307,200 pixels, 1.2 MB written"
row "  convert the flood's box" "$(bench_us convert_picture/board:1 "$micro") us" "" "" \
    "189,000 pixels, 0.76 MB written"
row "  the same right after 100 ms asleep" \
    "$(bench_us convert_board_after_100ms_asleep/iterations:20 "$micro") us" "" "" "the machine's cost of waking"
row "  memset of those bytes alone" "$(bench_us write_board_box_floor "$micro") us" "" "" \
    "floor: memory write bandwidth"
row "  flood + compose + convert the box" "$(bench_us flood_to_converted_picture "$micro") us" "" "" \
    "our part of the flood's frame"
renderer=$(awk '$1 ~ /^sdl_draw.*_median$/ { print $NF; exit }' "$sdl")
row "SDL's calls on X11 (renderer: ${renderer:-none}):" "" "" "" ""
row "  event check, nothing queued" "$(bench_us sdl_poll_event_empty "$sdl") us" "" "" ""
row "  draw, whole picture changed, scale 1" "$(bench_us sdl_draw/scale:1/board:0/real_time "$sdl") us" "" "" \
    "texture updated, window cleared, scaled, presented"
row "  draw, the flood's box changed, scale 1" "$(bench_us sdl_draw/scale:1/board:1/real_time "$sdl") us" "" "" ""
row "  draw, the flood's box changed, scale 2" "$(bench_us sdl_draw/scale:2/board:1/real_time "$sdl") us" "" "" ""
row "  draw, the flood's box changed, scale 4" "$(bench_us sdl_draw/scale:4/board:1/real_time "$sdl") us" "" "" ""
echo
row "event to frame handed over (host trace, median)" "time" "" "" \
    "convert: into the pixmap (X11) or texture (SDL); display: to the requests flushed (X11), the draw presented (SDL)"
for label in "${games[@]}"; do
    row "$label:" "" "" "" ""
    latency_row "  click opening one square, scale 1" "$work/one.$label.1.txt"
    latency_row "  click opening one square, scale 2" "$work/one.$label.2.txt"
    latency_row "  click flooding 30x28 (minehunt 30 28 -1), scale 1" "$work/flood.$label.1.txt"
    latency_row "  click flooding 30x28 (minehunt 30 28 -1), scale 2" "$work/flood.$label.2.txt"
    latency_row "  click flooding 30x28 (minehunt 30 28 -1), scale 4" "$work/flood.$label.4.txt"
done
