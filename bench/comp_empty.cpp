// comp_empty: does nothing. Its running time is the process floor: starting and
// ending a program. Linked as the release build links, it loads the C library
// only: it names nothing of the C++ library, which --as-needed then leaves out.
int main() { return 0; }
