#pragma once
// Registers GraylineWindow and WindowAzimuthal with the application.
void registerGraylineWindows();
