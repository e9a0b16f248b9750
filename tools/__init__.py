"""The apparatus's tools: the programs' list and their methods (methods.py), the
traces put together with each method's rules (steps.py), the build's manifest, the
pictures of the methods and the plants' runner."""
