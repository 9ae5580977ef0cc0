#include "terminal/screenpack/TScreenImage.h"

namespace kelmo::screenpack {

void TScreenImage::Clear() {
    Cells.fill(0);
    StationCodePageFlag = false;
}

} // namespace kelmo::screenpack
