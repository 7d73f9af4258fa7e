// The program that owns the test programs' precompiled header (see
// tests/CMakeLists.txt); it does nothing.
int main() { return 0; }
