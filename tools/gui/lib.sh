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
