// Filled by the renderer.
