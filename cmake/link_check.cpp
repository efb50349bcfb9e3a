// Linked with every object of one library and only the layers below it: a call from the
// library into a layer above has nothing to resolve it, and the link fails.
int main() { return 0; }
