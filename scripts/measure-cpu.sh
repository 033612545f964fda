#!/usr/bin/env bash
# What the standalone program costs in CPU, window by window state, while music plays.
#
#   scripts/measure-cpu.sh [PROGRAM ...]
#
# Each program (default: this worktree's build) runs on a private virtual display (Xvfb, 1920x1080)
# with a window manager (openbox) and a private PulseAudio server whose default output is a
# null sink; a generated music-like signal (a chord with moving levels, pink noise, kick-like pulses)
# plays into that sink, and the program's SYSTEM capture analyses its monitor, as a user's would. The
# program is pinned to one core; its CPU is its own utime + stime over wall time from /proc/PID/stat,
# in % of that core. Several programs are measured one after the other in one run, so a before/after
# pair shares the machine's conditions.
#
# Environment: SECONDS_PER_STATE (default 20), SETTLE_SECONDS (default 4), SILENCE_SETTLE_SECONDS (how
# long silence plays before its state is measured, default 45: the meter's holds fall per frame, for ~30 s at 50 frames a second),
# CPU_CORE (default: the last),
# SCREENSHOTS (a folder: a picture of the screen is saved there in every state, to check the states),
# PERF_DIR (a folder: every state is also profiled with `perf record -g` (or PERF_ARGS) into RUN-STATE.data there;
# the figures then include perf's own cost),
# THREADS (a folder: every state's CPU is also split by thread into RUN-STATE.threads there, % of one core
# per thread name: what the program's own threads, the framework's timer and audio threads and the sound
# library's threads each cost).
# A MINI figure marked * was taken while the window had not become the strip (the click on MINI missed).
# A second table counts, per state, the playback streams that the sound server created while the state
# was measured: the program's audio device keeps one for as long as it runs, so a count above 0 means
# the device's output stream was being torn down and made again (underruns), which costs the sound
# library's threads in the program several times their usual share; read such a state's figure with that.
# Not a pass/fail test: shared machines are noisy, so the load average is printed with the table.
set -euo pipefail
cd "$(dirname "$0")/.."

measure_seconds="${SECONDS_PER_STATE:-20}"
settle_seconds="${SETTLE_SECONDS:-4}"
silence_settle_seconds="${SILENCE_SETTLE_SECONDS:-45}"
core="${CPU_CORE:-$(($(nproc) - 1))}"

programs=("$@")
if [ "${#programs[@]}" -eq 0 ]; then
  programs=("build/OrvantaSuite_artefacts/RelWithDebInfo/Standalone/Orvanta Suite")
fi
for p in "${programs[@]}"; do
  [ -x "$p" ] || { echo "not an executable program: $p" >&2; exit 2; }
done
for tool in Xvfb openbox xdotool pulseaudio pactl pacat sox taskset; do
  command -v "$tool" > /dev/null || { echo "missing: $tool (scripts/setup.sh installs it)" >&2; exit 2; }
done

work=$(mktemp -d /tmp/orvanta-cpu.XXXXXX)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# --- display and window manager -----------------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
openbox > "$work/openbox.log" 2>&1 &
pids+=($!)

# --- sound server: a null sink as the default output --------------------------------------------
export HOME="$work/home" PULSE_RUNTIME_PATH="$work/pulse" PULSE_STATE_PATH="$work/pulse"
mkdir -p "$HOME" "$PULSE_RUNTIME_PATH"
export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --system=no --disallow-exit \
  -L "module-native-protocol-unix socket=$PULSE_RUNTIME_PATH/native auth-anonymous=1" \
  -L "module-null-sink sink_name=music rate=48000 channels=2" > "$work/pulse.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do pactl info > /dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink music
stdbuf -oL pactl subscribe > "$work/events" 2> /dev/null &
pids+=($!)

