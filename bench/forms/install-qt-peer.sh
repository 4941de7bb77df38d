#!/bin/sh
# Installs what the Qt form-loader peer of the form-open bench needs (Debian packages). The peer
# is a yardstick for bench/forms only: nothing of the project builds or runs against Qt, so these
# packages stay out of scripts/install-deps.
set -eu
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get install -y --no-install-recommends cmake g++ python3 qt6-base-dev qt6-tools-dev \
  libqt6opengl6-dev fonts-dejavu-core fonts-nanum
