#pragma once
// Registers the DX cluster windows with the application.
void registerClusterWindows();
