#pragma once
// Registers the graph windows' classes with the application.
void registerGraphWindows();
