# The Debian packages the project needs, sourced by the scripts beside it.
build_packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libbenchmark-dev libpng-dev libgif-dev libsdl2-dev libx11-dev
)
test_packages=(
  clang-format
  # The window tests: a virtual X screen, a small window manager, key presses and screenshots.
  xvfb matchbox-window-manager x11-utils xdotool imagemagick
  # bench/window.sh: peak memory and context switches of the show in the window.
  time procps
)
# The browser page: Debian's Emscripten to build it, Chromium to test it.
web_packages=(
  emscripten chromium
)
