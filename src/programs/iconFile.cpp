#include <iostream>
#include <string>

#include "files/pngFile.hpp"
#include "picture/icon.hpp"

// Writes the show's icon at one size as an RGBA PNG, for the build to install in the desktop's
// icon theme: vexor-icon SIZE FILE.png.
int main(int argc, char** argv) {
  const std::string size = argc == 3 ? argv[1] : "";
  if (size.empty() || size.size() > 4 || size.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(size) < 16) {
    std::cerr << "usage: vexor-icon SIZE FILE.png (SIZE 16 to 9999 pixels)\n";
    return 2;
  }
  if (const vexor::Status written = vexor::writeRgbaPng(argv[2], vexor::drawIcon(std::stoi(size)));
      !written.ok()) {
    std::cerr << "vexor-icon: " << written.error().message << '\n';
    return 1;
  }
  return 0;
}
