"""The benchmark: run.py and its inputs, measuring, judging and reporting."""
