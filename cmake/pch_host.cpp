// Compiles the precompiled headers that other targets reuse.
