#include <iostream>

#include "frame/program.hpp"
#include "platform/web/webPlatform.hpp"

// Runs the show on the page's canvas, keyboard and speaker.
int main() {
  vexor::WebPlatform platform;
  if (!platform.attach()) {
    std::cerr << "The page has no canvas to show the screen on.\n";
    return 1;
  }
  return vexor::run(platform);
}
