# Shared by the scripts: the packages the build needs and the
# configure-and-build step.
set -euo pipefail

# The real path, whether the clone or the script was reached through a
# symbolic link: CMake keys its cache on the folders as named, so a build
# named two ways is built twice.
QX_ROOT="$(dirname "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")")"
QX_PACKAGES=(cmake g++ make libxerces-c-dev libgtest-dev libgmock-dev libbenchmark-dev libboost-math-dev)

qx_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# qx_missing_packages [more packages...]: prints those of the packages that
# are not installed, one a line.
qx_missing_packages() {
  local p name status
  local -A installed=()
  while IFS=$'\t' read -r name status; do
    [ "$status" = "install ok installed" ] && installed[$name]=1
  done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${QX_PACKAGES[@]}" "$@" 2>/dev/null || true)
  for p in "${QX_PACKAGES[@]}" "$@"; do
    [ -n "${installed[$p]:-}" ] || echo "$p"
  done
}

# qx_ensure_packages [more packages...]: installs whichever of the packages
# are missing; does nothing when all are there. What apt prints goes to
# standard error, with the build's own output.
qx_ensure_packages() {
  local missing
  mapfile -t missing < <(qx_missing_packages "$@")
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}" >&2
    qx_sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2
    qx_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >&2
  fi
}

# qx_cmake ARGS...: cmake, run where the current folder is named by its real
# path. In a folder reached through a link CMake names the folders it is
# given by the link (it reads the logical path from PWD), however they are
# written, and a build configured both ways is built anew at each switch.
qx_cmake() { (cd -P . && exec cmake "$@"); }

qx_jobs() { nproc 2>/dev/null || echo 2; }

# qx_build DIR [cmake options...] [-- targets...]: configure (quick when
# nothing changed), then build incrementally, everything or the targets
# named. The build's output goes to standard error, so that standard output
# carries only what the command itself is run for.
qx_build() {
  local dir="$1" options=()
  shift
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  [ $# -eq 0 ] || shift
  # Never a build after a failed configure, even where errexit is off.
  qx_cmake -S "$QX_ROOT" -B "$dir" "${options[@]}" >/dev/null &&
    qx_cmake --build "$dir" -j "$(qx_jobs)" ${1:+--target "$@"} >&2
}
