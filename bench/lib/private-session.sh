# Sourced by the benchmark scripts: runs a command inside a private X server and D-Bus session
# with a throw-away home, so nothing the programs write survives the run.
# Usage: in_private_session COMMAND [ARG...]
in_private_session() {
  local scratch
  scratch=$(mktemp -d /tmp/orvelle-bench-home.XXXXXX)
  # The trap outlives this function, so the home goes when the script ends.
  trap "rm -rf '$scratch'" EXIT
  mkdir -m 700 -p "$scratch/home" "$scratch/runtime"
  export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" GDK_BACKEND=x11
  unset WAYLAND_DISPLAY
  # Only where bubblewrap cannot make its namespaces (some containers) does WebKit run unsandboxed.
  if ! bwrap --ro-bind / / --dev /dev --proc /proc --unshare-user-try --unshare-pid --unshare-ipc \
      --unshare-net --unshare-uts true >/dev/null 2>&1; then
    export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
  fi
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" dbus-run-session -- "$@"
}
