#pragma once

#include <string>

#include "frame/result.hpp"
#include "platform/sdl/desktopSettings.hpp"
#include "programs/advertOptions.hpp"

namespace vexor {

// Where vexor-advert keeps its settings: $XDG_CONFIG_HOME/vexor-advert/vexor-advert.conf, else
// $HOME/.config/vexor-advert/vexor-advert.conf; "" when neither names an absolute folder.
std::string advertSettingsPath();

// The settings file's text; a file that is not there holds no settings.
Result<SettingsText> loadAdvertSettings(const std::string& path);

// Writes how the desktop was left into the settings file (see rememberedSettings), as it is at
// the end of the run: whole or not at all, through a symlink to it, with the mode it had; the
// folder is made when it is not there.
Status rememberDesktop(const std::string& path, const DesktopState& state);

}  // namespace vexor
