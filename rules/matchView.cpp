#include "matchView.h"

// Out of line so that the vtable lives in one object file.
MatchView::~MatchView() = default;
