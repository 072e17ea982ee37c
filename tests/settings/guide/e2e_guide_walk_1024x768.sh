#!/usr/bin/env bash
# The guide's start and popup walk on a 1024 x 768 screen: popups that would reach past the screen's edge are
# kept on it.
GUIDE_SCREEN=1024x768
source "$(dirname "$0")/walk.sh"
