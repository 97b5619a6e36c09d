// Filled by the picture writers.
