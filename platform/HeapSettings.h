#pragma once

// Sets how the process heap hands memory back to the system; called once, first thing in main.
void ApplyHeapSettings();
