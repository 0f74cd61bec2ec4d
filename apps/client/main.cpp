#include <cstdio>
int main() { std::puts("client"); return 0; }
