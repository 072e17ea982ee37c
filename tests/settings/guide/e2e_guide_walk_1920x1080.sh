#!/usr/bin/env bash
# The guide's start and popup walk on a 1920 x 1080 screen.
GUIDE_SCREEN=1920x1080
source "$(dirname "$0")/walk.sh"
