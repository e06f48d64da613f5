#include "capture/snapOutput.hpp"

#include "files/pngFile.hpp"
#include "picture/screenImage.hpp"

namespace vexor {

// A snap that cannot be written is told of at the end; the run goes on for the other outputs.
void SnapOutput::script(ScriptedShow& show, OutputFailures& failures) {
  show.at(snap_.moment, [this, &failures](const Screen& screen, EventSink&) {
    const IndexedImage image = scaleForDisplay(screenImage(screen), scale_);
    const Status written = writePng(snap_.path, image);
    if (!written.ok()) failures.push_back(snap_.moment.option + ": " + written.error().message);
  });
}

}  // namespace vexor
