// Kept so the library has a source before the renderer lands.
