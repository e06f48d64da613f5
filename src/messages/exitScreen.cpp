#include "messages/exitScreen.hpp"

namespace vexor {

void ExitScreen::runExitSequence() {
  services.markScene(Scene::runExitSequence);
}

}  // namespace vexor
