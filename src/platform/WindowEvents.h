#pragma once

namespace OX4Platform
{
// Delivers the window-system events that the framework has already read from the display
// connection but not yet handed to its windows; true when there were any.
//
// On X11 the framework waits for its connection to become readable before it handles events.
// Every request that waits for a reply (the window-state query, the check for finished image
// uploads before a repaint, the synchronisation after a window is destroyed) reads whatever
// events have arrived meanwhile into the client library's queue, where nothing announces them:
// a click or an Expose of the area a closed dialog uncovered then waits for the next unrelated
// event, seconds later when the pointer rests. A periodic call bounds that wait. Elsewhere, and
// without a display, it does nothing.
bool deliverStrandedWindowEvents();
} // namespace OX4Platform
