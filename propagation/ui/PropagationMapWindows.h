#pragma once
// Registers the propagation map window, the MUF calculator and the VHF packet
// path map with the application, and the application action that shows the
// packet path map.
void registerPropagationMapWindows();
