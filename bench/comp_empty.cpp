// comp_empty: does nothing. Its running time is the process floor: starting and
// ending a program linked as the counters are.
int main() { return 0; }
