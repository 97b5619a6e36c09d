// Kept so the library has a source before the writers land.