# --- the music: a chord whose notes swell at different rates, pink noise, kick-like pulses ----------
sox -n -r 48000 -c 2 "$work/chord.wav" synth 30 sine 110 sine 165 tremolo 0.7 60 vol 0.25
sox -n -r 48000 -c 2 "$work/high.wav" synth 30 sine 880 sine 1320 tremolo 3 80 vol 0.08
sox -n -r 48000 -c 2 "$work/noise.wav" synth 30 pinknoise pinknoise vol 0.12
sox -n -r 48000 -c 2 "$work/kick.wav" synth 30 sine 55 tremolo 2 100 vol 0.5
sox -m "$work/chord.wav" "$work/high.wav" "$work/noise.wav" "$work/kick.wav" "$work/music.wav" norm -6
play_music() {
  # One stream for as long as the music plays: a player started anew at every loop of the file costs
  # every stream on the sink (the program's own audio device among them) a burst of work, which would
  # land in whichever state is being measured.
  sox -q "$work/music.wav" -t raw -e signed-integer -b 16 - repeat 1000 2> /dev/null \
    | pacat --raw --format=s16le --rate=48000 --channels=2 --device=music &
  music_pid=$!
}
stop_music() { kill "$music_pid" 2> /dev/null || true; wait "$music_pid" 2> /dev/null || true; }

