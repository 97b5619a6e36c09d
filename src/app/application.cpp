// Kept so the library has a source before the window lands.
