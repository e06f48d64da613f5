#pragma once

#include <ctime>
#include <string>

#include "platform/sdl/screenshot.hpp"

namespace vexor {

// The folder F12's pictures go to: the user's pictures folder as `xdg-user-dir PICTURES` names
// it, else the home folder; "" when neither is a folder.
std::string screenshotFolder();

// Writes the pictures F12 took at `now` into `folder` as two PNGs named after the date and time,
// vexor-advert-YYYY-MM-DD-HHMMSS.png (the screen's own pixels) and the same with "-shown" (as the
// window showed it), with "-2", "-3"... before ".png" where such a file is already there, never
// replacing one; returns the line that names them, or the one that says why they could not be
// written.
std::string writeScreenshot(const ScreenPictures& pictures, const std::string& folder, std::time_t now);

}  // namespace vexor
