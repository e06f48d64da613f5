#include <iostream>

#include "platform/web/webPlatform.hpp"
#include "show/program.hpp"

// Runs the show on the page's canvas, keyboard and speaker.
int main() {
  vexor::WebPlatform platform;
  if (!platform.attach()) {
    std::cerr << "The page has no canvas with WebGL or a 2D context to show the screen on.\n";
    platform.finish(vexor::Screen{}, 1);
    return 1;
  }
  return vexor::run(platform).status;
}
