#include <ctime>

#include "frame/program.hpp"
#include "platform/headless/headlessPlatform.hpp"

// Runs the show's program flow without a window, on the local time of day.
int main() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  vexor::HeadlessPlatform platform(local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec);
  return vexor::run(platform);
}
