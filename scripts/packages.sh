# The Debian packages the project needs, sourced by the scripts beside it.
build_packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libbenchmark-dev libpng-dev libgif-dev libsdl2-dev
  # vexor-capture --video: FFmpeg's encoders and containers.
  libavcodec-dev libavformat-dev libavutil-dev
)
test_packages=(
  clang-format
  # The window tests: a virtual X screen, a small window manager, key presses and screenshots.
  xvfb matchbox-window-manager x11-utils xdotool imagemagick
  # The GIF decoders' test: ffmpeg and ImageMagick decode the recorder's GIF.
  ffmpeg
  # bench/window.sh: peak memory and context switches of the show in the window.
  time procps
  # The package: man pages rendered as lintian renders them, the desktop entry and the AppStream
  # file checked, the .deb built, checked and installed.
  man-db desktop-file-utils appstream lintian dpkg-dev fakeroot file
  # The video tests decode what vexor-capture --video writes with FFmpeg's own programs.
  ffmpeg
)
# The browser page: Debian's Emscripten to build it, Chromium to test it.
web_packages=(
  emscripten chromium
)
