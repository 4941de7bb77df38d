#!/bin/sh
# Installs what the Qt quote-board peer of the grid bench needs (Debian packages). The peer is a
# yardstick for bench/grid only: nothing of the project builds or runs against Qt, so these
# packages stay out of scripts/install-deps.
set -eu
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get install -y --no-install-recommends cmake g++ qt6-base-dev fonts-dejavu-core fonts-nanum
