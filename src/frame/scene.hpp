#pragma once

#include <cstdint>
#include <string_view>

namespace vexor {

// The scenes in the order the show runs them; the recorder and the tests name moments by them.
enum class Scene : std::uint8_t {
  startUp,
  captureTitle,
  drawBackdrop,
  drawBigLogo,
  recolourLogo,
  sweepLines,
  setUpPlayfield,
  runAnimation,
  runExitSequence,
};

// Every scene, in the order the show runs them.
inline constexpr Scene allScenes[] = {
    Scene::startUp,        Scene::captureTitle, Scene::drawBackdrop,
    Scene::drawBigLogo,    Scene::recolourLogo, Scene::sweepLines,
    Scene::setUpPlayfield, Scene::runAnimation, Scene::runExitSequence,
};

// The name a scene goes by on command lines and in messages: the name of the operation that runs it.
constexpr std::string_view sceneName(Scene scene) {
  switch (scene) {
    case Scene::startUp:
      return "startUp";
    case Scene::captureTitle:
      return "captureTitle";
    case Scene::drawBackdrop:
      return "drawBackdrop";
    case Scene::drawBigLogo:
      return "drawBigLogo";
    case Scene::recolourLogo:
      return "recolourLogo";
    case Scene::sweepLines:
      return "sweepLines";
    case Scene::setUpPlayfield:
      return "setUpPlayfield";
    case Scene::runAnimation:
      return "runAnimation";
    case Scene::runExitSequence:
      return "runExitSequence";
  }
  return "";
}

}  // namespace vexor
