#pragma once
// Registers VolmetWindow, WindowNoaaWeatherRadio and CbScannerWindow.
void registerVolmetWindows();
