#pragma once

#include <QColor>

// The colours of the game's artwork. The screens show every image on their
// background colour, so transparent pixels end up in that colour.
namespace artwork_palette {

inline const QColor background{"#6e5c62"};
inline const QColor light_ink{"#FAFAFF"};
inline const QColor dark_ink{"#312a2c"};
inline const QColor right_face{"#3AA394"};
inline const QColor semi_correct_face{"#D3AD69"};
inline const QColor wrong_face{"#312a2c"};

}  // namespace artwork_palette
