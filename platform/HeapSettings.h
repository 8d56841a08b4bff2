#pragma once

// Sets how the process heap hands memory back to the system; called once, first thing in main.
void ApplyHeapSettings();
// Gives the system back the heap's free memory, on every thread's heap; called when a document
// has closed and when a plane fill has been made.
void ReleaseFreeMemory();
