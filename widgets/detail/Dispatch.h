#pragma once

// How every backend runs the program's event handlers. Private to the window-component layer.

#include <widgets/Controls.h>

namespace idq::backend {

// Runs an event handler; an exception it throws is shown in the standard exception box and does
// not travel through the toolkit's frames.
void Dispatch(const TNotifyEvent& handler, TObject* sender);

// Shows the exception being handled in the standard exception box; one that is no Exception
// carries its what() text, one of no standard type an empty message. Call only from a handler.
void ShowCurrentException();

}  // namespace idq::backend
