# Shared by the GUI scripts: installing what a script needs, and a virtual
# X display of its own. Source it; it defines functions only.

# require_tools PATH:PACKAGE ...: installs the packages whose program is
# missing (as root, through apt-get), or names them and fails.
require_tools() {
  local need="" tool
  for tool in "$@"; do
    [ -x "${tool%%:*}" ] || need="$need ${tool#*:}"
  done
  [ -z "$need" ] && return 0
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "installing:$need"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $need >/dev/null || exit 1
  else
    echo "missing packages:$need (sudo apt-get install$need)" >&2
    exit 1
  fi
}

# start_display LOG SIZE: Xvfb on the first free display number from :90,
# screen SIZE (e.g. 1280x1024x24); sets xvfb (its pid) and exports DISPLAY.
start_display() {
  local n display=""
  for n in $(seq 90 120); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
  done
  [ -n "$display" ] || { echo "no free X display number" >&2; exit 1; }
  Xvfb "$display" -screen 0 "$2" -nolisten tcp >"$1" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  export DISPLAY=$display
}

# scid_setup OUT WRAPPER ENGINE: a scid home in OUT/home with zelkor
# registered (through the logging wrapper, --standard-uci, working directory
# OUT/engine), the tip of the day off and the board laid out beside large
# panes; and scid_do TCL, which runs Tcl inside the running scid through Tk's
# send (the same buttons and board moves a person uses) and prints the result.
scid_setup() {
  local config=$1/home/.scid4.7/config
  mkdir -p "$config" "$1/engine"
  cat >"$config/engines.dat" <<EOT
engine {
  Name Zelkor
  Cmd  $2
  Args {$3 --standard-uci}
  Dir  $1/engine
  Elo  0
  Time 0
  URL  {}
  UCI 1
  UCIoptions {}
}
EOT
  cat >"$config/options.dat" <<'EOT'
set startup(tip) 0
set ::docking::layout_list(auto) {{MainWindowGeometry 1270x900+0+0} {{.pw vertical {}} {TPanedwindow {{.pw.pw0 horizontal 480} {TNotebook .nb .fdockmain} {TPanedwindow {{.pw.pw0.pw1 vertical 500} {TNotebook .tb2 .fdockpgnWin} {TNotebook .tb3 .fdockglistWin1}}}}}}}
EOT
  cat >"$1/send.tcl" <<'EOT'
wm withdraw .
if {[catch {send scid [lindex $argv 0]} result]} { puts stderr $result; exit 1 }
puts $result
exit
EOT
  scid_out=$1
}
scid_do() { timeout 10 wish "$scid_out/send.tcl" "$1" 2>>"$scid_out/send.err"; }

# scid_start [NAME=VALUE ...]: starts the scid of scid_setup's home (its
# traffic logged to OUT/uci.log, the assignments added to its environment),
# sets gui (its pid) and waits until its main board exists.
scid_start() {
  (cd "$scid_out" && exec env HOME="$scid_out/home" UCI_LOG="$scid_out/uci.log" "$@" /usr/games/scid -f) \
    >"$scid_out/scid.out" 2>&1 &
  gui=$!
  for _ in $(seq 60); do
    [ "$(scid_do 'winfo exists .main.board')" = 1 ] && break
    kill -0 "$gui" 2>/dev/null || break
    sleep 0.5
  done
}

# The several-lines check of an analysis run: GUI asked for N lines (the
# option's name in any case, as UCI allows) and zelkor wrote lines of rank
# N. Says what failed and sets fail=1.
check_ranked_lines() {  # GUI N SENT_LINES UCI_LOG
  local gui=$1 n=$2 sent=$3 log=$4 ranked
  ranked=$(grep -c " eng< info .* multipv $n .* pv " "$log")
  echo "zelkor sent $ranked lines of rank $n"
  echo "$sent" | grep -qix "setoption name MultiPV value $n" || { echo "FAILED  $gui did not ask for $n lines"; fail=1; }
  [ "$ranked" -gt 0 ] || { echo "FAILED  no line of rank $n"; fail=1; }
}
