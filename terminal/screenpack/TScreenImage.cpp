/*
 * Clear gives the all-zero image both stream ends start from.
 */
#include "terminal/screenpack/TScreenImage.h"

namespace kelmo::screenpack {

void TScreenImage::Clear() {
    Cells.fill(0);
    StationCodePageFlag = false;
    UnpackBuffer.fill(0);
}

} // namespace kelmo::screenpack
