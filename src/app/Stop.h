#pragma once
// Clean stops: SIGINT and SIGTERM only set a flag; the frame loop reads it at the end of a frame and
// ends the run there, so whatever the game writes at a stop still gets written.

namespace app {

// Installs the handlers (before SDL starts, so SDL leaves them in place).
void InstallStopHandlers();
bool StopRequested();
// The signal that asked for the stop, or 0.
int StopSignal();

}  // namespace app
