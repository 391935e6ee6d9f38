# Shared by scripts/demo and scripts/test: the packages the build needs and
# the configure-and-build step.
set -euo pipefail

# The real path: reached through a symbolic link, the builds are the same
# ones (CMake keys its cache on the source folder as named).
QX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)"
QX_PACKAGES=(cmake g++ make libxerces-c-dev libgtest-dev libgmock-dev libbenchmark-dev libboost-math-dev)

qx_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# qx_ensure_packages [more packages...]: installs whichever of the packages
# are missing; does nothing when all are there. What apt prints goes to
# standard error, with the build's own output.
qx_ensure_packages() {
  local missing=()
  for p in "${QX_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}" >&2
    qx_sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2
    qx_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >&2
  fi
}

qx_jobs() { nproc 2>/dev/null || echo 2; }

# qx_build DIR [cmake options...]: configure (quick when nothing changed),
# then build incrementally. The build's output goes to standard error, so
# that standard output carries only what the command itself is run for.
qx_build() {
  local dir="$1"; shift
  cmake -S "$QX_ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$(qx_jobs)" >&2
}
