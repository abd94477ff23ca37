#include "unwinder/Module1.h"

// unwinder takes no arguments; whatever it is started with is ignored.
int main() { return Module1::Main(); }
