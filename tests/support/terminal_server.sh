# Sourced by the scripts that run the program in tmux; expects their tm().

# Whether a process still runs. A zombie does not: where nothing reaps an
# orphan (the tmux server, a program whose shell went first), it stays one.
alive() { case $(ps -o stat= -p "$1" 2>/dev/null) in "" | Z*) return 1 ;; esac; }

# Ends the terminal's server and waits until it is gone: a new session
# started while it is still on its way out fails ("server exited unexpectedly").
killServer() {
  local pid; pid=$(tm list-sessions -F '#{pid}' 2>/dev/null | head -n 1)
  tm kill-server 2>/dev/null
  [ -z "$pid" ] || for _ in $(seq 250); do alive "$pid" || break; sleep 0.02; done
}
