#!/usr/bin/env bash
# Installs what Tavo PCB needs to build and test on Debian 12, when it is missing.
# Idempotent: returns quickly when everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
    libtriangle-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev libpolyclipping-dev
    hershey-fonts-data locales
    gerbv # tests read the manufacturing files back with it
    pcb-rnd # tests compare its reading of Autotrax files with ours
    xvfb openbox x11-utils xdotool # a virtual display with a window manager for the focus tests
    dbus-daemon # a private session bus for the automation tests
    libglib2.0-bin # gio launch: the desktop's start of the installed launcher
    clang-format-14 # scripts/check-format.sh
    python3 universal-ctags # scripts/check-unused.py
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt-get, once no other program holds the package manager's locks (apt, unattended-upgrades),
# waiting up to half an hour for them: apt itself waits for the lock of dpkg but fails at once
# on the package lists' lock.
apt_wait=1800
apt_get() {
    scripts/wait-for-apt.sh "$apt_wait" /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock \
        /var/lib/apt/lists/lock || true
    as_root apt-get -o DPkg::Lock::Timeout="$apt_wait" "$@"
}

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    # Triangle lives in Debian's non-free component.
    scripts/non-free.sh enable
    apt_get update -q
    DEBIAN_FRONTEND=noninteractive apt_get install -y -q --no-install-recommends "${missing[@]}"
fi

# A comma-decimal locale for the locale-independence tests.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
    as_root sed -i -E 's/^# *(de_DE\.UTF-8 UTF-8)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    as_root locale-gen >/dev/null
fi
