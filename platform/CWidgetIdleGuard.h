#pragma once

class CIdleScheduler;

// Makes the scheduler watch the application's input and hold its work while a modal dialog
// or a popup (menu, drop-down) has its own event loop running.
void InstallWidgetIdleGuard(CIdleScheduler& scheduler);
