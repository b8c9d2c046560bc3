# Sourced by the scripts that run the program in tmux; expects their tm().
# Ends the terminal's server and waits until it is gone: a new session
# started while it is still on its way out fails ("server exited unexpectedly").
killServer() {
  local pid; pid=$(tm list-sessions -F '#{pid}' 2>/dev/null | head -n 1)
  tm kill-server 2>/dev/null
  [ -z "$pid" ] || for _ in $(seq 250); do kill -0 "$pid" 2>/dev/null || break; sleep 0.02; done
}
