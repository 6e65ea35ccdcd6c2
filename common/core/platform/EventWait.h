#pragma once
// Waiting on the window thread: pending events keep running, nothing spins.

// Returns after Seconds, running events meanwhile; 0 or less returns at once.
void Wait(float Seconds);
// Runs the events that are pending now, without waiting for more.
void RunPendingEvents();
