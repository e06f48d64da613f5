# The Debian packages the project needs, sourced by the scripts beside it.
build_packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libbenchmark-dev libpng-dev libgif-dev libsdl2-dev
  # The window's real size on X11, which SDL does not always know.
  libx11-dev
  # The terminal's sixel pictures.
  libsixel-dev
  # vexor-capture --video: FFmpeg's encoders and containers.
  libavcodec-dev libavformat-dev libavutil-dev
)
test_packages=(
  clang-format
  # The window tests: a virtual X screen, a small window manager, key presses and screenshots.
  xvfb matchbox-window-manager x11-utils xdotool imagemagick
  # The window tests under a window manager that frames its windows as a desktop does.
  openbox
  # The screensaver test: a real XScreenSaver running the show as its hack.
  xscreensaver
  # The GIF decoders' test and the video tests: FFmpeg's own programs decode what the recorder
  # writes; bench/video.sh times the video with hyperfine.
  ffmpeg hyperfine
  # bench/window.sh: peak memory and context switches of the show in the window, and a video
  # player beside it for scale.
  time procps mpv
  # bench/gif.sh: the best GIF optimiser as the recorder's peer.
  gifsicle
  # The terminal tests and bench/terminal.sh: tmux panes, an xterm with sixel pictures, and
  # libsixel's own tools.
  tmux xterm libsixel-bin
  # X's bitmap fonts, for xterm's cells (half blocks, the ticker's letters) in the terminal tests
  # and the README's screenshot of the terminal, drawn the same on every machine.
  xfonts-base
  # bench/colours.sh: chafa as the peer for colours in 256 and 16; the display file's test:
  # ansilove to render it.
  chafa ansilove
  # The board's tests and bench/telnet.sh: a real telnet client, socat and systemd's socket
  # activation as the services that hand a caller's connection to the show.
  inetutils-telnet socat systemd
  # The README's xinetd service for the show, run for real by the telnet tests.
  xinetd
  # The package: man pages rendered as lintian renders them, the desktop entry and the AppStream
  # file checked, the .deb built, checked and installed.
  man-db desktop-file-utils appstream lintian dpkg-dev fakeroot file
)
# The browser page: Debian's Emscripten to build it, Chromium to test it.
web_packages=(
  emscripten chromium
)
