#include "unwinder/ScriptWriter.h"

// unwinder takes no arguments; whatever it is started with is ignored.
int main() { return quillet::unwinder::WriteScriptBesideProgram(); }
