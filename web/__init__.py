"""The page's packing, its tests and its screenshot."""
