// comp_empty_streams: does nothing but construct the eight standard streams, which
// any program naming std::cout has done before main. Its running time above
// comp_empty's is the C++ stream library's own start-up and, linked with shared
// libraries, the cost of loading that library. It names std::cout so that the
// linker keeps the library whatever version of g++ builds it.
#include <iostream>

int main() { return std::cout ? 0 : 1; }