ticks=$(getconf CLK_TCK)
cpu_ticks() { # utime + stime of a process, in clock ticks (the name may hold spaces: read after ")")
  local stat
  stat=$(< "/proc/$1/stat")
  stat=${stat##*) }
  set -- $stat
  echo $((${12} + ${13}))
}
thread_ticks() { # "tid ticks name" for every thread of a process
  local task stat name
  for task in /proc/"$1"/task/*; do
    stat=$(< "$task/stat") 2> /dev/null || continue
    name=${stat#*(}; name=${name%)*}
    stat=${stat##*) }
    set -- $stat
    echo "${task##*/} $((${12} + ${13})) ${name// /_}"
  done
}
measure() { # % of one core over measure_seconds; $2 names the state for its screenshot
  local pid=$1 t0 t1 c0 c1 e0
  sleep "$settle_seconds"
  if [ -n "${SCREENSHOTS:-}" ]; then
    mkdir -p "$SCREENSHOTS" && import -window root "$SCREENSHOTS/$run-$2.png" 2> /dev/null || true
  fi
  [ -z "${THREADS:-}" ] || thread_ticks "$pid" > "$work/threads0"
  e0=$(wc -l < "$work/events")
  c0=$(cpu_ticks "$pid"); t0=$(date +%s.%N)
  if [ -n "${PERF_DIR:-}" ]; then
    mkdir -p "$PERF_DIR"
    perf record -q ${PERF_ARGS:--g -F 499} -p "$pid" -o "$PERF_DIR/$run-$2.data" -- sleep "$measure_seconds" > /dev/null 2>&1 || true
  else
    sleep "$measure_seconds"
  fi
  c1=$(cpu_ticks "$pid"); t1=$(date +%s.%N)
  tail -n +"$((e0 + 1))" "$work/events" | grep -c "'new' on sink-input" > "$work/restarts-$run-$2" || true
  if [ -n "${THREADS:-}" ]; then
    mkdir -p "$THREADS"
    thread_ticks "$pid" > "$work/threads1"
    # Threads that ended meanwhile are left out; one that started counts from zero.
    awk -v hz="$ticks" -v t="$t0" -v u="$t1" 'NR == FNR { before[$1] = $2; next }
      { by[$3] += $2 - before[$1]; count[$3]++ }
      END { for (n in by) printf "%6.2f %s (%d)\n", 100 * by[n] / hz / (u - t), n, count[n] }' \
      "$work/threads0" "$work/threads1" | sort -rn > "$THREADS/$run-$2.threads"
  fi
  awk -v c="$((c1 - c0))" -v hz="$ticks" -v t="$t0" -v u="$t1" 'BEGIN { printf "%.1f", 100 * c / hz / (u - t) }'
}

results=()
restarts=()
run=0
for program in "${programs[@]}"; do
  run=$((run + 1))
  rm -rf "$HOME" && mkdir -p "$HOME" # default settings: 1200x660, SYSTEM on
  taskset -c "$core" "$program" > "$work/program.log" 2>&1 &
  pid=$!
  pids+=($pid)
  wid=""
  for _ in $(seq 200); do
    wid=$(xdotool search --pid "$pid" --onlyvisible --name "Orvanta" 2> /dev/null | head -n1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { echo "no window from $program" >&2; cat "$work/program.log" >&2; exit 1; }
  # The shell's notice bar ("Audio input is muted ...") appears once the audio device is open, which can
  # take seconds on a busy machine, and moves the editor down: the sizes below are read once the window
  # has kept its size for 3 s (at most 20 s).
  last="" same=0
  for _ in $(seq 40); do
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    if [ "${WIDTH}x${HEIGHT}" = "$last" ]; then same=$((same + 1)); else same=0; last="${WIDTH}x${HEIGHT}"; fi
    [ "$same" -ge 6 ] && break
  done
  # The editor fills the window below the program's own title bar.
  border=$(((WIDTH - 1200) / 2))
  extra_w=$((WIDTH - 1200)) extra_h=$((HEIGHT - 660))
  xdotool windowmove "$wid" 0 0

  # The pointer rests off the window, the same for every program (a hover readout repaints each frame).
  park_pointer() { xdotool mousemove 1919 1079; }
  park_pointer
  play_music
  row=("$program")
  row+=("$(measure "$pid" visible-1200x660)")
  xdotool windowsize --sync "$wid" $((1900 + extra_w)) $((1000 + extra_h)) || true
  row+=("$(measure "$pid" visible-1900x1000)")
  xdotool windowsize --sync "$wid" $((1200 + extra_w)) $((660 + extra_h)) || true
  xdotool windowminimize --sync "$wid" || true
  row+=("$(measure "$pid" minimised)")
  xdotool windowactivate --sync "$wid" 2> /dev/null || xdotool windowmap --sync "$wid" || true
  stop_music
  sleep "$silence_settle_seconds"                  # the views' glides and holds come to rest
  row+=("$(measure "$pid" silence)")
  play_music
  # MINI sits in the header's fourth slot from the right, centred 166 px in from the right, 38 down
  # from the editor's top (the window may not have come back at the size asked for).
  # A click can land while the window manager is still restoring the window: look, and try again.
  for _ in 1 2 3; do
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    xdotool mousemove --window "$wid" $((border + WIDTH - extra_w - 166)) $((extra_h - border + 38)) click 1
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    [ "$HEIGHT" -lt 400 ] && break
    xdotool windowactivate --sync "$wid" 2> /dev/null || true
    xdotool windowsize --sync "$wid" $((1200 + extra_w)) $((660 + extra_h)) || true
    sleep 1
  done
  mini_mark=""
  if [ "$HEIGHT" -ge 400 ]; then
    echo "warning: run $run: the window did not become the strip (${WIDTH}x${HEIGHT}); its MINI figure is marked *" >&2
    mini_mark="*"
  fi
  park_pointer
  row+=("$(measure "$pid" mini)$mini_mark")
  stop_music
  xdotool getwindowgeometry "$wid" > "$work/mini-geometry" 2>&1 || true
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  results+=("$(printf '%s|' "${row[@]}")")
  restarts+=("$(for s in visible-1200x660 visible-1900x1000 minimised silence mini; do cat "$work/restarts-$run-$s"; done | paste -sd'|')")
done

echo
echo "CPU in % of one core (core $core, ${measure_seconds} s per state, music through SYSTEM unless noted)"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-8s | %-12s | %-13s | %-9s | %-15s | %-5s | %s\n' "run" "1200x660" "1900x1000" "minimised" "visible silence" "MINI" "program"
n=0
for r in "${results[@]}"; do
  n=$((n + 1))
  IFS='|' read -r program a b c d e <<< "$r"
  printf '%-8s | %-12s | %-13s | %-9s | %-15s | %-5s | %s\n' "$n" "$a" "$b" "$c" "$d" "$e" "$program"
done
echo
echo "playback streams created while each state was measured (0: the audio device's output ran steadily)"
printf '%-8s | %-12s | %-13s | %-9s | %-15s | %-5s\n' "run" "1200x660" "1900x1000" "minimised" "visible silence" "MINI"
n=0
for r in "${restarts[@]}"; do
  n=$((n + 1))
  IFS='|' read -r a b c d e <<< "$r"
  printf '%-8s | %-12s | %-13s | %-9s | %-15s | %-5s\n' "$n" "$a" "$b" "$c" "$d" "$e"
done
