#pragma once
// Registers the ionosphere and aurora windows with the application.
void registerIonosphereWindows();
