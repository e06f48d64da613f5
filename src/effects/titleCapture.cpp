#include <string>

#include "effects/titleEffects.hpp"
#include "frame/runtimeError.hpp"

namespace vexor {
namespace {

// The number of title characters printed: fixed, whatever the title's length.
constexpr int printedCharacterCount = 7;

// The one-character text for a character code, which must be a code of the font.
std::string characterText(Number code) {
  const std::int64_t rounded = roundToInteger(code);
  if (rounded < 0 || rounded > 255) {
    throw RuntimeError("captureTitle: character code " + std::to_string(rounded) + " is outside 0-255");
  }
  return std::string(1, static_cast<char>(static_cast<unsigned char>(rounded)));
}

}  // namespace

void TitleEffects::captureTitle() {
  Number position = 0;
  countLoop(position, 1, printedCharacterCount, 1, [&] {
    step();
    const auto index = static_cast<std::size_t>(roundToInteger(position)) - 1;
    if (index >= title_.size())
      throw RuntimeError("captureTitle: the title has no character " + std::to_string(index + 1));
    titleCharacter_ = title_[index];
    step();
    characterCode_ = static_cast<Number>(static_cast<unsigned char>(titleCharacter_) - titleOffset);
    step();
    services.printText(characterText(characterCode_), LineEnd::no);
  });

  // One cell more than the printed title each way, so that the last column and row sample the
  // blank pixels just beside and below it.
  step();
  titleGrid_.create(titleLength() * settings_.cellWidth, settings_.cellHeight);

  Number y = 0;
  Number x = 0;
  countLoop(y, 0, settings_.cellHeight, 1, [&] {
    countLoop(x, 0, titleLength() * settings_.cellWidth, 1, [&] {
      step();
      titleGrid_.at(x, y) = static_cast<std::int32_t>(roundToInteger(services.readPoint(x, y)));
    });
  });

  step();
  services.locateCursor(1, 1);
  // A space fills its whole cell with the background colour 0, which erases the title.
  step();
  services.printText(std::string(title_.size(), ' '), LineEnd::yes);
}

}  // namespace vexor
