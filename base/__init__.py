"""What every method's folder is written with: the reader of the traced and counted
copies' output (reader.py) and the pieces of the pictures (drawing.py). It imports
nothing of the apparatus, so that tools/ can load the methods that import it."""
