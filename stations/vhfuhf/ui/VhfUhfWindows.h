#pragma once
// Registers the licence search window and the licence update window.
void registerVhfUhfWindows();
