#pragma once

#include "artContract.h"
#include "qtText.h"

#include <QString>

// The application's id: the name of its desktop entry and of its icon, and
// the Wayland app id. The build sets it once, for the program, the artwork
// and the package.
inline const QString quelvo_app_id = qtText(art::app_id);
